/*
 * Turns a laid-out label into textured quads. CheckForChanges brings the layout up to date, stores
 * the paint inputs in the cache and asks for a new mesh when they differ from the stored ones or
 * the text moves. BuildMesh then runs a Painter over that same cache, so the stored inputs must
 * already hold a style. The Painter's passes go over the visible glyphs, cut them into bands where
 * a gradient needs it, and end in AddBand, which applies motion, slant and the edits of single
 * characters before it hands four vertices to the mesh.
 */
#include "engine/text/label_cache.h"

#include "engine/base/time.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/text/glyph_atlas.h"

namespace Engine {

namespace {

// Lengths are in ems.
constexpr float BoldWeight = 0.018f;
// Sideways shift for each em of height, so a point half an em above the pivot moves 0.1 em to the
// right.
constexpr float ItalicSlant = 0.2f;
constexpr float EdgeRoom = 0.045f; ///< For the soft edge of the smallest text.
constexpr float WaveHeight = 0.09f;
constexpr float WaveRadiansPerSecond = 6;
constexpr float WaveRadiansPerCharacter = 0.6f;
constexpr float JitterReach = 0.035f;
constexpr float JittersPerSecond = 20;

/// From -1 to 1. Not the game's random source: drawing a frame must not change how a run goes on.
float Scatter(uint32_t seed) {
    // The shifts bind tighter than the xor, and the unsigned products wrap. The top 16 bits then
    // give 0 to 65535, which becomes -1 to just under 1; a seed of 0 stays 0 and gives exactly -1.
    seed = (seed ^ seed >> 15) * 0x2C1B3C6Du;
    seed = (seed ^ seed >> 12) * 0x297A2D39u;
    return static_cast<float>(seed >> 16) / 0x8000 - 1;
}

Vector2 Motion(const TextFormat& format, size_t index) {
    Vector2 offset;
    if (!format.wave && !format.jitter)
        return offset;
    const double time = Time::UnscaledNow();
    // Each character lags 0.6 radians behind the one before, so the wave runs along the text with
    // a crest about every 10.5 characters. One swing takes about 1.05 seconds.
    if (format.wave)
        offset.y += WaveHeight * std::sin(time * WaveRadiansPerSecond - index * WaveRadiansPerCharacter);
    if (format.jitter) {
        // Truncating the time to twentieths of a second holds an offset still between jumps. Two
        // seeds for each index keep x and y apart: character 3 at 0.12 seconds is in step 2 and
        // uses 15844 and 15845.
        const auto seed = static_cast<uint32_t>(static_cast<size_t>(time * JittersPerSecond) * 7919 + index * 2);
        offset += JitterReach * Vector2(Scatter(seed), Scatter(seed + 1));
    }
    return offset;
}

/// Between, or beyond, the values at the bottom left, top left, top right and bottom right.
template <class T>
T Bilinear(const std::array<T, 4>& corners, Vector2 at) {
    // Corners 0 and 3 are the bottom edge, 1 and 2 the top one. Nothing is clamped, because the
    // padding around a glyph lies outside the ink that the corners describe.
    return LerpUnclamped(LerpUnclamped(corners[0], corners[3], at.x), LerpUnclamped(corners[1], corners[2], at.x),
                         at.y);
}

/// The same as `Bilinear` of four equal finite colours wherever `at` lies from 0 to 1, where each blend adds nothing
/// but a zero; none when they differ.
std::optional<Color> Uniform(const std::array<Color, 4>& colors) {
    const Color& first = colors[0];
    if (colors[1] != first || colors[2] != first || colors[3] != first ||
        !(std::isfinite(first.r) && std::isfinite(first.g) && std::isfinite(first.b) && std::isfinite(first.a)))
        return std::nullopt;
    // Adding zero turns a negative zero into a positive one, as the blend would, and leaves other
    // finite values alone.
    return first + Color{0, 0, 0, 0};
}

/// Finite, and far enough from the largest floats that no difference of two of them overflows.
bool IsOrdinary(const GlyphBox& box) {
    // A NaN fails these comparisons, so a box that holds one is not ordinary either.
    constexpr float Limit = 1e18f;
    return std::abs(box.min.x) < Limit && std::abs(box.min.y) < Limit && std::abs(box.max.x) < Limit &&
           std::abs(box.max.y) < Limit;
}

} // namespace

/// Shadows, outlines and letters are three passes over the text, so that no thick outline covers a neighbour.
class Label::Cache::Painter {
public:
    // Needs a style in the cache's paint inputs and at least one font in its typeface, since both
    // are read here unchecked.
    Painter(const Cache& cache, Mesh& mesh)
        : cache(cache), inputs(cache.paintedWith), style(*inputs.style), mesh(mesh),
          capHeight(style.typeface->fonts.front()->CapHeight()) {}

    void Paint() {
        // Without offset or softness a shadow would have exactly the shape and place of the coat
        // above it.
        if (style.shadowOffset != Vector2() || style.shadowSoftness > 0)
            ForEachVisible(&Painter::PaintShadow);
        if (inputs.outlineWidth > 0)
            ForEachVisible(&Painter::PaintOutline);
        ForEachVisible(&Painter::PaintFace);
    }

private:
    /// One coat of one glyph. Lengths are in ems.
    struct Coat {
        Color color;
        Ref<TextGradient> gradient;
        float growth = 0;
        float softness = 0;
        Vector2 offset;
        bool isUnderneath = false;
    };

