/*
 * Draws glyphs on first use and packs them into shared texture pages. Get() looks a glyph up by
 * font and index; on a miss the font decides between a distance field and a halved picture. Both
 * ways end in Pack(), which paints the bitmap at the cursor and derives the mapping from ems to
 * texture coordinates.
 */
#include "engine/text/glyph_atlas.h"

#include "engine/render/texture.h"
#include "engine/text/distance_field.h"

namespace Engine {

namespace {

constexpr int Gutter = 2;

/// Pages have no mipmaps, and emoji come at about twice the size at which they are read.
Bitmap Halved(const GlyphPicture& picture) {
    Bitmap half(std::max(picture.width / 2, 1), std::max(picture.height / 2, 1));
    for (int y = 0; y < picture.height / 2; ++y) {
        for (int x = 0; x < picture.width / 2; ++x) {
            const auto sum = [&](int channel) {
                const uint8_t* upper = &picture.pixels[(2 * y * picture.width + 2 * x) * 4 + channel];
                const uint8_t* lower = upper + picture.width * 4;
                return upper[0] + upper[4] + lower[0] + lower[4];
            };
            const int alpha = sum(3);
            const auto straight = [&](int channel) {
                // The source is premultiplied, so dividing by the summed alpha gives straight
                // colour: four texels of red 64 and alpha 128 give 256 * 255 / 512 = 127. The
                // floor of 1 avoids dividing by zero in a transparent block.
                return static_cast<uint8_t>(std::min(sum(channel) * 255 / std::max(alpha, 1), 255));
            };
            half.At(x, y) = {straight(0), straight(1), straight(2), static_cast<uint8_t>(alpha / 4)};
        }
    }
    return half;
}

} // namespace

GlyphAtlas& GlyphAtlas::Instance() {
    static GlyphAtlas atlas;
    return atlas;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyph, const GlyphBox& ink) {
    const std::pair key(&font, glyph);
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return found->second;
    // `ink` is not part of the key, so the box given at the first call settles the entry.
    return glyphs[key] = font.IsColored() ? AddPicture(font, glyph, ink) : AddOutline(font, glyph, ink);
}

AtlasGlyph GlyphAtlas::AddOutline(const Font& font, uint32_t glyph, const GlyphBox& ink) {
    // Room for the field on both sides: ink 0.51 em wide takes (0.51 + 0.45) * 80 = 76.8, so 77
    // texels.
    const Vector2Int size = glm::ceil((ink.max - ink.min + 2 * Reach) * TexelsPerEm);
    const DistanceGrid grid{{ink.min.x - Reach, ink.max.y + Reach}, size.x, size.y, TexelsPerEm, Reach};
    Bitmap bitmap(size.x, size.y);
    std::ranges::transform(DistanceField(font.Outline(glyph), grid), bitmap.pixels.begin(),
                           [](uint8_t distance) { return Pixel{255, 255, 255, distance}; });
    return Pack(bitmap, grid.topLeft, Vector2(TexelsPerEm));
}

AtlasGlyph GlyphAtlas::AddPicture(const Font& font, uint32_t glyph, const GlyphBox& ink) {
    const Bitmap bitmap = Halved(font.Picture(glyph));
    return Pack(bitmap, {ink.min.x, ink.max.y}, Vector2(bitmap.width, bitmap.height) / (ink.max - ink.min));
}

AtlasGlyph GlyphAtlas::Pack(const Bitmap& bitmap, Vector2 topLeftEms, Vector2 texelsPerEm) {
    // The shelf is closed before the page is tested, because a new shelf moves the cursor down and
    // may itself overrun the page.
    if (cursor.x + bitmap.width + Gutter > PageSize) {
        cursor = {Gutter, cursor.y + shelfHeight + Gutter};
        shelfHeight = 0;
    }
    if (!page || cursor.y + bitmap.height + Gutter > PageSize) {
        page = Texture::CreateBlank({PageSize, PageSize}, {.mipLevels = 0});
        cursor = {Gutter, Gutter};
        shelfHeight = 0;
    }
    page->Paint(cursor.x, cursor.y, bitmap);

    const Vector2 uvPerEm = Vector2(texelsPerEm.x, -texelsPerEm.y) / float{PageSize};
    // Solved so that Uv(topLeftEms) lands on the cursor. With the cursor at x = 2 and a left edge
    // at -0.225 em, the pen is 18 texels further right, at 20 / 1024. The y scale is negative
    // because ems run up and rows run down.
    const AtlasGlyph packed{page, Vector2(cursor) / float{PageSize} - topLeftEms * uvPerEm, uvPerEm};
    cursor.x += bitmap.width + Gutter;
    shelfHeight = std::max(shelfHeight, bitmap.height);
    return packed;
}

} // namespace Engine
