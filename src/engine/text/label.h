#pragma once

#include "engine/render/graphic.h"
#include "engine/text/markup.h"
#include "engine/text/text_options.h"
#include "engine/text/text_style.h"

namespace Engine {

/// One character of a label, blanks and line breaks included. Positions are in the label's own space.
struct LabelCharacter {
    char32_t code = 0;
    bool isVisible = false;
    int line = 0;
    Vector2 origin; ///< On the baseline.
    float advance = 0;
    std::array<Vector3, 4> corners; ///< Bottom left, top left, top right, bottom right.
    std::array<Color, 4> colors;    ///< Of the corners; they multiply the label's colours, and start white.

    Vector3 Center() const { return (corners[0] + corners[2]) / 2.0f; }
};

/// Text, on a canvas or in the world: see docs/text.md. Fields may be changed at any time; the text is set again only
/// when something has changed and it is measured or drawn.
class Label : public Graphic {
    DERIVED_FIELDS(Graphic, text, key, style, fontSize, gradient, outlineWidth, outlineColor, alignment, wrap, overflow,
                   autoSize, minFontSize, margin, spacing, kerning, richText, parseControlCharacters, extraPadding,
                   maxVisibleCharacters, autoReveal, revealDelay, onRevealComplete)

public:
    static constexpr int AllCharacters = std::numeric_limits<int>::max();

    Label();
    ~Label() override;

    /// With its tags.
    const std::string& Text() const;
    void SetText(std::string_view value);
    /// Shows this entry of the string table, until the next `SetText`.
    void SetKey(std::string_view value);
    /// As the player reads it: without tags.
    std::string PlainText();

    /// On one line for each paragraph, at the full font size, with the margins.
    Vector2 PreferredSize() override;
    /// The same, wrapped into `width`.
    Vector2 PreferredSizeWithin(float width);
    /// After the style and auto-sizing have had their say.
    float ShownFontSize();
    int LineCount();
    /// Where a caret stands before the character at `index`, or after the last one: halfway up the capitals.
    Vector2 CaretPosition(int index);

    int CharacterCount();
    /// Whether the character at `index` is shown, when the text is laid out for what the label holds now; none when it
    /// is not, and nothing is shaped or laid out to tell.
    std::optional<bool> ShownIfLaidOut(int index);
    /// As laid out, without any edits. Like the next, it lasts until the text is set again.
    std::span<const LabelCharacter> RestCharacters();
    /// As drawn. Change corners and colours at will: they show from the next frame, until the label or its text
    /// changes.
    std::span<LabelCharacter> EditCharacters();
    /// Drops all edits, those kept for later among them, without laying the text out.
    void ResetCharacters();
    /// What an edit of one character sets from the character at rest: its corners, or all of it.
    enum class CharacterPart { Corners, All };
    /// Sets `part` of the drawn character at `index` from the character at rest, and nothing else of it.
    using CharacterEdit = std::function<void(const LabelCharacter& rest, LabelCharacter& drawn)>;
    /// The same as `edit` on that character of `EditCharacters`, but made when the characters are next needed: the
    /// text is neither shaped nor laid out for it until the label is drawn or its characters are read, so a frame that
    /// nobody sees spares that work. What is drawn is the same: the edit is dropped if the text or its layout is set
    /// again meanwhile, as an edit made at once is then undone, and a later edit of the same character that sets what
    /// this one sets takes its place. Nothing happens if the text has no character at `index`.
    void EditCharacterWhenNeeded(int index, CharacterPart part, CharacterEdit edit);

    /// Shows the characters one by one, `revealDelay` apart, and then raises `onRevealComplete`. A change of text
    /// ends it without that.
    void StartReveal();
    /// Shows the rest at once, and raises `onRevealComplete` if a reveal was under way.
    void FinishReveal();
    bool IsRevealing() const { return reveal.IsRunning(); }

    Ref<TextStyle> style;
    float fontSize = 0; ///< Pixels of the reference screen, in the world too. 0 is the style's.
    // These three replace the style's when set.
    Ref<TextGradient> gradient;
    std::optional<float> outlineWidth; ///< In ems.
    std::optional<Color> outlineColor;

    TextAlignment alignment = TextAlignment::Center;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    bool autoSize = true; ///< Shrinks the text to fit the rectangle, down to `minFontSize`.
    float minFontSize = 30;
    Vector4 margin; ///< Left, top, right, bottom.
    TextSpacing spacing;
    bool kerning = true;
    bool richText = true; ///< Switch it off for what a player wrote, or see `EscapeMarkup`.
    bool parseControlCharacters = false;
    bool extraPadding = false; ///< Draws all the room around each glyph, for a material that glows.

    int maxVisibleCharacters = AllCharacters;
    bool autoReveal = false;   ///< Starts a reveal when enabled and at every change of text.
    float revealDelay = 0.03f; ///< Real seconds.
    Event<> onRevealComplete;

    /// How often any label has been set; it stands still while nothing changes.
    static int64_t LayoutCount();

    void OnEnable() override;
    /// The red, green and blue of `color` are in the mesh, because they must spare outlines and emoji.
    Color Tint() const override { return Color::White.WithAlpha(color.a) * stateTint; }

protected:
    void CheckForChanges() override;
    void BuildMesh(Mesh& mesh, const Rect& rect) override;

private:
    struct Cache;

    const TextStyle& Style() const;
    float FullFontSize() const;
    float UnitsPerPixel();
    void OnTextChanged();
    void UpdateShape();
    void UpdateLayout();
    void ApplyEditsWhenNeeded();
    Routine Reveal();

    std::string text;
    std::string key;
    RoutineHandle reveal;
    std::unique_ptr<Cache> cache;
};

} // namespace Engine
