#pragma once

#include "engine/base/enums.h"
#include "engine/ui/pointer_events.h"

namespace Engine {

class Graphic;
class Sprite;

ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled);

/// The tints of a control in each of its states.
struct StateColors {
    Color normal = Color::White;
    Color highlighted = Color::White;
    Color pressed{0.88f, 0.88f, 0.92f, 1};
    Color selected = Color::White;
    Color disabled{0.56f, 0.53f, 0.62f, 1};
    float fadeSeconds = 0.1f;
    FIELDS(normal, highlighted, pressed, selected, disabled, fadeSeconds)

    Color Of(SelectionState state) const;
};

/// The base of the controls: it answers a press with a squash and a tint, and looks disabled when it is.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { Faded, Instant };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;

    /// `interactable`, and allowed by the canvas groups above it.
    bool IsInteractable() const;
    void SetInteractable(bool value) { interactable = value; }
    SelectionState State() const;

    /// A squash is part of the scale only from the late update until the next frame's input, so that neither game
    /// code nor hit tests ever see it. The frame loop calls this.
    static void LiftSquashes();

    /// Raised when the player presses any interactable control that is not `silent`: the place for the click sound.
    static inline Event<Ref<Selectable>> onAnyPressed;

    bool interactable = true;
    /// What is tinted; by default the graphic on this object.
    Ref<Graphic> targetGraphic;
    StateColors colors;
    /// Shown by `targetGraphic`, in place of the tint, while the control is not interactable.
    Ref<Sprite> disabledSprite;
    /// How much a press shrinks `squashTarget`; 0 for a backdrop that must keep still.
    float squash = 0.08f;
    /// By default this object.
    Ref<Transform> squashTarget;
    bool silent = false;
    FIELDS(interactable, targetGraphic, colors, disabledSprite, squash, squashTarget, silent)

protected:
    virtual void ShowState(SelectionState state, Transition transition);
    /// In real time, over `colors.fadeSeconds`.
    void FadeTint(Ref<Graphic> graphic, Color tint, Transition transition);

private:
    struct Fade {
        Ref<Graphic> graphic;
        Color from, to;
        float progress = 0;
    };

    /// Out of line, so that a control at rest costs its late update only the test.
    [[gnu::noinline]] void Animate(SelectionState state);
    void NoteMoving();
    void AdvanceFades();
    void AnimateSquash();

    std::vector<Fade> fades;
    SelectionState shownState = SelectionState::Normal;
    bool pressed = false;
    bool hovered = false;
    float depth = 0; ///< 1 when fully squashed; below 0 as it springs back.
    float depthSpeed = 0;
    /// Set by whatever starts a fade or a squash, or shows a press; cleared only once all have ended.
    bool moving = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEvent& event) override;
    /// A click from code: it does not ask whether the button is interactable.
    void Click() { onClick.Invoke(); }

    Event<> onClick;
    DERIVED_FIELDS(Selectable, onClick)
};

} // namespace Engine
