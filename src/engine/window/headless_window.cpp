#include "engine/window/headless_window.h"

#include "engine/base/format.h"

#include <GLES3/gl3.h>
#include <SDL.h>

namespace Engine {

Bitmap HeadlessWindow::Capture(const std::function<void()>& draw) {
    if (!surface)
        Open();
    draw();

    Bitmap picture(size.x, size.y);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // OpenGL gives the bottom row first.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(&picture.At(0, y), &picture.At(0, y) + size.x, &picture.At(0, size.y - 1 - y));
    for (Pixel& pixel : picture.pixels)
        pixel.a = 255;
    return picture;
}

void HeadlessWindow::Open() {
    // Nobody polls events here, so SDL must not turn Ctrl+C into one.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Starting the video again would first close every window open so far, with its OpenGL context.
    if (!SDL_GetCurrentVideoDriver() && SDL_VideoInit("offscreen") != 0)
        throw DisplayError(Format("Offscreen drawing is not available ({0}).", SDL_GetError()));
    surface.emplace("", size, SDL_WINDOW_HIDDEN);
}

} // namespace Engine
