/*
 * Leads the player through the first visit to the building screen in numbered steps, where
 * stepCount is the number of the next one. A short timer runs the first step; after that closed
 * bubbles, the Entrance's third build and checkTutorialStepCount8 ask for the next through
 * BuildingTutorialText, which applies its guards before RunStep acts. The count lives in the
 * component and is lost with it, while flags in the player's account decide after a relaunch
 * whether the walk-through starts over, skips its greeting or stays finished. Start subscribes to
 * the events and may schedule the first step; CheckFTUE, called by the enabler or forced, is the
 * other way in. The small components at the end show or hide objects around that visit.
 */
#include "game/tutorials/building_tutorial.h"

#include "engine/animation/animator.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "game/account/currency_configs.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/effects/fades/group_fades.h"
#include "game/hub/game_manager.h"
#include "game/levels/casino_testing_helper.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/cascades/cascade_strategy.h"
#include "game/tutorials/board_tutorial_helper.h"

REGISTER_COMPONENT(DialoguePopupText);
REGISTER_COMPONENT(CheckBuildingSceneFTUEEnabler);
REGISTER_COMPONENT(CheckBuildingSceneIntroOneOff);
REGISTER_COMPONENT(DeactiveOnAwake);
REGISTER_COMPONENT(BuildingSceneTestBManager);
REGISTER_COMPONENT(BuildingSceneDeactivateObjectsOnFirstSceneAwake);
REGISTER_CALLABLE(DialoguePopupText, EndFTUE);
REGISTER_CALLABLE(DialoguePopupText, DeactivateDialogueBubble);
REGISTER_CALLABLE(DialoguePopupText, RestoreCasinoCanvasElements);
REGISTER_CALLABLE(CheckBuildingSceneFTUEEnabler, DelayedCheckFTUE);

using namespace Tarv;
using namespace Tarv::BQY;
using Manager = GameManagerVavuzZevod3;

namespace {

// Has three states. Missing means the walk-through has not ended, false is written when a forced
// check reopens it, and true means done. Some tests below ask whether the key exists and others
// for its value, so swapping one kind for the other changes what happens during a forced replay.
constexpr std::string_view SaveKey = "FTUE_TutorialSave2";
constexpr std::string_view ExperimentRule = "ftue-zevod3";
// Only read in this code. With the experiment's rule on, an unforced CheckFTUE and the last part
// of Start go no further until it is true.
constexpr std::string_view CheckpointKey = "building-tutorial-started-checkpoint";
// Set when the coins and casinos have been reset for the walk-through, so that a relaunch does not
// reset them again. A forced check that finds a stored save clears it.
constexpr std::string_view ResetDoneKey = "building-tutorial-reset-done";
// Written by step 11 when the rule is on. A forced check may pass it in level mode, but outside
// that mode it stops every step.
constexpr std::string_view CheckpointCompleteKey = "building-tutorial-started-checkpoint-complete";
/// The host's greeting has been read: a walk-through that starts over skips its bubbles, whose steps it runs itself.
constexpr std::string_view GreetingReadKey = "ftue-building-greeting-read";
/// The step of the fourth bubble closed, which brings back the Entrance.
constexpr int32_t EntranceStep = 4;
constexpr std::string_view StepLabel = "BuildingTutorialText_BuildingSceneFirst";
// The cards are registered under the names UpgradeButton1 to UpgradeButton5, so this number and
// those names must change together.
constexpr int UpgradeButtonCount = 5;
constexpr std::string_view FlyInsKey = "CanvasDooberManagerUISpace";

// Shared by every DialoguePopupText, and set back to zero whenever one of them starts.
int logCounter = 0;

// Gives null while there is no manager, so callers test the result before they use it.
Ref<Manager> TheManager() {
    return Manager::Exists() ? Manager::Instance() : nullptr;
}

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

// Tells whether the rule is listed at all, which is not the same as being on. CheckFTUE uses it
// for its log only; decisions go by RuleOn.
bool HasRule() {
    const Ref<Manager> manager = TheManager();
    return manager && manager->GameplayRules.contains(std::string(ExperimentRule));
}

// Without a manager the rule counts as off, which leads callers down the path without the
// experiment.
bool RuleOn() {
    const Ref<Manager> manager = TheManager();
    return manager && manager->IsRuleOn(std::string(ExperimentRule));
}

// Gives null without a manager. The helpers below do nothing on null, so a step can name an object
// that is not registered and still finish its other work.
Ref<SceneObject> Registered(std::string_view key) {
    const Ref<Manager> manager = TheManager();
    return manager ? manager->GetRegisteredGameObject(std::string(key)) : nullptr;
}

void SetRegisteredActive(std::string_view key, bool active) {
    if (const Ref<SceneObject> object = Registered(key))
        object->SetActive(active);
}

void ScaleRegistered(std::string_view key, Vector3 scale) {
    if (const Ref<SceneObject> object = Registered(key))
        object->transform->SetLocalScale(scale);
}

Ref<Canvas> RegisteredCanvas(std::string_view key) {
    const Ref<SceneObject> object = Registered(key);
    return object ? object->GetComponent<Canvas>() : nullptr;
}

void SetRegisteredCanvasMode(std::string_view key, RenderMode mode) {
    if (const Ref<Canvas> canvas = RegisteredCanvas(key))
        canvas->SetMode(mode);
}

/// Hides the level screen's menu and HUD, which the building screen's walk-through must not show.
void HideLevelScreen() {
    SetRegisteredActive("CanvasGameboardLevelsMainMenu", false);
    // The HUD is shrunk to nothing instead of being switched off, so its object stays active.
    ScaleRegistered("TraditionalGameModeHUD", Vector3(0.0f));
}

/// The walk-through's bubbles take the touches while it runs; the later tutorials' narrations and masks need them back.
void SetTutorialCanvasTouchable(bool touchable) {
    if (const Ref<SceneObject> tutorialCanvas = Registered("CanvasTutorial"))
        if (const Ref<GraphicRaycaster> raycaster = tutorialCanvas->GetComponent<GraphicRaycaster>())
            raycaster->SetEnabled(touchable);
}

} // namespace

