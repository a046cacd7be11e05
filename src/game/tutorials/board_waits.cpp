/*
 * Lets a tutorial step wait for something on the board, in a popup or on the building screen.
 * ExecuteImmediate arms a wait, either by listening to a manager event or by starting a routine
 * that polls. When the moment comes, the wait sets its own flag, releases the step named by
 * _category and _step and stops listening to its event. The registrations at the end give the
 * runner a condition for each wait, so the flag has to be right as well as the release. Two waits
 * can hand their step over to a nested action.
 */
#include "game/tutorials/board_waits.h"

#include "engine/data/serialise.h"
#include "engine/scene/scenes.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/tutorials/gameplay_tutorials_database.h"

namespace Tarv {

// Every wait in this block has a second registration at the end of the file that supplies its
// condition. A new wait needs both: without the second, WaitConditionHolds finds no kind for it
// and reports it as met.
REGISTER_KIND(ITutorialAction, WaitForInputActionAllowed, "Tarv.WaitForInputActionAllowed");
REGISTER_KIND(ITutorialAction, WaitForZevod, "Tarv.WaitForZevod");
REGISTER_KIND(ITutorialAction, WaitForGameBoardHandlingMatches, "Tarv.WaitForGameBoardHandlingMatches");
REGISTER_KIND(ITutorialAction, WaitForComboResolved, "Tarv.WaitForComboResolved");
REGISTER_KIND(ITutorialAction, WaitForInputDown, "Tarv.WaitForInputDown");
REGISTER_KIND(ITutorialAction, WaitForAutomatchAsyncInputLock, "Tarv.WaitForAutomatchAsyncInputLock");
REGISTER_KIND(ITutorialAction, WaitForBuildButtonPressed, "Tarv.WaitForBuildButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForBagRevealed, "Tarv.WaitForBagRevealed");
REGISTER_KIND(ITutorialAction, WaitForBuildingSceneB_Build_Button_Pressed,
              "Tarv.WaitForBuildingSceneB_Build_Button_Pressed");
REGISTER_KIND(ITutorialAction, WaitForBuildingCanvasUpgradeButtonPressed,
              "Tarv.WaitForBuildingCanvasUpgradeButtonPressed");
REGISTER_KIND(ITutorialAction, WaitForMovesGreaterThanZero, "Tarv.WaitForMovesGreaterThanZero");
REGISTER_KIND(ITutorialAction, WaitForPopupUnregistered, "Tarv.WaitForPopupUnregistered");

namespace {

using Game::Tutorials::TutorialWaitKind;
using Velvorn::Game::Common::GameBoard;

// The pause between two looks in the routines that poll for popups, for the game scene and for
// Moves.
constexpr float RecheckSeconds = 0.1f;

// With no manager the answer is false, the same as with a popup open, so a wait goes on and does
// not pass by mistake while the manager is absent.
bool NoPopupsOpen() {
    const Ref<GameManagerVavuzZevod3> manager = SceneEventAction::Manager();
    return manager && !manager->HasActivePopups();
}

// Looked up afresh at each call, so a poll that began before the scene existed finds it once it is
// there.
Ref<Velvorn::Game::Scenes::GameScene> FindGameScene() {
    return Scenes::FindComponent<Velvorn::Game::Scenes::GameScene>();
}

// Builds the message handed to DelayedProgressCheck. Category "Control" and step "3" end it with
// "Ensuring tutorial Control/3 can proceed".
std::string Ensuring(const std::string& category, const std::string& step) {
    return "[GameManagerVavuzZevod3]: Ensuring tutorial " + category + "/" + step + " can proceed";
}

} // namespace

// Answers for an action whose exact type the caller does not know. The first registered kind that
// recognises the action decides; the two waits that hand over use this to ask their nested action.
bool WaitConditionHolds(ITutorialAction& action) {
    for (const TutorialWaitKind& kind : TutorialWaitKind::All())
        if (kind.isKind(action))
            return kind.condition(action);
    // An action that no kind recognises is not a wait, so it holds nothing up.
    return true;
}

// ---- Input allowed

void WaitForInputActionAllowed::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForInputActionAllowed action");
    const Ref<GameBoard> board = Board();
    // A missing board counts as input not allowed, so the step is held and not passed.
    if (board && board->IsInputActionAllowed()) {
        inputActionAllowed = true;
        Release(_category, _step);
        Log::Info("[GameManagerVavuzZevod3]: Input actions already allowed; proceeding to next tutorial step");
        return;
    }
    inputActionAllowed = false;
    Hold(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager()) {
        // The routine gets a shared pointer to this wait, which keeps the wait alive for as long
        // as the routine holds it. shared_from_this requires the action to be owned by a
        // shared_ptr already.
        const auto self = std::static_pointer_cast<WaitForInputActionAllowed>(shared_from_this());
        manager->StartRoutine(manager->CheckInputActionAllowedCoroutine(self));
    }
    Log::Info("[GameManagerVavuzZevod3]: Input actions not allowed; starting coroutine to check state");
}

// The late counterpart of the immediate path above: it sets the same flag and undoes the Hold that
// ExecuteImmediate placed on the step.
void WaitForInputActionAllowed::OnInputActionAllowed() {
    inputActionAllowed = true;
    Release(_category, _step);
    Log::Info("[GameManagerVavuzZevod3]: Input actions are now allowed; proceeding to next tutorial step");
}

// ---- Any match

void WaitForZevod::ExecuteImmediate() {
    Log::Info("[WaitForZevod]: 🎯 EXECUTING WaitForZevod action for category='" + _category + "', step='" + _step +
              "'");
    Log::Info("[WaitForZevod]: 🔄 Current state: zevodMade={0}, listenerAdded={1}", zevodMade, listenerAdded);
    // Cleared at each start, so a step that runs again needs a new match and is not ended by an
    // earlier one.
    zevodMade = false;
    statusCheckCounter = 0;
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager)
        return Log::Error("[WaitForZevod]: ❌ GameManagerVavuzZevod3.Instance is NULL! Cannot add listener!");
    // The callback holds a plain this, so the subscription must not outlast the wait. OnZevodMade
    // ends it after the first match.
    Listen(manager->onZevodMade, [this] { OnZevodMade(); });
    listenerAdded = true;
    Log::Info("[WaitForZevod]: ✅ Successfully added listener for ZevodMade event");
    Log::Info("[WaitForZevod]: 🎯 Tutorial will proceed when ANY match is made on the gameboard");
    LogGameboardState();
}

