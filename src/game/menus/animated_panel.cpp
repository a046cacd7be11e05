#include "game/menus/animated_panel.h"

#include "engine/animation/animator.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(AnimatedPanel);
REGISTER_CALLABLE(AnimatedPanel, Show);
REGISTER_CALLABLE(AnimatedPanel, Hide);

namespace {

constexpr const char* HidingCall = "Hide";
constexpr const char* ClosingState = "Close";

} // namespace

void AnimatedPanel::Show() {
    const bool wasHiding = IsHiding();
    CancelCalls(HidingCall);
    if (const auto group = GetComponent<CanvasGroup>())
        group->blocksRaycasts = true;
    if (!wasHiding)
        return sceneObject->SetActive(true); // Its animator opens it as it is activated.
    // Caught on its way out: the animator opens it again from the start.
    if (const auto animator = GetComponent<Animator>())
        animator->Rebind();
}

void AnimatedPanel::Hide() {
    if (IsHiding() || !sceneObject->IsActiveSelf())
        return;
    const auto animator = GetComponent<Animator>();
    if (!sceneObject->IsActive() || !animator || !animator->HasState(ClosingState))
        return sceneObject->SetActive(false);
    if (const auto group = GetComponent<CanvasGroup>())
        group->blocksRaycasts = false;
    animator->Play(ClosingState);
    // Real time: a dialog may close while the game clock stands still.
    CallAfter(animator->StateLength(ClosingState), [this] { sceneObject->SetActive(false); },
              {.name = HidingCall, .timing = Timing::Unscaled});
}

bool AnimatedPanel::IsHiding() const {
    return sceneObject->IsActiveSelf() && IsCallPending(HidingCall);
}

void AnimatedPanel::SetShown(Ref<SceneObject> panel, bool shown) {
    const auto animated = panel->GetComponent<AnimatedPanel>();
    if (!animated)
        return panel->SetActive(shown);
    shown ? animated->Show() : animated->Hide();
}

bool AnimatedPanel::IsHiding(Ref<SceneObject> panel) {
    const auto animated = panel->GetComponent<AnimatedPanel>();
    return animated && animated->IsHiding();
}

} // namespace Tarv