// ---- Logging

void DialoguePopupText::LogWithCounter(std::string_view method, std::string_view message) {
    ++logCounter;
    Log::Info("[FTUE-{0}] Building Tutorial - DialoguePopupText.{1}: {2}", logCounter, method, message);
}

void DialoguePopupText::LogWarningWithCounter(std::string_view method, std::string_view message) {
    ++logCounter;
    Log::Warning("[FTUE-{0}] Building Tutorial - DialoguePopupText.{1}: {2}", logCounter, method, message);
}

void DialoguePopupText::ResetLogCounter() {
    logCounter = 0;
}

int DialoguePopupText::LogCounter() {
    return logCounter;
}

// ---- Lifecycle

void DialoguePopupText::Start() {
    ResetLogCounter();
    if (const Ref<Manager> manager = TheManager()) {
        // Subscribing comes before the early returns below, because a walk-through that Start does
        // not begin can still be started later by CheckFTUE and needs these events to move on.
        manager->onBuildingSceneB_Build_Button_Pressed.Add(this, &DialoguePopupText::OnBuildButtonPressed);
        manager->onModalSequenceCompleted.Add(this, &DialoguePopupText::OnModalSequenceCompleted);
        manager->checkTutorialStepCount8.Add(this, &DialoguePopupText::CheckStepCountEight);
        subscribed = true;
    }
    // A true answer has already prepared the walk-through and scheduled its first step, so nothing
    // is left to do here.
    if (ShouldTriggerBuildingTutorial())
        return;
    // With the rule on and no checkpoint yet, the building canvas is hidden and no step is
    // scheduled. CheckFTUE can still begin the walk-through afterwards.
    if (RuleOn() && !Account().TryGetBool(CheckpointKey, false)) {
        SetRegisteredActive("CanvasBuilding", false);
        return;
    }
    HideLevelScreen();
    StartBuildingTutorial();
}

void DialoguePopupText::OnDestroy() {
    // If Start found no manager there is nothing to remove, and a manager that is already gone
    // must not be asked for.
    if (!subscribed || !Manager::Exists())
        return;
    const Ref<Manager> manager = Manager::Instance();
    manager->onBuildingSceneB_Build_Button_Pressed.RemoveAll(this);
    manager->onModalSequenceCompleted.RemoveAll(this);
    manager->checkTutorialStepCount8.RemoveAll(this);
}

// More than a question: on success it also prepares the walk-through and schedules the first step,
// so it must not be called just to look. The level test agrees with the one in the step runner: a
// saved index of 3 is refused by both, and 4 passes both.
bool DialoguePopupText::ShouldTriggerBuildingTutorial() {
    PlayerAccountData& account = Account();
    if (RuleOn() && !account.TryGetBool(CheckpointCompleteKey, false) &&
        account.TryGetInt("SavedGameboardLevelIndex", 0) > 3 &&
        account.TryGetBool("PurchaseConfirmationPopupEventInvoker-complete", false)) {
        DebugLogs::Add("Tutorial", "DialoguePopupText ShouldTriggerBuildingTutorial() triggered. "
                                   "building-tutorial-started-checkpoint-complete is false, invoking "
                                   "BuildingTutorialText.");
        PrepareWalkThrough();
        return true;
    }
    DebugLogs::Add("Tutorial", "DialoguePopupText ShouldTriggerBuildingTutorial() triggered. "
                               "building-tutorial-started-checkpoint-complete is true, returning false.");
    return false;
}

void DialoguePopupText::StartBuildingTutorial() {
    // Tests that the key exists, not what it holds, so the false left by a forced replay also
    // stops this path. Such a replay goes on through another forced check.
    if (Account().PropertyExists(SaveKey))
        return;
    DebugLogs::Add("Tutorial", "DialoguePopupText Start() triggered.");
    PrepareWalkThrough();
}

