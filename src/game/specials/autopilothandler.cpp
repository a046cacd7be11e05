/*
 * Turns presses of the button into single automatic matches or a running autopilot, and pulses the
 * button while the board is left idle. A short press ends in HandleTap and a long one starts
 * AutoPilotLoop; both lead to StartAutoMatching, which sets the AutoMatching lock and runs
 * PlayBestSwap on the board. Update fetches the board anew and cancels a match that the board can
 * no longer take. autoPilotActive marks the mode, while autoPilotState and stateCount2 decide
 * whether a tap starts a match or cancels one.
 */
#include "game/specials/autopilothandler.h"

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/global_events.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/hints/highlight_helper.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Common {

using namespace Velvorn::Game::Common;
using enum InputLockState;

REGISTER_COMPONENT(autopilothandler);

namespace {

constexpr float HoldSeconds = 1;
/// A tap is over before the fill shows.
constexpr float FillDelaySeconds = 0.2f;
// MonitorInactivity counts once a second, so this is a number of its ticks.
constexpr int SecondsBeforePulse = 5;

// With "Press" and "pressed", the event carries "Press" as its action and the log line ends in
// "Auto_zevod_button_pressed".
void SendMetrics(const std::string& action, std::string_view logName) {
    GlobalEvents::Instance().onUIEvent.Invoke({"GameScene", "AUTO_ZEVOD", action});
    Log::Info("AUTOMATCH METRICS: Auto_zevod_button_{0}", logName);
}

// Without a popup manager nothing counts as waiting, so the button still works in a scene that has
// none.
bool AreEventRewardsWaiting() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    return popups && popups->QueueEventAwardsPopup(true);
}

bool IsPopupDue() {
    const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
    return AreEventRewardsWaiting() ||
           (popups && (!popups->isPopupQueueEmpty() || popups->IsCardPackOpeningActiveOrPending()));
}

} // namespace

void autopilothandler::OnEnable() {
    // Exists is asked first, so a scene without a manager leaves gameManager null. Update then
    // never gets a board, and OnPointerDown ignores presses.
    gameManager = GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
    if (!gameManager)
        return;
    gameManager->autoPilotHandler = this;
    gameManager->onTileSelected.Add(this, &autopilothandler::StopAutoZevodCompletely);
    gameManager->onBuildButtonPressed.Add(this, &autopilothandler::ResetAutoPilot);
    gameManager->onSlotMachineEnded.Add(this, &autopilothandler::ResetInactivity);
    gameManager->onZevodMade.Add(this, &autopilothandler::OnZevodMade);
    // Clears the flag alone and leaves the seconds counted so far: the idle event can be sent
    // again at the next tick that finds the board idle.
    gameManager->onGameboardUnpressed.Add(this, [this] { isDirtyInvoke = false; });
    gameManager->gameboardGlowIdleStateExited.Add(this, &autopilothandler::ResetInactivity);
    inactivityCoroutine = StartRoutine(MonitorInactivity());
    // OnDisable stops the loop but keeps autoPilotActive, so an autopilot that was on goes on when
    // the button is enabled again.
    if (autoPilotActive)
        autoPilotCoroutine = StartRoutine(AutoPilotLoop());
}

void autopilothandler::OnDisable() {
    inactivityCoroutine.Stop();
    autoPilotCoroutine.Stop();
    _handleLongPressActivationCoroutine.Stop();
    // No release will come.
    isPointerDown = false;
    // isPointerDown has just been cleared, so this puts the unpressed look back.
    ShowLook();
    if (!gameManager)
        return;
    // Each handler was added with `this` as its owner, the lambda included, so removing by owner
    // takes them all off. An event newly subscribed to in OnEnable belongs in this list too.
    for (Event<>* event :
         {&gameManager->onTileSelected, &gameManager->onBuildButtonPressed, &gameManager->onSlotMachineEnded,
          &gameManager->onZevodMade, &gameManager->onGameboardUnpressed, &gameManager->gameboardGlowIdleStateExited})
        event->RemoveAll(this);
}

