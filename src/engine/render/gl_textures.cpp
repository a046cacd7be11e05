#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

/// `levels` are premultiplied, the first at full size and each after it half the one before.
void Upload(const std::vector<Bitmap>& levels, bool isMipmapped, bool repeats) {
    const GLint wrap = repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, isMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    for (size_t level = 0; level < levels.size(); ++level) {
        const Bitmap& bitmap = levels[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, bitmap.pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
}

void UploadPart(int left, int top, Bitmap part) {
    part.Premultiply();
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, part.width, part.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    part.pixels.data());
}

void UploadWhite() {
    Upload({Bitmap(1, 1, {255, 255, 255, 255})}, false, false);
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
    Upload(texture.TakeLevels(copy.isHalfSize), texture.Halvings(copy.isHalfSize) > 0, texture.options.repeats);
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
            UploadPart(patch.left, patch.top, patch.Pixels());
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