// Sets the screen up and schedules the first step. The build count starts from the Entrance's
// level, at most 3: at level 2 a single further press reaches the threshold, and level 5 counts as
// 3, which lets step 4 finish the builds by itself.
void DialoguePopupText::PrepareWalkThrough() {
    // The walk-through starts over after a relaunch; the Entrance's levels bought before it count towards its three.
    buildButtonPressCount = std::min(EntranceLevel(), 3);
    if (buildingButtons)
        buildingButtons->SetActive(false);
    SetBackButtonActive(false);
    if (oldManIntro && !Account().PropertyExists(SaveKey))
        oldManIntro->SetActive(true);
    // Drops the choice of an earlier forced check, so the steps scheduled here obey the
    // experiment's rule.
    _ignoreFtueZevod3ForInvoke = false;
    ScheduleStep();
}

void DialoguePopupText::ScheduleStep() {
    // The screen's first start and a check of the same moment both ask for the first step: it runs once.
    CancelCalls("BuildingTutorialText");
    // The name matters: CancelCalls finds the waiting call by it, and so does the IsCallPending
    // test in CheckFTUE. A different name here would let the first step run twice.
    CallAfter(0.2, [this] { BuildingTutorialText(); }, {.name = "BuildingTutorialText"});
}

// ---- The forced and the enabler's check

void DialoguePopupText::CheckFTUE(bool ignoreFtueZevod3) {
    PlayerAccountData& account = Account();
    const bool hasRule = HasRule();
    const bool ruleOn = RuleOn();
    const bool checkpoint = account.TryGetBool(CheckpointKey, false);
    // The rule holds the walk-through back until the checkpoint is stored. A forced check goes on
    // without it.
    const bool skip = ruleOn && !ignoreFtueZevod3 && !checkpoint;
    DebugLogs::Add("Tutorial", "=== STARTING CheckFTUE with ignoreFtueZevod3={0} ===", ignoreFtueZevod3);
    DebugLogs::Add("Tutorial", "🔍 FTUE-Zevod3 Debug:");
    DebugLogs::Add("Tutorial", "   - Has ftue-zevod3 rule: {0}", hasRule);
    DebugLogs::Add("Tutorial", "   - FTUE-Zevod3 value: {0}", ruleOn);
    DebugLogs::Add("Tutorial", "   - ignoreFtueZevod3 param: {0}", ignoreFtueZevod3);
    DebugLogs::Add("Tutorial", "   - building-tutorial-started-checkpoint: {0}", checkpoint);
    DebugLogs::Add("Tutorial", "   - Will skip due to ftue-zevod3: {0}", skip);
    if (skip) {
        DebugLogs::Add("Tutorial", "❌ FTUE ZEVOD3 flag is ON, skipping FTUE. GameplayRules: {0}", ruleOn);
        return;
    }
    // Happens before the save is looked at, so a check that then returns because the save exists
    // has hidden the level screen as well.
    HideLevelScreen();
    const bool exists = account.PropertyExists(SaveKey);
    DebugLogs::Add("Tutorial", "✅ Passed ftue-zevod3 check, continuing...");
    DebugLogs::Add("Tutorial", "🔍 FTUE Save Debug:");
    DebugLogs::Add("Tutorial", "   - FTUE_TutorialSave2 exists: {0}", exists);
    if (exists) {
        DebugLogs::Add("Tutorial", "   - FTUE_TutorialSave2 value: {0}", account.TryGetBool(SaveKey, false));
        // An unforced check stops on a stored true or false alike; only a forced one may reopen
        // the walk-through.
        if (!ignoreFtueZevod3) {
            DebugLogs::Add("Tutorial", "❌ FTUE_TutorialSave2 exists, FTUE already completed - returning early");
            return;
        }
        DebugLogs::Add("Tutorial",
                       "🔧 ignoreFtueZevod3=true, so resetting FTUE_TutorialSave2 to false to allow FTUE to run...");
        // A finished walk-through is played again from the start, greeting included. One under way, which the level
        // mode's hand-over forces again at each start until it ends, goes on from the Entrance.
        if (account.TryGetBool(SaveKey, false))
            account.SetBool(GreetingReadKey, false);
        // Both flags must be cleared before the step is scheduled. The step runner refuses to work
        // while the save is true, and ResetFirstTutorialState would leave coins and casinos alone
        // while the reset counts as done.
        account.SetBool(SaveKey, false);
        account.SetBool(ResetDoneKey, false);
        DebugLogs::Add("Tutorial", "✅ FTUE_TutorialSave2 reset to false, proceeding with FTUE...");
    }
    DebugLogs::Add("Tutorial", "✅ FTUE_TutorialSave2 does not exist, proceeding with FTUE...");
    DebugLogs::Add("Tutorial", "method called.");
    if (buildingButtons) {
        buildingButtons->SetActive(false);
        DebugLogs::Add("Tutorial", "buildingButtons set to inactive.");
    } else {
        DebugLogs::Add("Tutorial", "buildingButtons is null.");
    }
    SetBackButtonActive(false);

    const Ref<Manager> manager = TheManager();
    if (!manager) {
        LogWarningWithCounter("Tutorial", "❌ GameManagerVavuzZevod3 instance is null.");
        return;
    }
    DebugLogs::Add("Tutorial", "✅ GameManagerVavuzZevod3 instance found.");
    DebugLogs::Add("Tutorial", "Current test is OpenZevod3.");
    DebugLogs::Add("Tutorial", "Gameplay scene exists.");
    const bool building = manager->currentActiveLevelScene == Manager::ActiveLevelScene::Building;
    DebugLogs::Add("Tutorial", "🔍 Active Level Scene Debug:");
    DebugLogs::Add("Tutorial", "   - Current active level scene: {0}", manager->currentActiveLevelScene);
    DebugLogs::Add("Tutorial", "   - Expected for Building FTUE: {0}", Manager::ActiveLevelScene::Building);
    DebugLogs::Add("Tutorial", "   - Matches Building scene: {0}", building);
    if (!ignoreFtueZevod3 && (stepCount > 0 || IsCallPending("BuildingTutorialText"))) {
        // The screen's enabler checks each time it is shown: a walk-through already under way, perhaps forced, keeps
        // its own steps and its choice of the experiment's rule.
        DebugLogs::Add("Tutorial", "The walk-through is under way at step {0}: nothing more is scheduled.", stepCount);
    } else if (building || ignoreFtueZevod3) {
        if (!building) {
            DebugLogs::Add("Tutorial", "🔧 ignoreFtueZevod3=true, forcing FTUE even though scene is not Building");
            DebugLogs::Add("Tutorial", "🔧 Temporarily setting currentActiveLevelScene to Building for FTUE");
            // The scene is set before the step is scheduled, so that by the time the step runs the
            // manager already holds Building as its active scene.
            manager->SetActiveLevelScene(Manager::ActiveLevelScene::Building);
        }
        DebugLogs::Add("Tutorial",
                       "✅ Current level is Building (or forced). Invoking BuildingTutorialText in 0.2 seconds.");
        SetBackButtonActive(false);
        // Kept in a field because the scheduled call takes no argument. Later steps, asked for by
        // closed bubbles and builds, read it too, so a forced walk-through stays forced beyond its
        // first step.
        _ignoreFtueZevod3ForInvoke = ignoreFtueZevod3;
        ScheduleStep();
    } else {
        DebugLogs::Add("Tutorial", "❌ Current level is NOT Building, BuildingTutorialText will not be invoked.");
        DebugLogs::Add("Tutorial",
                       "   If you want to force FTUE, you may need to set currentActiveLevelScene to Building first.");
    }
    DebugLogs::Add("Tutorial", "=== CheckFTUE COMPLETED ===");
}

