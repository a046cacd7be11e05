#pragma once

#include "engine/text/font.h"
#include "engine/text/markup.h"
#include "engine/text/text_options.h"

#include <limits>

namespace Engine {

/// 0 is left or top, 1 right or bottom.
glm::vec2 AlignmentShares(TextAlignment alignment);

/// The box that text is set in. Lengths are in the label's units.
struct TextFrame {
    static constexpr float Unbounded = std::numeric_limits<float>::infinity();

    glm::vec2 size{Unbounded};
    float fontSize = 1;
    bool wrap = true;
    TextAlignment alignment = TextAlignment::Center;
    TextOverflow overflow = TextOverflow::Overflow;
};

struct PlacedGlyph {
    const Font* font = nullptr; ///< None for an inline picture.
    uint32_t glyph = 0;
    glm::vec2 origin{0}; ///< On the baseline, from the frame's top left corner, y up.
    float em = 0;        ///< The glyph's own font size.
    float advance = 0;
    GlyphBox ink; ///< In ems; empty when nothing is drawn.
    int line = 0;
};

/// Text shaped once, in ems, and then measured or set at any size.
class TextLayout {
public:
    struct Options {
        std::span<const Font* const> fonts; ///< The text's own font, then the fallbacks.
        float lineHeight = 1.2f;            ///< In ems.
        TextSpacing spacing;
        Kerning kerning = Kerning::On;
    };

    void Shape(const MarkedText& text, const Options& options);

    /// The room the text takes; only the frame's width matters.
    glm::vec2 Measure(const TextFrame& frame) const;
    /// The largest font size from `smallest` to the frame's own at which the text fits with no word cut in two.
    float FitFontSize(TextFrame frame, float smallest) const;
    /// One entry for each character.
    void Place(const TextFrame& frame, std::vector<PlacedGlyph>& placed) const;

private:
    struct Item {
        char32_t code = 0;
        const Font* font = nullptr;
        ShapedGlyph glyph;
        float scale = 1;
        float advance = 0; ///< Scaled, with the extra spacing.
    };

    /// Lengths are in ems.
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0; ///< Without the blanks at its end.
        float scale = 1; ///< Of its largest character.
        float bottom = 0;
        bool cutsWord = false;
    };

    void ShapeRun(const MarkedText& text, size_t begin, size_t end, Kerning kerning);
    std::vector<Line> BreakLines(const TextFrame& frame) const;
    Line NextLine(size_t begin, float room) const;
    void MeasureLine(Line& line) const;
    bool Fits(const TextFrame& frame) const;
    size_t CutForEllipsis(Line& line, float room) const;

    std::vector<Item> items;
    Item ellipsis;
    TextSpacing spacing;
    float lineHeight = 1;
    float capHeight = 1;
};

} // namespace Engine
