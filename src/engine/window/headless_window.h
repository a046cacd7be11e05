#pragma once

#include "engine/render/bitmap.h"
#include "engine/window/gl_surface.h"

#include <functional>
#include <optional>

namespace Engine {

/// The window's twin for tests. It needs no display, and starts OpenGL only when the first picture is asked for.
class HeadlessWindow {
public:
    explicit HeadlessWindow(Vector2Int size) : size(size) {}

    /// What `draw` puts on the screen. Throws DisplayError.
    Bitmap Capture(const std::function<void()>& draw);

private:
    void Open();

    Vector2Int size;
    std::optional<GlSurface> surface;
};

} // namespace Engine
