#pragma once

#include "engine/base/maths.h"
#include "engine/render/bitmap.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

struct SDL_Window;

namespace Engine {

/// There is no display, or it cannot do OpenGL ES 3. The message is meant for the player.
struct DisplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// An SDL window with a current OpenGL ES 3 context. SDL's video system must be running.
class GlSurface {
public:
    /// Throws DisplayError.
    GlSurface(const char* title, Vector2Int size, uint32_t windowFlags);

    SDL_Window* Window() const { return window.get(); }
    /// More than the window's size on a high-density display.
    Vector2Int PixelSize() const;

    /// What the current context has drawn, `size` pixels from the bottom left, as an opaque picture top row first.
    static Bitmap ReadPixels(Vector2Int size);

private:
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> window;
    std::unique_ptr<void, void (*)(void*)> context;
};

} // namespace Engine
