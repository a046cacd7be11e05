#pragma once

#include "engine/base/maths.h"
#include "engine/base/ref.h"
#include "engine/text/font.h"

#include <map>

namespace Engine {

class Texture;
struct Bitmap;

/// A glyph's place on a page of the atlas.
struct AtlasGlyph {
    Ref<Texture> page;
    Vector2 uvOrigin; ///< Where the glyph's pen position is.
    Vector2 uvPerEm;

    Vector2 Uv(Vector2 ems) const { return uvOrigin + ems * uvPerEm; }
};

/// The glyphs drawn so far: outlines as distance fields, which serve every size and outline width, and emoji as
/// pictures.
class GlyphAtlas {
public:
    /// A page holds about 150 glyphs, what the launch and the board need; further pages open as they are needed.
    static constexpr int PageSize = 1024;
    static constexpr float TexelsPerEm = 80;
    /// How far from a glyph's edge, in ems, its field reaches. Outline, weight and softness must stay within it.
    static constexpr float Reach = 0.225f;

    static GlyphAtlas& Instance();

    /// Rasterises the glyph if it is new. `ink` is the box that it is to fill.
    const AtlasGlyph& Get(const Font& font, uint32_t glyph, const GlyphBox& ink);
    size_t GlyphCount() const { return glyphs.size(); }

private:
    AtlasGlyph AddOutline(const Font& font, uint32_t glyph, const GlyphBox& ink);
    AtlasGlyph AddPicture(const Font& font, uint32_t glyph, const GlyphBox& ink);
    AtlasGlyph Pack(const Bitmap& bitmap, Vector2 topLeftEms, Vector2 texelsPerEm);

    std::map<std::pair<const Font*, uint32_t>, AtlasGlyph> glyphs;
    Ref<Texture> page;
    Vector2Int cursor; ///< The next free place on the page's last shelf.
    int shelfHeight = 0;
};

} // namespace Engine