void autopilothandler::Start() {
    surveyView = gameManager ? gameManager->GetRegisteredGameObject("SurveyView") : nullptr;
    // The fallback searches inactive objects as well, because the survey may be hidden at this
    // time. If neither search finds it, IsSurveyShown answers false.
    if (!surveyView)
        surveyView = Scenes::FindObject("SurveyView", Include::Inactive);
    if (holdHighlightFillImage)
        holdHighlightFillImage->fillAmount = 0;
    ShowLook();
}

// Picks one look from the two flags and hides the other three. Call it after changing
// autoPilotActive or isPointerDown, since nothing else refreshes the look. If the chosen object is
// not set, all the others are still hidden.
void autopilothandler::ShowLook() {
    const Ref<SceneObject> look = autoPilotActive ? (isPointerDown ? pressedGreenSprite : defaultGreenSprite)
                                                  : (isPointerDown ? pressedSprite : defaultSprite);
    for (const Ref<SceneObject>& each : {defaultSprite, pressedSprite, defaultGreenSprite, pressedGreenSprite}) {
        if (each)
            each->SetActive(each == look);
    }
}

void autopilothandler::OnPointerDown(PointerEvent&) {
    // Leaves isPointerDown false, so the matching release is ignored too.
    if (!gameBoard)
        return;
    gameManager->onGameboardInteraction.Invoke();
    gameManager->gameboardGlowIdleStateExited.Invoke();
    isPointerDown = true;
    buttonPressSound.Play();
    ShowLook();
    // A second press while the hold is already being timed does not start a second timer.
    if (!_handleLongPressActivationCoroutine)
        _handleLongPressActivationCoroutine = StartRoutine(HandleLongPressActivation());
}

// Runs from the press and is stopped by OnPointerUp, so the lines after the wait are reached by a
// hold of HoldSeconds, with the pointer still down.
Routine autopilothandler::HandleLongPressActivation() {
    if (holdHighlightFillImage)
        RestartRoutine(holdHighlightFillCoroutine, FillWhileHeld());
    co_await Seconds(HoldSeconds);
    // Lets AutoPilotLoop react to zero moves once more, after an earlier run has used the flag up.
    showNoMovesPopupOnce = false;
    autoPilotActive = true;
    autoPilotState = AutoPilotState::Active;
    ShowLook();
    ResetInactivity();
    // Holding while the autopilot is already running gets here as well; the check prevents a
    // second loop, a second sound and a second metric.
    if (!autoPilotCoroutine) {
        autoPilotEnableSound.Play();
        SendMetrics("AutoPilotEnable", "auto_pilot_enabled");
        autoPilotCoroutine = StartRoutine(AutoPilotLoop());
    }
}

Routine autopilothandler::FillWhileHeld() {
    // Empties the fill on every way out: a release, a full hold, or the routine's frame being
    // destroyed at a wait.
    const Finally empty([this] {
        if (holdHighlightFillImage)
            holdHighlightFillImage->fillAmount = 0;
    });
    co_await Seconds(FillDelaySeconds);
    // Starts at the delay already waited, so the fill keeps step with the hold: it first shows 0.2
    // / 1 = 20% and nears 100% as HandleLongPressActivation switches the autopilot on.
    for (float held = FillDelaySeconds; held < HoldSeconds && isPointerDown; held += Time::Delta()) {
        holdHighlightFillImage->fillAmount = held / HoldSeconds;
        co_await NextFrame();
    }
}

