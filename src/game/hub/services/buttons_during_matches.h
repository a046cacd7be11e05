#pragma once

#include "engine/ui/pointer_events.h"
#include "game/core/gameplay_forward.h"
#include "game/core/singleton.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

/// Holds its buttons disabled while the board is busy, and answers taps on them: with a warning buzz, or, while the
/// auto-match pilot runs, by stopping the pilot and letting the tap through.
class HapticsButtonDisableDuringMatchesManager : public SingletonComponent<HapticsButtonDisableDuringMatchesManager> {
public:
    /// Sits beside a button, and hears its clicks whether or not it is interactable.
    class HapticsDisabledButtonClickHandler : public Component, public IPointerClickHandler {
    public:
        void Initialize(Ref<HapticsButtonDisableDuringMatchesManager> owner);
        void OnPointerClick(PointerEvent& event) override;

    private:
        Ref<HapticsButtonDisableDuringMatchesManager> manager;
        Ref<Button> button;
        std::optional<int64_t> frameOfLastClick;
    };

    /// Buttons join while they wake.
    static constexpr int ExecutionOrder = -400;

    void RegisterButtonForHapticsDisableDuringMatches(Ref<Button> button);
    void UnregisterButtonFromHapticsDisableDuringMatches(Ref<Button> button);
    bool IsButtonRegistered(Ref<Button> button) const { return button && registeredButtons.contains(button); }
    bool IsButtonAlreadyRegistered(Ref<Button> button) const { return !button || IsButtonRegistered(button); }
    bool HasRegisteredButtons() const { return !registeredButtons.empty(); }

    void StartButtonStateMonitoring();
    void StopButtonStateMonitoring();
    void StopMonitoringIfNoButtonsRemain();
    bool IsMonitoringActive() const;
    void UpdateButtonStates(bool shouldBeInteractive);
    void DisableButtonsForProgressAnimation();
    void RestoreButtonsFromProgressAnimation();

    /// `hasActed` says that the button took the tap itself, so that its action must not run again.
    void HandleButtonClickedWhileDisabled(Ref<Button> button, bool hasActed = false);
    static bool IsAutoPilotHandlerActive();
    static bool IsAutoZevodInSelectingTargetPhase(const Velvorn::Game::Common::GameBoard& board);
    static void TriggerWarningHapticFeedback();

    void Awake() override;
    void OnDestroy() override;

    bool IsProgressAnimationLockActive = false;

private:
    struct Entry {
        bool originallyInteractable = true;
        Ref<HapticsDisabledButtonClickHandler> clickHandler;
    };

    Routine MonitorButtonStates();
    void SetButtonsAllowed(bool allowed);
    void OnSceneUnloaded(const std::string& sceneName);

    OrderedMap<Ref<Button>, Entry> registeredButtons;
    RoutineHandle monitoring;
    bool lastShouldButtonsBeInteractive = true;
};

} // namespace Tarv::BQY
