#include "engine/window/gl_surface.h"

#include "engine/base/format.h"

#include <SDL.h>

namespace Engine {

GlSurface::GlSurface(const char* title, Vector2Int size, uint32_t windowFlags)
    : window(nullptr, SDL_DestroyWindow), context(nullptr, SDL_GL_DeleteContext) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  windowFlags | SDL_WINDOW_OPENGL));
    if (window)
        context.reset(SDL_GL_CreateContext(window.get()));
    if (!context)
        throw DisplayError(Format("OpenGL ES 3 is not available ({0}).", SDL_GetError()));
}

Vector2Int GlSurface::PixelSize() const {
    Vector2Int size;
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    return size;
}

} // namespace Engine