// ---- Steps

void DialoguePopupText::BuildingTutorialText() {
    BuildingTutorialText_BuildingSceneFirst(_ignoreFtueZevod3ForInvoke);
}

void DialoguePopupText::BuildingTutorialText(bool ignoreFtueZevod3) {
    // Passing true forces this one call, while false falls back on the remembered choice, so false
    // cannot undo a forced check.
    BuildingTutorialText_BuildingSceneFirst(ignoreFtueZevod3 ? true : _ignoreFtueZevod3ForInvoke);
}

// Decides whether a step may run, runs the one stepCount names and then moves the count on. A
// refusal leaves the count as it was, so the next event tries the same step again.
void DialoguePopupText::BuildingTutorialText_BuildingSceneFirst(bool ignoreFtueZevod3) {
    PlayerAccountData& account = Account();
    const bool ruleOn = RuleOn();
    const bool checkpointComplete = account.TryGetBool(CheckpointCompleteKey, false);
    const int levelIndex = account.TryGetInt("SavedGameboardLevelIndex", 0);
    // Forcing lifts the test of the completed checkpoint but not the one of the level. With the
    // rule on, index 3 is refused even when forced; index 4 with a completed checkpoint passes
    // only when forced.
    if (ruleOn && ((checkpointComplete && !ignoreFtueZevod3) || levelIndex < 4)) {
        LogWithCounter(StepLabel, "Skipping due to ftue-zevod3 experiment (ignoreFtueZevod3=false)");
        Log::Info("✏️[BuildingTutorialText_BuildingSceneFirst] CONDITION 1 RETURN - ignoreFtueZevod3: {0}, "
                  "ftue-zevod3 active: {1}, checkpoint complete: {2}, level index: {3}",
                  ignoreFtueZevod3, ruleOn, checkpointComplete, levelIndex);
        return;
    }
    const Ref<Manager> manager = TheManager();
    const bool levelMode = manager && manager->IsTraditionalGameMode();
    // Outside level mode a completed checkpoint ends the matter, forced or not. A missing manager
    // counts as being outside level mode.
    if (!levelMode && checkpointComplete) {
        Log::Info("✏️[BuildingTutorialText_BuildingSceneFirst] CONDITION 2 RETURN - Traditional game mode: {0}, "
                  "checkpoint complete: {1}",
                  levelMode, checkpointComplete);
        return;
    }
    // A finished walk-through keeps its listeners, and a later closed bubble or third build would start it over;
    // only a forced check, which clears the flag first, runs it again.
    if (account.TryGetBool(SaveKey, false)) {
        Log::Info("DialoguePopupText: the walk-through is done, step {0} is not run", stepCount);
        return;
    }
    Log::Info("CheckFTUE: 🏠🏠🏠 DialoguePopupText.BuildingTutorialText_BuildingSceneFirst - Step count: {0}",
              stepCount);
    // Comes before the step so that coins and casinos are back at their start before the player is
    // shown anything to build. It runs ahead of each accepted step, but its own flags let it act
    // only once.
    ResetFirstTutorialState();
    ActivateBuildingSceneObjects();
    // The count is raised after the step, so the first call runs step 0 and leaves 1. Numbers
    // without a case in RunStep, such as 1 and 8, do nothing but still take one event to pass.
    RunStep(stepCount);
    ++stepCount;
    LogWithCounter(StepLabel, Format("Step count: {0}", stepCount));
    // True only right after step 0, which has to run in any case because it sets the screen up.
    if (stepCount == 1 && account.TryGetBool(GreetingReadKey, false))
        SkipReadGreeting();
}

