#include "engine/window/headless_window.h"

#include "engine/base/format.h"

#include <SDL.h>

namespace Engine {

Bitmap HeadlessWindow::Capture(const std::function<void()>& draw) {
    if (!surface)
        Open();
    draw();
    return GlSurface::ReadPixels(size);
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
