#pragma once

#include "engine/ui/pointer_events.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Image;
class Material;
} // namespace Engine

namespace Velvorn::Common {

/// The MATCH button. A tap plays the best swap for the player; a hold switches on the autopilot, which goes on playing
/// until the next tap, or until the Moves run out. Left alone, the button pulses.
class autopilothandler : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// It stays `Active` after an automatic match, until something cancels or interrupts.
    NESTED_ENUM(AutoPilotState, Idle, Active, Cooldown);

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    /// Starts one automatic match, unless the player is out of Moves or a popup is due.
    void StartAutoMatching();
    /// Stops a match that is being picked or swapped.
    void CancelInputAutoZevod();
    /// Also switches the autopilot off.
    void StopAutoZevodCompletely();
    void StopAutoZevodOnButtonInterruption();
    void PulseAutomatchButton();
    void InvokeOnZevodButtonPressed();
    AutoPilotState GetAutoPilotState() const { return autoPilotState; }
    bool IsContinuousAutoMatchingActive() const { return autoPilotActive; }

    FIELDS(glowMat, baseMat, defaultSprite, pressedSprite, defaultGreenSprite, pressedGreenSprite,
           holdHighlightFillImage, buttonPressSound, buttonReleaseSound, autoPilotEnableSound, autoPilotDisableSound,
           autoZevodStartSound, autoZevodCancelSound)

    Ref<Material> glowMat, baseMat;
    /// The four looks; the "green" ones are the autopilot's.
    Ref<SceneObject> defaultSprite, pressedSprite, defaultGreenSprite, pressedGreenSprite;
    Ref<Image> holdHighlightFillImage;
    Tarv::CoreSoundVar buttonPressSound, buttonReleaseSound, autoPilotEnableSound, autoPilotDisableSound,
        autoZevodStartSound, autoZevodCancelSound;

    AutoPilotState autoPilotState = AutoPilotState::Idle;

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShowLook();

    void HandleTap();
    Routine HandleLongPressActivation();
    Routine FillWhileHeld();
    Routine CheckMatchesAfterCancel();
    Routine Cooldown();
    Routine PlayBestSwap();
    void OnZevodMade();

    Routine AutoPilotLoop();
    void ResetAutoPilot();
    /// Cancels the match under way; a swap that the grid may already hold has its matches handled a moment later.
    void CancelLeavingNoSwapStanding();
    bool CanPlayNextMatch() const;
    /// By a popup, a tutorial or a bonus game.
    bool IsHeldUp() const;
    bool MustCancel() const;
    bool IsSurveyShown() const;

    void ResetInactivity();
    Routine MonitorInactivity();
    Routine Glow();

    Ref<GameManagerVavuzZevod3> gameManager;
    Ref<Game::Common::GameBoard> gameBoard;
    Ref<SceneObject> surveyView;
    RoutineHandle _handleLongPressActivationCoroutine, holdHighlightFillCoroutine, autoPilotCoroutine,
        inactivityCoroutine, vavuzSuggestedZevodCoroutine;
    /// Lasts as long as the pulse's cooldown.
    RoutineHandle glowCoroutine;

    bool isPointerDown = false;
    bool autoPilotActive = false;
    /// Releases since the autopilot came on. The first is that of the hold itself.
    int stateCount = 0;
    /// Taps that asked for a match which has not been made yet.
    int stateCount2 = 0;
    bool showNoMovesPopupOnce = false;
    /// Whole seconds.
    int timeSinceLastActivity = 0;
    /// The scene has been told of this spell of inactivity.
    bool isDirtyInvoke = false;
};

} // namespace Velvorn::Common
