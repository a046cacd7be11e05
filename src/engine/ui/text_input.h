#pragma once

#include "engine/ui/toggle.h"

namespace Engine {

class Label;
struct InputEvent;

/// One line of text that the player types. A tap gives it the focus; Enter, Escape or a press elsewhere ends the edit.
class TextInput : public Selectable, public IPointerClickHandler {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerClick(PointerEvent& event) override;

    const std::string& Text() const { return text; }
    /// Cut to `characterLimit`.
    void SetText(std::string_view value, Notify notify = Notify::Yes);
    bool IsFocused() const;
    void Focus();
    void Unfocus();

    /// Never reads the text as markup. Left-aligned in a masked parent, it slides to keep the caret in view.
    Ref<Label> label;
    /// Active while there is no text.
    Ref<SceneObject> placeholder;
    /// A child of the label, anchored at its left edge.
    Ref<RectTransform> caret;
    /// In code points; 0 for none.
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onEndEdit;
    DERIVED_FIELDS(Selectable, text, label, placeholder, caret, characterLimit, onValueChanged, onSubmit, onEndEdit)

private:
    void OnAnyPress(const PointerEvent& event);
    void OnKey(const InputEvent& event);
    void Replace(int first, int last, std::string_view inserted);
    void MoveCaret(int index);
    void Show();

    std::string text;
    int caretIndex = 0; ///< In code points.
    double caretMovedAt = 0;
};

} // namespace Engine