void autopilothandler::OnPointerUp(PointerEvent&) {
    // A release without an accepted press does nothing, as when OnDisable has cleared the flag in
    // between.
    if (!std::exchange(isPointerDown, false))
        return;
    // Stopped before autoPilotActive is read, so a short press can't turn into a hold later. After
    // a full hold the routine has already ended.
    _handleLongPressActivationCoroutine.Stop();
    gameManager->onGameboardUnpressed.Invoke();
    ResetInactivity();
    buttonReleaseSound.Play();
    ShowLook();

    // With the autopilot on, the release of the hold itself makes stateCount 1 and changes
    // nothing; the release of the next tap makes it 2 and switches the autopilot off.
    if (!autoPilotActive) {
        HandleTap();
    } else if (++stateCount > 1) {
        if (autoPilotCoroutine) {
            autoPilotDisableSound.Play();
            SendMetrics("AutoPilotDisable", "auto_pilot_disabled");
        }
        ResetAutoPilot();
    }
}

void autopilothandler::HandleTap() {
    // A match is pending or the board is busy, so this tap can cancel but not start. Unless the
    // state is Active there is nothing of the button's own to cancel, and the tap is dropped.
    if (stateCount2 != 0 || gameManager->HasActiveGameplayStates()) {
        if (autoPilotState != AutoPilotState::Active)
            return;
        CancelInputAutoZevod();
        autoZevodCancelSound.Play();
        SendMetrics("Cancel", "canceled");
        // Looks at the board after 0.2 seconds, well before Cooldown sets the state back to Idle
        // at 0.5.
        StartRoutine(CheckMatchesAfterCancel());
        StartRoutine(Cooldown());
        return;
    }
    // Returns nothing; whether the match was accepted is read from the AutoMatching lock that it
    // sets.
    StartAutoMatching();
    // A tap that was refused has asked for nothing, and must not make the next one a cancel.
    if (gameBoard->IsInputLockedForState(AutoMatching)) {
        autoPilotState = AutoPilotState::Active;
        autoZevodStartSound.Play();
        SendMetrics("Press", "pressed");
        ++stateCount2;
    }
}

/// The swap may have been made already.
Routine autopilothandler::CheckMatchesAfterCancel() {
    co_await Seconds(0.2);
    // The move is counted if the board did find matches to handle, so a cancel that came before
    // the swap adds nothing.
    if (gameBoard->HandleMatches(ZevodSource::Auto))
        VavuzScoreKeeper::IncrementTotalLifetimeAutoMovesCount();
}

// Clears stateCount2 together with the state, so the next tap starts afresh.
Routine autopilothandler::Cooldown() {
    autoPilotState = AutoPilotState::Cooldown;
    co_await Seconds(0.5);
    autoPilotState = AutoPilotState::Idle;
    stateCount2 = 0;
}

void autopilothandler::StartAutoMatching() {
    // A match that the next frame would cancel is not started: its start would already have told the tutorial, and
    // the check after its cancel would handle matches of a refill still falling.
    if (!gameBoard->HasSufficientMovesCurrency(false) || IsPopupDue() || MustCancel())
        return;
    InvokeOnZevodButtonPressed();
    // Asked before the lock is set below, as afterwards the answer would always be yes.
    if (!gameBoard->IsInputLockedForState(AutoMatching))
        gameBoard->DetectPossibleSwapsOrRegenerateLevel();
    gameBoard->SetInputLock(AutoMatching, true);
    // Started on the board, not on this component, and kept in a handle so that
    // CancelInputAutoZevod can stop it.
    vavuzSuggestedZevodCoroutine = gameBoard->StartRoutine(PlayBestSwap());
}

Routine autopilothandler::PlayBestSwap() {
    co_await HighlightHelper::Instance()->QuickHighlightSwap(gameBoard);
    // If no match came of it, nothing else would let the player go on.
    gameBoard->SetInputLock(AutoMatching, false);
    stateCount2 = 0;
}

void autopilothandler::InvokeOnZevodButtonPressed() {
    gameManager->onAutomatch.Invoke();
}

// The match has come about, so the locks of automatic matching are lifted and no tap is pending
// any more. This also runs for matches that the player made by hand.
void autopilothandler::OnZevodMade() {
    if (gameBoard)
        gameBoard->SetInputLock(AsyncAutoMatching | CurrentlyAutoMatching | AutoMatching, false);
    stateCount2 = 0;
}

