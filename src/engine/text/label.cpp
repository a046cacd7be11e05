/*
 * Keeps a label's text shaped, laid out and ready to draw, doing each stage only when its inputs
 * have changed. Text() yields the literal or translated string, UpdateShape() parses and shapes
 * it, and UpdateLayout() places the glyphs and turns them into characters. The cache remembers the
 * inputs each stage last ran with, and a new shape also voids the layout. Characters exist twice,
 * at rest and as drawn; edits touch the drawn ones and are lost at the next layout. The reveal is
 * a routine that raises `maxVisibleCharacters` over time.
 */
#include "engine/text/label.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/data/strings.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"
#include "engine/text/label_cache.h"

namespace Engine {

REGISTER_COMPONENT(Label);
REGISTER_CALLABLE(Label, SetText);
REGISTER_CALLABLE(Label, StartReveal);
REGISTER_CALLABLE(Label, FinishReveal);

namespace {

constexpr std::string_view StringTable = "Text";

int64_t layoutCount = 0;

template <class T>
Ref<T> FindNamedByTag(const std::string& name) {
    // No name in the tag is normal and stays silent; only a name that finds nothing is logged.
    // Either way the result is null.
    if (name.empty())
        return nullptr;
    const Ref<T> asset = Assets::Find<T>(name);
    if (!asset)
        Log::Warning("A text tag names \"{0}\", which is no gradient or picture", name);
    return asset;
}

// Scales the ink box from ems and moves it to the pen position: with the origin at x = 10, an em
// of 40 and ink from 0.05 to 0.55, the corners stand at x = 12 and 32.
LabelCharacter MakeCharacter(char32_t code, const PlacedGlyph& glyph, Vector2 topLeft) {
    const Vector2 origin = topLeft + glyph.origin;
    const Vector2 min = origin + glyph.ink.min * glyph.em;
    const Vector2 max = origin + glyph.ink.max * glyph.em;
    return {.code = code,
            .isVisible = !glyph.ink.IsEmpty(),
            .line = glyph.line,
            .origin = origin,
            .advance = glyph.advance,
            .corners = {Vector3(min, 0), {min.x, max.y, 0}, Vector3(max, 0), {max.x, min.y, 0}}};
}

} // namespace

Label::Label() : cache(std::make_unique<Cache>()) {
    raycastTarget = false;
}

// Defined here, where Cache is a complete type, because the unique_ptr needs that to destroy it.
Label::~Label() = default;

int64_t Label::LayoutCount() {
    return layoutCount;
}

// Although const, this refreshes the cached translation when the language has changed, and voids
// the shape with it. Callers that compare `shapedWith` must therefore call it first. Such a change
// does not pass through OnTextChanged(), so it starts no reveal.
const std::string& Label::Text() const {
    if (key.empty())
        return text;
    if (cache->keyLanguage != Strings::Language()) {
        cache->keyText = Strings::Get(StringTable, key);
        cache->keyLanguage = Strings::Language();
        cache->shapedWith.reset();
        ++cache->textVersion;
    }
    return cache->keyText;
}

void Label::SetText(std::string_view value) {
    // With a key set, even an equal value must go on, since the key's entry is what is shown and
    // has to give way.
    if (key.empty() && value == text)
        return;
    text = value;
    key.clear();
    OnTextChanged();
}

void Label::SetKey(std::string_view value) {
    if (value == key)
        return;
    key = value;
    // Forgetting the language of the last lookup makes Text() fetch the new entry.
    cache->keyLanguage.clear();
    OnTextChanged();
}

void Label::OnTextChanged() {
    cache->shapedWith.reset();
    ++cache->textVersion;
    // The limit is lifted only if a reveal had set it; one that the caller chose survives a change
    // of text.
    if (IsRevealing()) {
        reveal.Stop();
        maxVisibleCharacters = AllCharacters;
    }
    if (autoReveal)
        StartReveal();
}

std::string Label::PlainText() {
    return ParseMarkup(Text(), {richText, parseControlCharacters}).Plain();
}

const TextStyle& Label::Style() const {
    return style ? *style : *TextStyle::Default();
}

float Label::FullFontSize() const {
    return fontSize > 0 ? fontSize : Style().fontSize;
}

float Label::UnitsPerPixel() {
    // The search for a canvas is repeated only after the hierarchy has changed.
    if (cache->hierarchyVersion != Transform::HierarchyVersion()) {
        cache->hierarchyVersion = Transform::HierarchyVersion();
        // A piece of interface that is not yet, or no longer, below its canvas keeps its measures.
        const Ref<Transform> parent = transform->Parent();
        cache->isOnCanvas = (parent && parent->AsRect()) || GetCanvas();
    }
    return cache->isOnCanvas ? 1 : 1 / Sprite::DefaultPixelsPerUnit;
}

// The fields are public and announce no change, so comparing these snapshots is how one is
// noticed. A new field that affects shaping must be added here. The text itself is absent because
// its changes reset `shapedWith`.
Label::Cache::ShapeInputs Label::Cache::ShapeOf(const Label& label) {
    return {label.Style().typeface, label.FullFontSize(), label.spacing,
            label.kerning,          label.richText,       label.parseControlCharacters};
}

// With auto-sizing on, the full font size is not among these inputs. A change of it still leads to
// a new layout, because it is a shaping input and reshaping resets `laidOutWith`.
Label::Cache::LayoutInputs Label::Cache::LayoutOf(Label& label) {
    return {Inset(label.LocalRect(), label.margin),
            label.UnitsPerPixel(),
            label.autoSize ? label.minFontSize : label.FullFontSize(),
            label.alignment,
            label.overflow,
            label.wrap};
}

void Label::UpdateShape() {
    const std::string& shown = Text();
    const Cache::ShapeInputs inputs = Cache::ShapeOf(*this);
    if (cache->shapedWith == inputs)
        return;

    cache->marked = ParseMarkup(shown, {richText, parseControlCharacters, inputs.fontSize});
    cache->assets.clear();
    cache->moves = false;
    for (const TextFormat& format : cache->marked.formats) {
        // One entry for each format, in the same order, so that an index into the formats serves
        // for both.
        cache->assets.push_back({FindNamedByTag<TextGradient>(format.gradient),
                                 FindNamedByTag<TextGradient>(format.outlineGradient),
                                 FindNamedByTag<Sprite>(format.sprite)});
        cache->moves |= format.wave || format.jitter;
    }
    cache->layout.Shape(cache->marked, {inputs.typeface->fonts, inputs.typeface->lineHeight, spacing,
                                        kerning ? Kerning::On : Kerning::Off});
    // Measured in pixels without a width limit; PreferredSize() converts it to the label's units.
    cache->naturalSize = cache->layout.Measure({.fontSize = inputs.fontSize});
    cache->shapedWith = inputs;
    ++cache->shapes;
    // Both were derived from the old shape, and their own inputs may look unchanged, so they have
    // to be dropped explicitly.
    cache->measuredWidth.reset();
    cache->laidOutWith.reset();
}

void Label::UpdateLayout() {
    UpdateShape();
    const float fullSize = FullFontSize();
    const Cache::LayoutInputs inputs = Cache::LayoutOf(*this);
    if (cache->laidOutWith == inputs)
        return ApplyEditsWhenNeeded();

    // Without a rectangle the text hangs on a point, and nothing limits it.
    const bool isBoxed = inputs.box.width > 0;
    const float unit = inputs.unitsPerPixel;
    // The frame is in the label's units, so font sizes are multiplied by `unit` on the way in and
    // divided by it for `shownFontSize`.
    TextFrame frame{inputs.box.Size(), fullSize * unit, wrap && isBoxed, alignment,
                    isBoxed ? overflow : TextOverflow::Overflow};
    if (isBoxed && inputs.box.height > 0)
        frame.fontSize = cache->layout.FitFontSize(frame, std::max(inputs.smallestFontSize, 1.0f) * unit);
    cache->layout.Place(frame, cache->glyphs);
    cache->shownFontSize = frame.fontSize / unit;

    const Vector2 topLeft(inputs.box.x, inputs.box.Max().y);
    cache->restCharacters.clear();
    for (size_t i = 0; i < cache->glyphs.size(); ++i)
        cache->restCharacters.push_back(MakeCharacter(cache->marked.codes[i], cache->glyphs[i], topLeft));
    cache->characters = cache->restCharacters;
    // The inputs and counts must be stored before the queued edits are applied, since these are
    // checked against them.
    cache->laidOutWith = inputs;
    ++cache->layouts;
    ++layoutCount;
    SetMeshDirty();
    ApplyEditsWhenNeeded();
}

void Label::EditCharacterWhenNeeded(int index, CharacterPart part, CharacterEdit edit) {
    // An edit made at once would shape and lay the text out now if anything changed: as this would then undo the
    // edits kept, they go. The counts say how often that will have happened when the edits are made.
    Text();
    Cache::EditsFor editsFor{cache->textVersion, Cache::ShapeOf(*this), Cache::LayoutOf(*this), cache->shapes,
                             cache->layouts};
    // Before the first shaping `shapedWith` is empty and counts as different. Reshaping forces a
    // layout too: from counts of 3 and 5, a changed font size expects 4 and 6, a changed alignment
    // only 3 and 6.
    const bool reshapes = cache->shapedWith != editsFor.shape;
    editsFor.shapes += reshapes;
    editsFor.layouts += reshapes || cache->laidOutWith != editsFor.layout;
    if (cache->editsFor != editsFor) {
        cache->laterEdits.clear();
        cache->editsFor = editsFor;
    }
    // Edits of different characters do not meet, so the new one may stand in the place of the first that it replaces.
    const auto replaced = [&](const Cache::LaterEdit& earlier) {
        // An edit of the whole character replaces whatever is queued for it, while one of the
        // corners replaces only corners. All, Corners, Corners leaves the All and the last
        // Corners; a further All leaves just itself.
        return earlier.index == index && (part == CharacterPart::All || earlier.part == part);
    };
    const auto first = std::ranges::find_if(cache->laterEdits, replaced);
    if (first == cache->laterEdits.end())
        return cache->laterEdits.push_back({index, part, std::move(edit)});
    first->part = part;
    first->edit = std::move(edit);
    // A character holds at most one edit of its corners and one of all of it, in that order when it holds both: only
    // an edit of all of it may replace two.
    if (part == CharacterPart::All)
        cache->laterEdits.erase(std::remove_if(first + 1, cache->laterEdits.end(), replaced), cache->laterEdits.end());
}

void Label::ApplyEditsWhenNeeded() {
    if (!cache->editsFor)
        return;
    // Both are taken out before any edit runs, so an edit that reads or queues characters neither
    // applies this batch again nor disturbs the loop.
    const Cache::EditsFor editsFor = *std::exchange(cache->editsFor, std::nullopt);
    std::vector<Cache::LaterEdit> edits = std::exchange(cache->laterEdits, {});
    // The inputs alone would not do: if the font size goes from 40 to 50, is measured, and returns
    // to 40, they match again, but the shape count is one too high and the edits are dropped.
    if (editsFor ==
        Cache::EditsFor{cache->textVersion, *cache->shapedWith, *cache->laidOutWith, cache->shapes, cache->layouts}) {
        for (const Cache::LaterEdit& later : edits) {
            if (later.index >= 0 && later.index < std::ssize(cache->characters))
                later.edit(cache->restCharacters[later.index], cache->characters[later.index]);
        }
        SetMeshDirty();
    }
    // The list keeps its room for the next frame's edits.
    if (cache->laterEdits.empty()) {
        edits.clear();
        cache->laterEdits = std::move(edits);
    }
}

Vector2 Label::PreferredSize() {
    UpdateShape();
    return cache->naturalSize * UnitsPerPixel() + Vector2(margin.x + margin.z, margin.y + margin.w);
}

Vector2 Label::PreferredSizeWithin(float width) {
    UpdateShape();
    const Vector2 margins(margin.x + margin.z, margin.y + margin.w);
    const float room = (width - margins.x) / UnitsPerPixel();
    // Without wrapping, without room, or with room for the longest line, the width changes
    // nothing.
    if (!wrap || room <= 0 || room >= cache->naturalSize.x)
        return PreferredSize();
    // Only the last width is remembered. UpdateShape() clears it, so a new shape is measured again
    // even at the same width.
    if (std::exchange(cache->measuredWidth, room) != room)
        cache->measuredSize = cache->layout.Measure({.size = {room, 0}, .fontSize = FullFontSize()});
    return cache->measuredSize * UnitsPerPixel() + margins;
}

float Label::ShownFontSize() {
    UpdateLayout();
    return cache->shownFontSize;
}

int Label::LineCount() {
    int count = 0;
    for (const LabelCharacter& character : RestCharacters())
        count = std::max(count, character.line + 1);
    return count;
}

Vector2 Label::CaretPosition(int index) {
    const std::span<const LabelCharacter> characters = RestCharacters();
    const Typeface& typeface = *Style().typeface;
    const float em = cache->shownFontSize * UnitsPerPixel();
    // With no character to stand at, the caret goes where a single line would be: in a box from 0
    // to 100 with a line height of 40 and a vertical share of 0.5, at 100 - 30 - 20 = 50.
    if (characters.empty()) {
        const Rect& box = cache->laidOutWith->box;
        const Vector2 shares = AlignmentShares(alignment);
        const float line = typeface.lineHeight * em;
        return {box.x + box.width * shares.x, box.Max().y - (box.height - line) * shares.y - line / 2};
    }
    const Vector2 lift(0, typeface.fonts.front()->CapHeight() * em / 2);
    if (index >= std::ssize(characters))
        return characters.back().origin + Vector2(characters.back().advance, 0) + lift;
    return characters[std::max(index, 0)].origin + lift;
}

int Label::CharacterCount() {
    UpdateShape();
    return static_cast<int>(cache->marked.codes.size());
}

std::optional<bool> Label::ShownIfLaidOut(int index) {
    Text();
    if (!cache->laidOutWith || cache->shapedWith != Cache::ShapeOf(*this) ||
        cache->laidOutWith != Cache::LayoutOf(*this))
        return std::nullopt;
    // This tells whether the character has ink; `maxVisibleCharacters` plays no part. An index out
    // of range gives false, not none.
    return index >= 0 && index < std::ssize(cache->restCharacters) && cache->restCharacters[index].isVisible;
}

std::span<const LabelCharacter> Label::RestCharacters() {
    UpdateLayout();
    return cache->restCharacters;
}

std::span<LabelCharacter> Label::EditCharacters() {
    // This also applies the queued edits, so the caller's changes come on top of them.
    UpdateLayout();
    SetMeshDirty();
    return cache->characters;
}

void Label::ResetCharacters() {
    // Edits kept for later go unmade: laying the text out to make them would only have them undone here. A layout
    // that is out of date meanwhile sets the characters at rest when it is next made.
    cache->editsFor.reset();
    cache->laterEdits.clear();
    cache->characters = cache->restCharacters;
    SetMeshDirty();
}

void Label::OnEnable() {
    if (autoReveal)
        StartReveal();
}

void Label::StartReveal() {
    RestartRoutine(reveal, Reveal());
}

void Label::FinishReveal() {
    maxVisibleCharacters = AllCharacters;
    if (IsRevealing()) {
        // Reveal() ends by calling this while it is still running, so the event is raised on that
        // path too. The handle is cleared before the event, so a listener may start a new reveal,
        // and a nested call does not raise it twice.
        std::exchange(reveal, nullptr).Stop();
        onRevealComplete.Invoke();
    }
}

Routine Label::Reveal() {
    const double start = Time::UnscaledNow();
    maxVisibleCharacters = 0;
    // At least one frame, so that whoever starts a reveal can still listen for its end.
    do {
        co_await NextFrame();
        // Counted from the time elapsed, not from frames: 0.1 s at a delay of 0.03 shows 3
        // characters, and a slow frame catches up by showing several at once. A delay of zero or
        // less shows all after one frame.
        maxVisibleCharacters =
            revealDelay > 0 ? FloorToInt((Time::UnscaledNow() - start) / revealDelay) : AllCharacters;
    } while (maxVisibleCharacters < CharacterCount());
    FinishReveal();
}

} // namespace Engine