// Serves the log alone and changes nothing on the board. A missing board gives a warning, and a
// standard exception is caught here so that a failed log line cannot break off the start of the
// step.
void WaitForZevod::LogGameboardState() {
    const Ref<GameBoard> board = Board();
    if (!board)
        return Log::Warning("[WaitForZevod]: ⚠️ Gameboard is null - cannot log state");
    try {
        Log::Info("[WaitForZevod]: 🎮 Gameboard state: ActiveTweenCounter={0}, minigameQueueCount={1}",
                  board->activeTweenCounter, board->minigameQueueCount);
        Log::Info("[WaitForZevod]: 🔒 Input locks: Tutorial={0}, AttemptingZevod={1}, GameplayAction={2}",
                  board->IsInputLockedForState(BQY::InputLockState::TutorialFromDatabase),
                  board->IsInputLockedForState(BQY::InputLockState::AttemptingZevod),
                  board->IsInputLockedForState(BQY::InputLockState::GameplayAction));
    } catch (const std::exception& error) {
        Log::Error("[WaitForZevod]: ❌ Error logging gameboard state: " + std::string(error.what()));
    }
}

void WaitForZevod::OnZevodMade() {
    Log::Info("[WaitForZevod]: 🎉 ZEVOD MADE EVENT RECEIVED! category='" + _category + "', step='" + _step + "'");
    Log::Info("[WaitForZevod]: 🔄 Previous state: zevodMade={0}, listenerAdded={1}", zevodMade, listenerAdded);
    // Set before Release, so that the condition already reads true by the time the step is let go.
    zevodMade = true;
    Log::Info("[WaitForZevod]: 🚫 Calling SetWaitForAction('" + _category + "', '" + _step +
              "', false) to proceed tutorial");
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onZevodMade);
    listenerAdded = false;
    Log::Info("[WaitForZevod]: ✅ Successfully processed match event and removed listener");
    Log::Info("[WaitForZevod]: 🎯 Tutorial should now proceed to next action");
}