    void ForEachVisible(void (Painter::*paint)(size_t)) {
        // The limit is raised to 0 while it is still signed; -1 converted to size_t would show the
        // whole text.
        const auto count = std::min<size_t>(cache.characters.size(), std::max(inputs.maxVisibleCharacters, 0));
        for (size_t index = 0; index < count; ++index) {
            // AddBand divides by the width and height of the ink, so a glyph with empty ink must
            // not get that far.
            if (cache.characters[index].isVisible && !cache.glyphs[index].ink.IsEmpty())
                (this->*paint)(index);
        }
    }

    const FormatAssets& AssetsAt(size_t index) const { return cache.assets[cache.marked.formatIndices[index]]; }
    // An inline sprite has no font, so that test must come before the font is asked about its
    // colours.
    bool IsPicture(size_t index) const { return !cache.glyphs[index].font || cache.glyphs[index].font->IsColored(); }

    // The shadow grows with the outline, so that it is cast by the outlined letter and not by the
    // bare one.
    void PaintShadow(size_t index) {
        if (!IsPicture(index))
            PaintGlyph(index, {.color = style.shadowColor.value_or(inputs.outlineColor),
                               .growth = inputs.outlineWidth,
                               .softness = style.shadowSoftness,
                               .offset = style.shadowOffset,
                               .isUnderneath = true});
    }

    void PaintOutline(size_t index) {
        // The gradient is multiplied by the coat's colour, so white leaves its colours as they
        // are.
        const Ref<TextGradient> gradient = AssetsAt(index).outlineGradient;
        if (!IsPicture(index))
            PaintGlyph(index, {.color = gradient ? Color::White : inputs.outlineColor,
                               .gradient = gradient,
                               .growth = inputs.outlineWidth,
                               .isUnderneath = true});
    }

    // A colour or gradient from a tag replaces the label's own paint entirely. Without one, a
    // gradient takes the place of the style's colour, but the label's colour still tints it.
    void PaintFace(size_t index) {
        const std::optional<Color>& tagColor = cache.marked.FormatAt(index).color;
        const Ref<TextGradient> tagGradient = AssetsAt(index).gradient;
        if (IsPicture(index))
            PaintPicture(index);
        else if (tagColor || tagGradient)
            PaintGlyph(index, {tagColor.value_or(Color::White), tagGradient});
        else
            PaintGlyph(index, {inputs.gradient ? inputs.color : inputs.color * style.color, inputs.gradient});
    }

    void PaintPicture(size_t index) {
        const PlacedGlyph& glyph = cache.glyphs[index];
        if (glyph.font) {
            const AtlasGlyph& packed = GlyphAtlas::Instance().Get(*glyph.font, glyph.glyph, glyph.ink);
            AddBand(index, {}, glyph.ink, packed, Shading::Picture);
        } else if (const Ref<Sprite> sprite = AssetsAt(index).sprite) {
            // Fits the sprite into its box without stretching: a 64 by 32 sprite in a box 1.1 ems
            // square gets half sizes of 0.55 and 0.275.
            const Vector2 half = (glyph.ink.max - glyph.ink.min) / 2.0f * sprite->PixelSize() /
                                 std::max(sprite->PixelSize().x, sprite->PixelSize().y);
            const Vector2 center = (glyph.ink.min + glyph.ink.max) / 2.0f;
            // The scale maps ems to the sprite's part of its page. The UV at the sprite's middle
            // is then carried back to em position zero, the origin that glyph points are measured
            // from.
            const Vector2 uvPerEm = (sprite->Uv({1, 1}) - sprite->Uv({0, 0})) / (2.0f * half);
            AddBand(index, {}, {center - half, center + half},
                    {sprite->page, sprite->Uv({0.5f, 0.5f}) - center * uvPerEm, uvPerEm}, Shading::Picture);
        }
    }

    void PaintGlyph(size_t index, Coat coat) {
        const PlacedGlyph& glyph = cache.glyphs[index];
        const AtlasGlyph& packed = GlyphAtlas::Instance().Get(*glyph.font, glyph.glyph, glyph.ink);
        coat.growth += cache.marked.FormatAt(index).bold ? BoldWeight : 0;
        // Growth, softness and edge together must stay within the atlas's reach around the ink, so
        // growth is what gives way.
        coat.growth = std::min(coat.growth, GlyphAtlas::Reach - EdgeRoom - coat.softness);
        const float padding = inputs.extraPadding ? GlyphAtlas::Reach : coat.growth + coat.softness + EdgeRoom;
        GlyphBox rest{glyph.ink.min - padding, glyph.ink.max + padding};

        // A gradient is drawn as bands, cut at the height of each of its colours.
        const size_t stops = coat.gradient ? coat.gradient->colors.size() : 0;
        for (size_t stop = 0; stop < stops; ++stop) {
            // Three colours cut at the capital height, at half of it and at the baseline. A quad
            // can only blend evenly from its bottom to its top, so no colour may fall inside one.
            const float height = capHeight * (1 - static_cast<float>(stop) / (stops - 1));
            if (height > rest.min.y && height < rest.max.y) {
                AddBand(index, coat, {{rest.min.x, height}, rest.max}, packed, Shading::Text);
                // Bands are taken off from the top down; what remains below the last cut is drawn
                // after the loop.
                rest.max.y = height;
            }
        }
        AddBand(index, coat, rest, packed, Shading::Text);
    }

