/*
 * Keeps a GL copy of each texture that gets drawn: Bind makes it at first use and uploads changed
 * pixels on later ones, and ReleaseUnused drops copies gone idle. Bind may leave a new copy's
 * smaller levels waiting in its entry, until UploadWaitingHalvings or a Bind that cannot wait
 * sends them. ReleaseUnused also moves the clock with which Bind stamps copies. The upload helpers
 * act on the texture bound to the active unit, so the copy must be bound before they run.
 */
#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/texture.h"

namespace Engine {

namespace {

/// One byte a pixel, for a white-only copy.
std::vector<uint8_t> Alphas(const Bitmap& bitmap) {
    std::vector<uint8_t> alphas(bitmap.pixels.size());
    std::ranges::transform(bitmap.pixels, alphas.begin(), &Pixel::a);
    return alphas;
}

/// Which channel each of the four reads: its own, or for a white-only copy the one it holds.
void ReadChannels(bool whiteOnly) {
    constexpr GLenum Swizzles[] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                   GL_TEXTURE_SWIZZLE_A};
    constexpr GLint Own[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    for (size_t channel = 0; channel < std::size(Swizzles); ++channel) {
        // A stored alpha of 128 then reads as 128 in all four channels. Own channels are set
        // explicitly too, since a white-only copy can become a full one under the same name.
        glTexParameteri(GL_TEXTURE_2D, Swizzles[channel], whiteOnly ? GL_RED : Own[channel]);
    }
}

void Sample(bool isMipmapped, bool repeats, bool whiteOnly) {
    const GLint wrap = repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, isMipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    ReadChannels(whiteOnly);
}

/// Uploads `bitmap` as the level `index` of the bound texture.
void UploadLevel(const Bitmap& bitmap, GLint index, bool whiteOnly) {
    if (whiteOnly) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_R8, bitmap.width, bitmap.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     Alphas(bitmap).data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     bitmap.pixels.data());
    }
}

/// `levels` are premultiplied, the first at full size and each after it half the one before. Up to `uploaded` of them
/// go up now; the texture is sampled with those alone.
void Upload(const std::vector<Bitmap>& levels, size_t uploaded, bool isMipmapped, bool repeats, bool whiteOnly) {
    uploaded = std::min(uploaded, levels.size());
    // With levels still waiting, the filter stays plain linear until UploadHalvings switches it.
    Sample(isMipmapped && uploaded == levels.size(), repeats, whiteOnly);
    for (size_t level = 0; level < uploaded; ++level) {
        UploadLevel(levels[level], static_cast<GLint>(level), whiteOnly);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(uploaded) - 1);
}

// Takes its bitmap by value because premultiplying changes it in place. Writes level 0 alone; the
// caller renews the halvings.
void UploadPart(int left, int top, Bitmap part) {
    part.Premultiply();
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, part.width, part.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    part.pixels.data());
}

void UploadWhite() {
    Upload({Bitmap(1, 1, {255, 255, 255, 255})}, 1, false, false, false);
}

} // namespace