void autopilothandler::CancelInputAutoZevod() {
    // A stopped PlayBestSwap never reaches its own unlocking, which is why the lock is released
    // below. Without that the board would stay locked.
    vavuzSuggestedZevodCoroutine.Stop();
    stateCount2 = 0;
    if (!gameBoard)
        return;
    if (gameBoard->vavuzHighlightLimitReached)
        gameBoard->SetInputLock(AttemptingZevod, false);
    gameBoard->SetInputLock(AutoMatching, false);
}

// Leaves autoPilotState as it is; StopAutoZevodOnButtonInterruption is the variant that also leads
// it back to Idle through Cooldown.
void autopilothandler::StopAutoZevodCompletely() {
    ResetInactivity();
    ResetAutoPilot();
}

void autopilothandler::StopAutoZevodOnButtonInterruption() {
    if (autoPilotState != AutoPilotState::Idle && IsActiveAndEnabled())
        StartRoutine(Cooldown());
    StopAutoZevodCompletely();
}

void autopilothandler::ResetAutoPilot() {
    // Back to zero, so that the release ending the next hold is again counted as the first.
    stateCount = 0;
    autoPilotActive = false;
    ShowLook();
    CancelLeavingNoSwapStanding();
    autoPilotCoroutine.Stop();
}

void autopilothandler::CancelLeavingNoSwapStanding() {
    // The swap may already be made in the grid: stopped before its matches are handled, it would stay on the board.
    // Once they are being handled, the board holds AttemptingZevod and sees the match through.
    const bool swapMayStand =
        vavuzSuggestedZevodCoroutine && gameBoard && !gameBoard->IsInputLockedForState(AttemptingZevod);
    // Must come after swapMayStand is worked out, because it stops the very routine whose handle
    // is tested there.
    CancelInputAutoZevod();
    // A disabled button can't run the later check, so it is left out then.
    if (swapMayStand && IsActiveAndEnabled())
        StartRoutine(CheckMatchesAfterCancel());
}

Routine autopilothandler::AutoPilotLoop() {
    // The wait is the loop's step expression, so each `continue` below also waits a frame instead
    // of spinning.
    for (;; co_await NextFrame()) {
        if (!gameManager->IsSceneUpdating() || !gameManager->GameboardIdle_ForAutomatch())
            continue;
        const int64_t moves = gameBoard->CalcMovesRemaining();
        // The flag is touched only when moves are exactly 0, thanks to the order of the two tests.
        // The first time this switches the autopilot off; a negative count just waits for the next
        // frame.
        if (moves == 0 && !std::exchange(showNoMovesPopupOnce, true)) {
            ResetAutoPilot();
            gameBoard->HasSufficientMovesCurrency(false);
            co_return;
        }
        if (moves <= 0)
            continue;
        showNoMovesPopupOnce = false;
        if (CanPlayNextMatch()) {
            Lifecycle::keepScreenAwake = true;
            StartAutoMatching();
            // StartAutoMatching may have refused, for example because of a popup; the lock shows
            // that a match has really begun.
            if (gameBoard->IsInputLockedForState(AutoMatching))
                autoPilotState = AutoPilotState::Active;
        }
    }
}

bool autopilothandler::IsSurveyShown() const {
    return surveyView && surveyView->IsActive();
}

// Stricter than MustCancel, as it also waits for boosts, slot machines and the idle board. The
// AutoMatching lock keeps the loop from starting a second match over the first.
bool autopilothandler::CanPlayNextMatch() const {
    const VavuzScoreKeeper& scoreKeeper = BoardScene::ScoreKeeper();
    return !gameBoard->IsAnyInputLockSet(AutoMatching | CascadeInProgress | AsyncAutoMatching | InFreeSequence) &&
           !scoreKeeper.areSlotMachinesInProgress && !scoreKeeper.bonusGameInProgress() &&
           gameBoard->minigameQueueCount == 0 && !gameManager->BoostsAreActive() && gameManager->GameboardIdle() &&
           !IsSurveyShown();
}

