/*
 * Shapes marked text into items and sets them in lines inside a frame. Shape must come first: it
 * fills the items, line metrics and ellipsis that the other methods read without changing them.
 * Widths and heights are kept in ems and multiplied by the font size only in the results, so one
 * shaping serves for trying many sizes. Measure, Fits and Place all take their lines from
 * BreakLines, which keeps them in agreement about where text wraps.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr char32_t EllipsisCode = 0x2026;
constexpr char32_t ZeroWidthSpace = 0x200B;
constexpr char32_t ZeroWidthJoiner = 0x200D;
constexpr char32_t EmojiSelector = 0xFE0F;
constexpr char32_t FirstSymbol = 0x2300;

constexpr float TabWidth = 1.2f;
constexpr float PictureHeight = 1.1f; ///< Of emoji and inline sprites, in ems.
constexpr float PictureGap = 0.06f;
constexpr float BoldWidening = 0.03f;
constexpr float Tolerance = 1e-3f; ///< Text set in a box of exactly its measured width must not wrap.
// Each step halves the range, so eight leave 1/256 of it: between 10 and 40 the answer is within
// about 0.12.
constexpr int FitSteps = 8;

bool IsBlank(char32_t code) {
    // A no-break space is not listed, so no line is broken after it.
    return code == ' ' || code == '\t' || code == '\n' || code == ZeroWidthSpace;
}

/// Accents, skin tones, selectors and the like belong to the character before them.
bool IsAttached(char32_t code) {
    return (code >= 0x300 && code <= 0x36F) || code == ZeroWidthJoiner || code == 0x20E3 ||
           (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0x1F3FB && code <= 0x1F3FF) ||
           (code >= 0xE0020 && code <= 0xE007F);
}

// Needs at least one font. Symbols, and characters followed by the emoji selector, try the
// coloured fonts first; otherwise the order of the fonts decides, and the first one stands in for
// a character that none of them has.
const Font* ChooseFont(std::u32string_view rest, std::span<const Font* const> fonts) {
    const char32_t code = rest[0];
    const bool asksForEmoji = rest.size() > 1 && rest[1] == EmojiSelector;
    if (asksForEmoji || code >= FirstSymbol) {
        for (const Font* font : fonts) {
            if (font->IsColored() && font->Has(code))
                return font;
        }
    }
    const auto found = std::ranges::find_if(fonts, [code](const Font* font) { return font->Has(code); });
    return found == fonts.end() ? fonts.front() : *found;
}

/// Sizes a picture to the line and centres it on the capitals.
ShapedGlyph AsPicture(uint32_t index, float aspect, float capHeight) {
    // With capitals of 0.7 ems a square picture reaches from -0.2 to 0.9 and advances by 1.22,
    // gaps included.
    const float width = PictureHeight * aspect;
    return {
        .index = index,
        .advance = width + 2 * PictureGap,
        .ink = {{PictureGap, (capHeight - PictureHeight) / 2}, {PictureGap + width, (capHeight + PictureHeight) / 2}}};
}

} // namespace

glm::vec2 AlignmentShares(TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    // The alignments must be declared in rows of three, left to right. The sixth, with index 5,
    // gives shares of 1 and 0.5.
    return glm::vec2(index % 3, index / 3) * 0.5f;
}

void TextLayout::Shape(const MarkedText& text, const Options& options) {
    spacing = options.spacing;
    lineHeight = options.lineHeight;
    capHeight = options.fonts.front()->CapHeight();

    const std::u32string_view codes = text.codes;
    items.assign(codes.size(), {});
    for (size_t i = 0; i < codes.size(); ++i) {
        Item& item = items[i];
        item.code = codes[i];
        item.scale = text.FormatAt(i).scale;
        // A mark takes the font of the character before it, since a change of font would end the
        // run and shape the two apart. Control characters and pictures keep no font.
        if (item.code >= ' ' && item.code != MarkedText::SpriteCode)
            item.font = i > 0 && IsAttached(item.code) ? items[i - 1].font : ChooseFont(codes.substr(i), options.fonts);
    }
    for (size_t begin = 0, end = 0; begin < items.size(); begin = end) {
        // The first item always matches itself, so each run holds at least one and the outer loop
        // moves on.
        while (end < items.size() && items[end].font == items[begin].font)
            ++end;
        ShapeRun(text, begin, end, options.kerning);
    }

    ellipsis = {.code = EllipsisCode, .font = ChooseFont({&EllipsisCode, 1}, options.fonts)};
    ellipsis.font->Shape({&EllipsisCode, 1}, Kerning::Off, {&ellipsis.glyph, 1});
    ellipsis.advance = ellipsis.glyph.advance;
}

void TextLayout::ShapeRun(const MarkedText& text, size_t begin, size_t end, Kerning kerning) {
    const Font* font = items[begin].font;
    // One glyph for each code; in a run without a font they keep their defaults.
    std::vector<ShapedGlyph> glyphs(end - begin);
    if (font)
        font->Shape(std::span(text.codes).subspan(begin, end - begin), kerning, glyphs);

    for (size_t i = begin; i < end; ++i) {
        Item& item = items[i];
        item.glyph = glyphs[i - begin];
        const glm::vec2 inkSize = item.glyph.ink.max - item.glyph.ink.min;
        // Inline sprites get a square box here, whatever the shape of the picture.
        if (!text.FormatAt(i).sprite.empty())
            item.glyph = AsPicture(0, 1, capHeight);
        else if (item.code == '\t')
            item.glyph.advance = TabWidth;
        else if (font && font->IsColored() && !item.glyph.ink.IsEmpty())
            item.glyph = AsPicture(item.glyph.index, inkSize.x / inkSize.y, capHeight);

        // Marks and other glyphs without an advance get no spacing, which would push them off
        // their character. Otherwise spacing scales with the text: an advance of 0.5 with 0.1
        // extra at scale 2 gives 1.2.
        if (item.glyph.advance > 0) {
            const float extra =
                spacing.character + (item.code == ' ' ? spacing.word : 0) + (text.FormatAt(i).bold ? BoldWidening : 0);
            item.advance = (item.glyph.advance + extra) * item.scale;
        }
    }
}

TextLayout::Line TextLayout::NextLine(size_t begin, float room) const {
    // While this equals `begin`, the line has no place to break yet.
    size_t lastBreak = begin;
    float pen = 0;
    for (size_t i = begin; i < items.size(); ++i) {
        const Item& item = items[i];
        // A line break belongs to the line that it ends.
        if (item.code == '\n')
            return {begin, i + 1};
        // A line may break after the hyphen in "a-b", but not after the one in " -5", where a
        // blank comes before it.
        const bool followsHyphen = i > begin + 1 && items[i - 1].code == '-' && !IsBlank(items[i - 2].code);
        if (followsHyphen || (i > begin && IsBlank(items[i - 1].code)))
            lastBreak = i;
        pen += item.advance;
        // Blanks may hang over the edge, and a mark without an advance is not parted from its
        // character. The first item stays even if it is too wide, so a line is never empty and
        // BreakLines comes to an end.
        if (pen > room + Tolerance && i > begin && item.advance > 0 && !IsBlank(item.code))
            return lastBreak > begin ? Line{begin, lastBreak} : Line{.begin = begin, .end = i, .cutsWord = true};
    }
    return {begin, items.size()};
}

void TextLayout::MeasureLine(Line& line) const {
    float pen = 0;
    line.width = 0;
    // Starts from 0 so that a line of only small text becomes lower than a normal one.
    line.scale = line.begin < line.end ? 0 : 1;
    for (size_t i = line.begin; i < line.end; ++i) {
        pen += items[i].advance;
        line.scale = std::max(line.scale, items[i].scale);
        // Width is taken at the last visible character, so blanks at the end do not shift aligned
        // text.
        if (!IsBlank(items[i].code))
            line.width = pen;
    }
}

std::vector<TextLayout::Line> TextLayout::BreakLines(const TextFrame& frame) const {
    const float room = frame.wrap ? frame.size.x / frame.fontSize : TextFrame::Unbounded;
    std::vector<Line> lines;
    float top = 0;
    // A line break at the very end adds no empty line: "a\n" is one line.
    for (size_t begin = 0; begin < items.size(); begin = lines.back().end) {
        Line& line = lines.emplace_back(NextLine(begin, room));
        MeasureLine(line);
        line.bottom = top + lineHeight * line.scale;
        // The gap goes to the next line's top and not to this bottom, so none is counted below the
        // last line.
        top = line.bottom + spacing.line + (items[line.end - 1].code == '\n' ? spacing.paragraph : 0);
    }
    return lines;
}

glm::vec2 TextLayout::Measure(const TextFrame& frame) const {
    glm::vec2 size{0};
    // Bottoms count from the top of the text, so the last line's is the whole height; no lines
    // give zero.
    for (const Line& line : BreakLines(frame))
        size = {std::max(size.x, line.width), line.bottom};
    return size * frame.fontSize;
}

bool TextLayout::Fits(const TextFrame& frame) const {
    const glm::vec2 room = frame.size / frame.fontSize + Tolerance;
    return std::ranges::all_of(BreakLines(frame), [&](const Line& line) {
        // The empty half of the leading, above the first line and below the last, may stick out.
        const float slack = (lineHeight - capHeight) / 2;
        // With a line height of 1.2 and capitals of 0.7 the slack is 0.25, so a single line fits a
        // box 0.95 ems high.
        return !line.cutsWord && line.width <= room.x && line.bottom - slack <= room.y;
    });
}

float TextLayout::FitFontSize(TextFrame frame, float smallest) const {
    if (frame.fontSize <= smallest || Fits(frame))
        return frame.fontSize;
    // The smallest size is taken untested and is returned if none of the sizes tried fits.
    // Anything larger that is returned has passed Fits.
    float fitting = smallest;
    float tooLarge = frame.fontSize;
    for (int step = 0; step < FitSteps; ++step) {
        frame.fontSize = (fitting + tooLarge) / 2;
        (Fits(frame) ? fitting : tooLarge) = frame.fontSize;
    }
    return fitting;
}

/// Shortens the line until an ellipsis fits behind it, and returns the index of the character that this replaces.
size_t TextLayout::CutForEllipsis(Line& line, float room) const {
    const float ellipsisWidth = ellipsis.advance * line.scale;
    size_t cut = line.begin;
    // The ellipsis counts from the start, so the line keeps it even when no character fits beside
    // it.
    line.width = ellipsisWidth;
    float pen = ellipsisWidth;
    // The ellipsis needs a character's slot to stand in, so `cut` must stay below the number of
    // items.
    for (size_t i = line.begin; i < line.end && i + 1 < items.size(); ++i) {
        pen += items[i].advance;
        if (pen > room)
            break;
        // Blanks do not move the cut: if "ab cd" has room up to the space, the ellipsis takes the
        // space's slot right behind "ab".
        if (!IsBlank(items[i].code)) {
            cut = i + 1;
            line.width = pen;
        }
    }
    line.end = cut + 1;
    return cut;
}

void TextLayout::Place(const TextFrame& frame, std::vector<PlacedGlyph>& placed) const {
    // One entry for each code, also for those cut off, which keep their defaults. Indices thus
    // still match the text's.
    placed.assign(items.size(), {});
    std::vector<Line> lines = BreakLines(frame);
    if (lines.empty())
        return;

    const glm::vec2 room = frame.size / frame.fontSize;
    const bool elides = frame.overflow == TextOverflow::Ellipsis;
    // Lines too low for the box are dropped from the end, but one is kept to carry the ellipsis.
    while (elides && lines.size() > 1 && lines.back().bottom - (lineHeight - capHeight) / 2 > room.y + Tolerance)
        lines.pop_back();

    const glm::vec2 shares = AlignmentShares(frame.alignment);
    // Text of 2 ems centred in a box of 3 starts 0.5 below its top. Text higher than the box makes
    // this negative, and it sticks out at both ends.
    const float top = (room.y - lines.back().bottom) * shares.y;
    for (int number = 0; Line & line : lines) {
        const bool hidesText = line.width > room.x + Tolerance || (&line == &lines.back() && line.end < items.size());
        // The cut must come before the pen is set, as it changes the width used for alignment.
        // With nothing cut, the index is one that the loop below never reaches.
        const size_t cut = elides && hidesText ? CutForEllipsis(line, room.x) : items.size();
        // Capitals sit in the middle of their line, so that centred text looks centred on a button.
        glm::vec2 pen((room.x - line.width) * shares.x, (lineHeight - capHeight) / 2 * line.scale - top - line.bottom);
        // Heights point up, so baselines lie below zero: a first line of height 1.2 with capitals
        // of 0.7, set at the top, has its baseline at 0.25 - 1.2 = -0.95.
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = i == cut ? ellipsis : items[i];
            // The ellipsis has no tag of its own and takes the largest scale in its line.
            const float scale = i == cut ? line.scale : item.scale;
            placed[i] = {.font = item.font,
                         .glyph = item.glyph.index,
                         .origin = (pen + item.glyph.offset * scale) * frame.fontSize,
                         .em = scale * frame.fontSize,
                         .advance = item.advance * frame.fontSize,
                         .ink = item.glyph.ink,
                         .line = number};
            pen.x += item.advance;
        }
        ++number;
    }
}

} // namespace Engine
