/*
 * Edits a line of text from the frame's input events while the field has the focus. A file-wide
 * reference names the focused field; Focus ends the previous field's edit before taking over.
 * Typing and deleting go through Replace, which places the caret and calls SetText to store and
 * announce the result. Show redraws the label, caret and placeholder, and runs each frame of an
 * edit because the caret blinks.
 */
#include "engine/ui/text_input.h"

#include "engine/base/text_utility.h"
#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"

namespace Engine {

REGISTER_COMPONENT(TextInput);
REGISTER_CALLABLE(TextInput, Focus);

namespace {

constexpr double BlinkSeconds = 1;

Ref<TextInput> focused;

} // namespace

void TextInput::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void TextInput::OnDisable() {
    Selectable::OnDisable();
    Unfocus();
}

void TextInput::Update() {
    if (!IsFocused())
        return;
    if (!IsInteractable())
        return Unfocus();
    for (const InputEvent& event : Input::Events()) {
        // The focus is tested again for each event, since a key or a listener may end the edit
        // midway, and the rest of the frame's input must then leave the text alone.
        if (IsFocused() && event.type == InputEvent::Type::Text)
            Replace(caretIndex, caretIndex, event.text);
        else if (IsFocused() && event.type == InputEvent::Type::KeyDown)
            OnKey(event);
    }
    Show();
}

void TextInput::OnPointerClick(PointerEvent&) {
    if (IsInteractable())
        Focus();
}

void TextInput::SetText(std::string_view value, Notify notify) {
    const std::string kept = characterLimit > 0 ? Utf8Prefix(value, characterLimit) : std::string(value);
    if (kept == text)
        return;
    text = kept;
    // A shorter text may leave the caret past its end, so it is clamped again.
    MoveCaret(caretIndex);
    Show();
    // Listeners get a copy, because one that sets the text again would change the string being
    // read.
    if (notify == Notify::Yes)
        onValueChanged.Invoke(std::string(text));
}

bool TextInput::IsFocused() const {
    return focused == this;
}

void TextInput::Focus() {
    if (IsFocused() || !IsActiveAndEnabled())
        return;
    if (focused)
        focused->Unfocus();
    focused = this;
    Input::wantsText = true;
    Pointers::onPressed.Add(this, &TextInput::OnAnyPress);
    MoveCaret(Utf8Length(text));
    Show();
}

void TextInput::Unfocus() {
    if (!IsFocused())
        return;
    // The focus is given up before the event is raised, so a listener that calls Unfocus returns
    // at once.
    focused = nullptr;
    Input::wantsText = false;
    Pointers::onPressed.RemoveAll(this);
    Show();
    onEndEdit.Invoke(std::string(text));
}

void TextInput::OnAnyPress(const PointerEvent& event) {
    if (!event.pointerOver || !event.pointerOver->transform->IsChildOf(transform))
        Unfocus();
}

void TextInput::OnKey(const InputEvent& event) {
    // At the start of the text this equals the caret, so Backspace replaces an empty range and the
    // left arrow stays at 0.
    const int before = std::max(caretIndex - 1, 0);
    switch (event.key) {
    case Key::Backspace: return Replace(before, caretIndex, "");
    case Key::Delete: return Replace(caretIndex, caretIndex + 1, "");
    case Key::LeftArrow: return MoveCaret(before);
    case Key::RightArrow: return MoveCaret(caretIndex + 1);
    case Key::Home: return MoveCaret(0);
    case Key::End: return MoveCaret(Utf8Length(text));
    // The edit ends first, so onEndEdit comes before onSubmit.
    case Key::Enter: Unfocus(); return onSubmit.Invoke(std::string(text));
    case Key::Escape: return Unfocus();
    default: return;
    }
}

// Swaps the code points from `first` up to, but not including, `last`. In "abcd", replacing 1 to 3
// with "X" joins "a", "X" and "d", and leaves the caret at 2.
void TextInput::Replace(int first, int last, std::string_view inserted) {
    const std::string head(Utf8Prefix(text, first));
    // Indices count code points but substr counts bytes, so the prefix's size in bytes gives the
    // cut.
    const std::string tail = text.substr(Utf8Prefix(text, last).size());
    std::string printable(inserted);
    // The byte must be unsigned: as a signed char, the bytes of non-ASCII UTF-8 characters would
    // be negative and erased too.
    std::erase_if(printable, [](unsigned char byte) { return byte < ' '; });
    if (characterLimit > 0) {
        // The insertion is shortened, not the tail: with a limit of 5, a head of 2 and a tail of 2
        // leave room for 1.
        const int room = characterLimit - Utf8Length(head) - Utf8Length(tail);
        printable = Utf8Prefix(printable, std::max(room, 0));
    }
    caretIndex = first + Utf8Length(printable);
    SetText(head + printable + tail);
}

void TextInput::MoveCaret(int index) {
    // Only the upper end is clamped, so callers must not pass a negative index.
    caretIndex = std::min(index, Utf8Length(text));
    // Restarting the blink keeps the caret visible while it moves.
    caretMovedAt = Time::UnscaledNow();
}

void TextInput::Show() {
    if (placeholder)
        placeholder->SetActive(text.empty());
    if (caret)
        caret->sceneObject->SetActive(IsFocused() &&
                                      std::fmod(Time::UnscaledNow() - caretMovedAt, BlinkSeconds) < BlinkSeconds / 2);
    if (!label)
        return;
    label->richText = false;
    label->SetText(text);

    const Ref<RectTransform> rect = label->GetRect();
    const float caretX = IsFocused() ? label->CaretPosition(caretIndex).x - rect->LocalRect().x : 0;
    // The label slides left by as much as the caret overshoots: at 205, 2 wide, in a label 200
    // wide, it hides 7.
    const float hidden = std::max(caretX + (caret ? caret->Size().x : 0) - rect->Size().x, 0.f);
    rect->SetAnchoredPosition({-hidden, rect->AnchoredPosition().y});
    if (caret)
        caret->SetAnchoredPosition({caretX, caret->AnchoredPosition().y});
}

} // namespace Engine
