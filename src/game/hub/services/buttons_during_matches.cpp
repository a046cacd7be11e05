/*
 * Switches registered buttons off while the board is busy and decides what a click on such a
 * button does. Registering stores the button's own interactable state and attaches a click
 * handler; a routine then polls the board and applies each change to the whole table. The handler
 * reports clicks together with whether the button itself acted, and the manager answers with a
 * warning haptic, by stopping the auto pilot, or by repeating the click. A progress animation can
 * hold the buttons off whatever the poll finds.
 */
#include "game/hub/services/buttons_during_matches.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/sound/haptic_manager.h"
#include "game/specials/autopilothandler.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(HapticsButtonDisableDuringMatchesManager);

namespace {

using Manager = GameManagerVavuzZevod3;
using BusyButtons = HapticsButtonDisableDuringMatchesManager;

constexpr float MonitorInterval = 0.1f;

// A manager that is not ready counts as a refusal. Registration therefore tests Ready() itself
// before it switches anything off.
bool BoardAllowsButtons() {
    const Ref<Manager> manager = Manager::Ready();
    return manager && manager->ShouldButtonsBeInteractive();
}

} // namespace

void BusyButtons::HapticsDisabledButtonClickHandler::Initialize(Ref<BusyButtons> owner) {
    manager = owner;
    button = GetComponent<Button>();
    // The handler may be one that was already on the object, so its old listener goes first, or
    // each click would be recorded twice.
    button->onClick.RemoveAll(this);
    button->onClick.Add(this, [this] { frameOfLastClick = Time::FrameCount(); });
}

// Compares frames to see whether the button's onClick ran for this click: a last click in frame
// 500 seen in frame 500 means it acted, one from frame 480 means it did not.
void BusyButtons::HapticsDisabledButtonClickHandler::OnPointerClick(PointerEvent&) {
    // This component was added after the button, so the button has had its turn.
    if (manager && button)
        manager->HandleButtonClickedWhileDisabled(button, frameOfLastClick == Time::FrameCount());
}

void BusyButtons::Awake() {
    SingletonComponent::Awake();
    Scenes::onUnloaded.Add(this, &BusyButtons::OnSceneUnloaded);
}

void BusyButtons::OnDestroy() {
    for (const auto& [button, entry] : registeredButtons)
        Destroy(entry.clickHandler);
    SingletonComponent::OnDestroy();
}

void BusyButtons::OnSceneUnloaded(const std::string& sceneName) {
    if (sceneName != "GameScene")
        return;
    StopButtonStateMonitoring();
    // The entries are dropped without restoring the buttons, which go with their scene. The flags
    // return to their starting values for the next one.
    registeredButtons.clear();
    lastShouldButtonsBeInteractive = true;
    IsProgressAnimationLockActive = false;
}

void BusyButtons::RegisterButtonForHapticsDisableDuringMatches(Ref<Button> button) {
    if (IsButtonAlreadyRegistered(button))
        return;
    const auto handler = button->sceneObject->GetOrAddComponent<HapticsDisabledButtonClickHandler>();
    handler->Initialize(this);
    // The state must be stored before anything below switches the button off, or false would be
    // kept as its own state and it would never come back on.
    registeredButtons[button] = {button->interactable, handler};

    if (Manager::Ready() && !BoardAllowsButtons()) {
        // The monitor must learn of it, or it would see no change when the board comes to rest.
        lastShouldButtonsBeInteractive = false;
        SetButtonsAllowed(false);
    }
    StartButtonStateMonitoring();
}

void BusyButtons::UnregisterButtonFromHapticsDisableDuringMatches(Ref<Button> button) {
    if (const Entry* entry = registeredButtons.TryGet(button)) {
        // The handler goes before the erase, which ends the entry that `entry` points to.
        DestroyImmediate(entry->clickHandler);
        registeredButtons.erase(button);
        StopMonitoringIfNoButtonsRemain();
    }
}

void BusyButtons::StartButtonStateMonitoring() {
    // The callback may run later, so it tests everything again. If several buttons register before
    // the manager is ready, the first callback starts the routine and the rest find it running.
    Manager::WhenReady([self = Ref(this)] {
        if (self && self->HasRegisteredButtons() && !self->IsMonitoringActive())
            self->monitoring = self->StartRoutine(self->MonitorButtonStates());
    });
}

