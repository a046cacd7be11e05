/*
 * Drives a control's tint, sprite and squash from its pointer flags. The handlers only record what
 * happened; the late update compares the resulting state with the one last shown, starts and
 * advances fades, and steps a spring whose depth is multiplied into the target's scale. Squashed
 * scales go into a list shared by all controls, and they must be lifted before the next late
 * update, or each squash would build on the one before.
 */
#include "engine/ui/selectable.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Engine {

REGISTER_COMPONENT(Button);
REGISTER_CALLABLE(Button, Click);
REGISTER_CALLABLE(Selectable, SetInteractable);

namespace {

// The spring that a squash hangs on: stiff, and damped little enough to bounce once.
constexpr float SquashStiffness = 900;
// The damping ratio is 24 / (2 * sqrt(900)) = 0.4; below 1 the spring overshoots.
constexpr float SquashDamping = 24;
// Caps the step so that a long frame cannot throw the spring out of control; it then runs slower
// than real time.
constexpr float LongestSpringStep = 1.f / 60;

struct AppliedSquash {
    Ref<Transform> target;
    Vector3 restScale;
    Vector3 squashedScale;
};
std::vector<AppliedSquash> appliedSquashes;

} // namespace

Color StateColors::Of(SelectionState state) const {
    // The array must keep the order of the enum's values, which index it.
    return std::array{normal, highlighted, pressed, selected, disabled}.at(static_cast<size_t>(state));
}

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    shownState = State();
    ShowState(shownState, Transition::Instant);
    NoteMoving();
}

void Selectable::OnDisable() {
    pressed = hovered = false;
    depth = depthSpeed = 0;
    ShowState(SelectionState::Normal, Transition::Instant);
}

void Selectable::LateUpdate() {
    // Most controls are at rest: their state is shown, no tint fades and nothing is squashed.
    const SelectionState state = State();
    if (moving || state != shownState)
        Animate(state);
}

void Selectable::Animate(SelectionState state) {
    if (shownState != state) {
        shownState = state;
        ShowState(shownState, Transition::Faded);
    }
    if (!fades.empty())
        AdvanceFades();
    if (depth != 0 || shownState == SelectionState::Pressed)
        AnimateSquash();
    NoteMoving();
}

void Selectable::NoteMoving() {
    moving = !fades.empty() || depth != 0 || shownState == SelectionState::Pressed;
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (!IsInteractable())
        return;
    pressed = true;
    depth = 1; // At once, so that even a tap within one frame is seen.
    depthSpeed = 0;
    // A press and release between two late updates leave the state as it was shown, so only this
    // flag gets the squash animated.
    moving = true;
    if (!silent)
        onAnyPressed.Invoke(this);
}

void Selectable::OnPointerUp(PointerEvent&) {
    pressed = false;
}

void Selectable::OnPointerEnter(PointerEvent&) {
    hovered = true;
}

void Selectable::OnPointerExit(PointerEvent&) {
    hovered = false;
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(*sceneObject);
}

SelectionState Selectable::State() const {
    // Only the control's own flag counts here: a canvas group that blocks it stops presses but
    // does not change the tint.
    if (!interactable)
        return SelectionState::Disabled;
    return pressed ? SelectionState::Pressed : hovered ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::ShowState(SelectionState state, Transition transition) {
    const Ref<Image> image = disabledSprite ? targetGraphic.As<Image>() : nullptr;
    const bool swapped = image && state == SelectionState::Disabled;
    if (image)
        image->overrideSprite = swapped ? disabledSprite : nullptr;
    FadeTint(targetGraphic, swapped ? colors.normal : colors.Of(state), transition);
}

void Selectable::FadeTint(Ref<Graphic> graphic, Color tint, Transition transition) {
    if (!graphic)
        return;
    // Two fades on one graphic would overwrite each other; the new one starts from the tint now
    // showing, so nothing jumps.
    std::erase_if(fades, [&](const Fade& fade) { return fade.graphic == graphic; });
    if (transition == Transition::Instant || colors.fadeSeconds <= 0)
        graphic->stateTint = tint;
    else {
        fades.push_back({graphic, graphic->stateTint, tint});
        moving = true;
    }
}

void Selectable::AdvanceFades() {
    for (Fade& fade : fades) {
        fade.progress += Time::UnscaledDelta() / colors.fadeSeconds;
        if (fade.graphic)
            fade.graphic->stateTint = Lerp(fade.from, fade.to, fade.progress);
    }
    std::erase_if(fades, [](const Fade& fade) { return fade.progress >= 1; });
}

void Selectable::AnimateSquash() {
    const float rest = shownState == SelectionState::Pressed ? 1 : 0;
    const float seconds = std::min(Time::UnscaledDelta(), LongestSpringStep);
    // The speed is updated before the depth that uses it. Released at depth 1, a 1/60 s step gives
    // a speed of -15 and a depth of 0.75.
    depthSpeed += ((rest - depth) * SquashStiffness - depthSpeed * SquashDamping) * seconds;
    depth += depthSpeed * seconds;
    // Both must be small, as a spring swinging through 0 has little depth but much speed.
    if (std::abs(depth) < 0.01f && std::abs(depthSpeed) < 0.3f)
        depth = depthSpeed = 0;
    if (squash == 0 || depth == 0)
        return;

    const Ref<Transform> target = squashTarget ? squashTarget : transform;
    const Vector3 restScale = target->LocalScale();
    // At depth 1 a squash of 0.08 scales x by 0.96 and y by 0.92; a negative depth stretches both.
    target->SetLocalScale(restScale * Vector3(1 - squash * depth / 2, 1 - squash * depth, 1));
    appliedSquashes.push_back({target, restScale, target->LocalScale()});
}

void Selectable::LiftSquashes() {
    // Last first: if two controls squashed one target, the later entry's rest scale is the earlier
    // one's squashed scale. A scale that was set anew in the meantime no longer matches and is
    // kept.
    for (const AppliedSquash& applied : appliedSquashes | std::views::reverse) {
        if (applied.target && applied.target->LocalScale() == applied.squashedScale)
            applied.target->SetLocalScale(applied.restScale);
    }
    appliedSquashes.clear();
}

void Button::OnPointerClick(PointerEvent&) {
    if (IsInteractable())
        Click();
}

} // namespace Engine