// Besides answering, this counts its calls, and every hundredth one writes a status report. The
// counter goes up before the test, so reports come at calls 100, 200 and so on, counted from the
// last ExecuteImmediate.
bool WaitForZevod::HasZevodBeenMade() {
    if (++statusCheckCounter % 100 == 0) {
        Log::Info("[WaitForZevod]: 📊 Status check #{0}: zevodMade={1}, listenerAdded={2}, category='{3}', step='{4}'",
                  statusCheckCounter, zevodMade, listenerAdded, _category, _step);
        if (const Ref<GameManagerVavuzZevod3> manager = Manager(); manager && listenerAdded)
            Log::Info("[WaitForZevod]: 📊 onZevodMade has {0} persistent listeners",
                      manager->onZevodMade.ListenerCount());
    }
    return zevodMade;
}

// ---- Handling matches, combos, board frames, the automatic matching

void WaitForGameBoardHandlingMatches::ExecuteImmediate() {
    // Reset before listening, so the flag can come just from an event raised during this run of
    // the step.
    handlingMatchesTriggered = false;
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->gameBoardHandlingMatches, [this] { OnGameBoardHandlingMatches(); });
}

void WaitForGameBoardHandlingMatches::OnGameBoardHandlingMatches() {
    // One event is enough: the flag is set, the step is released, and the listener goes, so later
    // rounds of matches do not release the step again.
    handlingMatchesTriggered = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->gameBoardHandlingMatches);
}

std::optional<TutorialStepWaitingFor> WaitForComboResolved::Execute() {
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved.Execute called");
    // Returns an optional that holds a default-built value, which is not the same as returning
    // nullopt.
    return TutorialStepWaitingFor{};
}

void WaitForComboResolved::ExecuteImmediate() {
    comboResolvedTriggered = false;
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved.ExecuteImmediate - Starting to listen for "
              "onComboResolved event");
    // The flag is cleared above, before the listener goes in; clearing it afterwards could wipe
    // out an event that had already arrived.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onComboResolved, [this] { OnComboResolved(); });
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved - Listener added, waiting for event to be triggered");
}

void WaitForComboResolved::OnComboResolved() {
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved.OnComboResolved - Event received!");
    comboResolvedTriggered = true;
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onComboResolved);
    Release(_category, _step);
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved - Listener removed, comboResolvedTriggered set to true");
}

bool WaitForComboResolved::HasComboResolvedBeenTriggered() const {
    Log::Info("[GameManagerVavuzZevod3]: WaitForComboResolved.HasComboResolvedBeenTriggered called, returning: {0}",
              comboResolvedTriggered);
    return comboResolvedTriggered;
}

void WaitForInputDown::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForInputDown action");
    // No press is looked for at this point. The step ends on the next onInputDown that the manager
    // raises, not on a press made before the wait was armed.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onInputDown, [this] { OnInputDown(); });
    Log::Info("[GameManagerVavuzZevod3]: Listening for InputDown event");
}

void WaitForInputDown::OnInputDown() {
    Log::Info("[GameManagerVavuzZevod3]: InputDown event received. Flag set to true");
    inputDownTriggered = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onInputDown);
}

void WaitForAutomatchAsyncInputLock::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForAutomatchAsyncInputLock action");
    // The lock is not tested here, so even if it is already free the step waits for the next
    // onAllProcessesComplete.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onAllProcessesComplete, [this] { CheckInputLock(); });
    Log::Info("[GameManagerVavuzZevod3]: Waiting for inputLockAsyncAutoZevod to be false");
}

void WaitForAutomatchAsyncInputLock::CheckInputLock() {
    const Ref<GameBoard> board = Board();
    // While the automatic matching still holds its lock, this returns with the listener in place,
    // and the next completed process brings another look. A missing board counts as unlocked and
    // lets the step go on.
    if (board && board->IsInputLockedForState(BQY::InputLockState::AsyncAutoMatching))
        return;
    inputLockResolved = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onAllProcessesComplete);
    Log::Info("[GameManagerVavuzZevod3]: inputLockAsyncAutoZevod is now false, proceeding to next step");
}

