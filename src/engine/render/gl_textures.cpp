#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

/// Filtering straight alpha would drag the colour of invisible pixels into every edge.
void Premultiply(Bitmap& bitmap) {
    for (Pixel& pixel : bitmap.pixels) {
        const auto scaled = [&](int channel) { return static_cast<uint8_t>((channel * pixel.a + 127) / 255); };
        pixel = {scaled(pixel.r), scaled(pixel.g), scaled(pixel.b), pixel.a};
    }
}

void UploadLevel(int level, const Bitmap& bitmap) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap.pixels.data());
}

/// The halvings are made here rather than by the driver, which in software takes many times as long.
void Upload(Bitmap bitmap, const TextureOptions& options) {
    Premultiply(bitmap);
    const GLint wrap = options.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options.mipLevels > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    UploadLevel(0, bitmap);
    int level = 0;
    while (level < options.mipLevels && (bitmap.width > 1 || bitmap.height > 1)) {
        bitmap = bitmap.Halved();
        UploadLevel(++level, bitmap);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

void UploadPart(int left, int top, Bitmap part) {
    Premultiply(part);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, part.width, part.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    part.pixels.data());
}

void UploadWhite() {
    Upload(Bitmap(1, 1, {255, 255, 255, 255}), {.mipLevels = 0});
}

} // namespace

GlTextures::~GlTextures() {
    for (const auto& [id, copy] : copies) {
        glDeleteTextures(1, &copy.name);
    }
}

void GlTextures::Bind(int unit, Ref<Texture> texture) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const auto [entry, isNew] = copies.try_emplace(texture ? texture->GetHandle().Id() : 0, texture);
    if (isNew) {
        glGenTextures(1, &entry->second.name);
    }
    glBindTexture(GL_TEXTURE_2D, entry->second.name);
    entry->second.lastDrawn = secondsDrawn;
    if (isNew) {
        texture ? UploadWhole(*texture, entry->second) : UploadWhite();
    } else if (entry->second.isHalfSize && !texture->ShowsHalfSize()) {
        UploadWhole(*texture, entry->second);
    } else if (texture && texture->changedBottom > texture->changedTop) {
        UploadChanges(*texture);
    }
}

void GlTextures::ReleaseUnused() {
    secondsDrawn += Time::UnscaledDelta();
    const double idleSince = secondsDrawn - IdleSeconds;
    std::erase_if(copies, [idleSince](const auto& entry) {
        const Copy& copy = entry.second;
        // Painted pixels live only in their texture, and the white stand-in costs nothing.
        const bool unused = entry.first != 0 && (!copy.texture || (copy.texture->load && copy.lastDrawn < idleSince));
        if (unused) {
            glDeleteTextures(1, &copy.name);
        }
        return unused;
    });
}

void GlTextures::UploadWhole(Texture& texture, Copy& copy) try {
    copy.isHalfSize = texture.ShowsHalfSize();
    // The half-size pixels stand for the first halving, so there is one halving fewer to make.
    const int halvings = std::max(texture.options.mipLevels - (copy.isHalfSize ? 1 : 0), 0);
    Upload(texture.TakePixels(copy.isHalfSize), {.mipLevels = halvings, .repeats = texture.options.repeats});
    texture.changedTop = texture.changedBottom = 0;
    texture.patchesUploaded = texture.patches.size();
} catch (const std::exception& error) {
    Log::Error("{0}", error.what());
    UploadWhite();
}

void GlTextures::UploadChanges(Texture& texture) {
    if (texture.isBlank) {
        for (; texture.patchesUploaded < texture.patches.size(); ++texture.patchesUploaded) {
            const Texture::Patch& patch = texture.patches[texture.patchesUploaded];
            UploadPart(patch.left, patch.top, patch.pixels);
        }
    } else {
        UploadPart(
            0, texture.changedTop,
            texture.pixels.Cropped(0, texture.changedTop, texture.Width(), texture.changedBottom - texture.changedTop));
    }
    if (texture.options.mipLevels > 0) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    texture.changedTop = texture.changedBottom = 0;
}

} // namespace Engine