    /// Draws `band` of the glyph wherever the character's corners have been moved to.
    void AddBand(size_t index, const Coat& coat, const GlyphBox& band, const AtlasGlyph& packed, Shading shading) {
        const GlyphBox& ink = cache.glyphs[index].ink;
        const LabelCharacter& character = cache.characters[index];
        const TextFormat& format = cache.marked.FormatAt(index);
        const Vector2 offset = coat.offset + Motion(format, index);
        const float slant = format.italic && shading == Shading::Text ? ItalicSlant : 0;
        // Bottom left, top left, top right, bottom right: the order that Bilinear and the paints
        // below also use.
        const Vector2 points[] = {band.min, {band.min.x, band.max.y}, band.max, {band.max.x, band.min.y}};

        // The bottom corners share a height, and so do the top ones: each height's paint is worked out once.
        const Color bottomPaint =
            coat.gradient ? coat.color * coat.gradient->At(1 - band.min.y / capHeight) : coat.color;
        const Color topPaint = coat.gradient ? coat.color * coat.gradient->At(1 - band.max.y / capHeight) : coat.color;
        const Color paints[] = {bottomPaint, topPaint, topPaint, bottomPaint};
        // Where the glyph's measures are ordinary numbers, the blend of the corners' colours is found at 0 to 1.
        const std::optional<Color> uniformEdit =
            IsOrdinary(ink) && IsOrdinary(band) ? Uniform(character.colors) : std::nullopt;

        std::array<Vertex, 4> vertices;
        for (size_t corner = 0; corner < vertices.size(); ++corner) {
            const Vector2 point = points[corner];
            // The slant turns about half the capital height, so italics do not drift sideways:
            // with capitals of 0.7 ems the top moves 0.07 right and the baseline 0.07 left.
            const Vector2 moved = point + offset + Vector2(slant * (point.y - capHeight / 2), 0);
            const Color edit =
                uniformEdit ? *uniformEdit
                            : Bilinear(character.colors, glm::clamp((point - ink.min) / (ink.max - ink.min), 0.f, 1.f));
            const Color paint = paints[corner];
            // The position uses the moved point but the UV the unmoved one, so the glyph's image
            // travels with its quad. Coats underneath take only the alpha of a character's edit
            // and keep their own hue; their own opacity goes to the shader separately.
            vertices[corner] = {.position = Bilinear(character.corners, (moved - ink.min) / (ink.max - ink.min)),
                                .uv = packed.Uv(point),
                                .color = coat.isUnderneath ? paint.WithAlpha(edit.a) : paint * edit,
                                .parameters = ShaderParameters(coat, paint.a)};
        }
        mesh.AddFace(vertices, packed.page, shading);
    }

    /// See content/shaders/engine/text.glsl.
    static Vector4 ShaderParameters(const Coat& coat, float opacity) {
        // The field falls by 0.5 over the atlas's reach. Growth of half that reach therefore
        // lowers the edge's threshold from 0.5 to 0.25.
        constexpr float FieldPerEm = 0.5f / GlyphAtlas::Reach;
        constexpr float FieldPerUv = FieldPerEm * GlyphAtlas::PageSize / GlyphAtlas::TexelsPerEm;
        // The last value is an opacity for coats underneath; -1 marks the others, as no ordinary
        // opacity is negative.
        return {0.5f - coat.growth * FieldPerEm, FieldPerUv, 2 * coat.softness * FieldPerEm,
                coat.isUnderneath ? opacity : -1};
    }

    // Members are initialised in this order: style is reached through inputs, and capHeight
    // through style.
    const Cache& cache;
    const PaintInputs& inputs;
    const TextStyle& style;
    Mesh& mesh;
    float capHeight;
};

void Label::CheckForChanges() {
    UpdateLayout();
    const TextStyle& base = Style();
    // Alpha is set to 1, so a change of the label's opacity alone does not make these inputs
    // differ.
    const Cache::PaintInputs inputs{&base,
                                    color.WithAlpha(1),
                                    gradient ? gradient : base.gradient,
                                    outlineWidth.value_or(base.outlineWidth),
                                    outlineColor.value_or(base.outlineColor),
                                    maxVisibleCharacters,
                                    extraPadding};
    // The exchange must stay on the left: after a true `moves` it would be skipped, and moving
    // text would keep its old paint.
    if (std::exchange(cache->paintedWith, inputs) != inputs || cache->moves)
        SetMeshDirty();
}

void Label::BuildMesh(Mesh& mesh, const Rect&) {
    Cache::Painter(*cache, mesh).Paint();
}

} // namespace Engine