// ---- The board's go-match button

std::optional<TutorialStepWaitingFor> WaitForBuildButtonPressed::Execute() {
    // HandsOver must not be true while alternateWaitAction is null, because the nested action is
    // used on the strength of that answer here, in ExecuteImmediate and in the registered
    // condition.
    if (HandsOver())
        return alternateWaitAction->Execute();
    return TutorialStepWaitingFor{};
}

// Arms up to three ways to finish: the button, the absence of popups and the game scene starting
// to update. The first to come ends the step, and the routines give up when they see another's
// flag. If popups or the scene already meet the condition, the step is released at once and the
// button is not listened to.
void WaitForBuildButtonPressed::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForBuildButtonPressed action");
    hasCompleted = false;
    if (checkForNoPopups) {
        if (!NoPopupsOpen()) {
            StartOnManager(CheckPopupsCoroutine());
            Log::Info("[GameManagerVavuzZevod3]: Started checking for no popups");
        } else {
            // With waitForButtonEvenIfNoPopups the absence of popups is noted but does not release
            // the step; control goes on to the checks below and to the button.
            noPopupsActive = true;
            if (!waitForButtonEvenIfNoPopups) {
                Release(_category, _step);
                Log::Info("[GameManagerVavuzZevod3]: No active popups detected immediately, proceeding with tutorial");
                Recheck();
                return;
            }
        }
    }
    if (checkForGameSceneUpdate) {
        const auto scene = FindGameScene();
        if (scene && scene->shouldUpdate) {
            gameSceneUpdateEnabled = true;
            Release(_category, _step);
            Log::Info("[GameManagerVavuzZevod3]: GameScene.shouldUpdate is already true, proceeding with tutorial");
            Recheck();
            return;
        }
        StartOnManager(CheckGameSceneUpdateCoroutine());
        Log::Info("[GameManagerVavuzZevod3]: Started checking for GameScene.shouldUpdate");
    }
    // Comes after the popup and scene checks, so either of those can release the step before the
    // nested action is started.
    if (HandsOver()) {
        Log::Info("[GameManagerVavuzZevod3]: Bypassing build button wait, using nested action");
        alternateWaitAction->ExecuteImmediate();
        return;
    }
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onGoZevodButtonPressed, [this] { OnBuildButtonPressed(); });
    Log::Info("[GameManagerVavuzZevod3]: Listening for BuildButtonPressed event");
}

// Ends the step whatever the two options say, since a press counts in each setting. The flag set
// here also makes the polling routines stop at their next look.
void WaitForBuildButtonPressed::OnBuildButtonPressed() {
    buildButtonPressed = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onGoZevodButtonPressed);
    Log::Info("[GameManagerVavuzZevod3]: BuildButtonPressed event received");
    Recheck();
}

// Checks the step once more after a release. A release made while the step is still starting can
// be undone when the runner raises its gate afterwards; CheckMovesCoroutine guards against the
// same thing.
void WaitForBuildButtonPressed::Recheck() {
    DelayedProgressCheck(
        _category, _step, [this] { return noPopupsActive || buildButtonPressed || gameSceneUpdateEnabled; },
        Ensuring(_category, _step));
}

Routine WaitForBuildButtonPressed::CheckPopupsCoroutine() {
    noPopupsActive = false;
    for (;;) {
        co_await Seconds(RecheckSeconds);
        // Another way has already released the step, so the routine ends without releasing it a
        // second time.
        if (buildButtonPressed || gameSceneUpdateEnabled)
            co_return;
        if (!NoPopupsOpen())
            continue;
        noPopupsActive = true;
        // The button is still wanted, so the routine stops polling but leaves the step held and
        // the listener in place for OnBuildButtonPressed.
        if (waitForButtonEvenIfNoPopups)
            co_return;
        Release(_category, _step);
        // The step is over without a press. Dropping the listener keeps a later press from
        // releasing a step that has moved on.
        if (const Ref<GameManagerVavuzZevod3> manager = Manager())
            StopListening(manager->onGoZevodButtonPressed);
        Log::Info("[GameManagerVavuzZevod3]: No active popups detected, proceeding with tutorial");
        Recheck();
        co_return;
    }
}

