#include "engine/window/gl_surface.h"

#include "engine/base/format.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISQUAY_LEAK_CHECKED 1
#endif
#endif

#ifdef BRISQUAY_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#endif

namespace Engine {

namespace {

/// Under the leak checker, the GL driver stays loaded until the process ends: unloaded at exit, it leaves the blocks
/// that its own statics still hold looking lost, in a module that can no longer be named.
void KeepDriverLoaded() {
#ifdef BRISQUAY_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

} // namespace

GlSurface::GlSurface(const char* title, Vector2Int size, uint32_t windowFlags)
    : window(nullptr, SDL_DestroyWindow), context(nullptr, SDL_GL_DeleteContext) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    // Masks are shaded, so nothing reads a depth or stencil buffer, which would cost 4 bytes a pixel.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  windowFlags | SDL_WINDOW_OPENGL));
    if (window)
        context.reset(SDL_GL_CreateContext(window.get()));
    if (!context)
        throw DisplayError(Format("OpenGL ES 3 is not available ({0}).", SDL_GetError()));
    KeepDriverLoaded();
}

Vector2Int GlSurface::PixelSize() const {
    Vector2Int size;
    SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
    return size;
}

Bitmap GlSurface::ReadPixels(Vector2Int size) {
    Bitmap picture(size.x, size.y);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
    // OpenGL gives the bottom row first.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(&picture.At(0, y), &picture.At(0, y) + size.x, &picture.At(0, size.y - 1 - y));
    for (Pixel& pixel : picture.pixels)
        pixel.a = 255;
    return picture;
}

} // namespace Engine