void DialoguePopupText::SkipReadGreeting() {
    // The tutorial skips the greeting's bubbles, so their closes never come: the walk-through counts them as closed,
    // and brings back the Entrance once the host asks for its builds (the tutorial starts a second after step 0).
    stepCount = EntranceStep + 1;
    // Step 4 waits another half second inside, so the build button appears about two seconds after
    // step 0. RunStep is called directly to leave the count at 5, where the next event should go
    // on.
    CallAfter(1.5,
              [this] {
                  // EndFTUE may have finished the walk-through during the wait, and step 4 would
                  // then bring its button and overlay back.
                  if (!Account().TryGetBool(SaveKey, false))
                      RunStep(EntranceStep);
              },
              {.name = "SkipReadGreeting", .timing = Timing::Unscaled});
}

// Carries out one step and leaves the count to its callers. Several steps put part of their work
// on a timer, so that part can land after the count has moved on.
void DialoguePopupText::RunStep(int32_t step) {
    const Ref<Manager> manager = TheManager();
    switch (step) {
    case 0: {
        if (manager)
            if (const auto board = manager->Board())
                if (board->_ftue_TutorialManagerGameBoardHelper)
                    board->_ftue_TutorialManagerGameBoardHelper->QueueGameboardZevodTutorial();
        SetTutorialCanvasTouchable(false);
        SetBuildingSceneTestBButtonsActive(false);
        // The cards are shrunk, not switched off, so step 4 can bring back the fifth alone by its
        // scale and step 10 can bring back all of them.
        SetUpgradeButtonsScale(0, 0, 0);
        if (CasinoManagerBuildingCanvas)
            CasinoManagerBuildingCanvas->SetActive(true);
        if (_oldManAnimator)
            _oldManAnimator->SetEnabled(true);
        // Real time is used so that the greeting comes even while game time stands still. The
        // manager is looked up again when the second is over, since it may be gone by then.
        CallAfter(1.0,
                  [] {
                      if (const Ref<Manager> ready = TheManager())
                          ready->StartGameplayTutorialHelperMethod("Control",
                                                                   "FTUE-BuildingCanvas-FirstGreeting-RC-1.5", true, 0);
                  },
                  {.timing = Timing::Unscaled});
        break;
    }
    case 2:
    case 3:
        if (_oldManAnimator)
            _oldManAnimator->SetEnabled(true);
        break;
    case EntranceStep:
        Log::Info("DialoguePopupText - Step 4");
        // Saved at once, ahead of the delayed part, so a relaunch within that half second already
        // skips the greeting.
        Account().SetBool(GreetingReadKey, true);
        CallAfter(0.5,
                  [this] {
                      if (BuildingSceneTestB_BuildButton)
                          BuildingSceneTestB_BuildButton->SetActive(true);
                      if (_oldManAnimator) {
                          _oldManAnimator->SetEnabled(false);
                          if (const Ref<UIFadeOutMapper> fades = _oldManAnimator->GetComponent<UIFadeOutMapper>())
                              fades->FadeOutAll();
                      }
                      // Only the fifth card returns here. The others keep their zero scale until
                      // step 10, or until EndFTUE or RestoreCasinoCanvasElements restores them
                      // all.
                      ScaleRegistered("UpgradeButton5", Vector3(1.0f));
                      // A walk-through started over keeps the mode from before its first time here.
                      if (const Ref<Canvas> flyIns = RegisteredCanvas(FlyInsKey); flyIns && !flyInsModeBefore)
                          flyInsModeBefore = flyIns->Mode();
                      // Must follow the saving of the old mode above; the other way round, the
                      // overlay itself would be remembered and step 11 would put back the wrong
                      // mode.
                      SetRegisteredCanvasMode(FlyInsKey, RenderMode::ScreenSpaceOverlay);
                      // An Entrance already raised three times before a relaunch has nothing left to tap for.
                      if (buildButtonPressCount >= 3)
                          CallAfter(0.5, [this] { FinishEntranceBuilds(); }, {.timing = Timing::Unscaled});
                  },
                  {.timing = Timing::Unscaled});
        break;
    case 5:
    case 6:
    case 7: Log::Info("DialoguePopupText - Step {0}", step); break;
    // The image shown here is hidden by step 10, which does so whether or not this step ran,
    // because CheckStepCountEight can jump past it.
    case 9:
        Log::Info("DialoguePopupText - Step 8");
        if (buildingSceneMatchesImage)
            buildingSceneMatchesImage->SetActive(true);
        break;
    // Gives the screen back to the player: the button to the board, both back buttons and all the
    // cards return. It is reached by counting or by the jump in CheckStepCountEight.
    case 10:
        Log::Info("DialoguePopupText - Step 9");
        if (BuildingSceneTestB_GoZevodButton)
            BuildingSceneTestB_GoZevodButton->SetActive(true);
        SetRegisteredActive("BuildingCanvasBackButton", true);
        if (buttonRaycaster) {
            buttonRaycaster->SetActive(false);
            // With the button disabled as well, switching the object on again is not enough to
            // make it pressable.
            if (const Ref<Button> button = buttonRaycaster->GetComponent<Button>())
                button->SetEnabled(false);
        }
        if (buildingSceneMatchesImage)
            buildingSceneMatchesImage->SetActive(false);
        SetBackButtonActive(true);
        SetUpgradeButtonsScale(1, 1, 1);
        break;
    // Ends the walk-through: the board gets its cascade strategy anew, the tutorial's canvas and
    // bubble go, and the end is stored last.
    case 11:
        if (manager)
            if (const auto board = manager->Board())
                if (board->_cascadeManager)
                    board->_cascadeManager->UpdateCascadeStrategy(CascadeStrategyFactory::GetCascadeStrategy());
        RestoreCasinoCanvasElements();
        DeactivateDialogueBubble();
        SetRegisteredActive("CanvasBuildingSceneTutorial", false);
        // The fly-ins, and the guide's bubbles among them, go back to the mode they had before the walk-through: the
        // game's own is an overlay over every popup, and a bubble left below them could be neither seen nor tapped.
        if (flyInsModeBefore)
            SetRegisteredCanvasMode(FlyInsKey, *std::exchange(flyInsModeBefore, std::nullopt));
        SetTutorialCanvasTouchable(true);
        // In level mode the hand-over is recorded with the walk-through, never after it: a record of the walk-through
        // alone would let the level menu's forced check play it again and reset every casino.
        if (RuleOn())
            Account().SetBool(CheckpointCompleteKey, true);
        // From here on the step runner turns every request away, so the listeners can stay
        // subscribed. A relaunch before this point starts the walk-through over.
        Account().SetBool(SaveKey, true);
        break;
    default: break;
    }
}