Routine WaitForBuildButtonPressed::CheckGameSceneUpdateCoroutine() {
    gameSceneUpdateEnabled = false;
    int attempts = 0;
    for (;;) {
        co_await Seconds(RecheckSeconds);
        // The same way out as in the popup routine, with the other two flags: whichever way came
        // first has already settled the step.
        if (buildButtonPressed || noPopupsActive)
            co_return;
        const auto scene = FindGameScene();
        // A scene that is not there yet is no failure; the loop goes on and looks again after the
        // next pause.
        if (!scene) {
            Log::Info("[GameManagerVavuzZevod3]: GameScene not found yet");
        } else if (scene->shouldUpdate) {
            gameSceneUpdateEnabled = true;
            Release(_category, _step);
            if (const Ref<GameManagerVavuzZevod3> manager = Manager())
                StopListening(manager->onGoZevodButtonPressed);
            Log::Info("[GameManagerVavuzZevod3]: GameScene.shouldUpdate is true, proceeding with tutorial");
            Recheck();
            co_return;
        }
        // Counts the looks that found no scene as well as those that found an idle one. At 0.1 s a
        // look, the message comes about once a second.
        if (++attempts % 10 == 0)
            Log::Info("[GameManagerVavuzZevod3]: Still waiting for GameScene.shouldUpdate after {0} attempts",
                      attempts);
    }
}

// Once true, the answer stays true through hasCompleted until ExecuteImmediate runs again, even if
// a flag changes in between.
bool WaitForBuildButtonPressed::HasBuildButtonBeenPressed() {
    if (hasCompleted)
        return true;
    // Each flag counts just when its option asks for it. With checkForNoPopups and
    // waitForButtonEvenIfNoPopups both on, popups gone and no press yet, the popup part gives
    // false and the wait goes on; the press then makes the first part true.
    if (buildButtonPressed || (checkForNoPopups && noPopupsActive && !waitForButtonEvenIfNoPopups) ||
        (checkForGameSceneUpdate && gameSceneUpdateEnabled)) {
        hasCompleted = true;
        Log::Info("[WaitForBuildButtonPressed]: Marking as completed to prevent restart loop");
        return true;
    }
    return false;
}

// ---- Bags, building upgrades and the building screen's bubble

void WaitForBagRevealed::ExecuteImmediate() {
    // Listens for the next reveal, so a bag opened before this step began does not end it.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onBagRevealed, [this] { OnBagRevealed(); });
    Log::Info("FTUE: Listening for the BagRevealed event...");
}

void WaitForBagRevealed::OnBagRevealed() {
    bagRevealed = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onBagRevealed);
    Log::Info("FTUE: BagRevealed event received. Flag set to true.");
}

void WaitForBuildingSceneB_Build_Button_Pressed::ExecuteImmediate() {
    // This is the building screen's own event, not the onGoZevodButtonPressed that
    // WaitForBuildButtonPressed listens to, although both handlers are called
    // OnBuildButtonPressed.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onBuildingSceneB_Build_Button_Pressed, [this] { OnBuildButtonPressed(); });
    Log::Info("FTUE: Listening for the BuildingSceneB_Build_Button_Pressed event...");
}

void WaitForBuildingSceneB_Build_Button_Pressed::OnBuildButtonPressed() {
    buildButtonPressed = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onBuildingSceneB_Build_Button_Pressed);
    Log::Info("FTUE: BuildingSceneB_Build_Button_Pressed event received. Flag set to true.");
}

std::optional<TutorialStepWaitingFor> WaitForBuildingCanvasUpgradeButtonPressed::Execute() {
    // The nested action decides what the step waits for, so its own answer is passed on unchanged.
    if (HandsOver())
        return alternateWaitAction->Execute();
    return TutorialStepWaitingFor{};
}

void WaitForBuildingCanvasUpgradeButtonPressed::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForBuildingCanvasUpgradeButtonPressed action");
    // Tested first, so after a hand-over there is neither a listener for the upgrade button nor a
    // recheck; the nested action alone ends the step.
    if (HandsOver()) {
        Log::Info("[GameManagerVavuzZevod3]: Bypassing upgrade button wait, using nested action");
        alternateWaitAction->ExecuteImmediate();
        return;
    }
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onBuildingCanvasUpgradeButtonPressed, [this] { OnUpgradeButtonPressed(); });
    Log::Info("[GameManagerVavuzZevod3]: Listening for BuildingCanvasUpgradeButtonPressed event");
    // Scheduled even though no press has come yet. Its condition is the press flag, so it concerns
    // a press that arrives while the step is still starting.
    Recheck();
}