void BusyButtons::StopButtonStateMonitoring() {
    std::exchange(monitoring, nullptr).Stop();
}

void BusyButtons::StopMonitoringIfNoButtonsRemain() {
    if (!HasRegisteredButtons())
        StopButtonStateMonitoring();
}

bool BusyButtons::IsMonitoringActive() const {
    return monitoring.IsRunning();
}

Routine BusyButtons::MonitorButtonStates() {
    while (HasRegisteredButtons()) {
        co_await RealSeconds(MonitorInterval);
        // Drops buttons that have been destroyed. If none remain, the loop ends by itself, and the
        // next registration starts it again.
        RemoveIf(registeredButtons, [](const auto& entry) { return !entry.first; });
        const bool allowed = BoardAllowsButtons();
        // The new value is recorded even while the progress lock makes UpdateButtonStates ignore
        // it. Nothing is lost, because lifting the lock reads the board afresh.
        if (std::exchange(lastShouldButtonsBeInteractive, allowed) != allowed)
            UpdateButtonStates(allowed);
    }
}

void BusyButtons::SetButtonsAllowed(bool allowed) {
    for (const auto& [button, entry] : registeredButtons) {
        // A button that was off when registered stays off even when the board allows buttons.
        if (button)
            button->interactable = allowed && entry.originallyInteractable;
    }
}

void BusyButtons::UpdateButtonStates(bool shouldBeInteractive) {
    if (!IsProgressAnimationLockActive)
        SetButtonsAllowed(shouldBeInteractive);
}

void BusyButtons::DisableButtonsForProgressAnimation() {
    // A flag, not a count: a single restore lifts the lock however often it was set.
    IsProgressAnimationLockActive = true;
    SetButtonsAllowed(false);
}

void BusyButtons::RestoreButtonsFromProgressAnimation() {
    IsProgressAnimationLockActive = false;
    // Recorded here too, so that the next poll acts only on a later change.
    lastShouldButtonsBeInteractive = BoardAllowsButtons();
    SetButtonsAllowed(lastShouldButtonsBeInteractive);
}

void BusyButtons::HandleButtonClickedWhileDisabled(Ref<Button> button, bool hasActed) {
    const bool allowed = BoardAllowsButtons();
    if (!IsAutoPilotHandlerActive()) {
        if (!allowed && !hasActed)
            TriggerWarningHapticFeedback();
        return;
    }

    // Instance can be used without a check, since the auto pilot counts as active only when the
    // manager and its handler exist.
    const Ref<Manager> manager = Manager::Instance();
    // Has to be read before the auto pilot is stopped, which may release this lock.
    const bool wasAutoMatching = manager->Board()->IsInputLockedForState(InputLockState::AutoMatching);
    manager->autoPilotHandler->StopAutoZevodOnButtonInterruption();
    if (hasActed)
        return;
    if (!wasAutoMatching && !allowed)
        return TriggerWarningHapticFeedback();
    // Gives the button its own state back before the click is repeated, without waiting for the
    // next poll.
    if (const Entry* entry = registeredButtons.TryGet(button))
        button->interactable = entry->originallyInteractable;
    button->Click();
}

bool BusyButtons::IsAutoPilotHandlerActive() {
    using Pilot = Velvorn::Common::autopilothandler;
    const Ref<Manager> manager = Manager::Ready();
    if (manager && manager->autoPilotHandler)
        return manager->autoPilotHandler->autoPilotState != Pilot::AutoPilotState::Idle;
    Log::Info("[HapticsButtonDisableDuringMatchesManager.IsAutoPilotHandlerActive] GameManager or AutoPilotHandler not "
              "available, returning false");
    return false;
}

bool BusyButtons::IsAutoZevodInSelectingTargetPhase(const Velvorn::Game::Common::GameBoard& board) {
    // A running attempt, a locked cascade or one still to be processed each rules the phase out.
    return !board.IsInputLockedForState(InputLockState::AttemptingZevod) && !board._cascadeManager->IsCascadeLocked() &&
           !board.NeedsCascadeProcessing();
}

void BusyButtons::TriggerWarningHapticFeedback() {
    if (const Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->TriggerHapticFeedback(HapticPreset::Warning);
}

} // namespace Tarv::BQY