// ---- Advancing

void DialoguePopupText::OnModalSequenceCompleted() {
    DebugLogs::Add("Tutorial", "triggered.");
    BuildingTutorialText();
}

void DialoguePopupText::CheckStepCountEight() {
    Log::Info("🏠🏠🏠 DialoguePopupText - CheckStepCountEight part 1- Step count: {0}", stepCount);
    // Jumps ahead wherever the walk-through stands. From a count of 6, steps 6 to 9 are never run;
    // step 10 runs, the count becomes 11 and the next event ends the walk-through.
    stepCount = 10;
    BuildingTutorialText();
    Log::Info("🏠🏠🏠 DialoguePopupText - CheckStepCountEight part 2 - Step count: {0}", stepCount);
}

void DialoguePopupText::OnBuildButtonPressed() {
    // Locks the card's button for 0.8 seconds, so that a hasty second tap is not taken for another
    // build.
    ToggleUpgradeButton5(0.8f);
    ++buildButtonPressCount;
    DebugLogs::Add("Tutorial", "Build Button Pressed - Count: {0}/3", buildButtonPressCount);
    const Ref<Manager> manager = TheManager();
    if (manager)
        manager->onBuildingCanvasUpgradeButtonPressed.Invoke();
    // The count may have started above zero. From 0 it takes three presses to get past this line,
    // from 2 only one.
    if (buildButtonPressCount < 3)
        return;
    FinishEntranceBuilds();
}