GlTextures::GlTextures() {
    // Rows are tightly packed. Under GL's default alignment of 4, a one-byte-a-pixel row 5 wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

GlTextures::~GlTextures() {
    for (const auto& [id, copy] : copies) {
        glDeleteTextures(1, &copy.name);
    }
}

void GlTextures::Bind(int unit, Ref<Texture> texture, bool halvingsMayWait) {
    glActiveTexture(GL_TEXTURE0 + unit);
    // Every bind without a texture shares the entry 0, a single white pixel.
    const auto [entry, isNew] = copies.try_emplace(texture ? texture->GetHandle().Id() : 0, texture);
    if (isNew) {
        glGenTextures(1, &entry->second.name);
    }
    Copy& copy = entry->second;
    glBindTexture(GL_TEXTURE_2D, copy.name);
    copy.lastDrawn = secondsDrawn;
    if (texture) {
        texture->copyMayGo = false;
    }
    if (isNew) {
        texture ? UploadWhole(*texture, copy, halvingsMayWait) : UploadWhite();
        // Stays set once any copy has levels waiting, until UploadWaitingHalvings clears it.
        halvingsWait = halvingsWait || !copy.waitingHalvings.empty();
        return;
    }
    if (!halvingsMayWait && !copy.waitingHalvings.empty()) {
        UploadHalvings(copy);
    }
    // The copy was made at half size and the texture now wants its full one, which takes new
    // storage and not just the changed rows.
    if (copy.isHalfSize && !texture->ShowsHalfSize()) {
        UploadWhole(*texture, copy);
    } else if (texture && texture->changedBottom > texture->changedTop) {
        UploadChanges(*texture, copy);
    }
}

void GlTextures::UploadWaitingHalvings() {
    if (!std::exchange(halvingsWait, false)) {
        return;
    }
    for (auto& [id, copy] : copies) {
        if (!copy.waitingHalvings.empty()) {
            // Replaces what the active unit had bound, so a draw after this must bind its own
            // texture again.
            glBindTexture(GL_TEXTURE_2D, copy.name);
            UploadHalvings(copy);
        }
    }
}

// Expects the copy to be bound with its level 0 in place. Three waiting halvings become levels 1
// to 3, and the last level is then 3.
void GlTextures::UploadHalvings(Copy& copy) {
    for (size_t level = 0; level < copy.waitingHalvings.size(); ++level) {
        UploadLevel(copy.waitingHalvings[level], static_cast<GLint>(level + 1), copy.isWhiteOnly);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(copy.waitingHalvings.size()));
    copy.waitingHalvings.clear();
}

bool GlTextures::ReleaseUnused() {
    // The clock before it moves on is the stamp of everything bound since the last call. If it
    // goes from 10.00 to 10.02, a copy stamped 10.00 was drawn in the last frame and one stamped
    // 9.98 was not.
    const double lastFrame = secondsDrawn;
    secondsDrawn += Time::UnscaledDelta();
    const double idleSince = secondsDrawn - IdleSeconds;
    return std::erase_if(copies, [idleSince, lastFrame](const auto& entry) {
               // An entry other than 0 was made for a texture, so a null reference means that the
               // texture is gone.
               const Copy& copy = entry.second;
               // Painted pixels live only in their texture, and the white stand-in costs nothing. One let go goes once
               // the last frame has not drawn it.
               const bool unused =
                   entry.first != 0 &&
                   (!copy.texture || (copy.texture->load && (copy.lastDrawn < idleSince ||
                                                             (copy.texture->copyMayGo && copy.lastDrawn < lastFrame))));
               if (unused) {
                   // Erasing the entry loses the name, so it is deleted here.
                   glDeleteTextures(1, &copy.name);
               }
               return unused;
           }) > 0;
}

// Replaces everything in the bound copy. If an exception comes, it is logged and the copy shows
// the white pixel instead.
void GlTextures::UploadWhole(Texture& texture, Copy& copy, bool halvingsMayWait) try {
    // Halvings still waiting belong to the earlier pixels and must not follow the new ones.
    copy.waitingHalvings.clear();
    copy.isHalfSize = texture.ShowsHalfSize();
    // Blank with no patches yet counts as white too; the first coloured patch makes UploadChanges
    // start over in four channels.
    copy.isWhiteOnly = texture.isBlank && AllWhite(texture, 0);
    if (copy.isWhiteOnly && texture.Halvings(false) == 0) {
        // Straight from the patches' alphas, as a glyph page is in the first frame: premultiplied white holds its
        // alpha in every channel, so no page of four channels need be put together and premultiplied first.
        Sample(false, texture.options.repeats, true);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.Width(), texture.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     texture.PaintedAlphas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else {
        std::vector<Bitmap> levels = texture.TakeLevels(copy.isHalfSize);
        const size_t uploaded = halvingsMayWait ? 1 : levels.size();
        Upload(levels, uploaded, texture.Halvings(copy.isHalfSize) > 0, texture.options.repeats, copy.isWhiteOnly);
        // Of five levels, one goes up and four wait; if all went up, this leaves the list empty.
        copy.waitingHalvings.assign(std::make_move_iterator(levels.begin() + static_cast<ptrdiff_t>(uploaded)),
                                    std::make_move_iterator(levels.end()));
    }
    texture.changedTop = texture.changedBottom = 0;
    // UploadChanges goes on from here, as the patches so far are already in the copy.
    texture.patchesUploaded = texture.patches.size();
} catch (const std::exception& error) {
    Log::Error("{0}", error.what());
    UploadWhite();
}

bool GlTextures::AllWhite(const Texture& texture, size_t firstPatch) {
    return std::all_of(texture.patches.begin() + static_cast<ptrdiff_t>(firstPatch), texture.patches.end(),
                       [](const Texture::Patch& patch) { return patch.colors.empty(); });
}

void GlTextures::UploadChanges(Texture& texture, Copy& copy) {
    // One channel cannot hold colour. Only the new patches need a look, as the earlier ones were
    // white when uploaded.
    if (copy.isWhiteOnly && !AllWhite(texture, texture.patchesUploaded)) {
        return UploadWhole(texture, copy);
    }
    // While they wait, the last level is 0 and glGenerateMipmap would make none. Sent later, they
    // would cover the new halvings with old pixels.
    if (!copy.waitingHalvings.empty()) {
        UploadHalvings(copy); // Before they are made again from the changed pixels.
    }
    if (texture.isBlank) {
        // Patches go up in the order they were painted, so a later one wins where two overlap.
        for (; texture.patchesUploaded < texture.patches.size(); ++texture.patchesUploaded) {
            const Texture::Patch& patch = texture.patches[texture.patchesUploaded];
            if (copy.isWhiteOnly) {
                // The height follows from the data: 600 alphas at a width of 20 are 30 rows. The 1
                // avoids dividing by a width of zero.
                const int height = static_cast<int>(patch.alphas.size()) / std::max(patch.width, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, patch.left, patch.top, patch.width, height, GL_RED, GL_UNSIGNED_BYTE,
                                patch.alphas.data());
            } else {
                UploadPart(patch.left, patch.top, patch.Pixels());
            }
        }
    } else {
        // Full rows, the bottom one excluded: a change from 10 to 14 uploads 4 rows.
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