void WaitForBuildingCanvasUpgradeButtonPressed::OnUpgradeButtonPressed() {
    upgradeButtonPressed = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onBuildingCanvasUpgradeButtonPressed);
    Log::Info("[GameManagerVavuzZevod3]: BuildingCanvasUpgradeButtonPressed event received");
    // A second check after the release, for a press that came before the runner had raised the
    // gate.
    Recheck();
}

void WaitForBuildingCanvasUpgradeButtonPressed::Recheck() {
    DelayedProgressCheck(_category, _step, [this] { return upgradeButtonPressed; }, Ensuring(_category, _step));
}

// ---- Moves and popups

void WaitForMovesGreaterThanZero::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForMovesGreaterThanZero action");
    hasMovesGreaterThanZero = false;
    // A balance has no event here, so a routine polls it. The flag is cleared first, because a
    // true value would make the routine end at its first pause.
    StartOnManager(CheckMovesCoroutine());
    Log::Info("[GameManagerVavuzZevod3]: Started checking moves currency");
}

Routine WaitForMovesGreaterThanZero::CheckMovesCoroutine() {
    hasMovesGreaterThanZero = false;
    // The balance is read before the first pause, so a player who already has Moves is let through
    // without waiting 0.1 s. A player with 0 at the first two looks and 3 at the next is released
    // at the third, with first false and so no recheck.
    for (bool first = true;; first = false) {
        const int64_t moves = PlayerAccountData::Instance().wallet.Get(BQY::GameCurrencies::Moves);
        if (moves >= 1) {
            hasMovesGreaterThanZero = true;
            Release(_category, _step);
            Log::Info("[GameManagerVavuzZevod3]: Moves currency is now {0}, greater than zero", moves);
            // Met while the step was starting: the runner raises the gate only afterwards.
            if (first)
                DelayedProgressCheck(_category, _step, [this] { return hasMovesGreaterThanZero; }, "");
            co_return;
        }
        co_await Seconds(RecheckSeconds);
        // The flag was set during the pause by something other than this loop, so the step is
        // already settled and must not be released again.
        if (hasMovesGreaterThanZero)
            co_return;
    }
}

void WaitForPopupUnregistered::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing WaitForPopupUnregistered action");
    // Any popup that is unregistered ends the wait: the handler does not ask which one it was, or
    // whether others are still open.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        Listen(manager->onPopupUnregistered, [this] { OnPopupUnregistered(); });
    Log::Info("[GameManagerVavuzZevod3]: Listening for PopupUnregistered event");
}

void WaitForPopupUnregistered::OnPopupUnregistered() {
    popupUnregistered = true;
    Release(_category, _step);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        StopListening(manager->onPopupUnregistered);
    Log::Info("[GameManagerVavuzZevod3]: PopupUnregistered event received");
}

} // namespace Tarv

// ---- How the runner holds an event on each of them

AT_STARTUP(Game::Tutorials::TutorialWaitKind::Register(Game::Tutorials::WithMatchWaitLines(
    Game::Tutorials::MakeWaitKind<Tarv::WaitForZevod>({.order = 3, .again = true}, [](Tarv::WaitForZevod& wait) {
        // This call also drives the counter in HasZevodBeenMade, so how often status reports
        // appear depends on how often the condition is asked.
        return wait.HasZevodBeenMade();
    }))));
// Like the match wait and the wait for handled matches, this is registered with .again, and all
// three clear their flag in ExecuteImmediate so that a new run waits for a new event.
AT_STARTUP(Game::Tutorials::TutorialWaitKind::Register(Game::Tutorials::WithComboWaitLines(
    Game::Tutorials::MakeWaitKind<Tarv::WaitForComboResolved>({.order = 36, .again = true},
                                                              [](Tarv::WaitForComboResolved& wait) {
                                                                  return wait.HasComboResolvedBeenTriggered();
                                                              }))));