// Reached from the third press, or from step 4 when the Entrance already had its three levels. It
// signals the modal sequence to go on and then asks for the next step.
void DialoguePopupText::FinishEntranceBuilds() {
    if (const Ref<Manager> manager = TheManager())
        manager->autoProgressModalSequence.Invoke();
    DebugLogs::Add("Tutorial", "Build Button Press threshold reached - Calling BuildingTutorialText");
    BuildingTutorialText();
    // Back to zero, so it takes three more presses to get here again.
    buildButtonPressCount = 0;
}

// The level of the first building in the first casino, or 0 when the database, the casino or its
// buildings are missing. A walk-through prepared without them therefore counts builds from zero.
int DialoguePopupText::EntranceLevel() {
    if (!CasinoDatabase::Exists())
        return 0;
    const auto casino = CasinoDatabase::Instance()->GetCasinoByIndex(0);
    return casino && !casino->Buildings.empty() ? casino->GetBuildingLevel(0) : 0;
}

// ---- Helpers

void DialoguePopupText::ToggleUpgradeButton5(float delayBeforeReactivation) {
    PlayerAccountData& account = Account();
    // The lock belongs to the walk-through only. Once that is done, or the first board has been
    // started, presses are no longer slowed down.
    if (account.TryGetBool(SaveKey, false) || account.TryGetBool("first-gameboard-started", false))
        return;
    LogWithCounter("ToggleUpgradeButton5", "Starting button toggle sequence");
    const Ref<SceneObject> upgradeButton = Registered("UpgradeButton5");
    if (!upgradeButton) {
        LogWarningWithCounter("ToggleUpgradeButton5", "UpgradeButton5 not found in registered GameObjects");
        return;
    }
    // The building's card carries its BUILD button inside.
    const Ref<Button> button = upgradeButton->GetComponentInChildren<Button>();
    if (!button)
        return;
    button->SetEnabled(false);
    // Real time keeps the button from staying locked while game time stands still. It is tested
    // again at the end because it may have been destroyed in between.
    CallAfter(delayBeforeReactivation,
              [button] {
                  if (button)
                      button->SetEnabled(true);
              },
              {.timing = Timing::Unscaled});
}

void DialoguePopupText::SetBackButtonActive(bool active) {
    if (!backButton) {
        LogWarningWithCounter("Tutorial", "backButton is null, cannot set active state.");
        return;
    }
    backButton->SetActive(active);
    DebugLogs::Add("Tutorial", "backButton set to {0}.", active ? "active" : "inactive");
}

void DialoguePopupText::SetBuildingSceneTestBButtonsActive(bool active) {
    if (BuildingSceneTestB_Buttons.empty()) {
        LogWarningWithCounter("Tutorial", "BuildingSceneTestB_Buttons array is null or empty.");
        return;
    }
    // Empty slots in the list are reported and passed over, so one missing button does not keep
    // the rest from changing.
    for (const Ref<SceneObject>& button : BuildingSceneTestB_Buttons) {
        if (!button) {
            LogWarningWithCounter("Tutorial",
                                  "A button in BuildingSceneTestB_Buttons is null, skipping activation/deactivation.");
            continue;
        }
        button->SetActive(active);
    }
}

void DialoguePopupText::SetUpgradeButtonsScale(float x, float y, float z) {
    // Counts from 1 up to and including the last, to match the registered names. A card that is
    // not registered is passed over.
    for (int index = 1; index <= UpgradeButtonCount; ++index)
        ScaleRegistered(Format("UpgradeButton{0}", index), Vector3(x, y, z));
}

void DialoguePopupText::RestoreCasinoCanvasElements() {
    SetUpgradeButtonsScale(1, 1, 1);
}

void DialoguePopupText::DeactivateDialogueBubble() {
    if (dialogueBubble)
        dialogueBubble->SetActive(false);
}

// Runs before each accepted step, so an object of this list that was hidden between two steps is
// shown again.
void DialoguePopupText::ActivateBuildingSceneObjects() {
    for (const Ref<SceneObject>& object : _buildingSceneObjectsToDeactivate)
        if (object)
            object->SetActive(true);
}

