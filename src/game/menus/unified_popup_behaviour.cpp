/*
 * Takes a popup through opening, waiting and closing, and knows which open popup is the newest.
 * Enabling registers it, builds the overlay, and starts both the opening sequence and the delay of
 * the close button. The closing sequence removes the popup's stack entry and switches its object
 * off, and OnDisable undoes what enabling set up. Both sequences share the state manager's
 * animation flag, so neither starts while the other plays, and each checks a cancel token after
 * its animation in case the popup was disabled meanwhile.
 */
#include "game/menus/unified_popup_behaviour.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/core/auto_load.h"
#include "game/menus/popup_companions.h"
#include "game/menus/prefab_state_machine.h"

namespace Tarv {

REGISTER_COMPONENT(UnifiedPopupBehaviour);
REGISTER_CALLABLE(UnifiedPopupBehaviour, ClosePopup);
REGISTER_CALLABLE(UnifiedPopupBehaviour, EnableClose);
REGISTER_CALLABLE(UnifiedPopupBehaviour, TriggerCloseButton);
AUTO_LOAD_SINGLETON(UnifiedPopupBehaviourConfig, 21);

namespace {

void SendPopEvent() {
    constexpr const char* Key = UnifiedPopupBehaviour::POPUP_STATE_KEY;
    PrefabStateMachineManager::Instance().SendMenuEvent(Key, Key, Key, true);
}

// May be null, and the callers here test for that.
Ref<PrefabStackMachine> PopupStack() {
    const Ref<PrefabStateMachine> machine = PrefabStateMachineManager::Instance().GetStateMachine("PopupMain");
    return machine ? machine.As<PrefabStackMachine>() : nullptr;
}

/// True when the popup belongs to an older entry of the popup stack than its newest, which is something else that
/// was opened over it, such as the player-levels road over a daily reward that came in while the road was on its way.
bool IsUnderNewerStackEntry(const UnifiedPopupBehaviour& popup) {
    const Ref<PrefabStackMachine> stack = PopupStack();
    return stack && stack->IsUnderNewerEntry(*popup.transform);
}

// A duration of 0 stands for "not set" and brings in the whole fallback, not just its duration.
// With 0.3 the popup's own settings are used in full. To have no animation, switch off the enable
// flag instead.
PopupAnimationSettings Resolve(const PopupAnimationSettings& own,
                               PopupAnimationSettings UnifiedPopupBehaviourConfig::* fallback) {
    return own.duration != 0 ? own : (*UnifiedPopupBehaviourConfig::LoadInstance()).*fallback;
}

} // namespace

void UnifiedPopupBehaviour::Awake() {
    // The container is settled first, since the animation controller is built with it: the
    // assigned one, else this object's own rectangle, else the first child.
    if (!popupContainer)
        popupContainer = GetRect();
    if (!popupContainer && transform->ChildCount() > 0)
        popupContainer = transform->GetChild(0).As<RectTransform>();
    // Inactive children are searched too, because the close button may be hidden.
    if (!closeButton && enableCloseButtonControl)
        closeButton = GetComponentInChildren<Button>(Include::Inactive);

    overlayManager = std::make_unique<PopupOverlayManager>(this);
    animationController = std::make_unique<PopupAnimationController>(popupContainer);
    stateManager = std::make_unique<PopupStateManager>();
}

void UnifiedPopupBehaviour::OnEnable() {
    // Each showing gets a fresh source, made before the opening sequence takes its token, so a
    // sequence left from an earlier showing stays cancelled.
    showing = CancelSource(this);
    UnifiedPopupRegistry::Instance().RegisterPopup(this);
    if (enableUnifiedOverlay) {
        overlayManager->CreateOverlay(transform->Parent());
        if (enableOverlayTapToClose)
            overlayManager->EnableTapToClose([this] { OnOverlayTapped(); }, closeButtonDelay);
    }
    // Not awaited, so the close button's delay runs alongside the opening animation and not after
    // it.
    PlayOpeningSequence();
    if (enableCloseButtonControl) {
        // The state is set before the timer starts, because the timer enables closing only if it
        // still finds this state.
        SetCloseState(PopupCloseState::DisabledForInitialDelay);
        EnableCloseAfterDelay(closeButtonDelay);
    }
}

// A cancelled sequence leaves by an exception and skips its own resets, so the opening flag and
// the animation state are put back here.
void UnifiedPopupBehaviour::OnDisable() {
    showing.Cancel();
    opening = false;
    closeTimer.Stop();
    stateManager->Reset();
    animationController->Cleanup();
    overlayManager->Cleanup();
    UnifiedPopupRegistry::Instance().UnregisterPopup(this);
}

Task<> UnifiedPopupBehaviour::PlayOpeningSequence() {
    if (stateManager->IsAnimationPlaying())
        co_return;
    // Taken before the animation, so it still belongs to this showing if the popup is disabled and
    // enabled again meanwhile.
    const CancelToken token = showing.Token();
    opening = true;
    stateManager->SetAnimationState(true);
    OnPopupOpening.Invoke();
    if (enableOpeningAnimation)
        co_await animationController->PlayOpeningAnimation(
            Resolve(openingAnimation, &UnifiedPopupBehaviourConfig::defaultOpeningAnimation));
    token.ThrowIfCancelled();

    opening = false;
    stateManager->SetAnimationState(false);
    stateManager->EnableOverlayTap();
    OnPopupOpened.Invoke();
}

Task<> UnifiedPopupBehaviour::PlayClosingSequence() {
    // A close asked for while the popup is inactive or animating is dropped, not queued.
    if (!IsActiveAndEnabled() || stateManager->IsAnimationPlaying())
        co_return;
    const CancelToken token = showing.Token();
    stateManager->SetAnimationState(true);
    stateManager->DisableOverlayTap();
    OnPopupClosing.Invoke();
    if (enableClosingAnimation) {
        const auto settings = Resolve(closingAnimation, &UnifiedPopupBehaviourConfig::defaultClosingAnimation);
        // The overlay fades for as long as the closing animation lasts, and both start together.
        overlayManager->FadeOut(settings.duration);
        co_await animationController->PlayClosingAnimation(settings);
    }
    token.ThrowIfCancelled(); // Removed by someone else meanwhile: a second pop would close another popup.

    // Also under a newer entry, such as a minigame that opened over the chat while the chat closed.
    PrefabStateMachineManager::Instance().ClosePopupStackEntry(*transform, POPUP_STATE_KEY, POPUP_STATE_KEY);
    // The animation flag is not cleared in this method; that is left to the reset in OnDisable.
    sceneObject->SetActive(false);
    OnPopupClosed.Invoke();
}

void UnifiedPopupBehaviour::OnOverlayTapped() {
    if (stateManager->CanProcessOverlayTap())
        ClosePopup();
}

void UnifiedPopupBehaviour::EnableCloseAfterDelay(float seconds) {
    RestartRoutine(closeTimer, RunCloseTimer(seconds));
}

Routine UnifiedPopupBehaviour::RunCloseTimer(float seconds) {
    // This only logs. The wait below is begun all the same.
    if (Time::Scale() == 0)
        Log::Error("[UnifiedPopupBehaviour] The time scale is 0, so the close button of {0} will not be enabled",
                   Name());
    co_await Seconds(seconds);
    // If closing was disabled for another reason during the delay, that state stands.
    if (_closeState == PopupCloseState::DisabledForInitialDelay)
        EnableClose();
}

void UnifiedPopupBehaviour::TriggerCloseButton() {
    if (closeButton)
        closeButton->Click();
}

void UnifiedPopupBehaviour::SetHideCloseButtonInsteadOfDisable(bool hide) {
    // Undoes the old way of disabling, which nothing would undo later.
    if (closeButton && hide != hideCloseButtonInsteadOfDisable && !IsCloseEnabled())
        hide ? closeButton->SetInteractable(true) : closeButton->sceneObject->SetActive(true);
    // Going from disabling to hiding, a closed-off button was first made interactable again above;
    // with the new flag in place, the call below then switches its object off.
    hideCloseButtonInsteadOfDisable = hide;
    ApplyCloseState();
}

// The timer is stopped first, or the end of the initial delay could still find its state and
// enable closing.
void UnifiedPopupBehaviour::DisableClose(PopupCloseState reason) {
    closeTimer.Stop();
    SetCloseState(reason);
}

void UnifiedPopupBehaviour::SetCloseState(PopupCloseState state) {
    // Setting the state it already has touches neither the button nor the listeners.
    if (std::exchange(_closeState, state) == state)
        return;
    ApplyCloseState();
    // Listeners are told last, so they find the button already up to date.
    OnCloseStateChanged.Invoke(state);
}

void UnifiedPopupBehaviour::ApplyCloseState() {
    if (!closeButton)
        return;
    if (hideCloseButtonInsteadOfDisable)
        closeButton->sceneObject->SetActive(IsCloseEnabled());
    else
        closeButton->interactable = IsCloseEnabled();
}

// The newest popup is the last in the list. The test for an empty list must come first, as the
// last element is read right after it.
void UnifiedPopupRegistry::TriggerCloseForActivePopup() {
    // What is on top closes: a screen of the stack with no popup behaviour of its own goes by the pop event, and the
    // popup below it stays for the player to see.
    if (popups.empty() || IsUnderNewerStackEntry(*popups.back()))
        SendPopEvent();
    else
        popups.back()->ClosePopup();
}

// True means an entry was removed and the caller has nothing left to close; false also covers a
// missing stack.
bool UnifiedPopupRegistry::CloseScreenUnderNewerEntry(const Transform& object) {
    const Ref<PrefabStackMachine> stack = PopupStack();
    return stack && stack->RemoveOlderEntry(object);
}

// Looks at the newest popup alone; an older one that is still opening is not reported.
Ref<UnifiedPopupBehaviour> UnifiedPopupRegistry::OpeningPopup() const {
    return !popups.empty() && popups.back() && popups.back()->IsOpening() ? popups.back() : nullptr;
}

// The configured template wins, then the standard overlay, then the background mask. The last
// lookup is returned untested.
Ref<Template> UnifiedPopupBehaviourConfig::ResolveOverlayPrefab() const {
    if (defaultOverlayPrefab)
        return defaultOverlayPrefab;
    const Ref<Template> standard = Assets::Find<Template>("Popups/StandardPopupOverlay");
    return standard ? standard : Assets::Find<Template>("Popups/PopupBackgroundMask");
}

// A behaviour already on the object is returned as it is; the warning about it appears only with
// debug logging on.
Ref<UnifiedPopupBehaviour>
UnifiedPopupBehaviourConfig::AttachUnifiedBehaviourToPopup(Ref<SceneObject> popupObject) const {
    if (enableDebugLogging && popupObject->GetComponent<UnifiedPopupBehaviour>())
        Log::Warning("[UnifiedPopupBehaviourConfig] UnifiedPopupBehaviour already exists on {0}", popupObject->name);
    return popupObject->GetOrAddComponent<UnifiedPopupBehaviour>();
}

// Overwrites the flags of a behaviour that was already there. One argument sets both the opening
// and the closing animation.
void UnifiedPopupBehaviourConfig::ConvertPopupToUnifiedSystem(Ref<SceneObject> popupObject, bool enableOverlay,
                                                              bool enableAnimations, bool enableTapToClose) const {
    const Ref<UnifiedPopupBehaviour> popup = AttachUnifiedBehaviourToPopup(popupObject);
    popup->enableUnifiedOverlay = enableOverlay;
    popup->enableOpeningAnimation = popup->enableClosingAnimation = enableAnimations;
    popup->enableOverlayTapToClose = enableTapToClose;
}

} // namespace Tarv