REGISTER_TUTORIAL_WAIT(Tarv::WaitForBuildButtonPressed,
                       ({.order = 6, .startPhrase = "build button to be pressed", .endPhrase = "Build button pressed"}),
                       [](Tarv::WaitForBuildButtonPressed& wait) {
                           // A nested wait that took over ends the step when its own moment comes.
                           if (wait.HandsOver())
                               return Tarv::WaitConditionHolds(*wait.alternateWaitAction);
                           // Reached when there was no hand-over; this call also latches the
                           // result, so asking the question is part of finishing the step.
                           return wait.HasBuildButtonBeenPressed();
                       });
// The one registration here with .gate off. It belongs to the one wait in this file that calls
// Hold for itself, and it does so just when input is not yet allowed.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForInputActionAllowed,
    ({.order = 9, .gate = false, .startPhrase = "input action to be allowed", .endPhrase = "Input action allowed"}),
    [](Tarv::WaitForInputActionAllowed& wait) { return wait.HasInputActionAllowed(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForInputDown,
                       ({.order = 14, .startPhrase = "input down", .endPhrase = "Input down triggered"}),
                       [](Tarv::WaitForInputDown& wait) { return wait.HasInputDownTriggered(); });
// The condition reports the flag that CheckInputLock sets, not the lock itself, so the wait still
// needs a completed process after the lock has gone.
REGISTER_TUTORIAL_WAIT(Tarv::WaitForAutomatchAsyncInputLock,
                       ({.order = 19,
                         .startPhrase = "automatch async input lock to resolve",
                         .endPhrase = "Automatch async input lock resolved"}),
                       [](Tarv::WaitForAutomatchAsyncInputLock& wait) { return wait.HasInputLockResolved(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForBagRevealed,
                       ({.order = 20, .startPhrase = "bag to be revealed", .endPhrase = "Bag revealed"}),
                       [](Tarv::WaitForBagRevealed& wait) { return wait.HasBagBeenRevealed(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForBuildingSceneB_Build_Button_Pressed,
                       ({.order = 21,
                         .startPhrase = "building scene B build button to be pressed",
                         .endPhrase = "Building scene B build button pressed"}),
                       [](Tarv::WaitForBuildingSceneB_Build_Button_Pressed& wait) {
                           return wait.HasBuildButtonBeenPressed();
                       });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForPopupUnregistered,
                       ({.order = 22, .startPhrase = "popup to be unregistered", .endPhrase = "Popup unregistered"}),
                       [](Tarv::WaitForPopupUnregistered& wait) { return wait.HasPopupBeenUnregistered(); });
// True after CheckMovesCoroutine has seen at least 1 Move. It reads the stored result, so spending
// that Move afterwards does not bring the wait back.
REGISTER_TUTORIAL_WAIT(
    Tarv::WaitForMovesGreaterThanZero,
    ({.order = 25, .startPhrase = "moves to be greater than zero", .endPhrase = "Moves are now greater than zero"}),
    [](Tarv::WaitForMovesGreaterThanZero& wait) { return wait.HasMovesGreaterThanZero(); });
REGISTER_TUTORIAL_WAIT(Tarv::WaitForBuildingCanvasUpgradeButtonPressed,
                       ({.order = 34,
                         .startPhrase = "building canvas upgrade button to be pressed",
                         .endPhrase = "Building canvas upgrade button pressed"}),
                       [](Tarv::WaitForBuildingCanvasUpgradeButtonPressed& wait) {
                           // After a hand-over this wait has no listener of its own and its flag
                           // would not change, so the nested action has to be asked instead.
                           if (wait.HandsOver())
                               return Tarv::WaitConditionHolds(*wait.alternateWaitAction);
                           return wait.HasUpgradeButtonBeenPressed();
                       });
// Carries no start or end phrase, unlike the other waits registered through this macro.
REGISTER_TUTORIAL_WAIT(Tarv::WaitForGameBoardHandlingMatches, ({.order = 35, .again = true}),
                       [](Tarv::WaitForGameBoardHandlingMatches& wait) {
                           return wait.HasHandlingMatchesBeenTriggered();
                       });
