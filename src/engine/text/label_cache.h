#pragma once

#include "engine/text/label.h"
#include "engine/text/text_layout.h"

namespace Engine {

class Sprite;

/// A label's text at each of its three stages, with the inputs that each stage was made from.
struct Label::Cache {
    struct ShapeInputs {
        Ref<Typeface> typeface;
        float fontSize = 0;
        TextSpacing spacing;
        bool kerning = false;
        bool richText = false;
        bool parseControlCharacters = false;

        bool operator==(const ShapeInputs&) const = default;
    };

    struct LayoutInputs {
        Rect box;
        float unitsPerPixel = 0;
        float smallestFontSize = 0;
        TextAlignment alignment{};
        TextOverflow overflow{};
        bool wrap = false;

        bool operator==(const LayoutInputs&) const = default;
    };

    static ShapeInputs ShapeOf(const Label& label);
    static LayoutInputs LayoutOf(Label& label);

    struct PaintInputs {
        const TextStyle* style = nullptr;
        Color color;
        Ref<TextGradient> gradient;
        float outlineWidth = 0;
        Color outlineColor;
        int maxVisibleCharacters = 0;
        bool extraPadding = false;

        bool operator==(const PaintInputs&) const = default;
    };

    /// The assets that one `TextFormat` names.
    struct FormatAssets {
        Ref<TextGradient> gradient;
        Ref<TextGradient> outlineGradient;
        Ref<Sprite> sprite;
    };

    /// Paints the characters; in label_mesh.cpp.
    class Painter;

    std::optional<ShapeInputs> shapedWith;
    MarkedText marked;
    std::vector<FormatAssets> assets;
    TextLayout layout;
    bool moves = false;
    Vector2 naturalSize; ///< In pixels, like the two below.
    std::optional<float> measuredWidth;
    Vector2 measuredSize;

    std::optional<LayoutInputs> laidOutWith;
    float shownFontSize = 0;
    std::vector<PlacedGlyph> glyphs;
    std::vector<LabelCharacter> restCharacters;
    std::vector<LabelCharacter> characters;

    PaintInputs paintedWith;

    /// What the text and its layout will be when edits made for later are made: the text as it stands, what shapes
    /// and lays it out, and how often it will have been shaped and laid out by then. Any other state undoes them.
    struct EditsFor {
        uint64_t textVersion = 0;
        ShapeInputs shape;
        LayoutInputs layout;
        uint64_t shapes = 0;
        uint64_t layouts = 0;

        bool operator==(const EditsFor&) const = default;
    };
    struct LaterEdit {
        int index = 0;
        CharacterPart part{};
        CharacterEdit edit;
    };
    /// Counts the changes of text, and the times it was shaped and laid out.
    uint64_t textVersion = 0;
    uint64_t shapes = 0;
    uint64_t layouts = 0;
    std::optional<EditsFor> editsFor;
    std::vector<LaterEdit> laterEdits;

    std::string keyText;
    std::string keyLanguage; ///< Empty until the key is looked up.
    std::optional<uint64_t> hierarchyVersion;
    bool isOnCanvas = false;
};

} // namespace Engine