bool autopilothandler::IsHeldUp() const {
    return gameBoard->IsInputLockedForState(NoMovesPopupShowing) || gameBoard->lockZevodButtonOnTutorial ||
           BoardScene::ScoreKeeper().bonusGameInProgress();
}

bool autopilothandler::MustCancel() const {
    // A board that needs its cascade processed has a tween running or an empty cell, both asked here already; the
    // count of empty cells walks the board, so it comes after the flags.
    return IsHeldUp() || gameBoard->minigameQueueCount != 0 || gameBoard->_cascadeManager->IsCascadeLocked() ||
           gameBoard->activeTweenCounter > 0 || gameBoard->HasEmptySpaces() || IsSurveyShown() ||
           AreEventRewardsWaiting();
}

void autopilothandler::Update() {
    // Fetched each frame, so the other methods work with the manager's current board; they may
    // find it null.
    gameBoard = gameManager ? gameManager->Board() : nullptr;
    if (!gameBoard)
        return;
    // Nothing to reset while the count is already at its start, as it mostly is while the board is busy: the board is
    // then not asked whether it is idle.
    const bool inactivityCounted = timeSinceLastActivity != 0 || isDirtyInvoke;
    if (inactivityCounted && (IsHeldUp() || !gameManager->GameboardIdle()))
        ResetInactivity();
    // Any one sign is enough: the running routine, a lock, or a tap whose match has not been made.
    const bool isUnderWay = vavuzSuggestedZevodCoroutine ||
                            gameBoard->IsAnyInputLockSet(AutoMatching | AttemptingZevod) || stateCount2 != 0;
    if (isUnderWay && MustCancel())
        CancelLeavingNoSwapStanding();
}

void autopilothandler::ResetInactivity() {
    timeSinceLastActivity = 0;
    isDirtyInvoke = false;
}

Routine autopilothandler::MonitorInactivity() {
    while (true) {
        co_await Seconds(1);
        // Ticks 1 to 4 do nothing. From the 5th on, each tick with an idle board pulses, until
        // ResetInactivity starts the count over.
        if (++timeSinceLastActivity < SecondsBeforePulse || !gameManager->GameboardIdle())
            continue;
        // The scene is told once per idle spell, while the pulse below repeats.
        if (!std::exchange(isDirtyInvoke, true))
            gameManager->gameboardGlowIdleStateEntered.Invoke();
        PulseAutomatchButton();
    }
}

void autopilothandler::PulseAutomatchButton() {
    const VavuzScoreKeeper& scoreKeeper = BoardScene::ScoreKeeper();
    // glowCoroutine is set for the whole second that Glow takes, so pulses don't overlap.
    if (glowCoroutine || autoPilotActive || scoreKeeper.activeQueueCount != 0 ||
        gameManager->HasActiveGameplayStates() || !IsActiveAndEnabled())
        return;
    if (const auto punch = GetComponent<ScaleLerpWithPunch>(); punch && !gameManager->CheckForTutorialInProgress())
        punch->StartPunchNoScale();
    glowCoroutine = StartRoutine(Glow());
}

Routine autopilothandler::Glow() {
    const auto show = [this](Ref<Material> material) {
        for (const Ref<Image>& image : GetComponentsInChildren<Image>(Include::Inactive))
            image->material = material;
    };
    {
        show(glowMat);
        // Puts baseMat back at the end of this inner scope, also if the frame is destroyed during
        // the wait. The half second after it is a rest that still holds off the next pulse.
        const Finally dim([&] { show(baseMat); });
        co_await Seconds(0.5);
    }
    co_await Seconds(0.5);
}

} // namespace Velvorn::Common
