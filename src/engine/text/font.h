#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

/// A box around the pen position on the baseline, in ems, y up.
struct GlyphBox {
    glm::vec2 min{0};
    glm::vec2 max{0};

    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
};

/// What shaping makes of one code point. Lengths are in ems.
struct ShapedGlyph {
    uint32_t index = 0;
    float advance = 0;
    glm::vec2 offset{0};
    GlyphBox ink; ///< Empty for a blank, and for a code point that was merged into the glyph before it.
};

/// A piece of a glyph's outline, in ems.
struct OutlineSegment {
    glm::vec2 from;
    glm::vec2 to;
};

/// Premultiplied RGBA, top row first.
struct GlyphPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

enum class Kerning { Off, On };

/// One font file. Measuring and shaping read its tables only; nothing is rasterised until a glyph is asked for.
class Font {
public:
    /// Throws if the file is missing or is no font.
    explicit Font(const std::string& path);
    ~Font();

    /// Opens the text shaper, which the first font needs, so that a thread can do it ahead of that. Throws if it
    /// cannot be opened.
    static void OpenShaper();

    bool Has(char32_t code) const;
    /// Whether the glyphs are pictures (emoji) rather than outlines.
    bool IsColored() const { return colored; }
    /// The height of a capital, in ems.
    float CapHeight() const { return capHeight; }

    /// Fills one entry of `glyphs` for each of `codes`, left to right.
    void Shape(std::span<const char32_t> codes, Kerning kerning, std::span<ShapedGlyph> glyphs) const;
    std::vector<OutlineSegment> Outline(uint32_t glyph) const;
    GlyphPicture Picture(uint32_t glyph) const;

private:
    struct Faces;

    GlyphBox Ink(uint32_t glyph) const;

    std::unique_ptr<Faces> faces;
    bool colored = false;
    float capHeight = 0.7f;
};

} // namespace Engine
