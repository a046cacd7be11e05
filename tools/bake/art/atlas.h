#pragma once

#include <vector>

#include "picture.h"

namespace Bake {

struct Placement {
    const Picture* picture = nullptr;
    int x = 0; ///< Of the picture's top left corner, from the page's.
    int y = 0;
};

/// One texture: an atlas of small pictures, or one big picture.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<Placement> placements;

    /// Changes whenever the pixels would.
    std::string FileName() const;
    /// The same page at half the size, for screens that show the art no larger than that.
    std::string HalfFileName() const;
    void Write(const fs::path& path) const;
};

/// Halves the picture in `full` as mipmapping does, averaging 2 x 2 pixels with their colours weighted by their alpha.
void WriteHalf(const fs::path& full, const fs::path& path);

/// Each topic is packed apart, so that a new picture changes only its own topic's pages.
std::vector<Page> Pack(const std::vector<Picture>& pictures);

} // namespace Bake
