#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace Bake {

namespace fs = std::filesystem;

/// One SVG file, rasterised.
struct Picture {
    std::string name;
    std::string topic; ///< Its top folder. The pictures of a topic tend to be on screen together, so they share pages.
    fs::path raster;   ///< A PNG file in the cache, named after the hash of the source.
    int width = 0;
    int height = 0;
    std::array<float, 4> border{};          ///< Left, top, right, bottom, in pixels.
    std::array<float, 2> pivot{0.5f, 0.5f}; ///< As fractions, from the bottom left.
};

/// Runs rsvg-convert unless the cache has this source's raster. Throws with the file's name when it is faulty.
Picture Rasterise(const fs::path& source, const fs::path& artFolder, const fs::path& cache);

} // namespace Bake