void DialoguePopupText::ResetFirstTutorialState() {
    PlayerAccountData& account = Account();
    // The flag in the component saves later steps from repeating the work below; the one in the
    // account does the same across relaunches. Both have to be clear for a reset to happen.
    if (doOnceResetCasino || account.TryGetBool(SaveKey, false))
        return;
    doOnceResetCasino = true;
    // Once for the account: a walk-through that starts over after a relaunch keeps what was bought before it, paid.
    if (account.TryGetBool(ResetDoneKey, false))
        return;
    // Stored before the credit and the reset, so a relaunch in between does not repeat them.
    account.SetBool(ResetDoneKey, true);
    const CurrencyName coins(GameCurrencies::Coins);
    const int64_t initial = CoreGameConfig::Instance()->Currencies.Current()->GetCurrencyInit(coins);
    // Tops the wallet up to the configured start. With a start of 1000 and 400 in the wallet, 600
    // is credited; with 1500 the difference is -500 and the coins stay as they are.
    const int64_t difference = initial - account.wallet.Get(coins);
    // A negative credit changes nothing, so a richer player keeps their coins and nothing is announced.
    if (difference > 0) {
        Task<> credit = account.AddToWallet(coins, difference, "BuildingScene FTUE", "", "", false, {});
        DebugLogs::Add("Tutorial", "Adjusted coins by {0} to reach exactly {1}", difference, initial);
    }
    if (CasinoManager::Exists())
        CasinoManager::Instance()->ResetAllCasinos();
}

void DialoguePopupText::EndFTUE() {
    // Any stored value stops this, even the false of a forced replay under way, which therefore
    // ends only through step 11.
    if (Account().PropertyExists(SaveKey))
        return;
    Account().SetBool(SaveKey, true);
    DeactivateDialogueBubble();
    SetTutorialCanvasTouchable(true);
    SetRegisteredActive("FtueGloveGoZevodButton", false);
    SetRegisteredActive("CanvasBuildingSceneTutorial", false);
    SetUpgradeButtonsScale(1, 1, 1);
}

// ---- The small first-visit components

void CheckBuildingSceneFTUEEnabler::OnEnable() {
    Log::Info("CheckBuildingSceneFTUEEnabler OnEnable called.");
    const Ref<Manager> manager = TheManager();
    const bool exists = PlayerAccountData::Instance().PropertyExists(SaveKey);
    if (manager && manager->buildingSceneFeatures == Manager::BuildingSceneFeatures::UseIntro && !exists && oldManIntro)
        oldManIntro->SetActive(true);
    // Without a manager the test counts as OpenZevod3, so the check is still scheduled for an
    // account that has no save.
    const auto test = manager ? manager->currentTest : Manager::ABTesting::OpenZevod3;
    const auto schedule = [this] {
        if (OverlayCanvas)
            OverlayCanvas->SetActive(false);
        // The check runs a tenth of a second after the screen is enabled and then waits 0.2
        // seconds for the first step, which makes about 0.3 seconds in all.
        CallAfter(0.1, [this] { DelayedCheckFTUE(); }, {.name = "DelayedCheckFTUE"});
    };
    if (exists || test != Manager::ABTesting::OpenBuildingScene) {
        Log::Info("FTUE_TutorialSave2 property exists. No action taken.");
    } else {
        Log::Info("FTUE_TutorialSave2 property does not exist. Disabling building buttons.");
        schedule();
    }
    // Asking more than once adds no step: an unforced check that finds the first step already
    // pending schedules nothing.
    if (!exists && test == Manager::ABTesting::OpenZevod3) {
        schedule();
        schedule();
    }
}

void CheckBuildingSceneFTUEEnabler::DelayedCheckFTUE() {
    Log::Info("DelayedCheckFTUE called.");
    // Never forced, so showing the screen again cannot replay a finished walk-through.
    if (_DialoguePopupText)
        _DialoguePopupText->CheckFTUE(false);
}

void CheckBuildingSceneIntroOneOff::Awake() {
    CasinoTestingHelper::DoesCasinoTutorialNeedToBeCompleted(oldManIntro);
}

void DeactiveOnAwake::Awake() {
    // Uses the key under which DialoguePopupText::Start looks for the canvas it hides; without
    // this registration that call would find nothing and leave the canvas showing.
    if (const Ref<Manager> manager = TheManager())
        manager->RegisterGameObject("CanvasBuilding", sceneObject, false, false);
    CasinoTestingHelper::DoesCasinoTutorialNeedToBeCompleted(sceneObject);
}

void DeactiveOnAwake::OnEnable() {
    // Repeats the check from Awake each time the object is enabled, for those objects that ask for
    // it.
    if (useOnEnable)
        CasinoTestingHelper::DoesCasinoTutorialNeedToBeCompleted(sceneObject);
}

void BuildingSceneTestBManager::OnEnable() {
    // Looks at the value, not at whether the key exists, so during a forced replay, when the save
    // is false, these objects are left alone.
    if (!PlayerAccountData::Instance().TryGetBool(SaveKey, false))
        return;
    if (objectsToTogglePostFTUE.empty()) {
        Log::Warning("No post-FTUE objects assigned to activate in BuildingSceneTestBManager.");
        return;
    }
    for (const Ref<SceneObject>& object : objectsToTogglePostFTUE)
        if (object)
            object->SetActive(true);
}

void BuildingSceneDeactivateObjectsOnFirstSceneAwake::Awake() {
    // Only hides. This component never shows the objects again, so they stay off until something
    // else switches them on.
    for (const Ref<SceneObject>& object : objectsToDeactivate)
        if (object)
            object->SetActive(false);
}
