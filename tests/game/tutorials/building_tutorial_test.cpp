/*
 * Drives the walk-through component directly, by setting its step counter and calling its methods,
 * then checks the counter, the account flags and the scheduled calls. The fixture puts the
 * component on a fresh object and marks the walk-through unfinished before each test. Work that
 * the component leaves to a later moment is let through with a timed wait, while the rest is read
 * straight after the call. Once the finished flag is saved in the account, later builds, modal
 * completions and plain checks move nothing.
 */
#include "engine/render/canvas.h"
#include "game/account/currency_configs.h"
#include "game/account/player_account_data.h"
#include "game/board_test.h"
#include "game/config/core_game_config.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/building_tutorial.h"
#include "support/debug_build.h"

namespace {

using Tarv::PlayerAccountData;

/// A walk-through component on its own object, for an account that is still in the middle of it.
class BuildingTutorial : public BoardTest {
protected:
    // Both flags are cleared before the component is added, so anything it reads as it starts sees
    // an unfinished walk-through. The short wait lets time pass before a test sets its fields.
    void SetUp() override {
        BoardTest::SetUp();
        Account().SetBool("FTUE_TutorialSave2", false);
        Account().SetBool("building-tutorial-started-checkpoint-complete", false);
        host = SceneObject::Create("BuildingTutorialHost");
        dialogue = Ref<DialoguePopupText>(host->AddComponent<DialoguePopupText>());
        Run("wait 0.1");
    }
    // The host is destroyed before the base class takes the board down, so the component does not
    // outlive the game it works on.
    void TearDown() override {
        if (host)
            DestroyImmediate(host);
        BoardTest::TearDown();
    }
    static PlayerAccountData& Account() { return PlayerAccountData::Instance(); }

    Ref<SceneObject> host;
    Ref<DialoguePopupText> dialogue;
};

TEST_F(BuildingTutorial, ThirdBuildRunsOneStepAndTheLastStepEndsItForGood) {
    // Turned on by hand so that the steps run without the one-time casino reset, which turns this
    // flag on itself when it runs.
    dialogue->doOnceResetCasino = true;
    dialogue->stepCount = 5;
    dialogue->OnBuildButtonPressed();
    dialogue->OnBuildButtonPressed();
    EXPECT_EQ(dialogue->stepCount, 5) << "two builds do not advance";
    EXPECT_EQ(dialogue->buildButtonPressCount, 2);
    // The third press is the one that counts: the step goes from 5 to 6 and the press count
    // returns to 0, ready for another round of three.
    dialogue->OnBuildButtonPressed();
    EXPECT_EQ(dialogue->stepCount, 6);
    EXPECT_EQ(dialogue->buildButtonPressCount, 0);

    // The counter moves past a step once that step has run, so from 6 this jumps to step 10 and
    // leaves 11. The walk-through is still unfinished here; the modal completion that follows runs
    // the last step, leaves 12 and saves the flag.
    dialogue->CheckStepCountEight();
    EXPECT_EQ(dialogue->stepCount, 11) << "it runs step 10";
    EXPECT_FALSE(Account().GetBool("FTUE_TutorialSave2"));
    dialogue->OnModalSequenceCompleted();
    EXPECT_EQ(dialogue->stepCount, 12);
    EXPECT_TRUE(Account().GetBool("FTUE_TutorialSave2"));

    // Later bubbles and builds must not start the walk-through over.
    dialogue->stepCount = 0;
    dialogue->OnModalSequenceCompleted();
    // Three presses are what advanced the counter earlier, so a smaller number would leave it at 0
    // even without the finished flag.
    for (int press = 0; press < 3; ++press)
        dialogue->OnBuildButtonPressed();
    EXPECT_EQ(dialogue->stepCount, 0);
}

TEST_F(BuildingTutorial, TheFlyInsGoBackToTheirOwnModeWhenTheWalkThroughEnds) {
    using Engine::RenderMode;
    const Ref<Canvas> flyIns =
        GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<Canvas>("CanvasDooberManagerUISpace");
    ASSERT_TRUE(flyIns);
    // The game's own is an overlay, over the popups where the guide's bubbles must be seen and tapped.
    for (const RenderMode own : {flyIns->Mode(), RenderMode::ScreenSpaceCamera}) {
        // The pass before this one ended the walk-through and saved the flag, so it has to be
        // cleared for the next mode to be tried.
        Account().SetBool("FTUE_TutorialSave2", false);
        // Set before the step runs, so this is the mode the walk-through finds and must bring
        // back. If the canvas starts as an overlay, only the camera mode can tell a restored
        // canvas from one that was left alone.
        flyIns->SetMode(own);
        dialogue->doOnceResetCasino = true;
        dialogue->stepCount = 4;
        dialogue->BuildingTutorialText();
        Run("wait 0.6");
        EXPECT_EQ(flyIns->Mode(), RenderMode::ScreenSpaceOverlay) << "the walk-through shows them over its screen";
        dialogue->CheckStepCountEight();
        dialogue->OnModalSequenceCompleted();
        EXPECT_TRUE(Account().GetBool("FTUE_TutorialSave2"));
        EXPECT_EQ(flyIns->Mode(), own);
    }
}

TEST_F(BuildingTutorial, ARicherPlayerKeepsTheirCoinsAndTheCasinosStartOver) {
    SKIP_UNLESS_DEBUG_BUILD();
    const int64_t coins = 50'000'000;
    Run(Engine::Format("set wallet Coins {0}", coins));
    dialogue->stepCount = 1;
    dialogue->BuildingTutorialText();
    // The reset ran, as the component's flag shows, yet the wallet still holds the full
    // 50,000,000.
    EXPECT_TRUE(dialogue->doOnceResetCasino);
    const Tarv::CurrencyName coinsName(Tarv::BQY::GameCurrencies::Coins);
    EXPECT_EQ(Account().wallet.Get(coinsName), coins);
    EXPECT_FALSE(Holds(R"(logged "Adjusted coins by")")) << "a richer player's coins are not adjusted";
    EXPECT_EQ(dialogue->stepCount, 2);

    // A poorer player, in an account whose walk-through never started, is brought up to the first coins.
    Run("set wallet Coins 100");
    // Both guards are put back, the one saved in the account and the one on the component, so the
    // reset can run a second time within this test.
    Account().SetBool("building-tutorial-reset-done", false);
    dialogue->doOnceResetCasino = false;
    dialogue->BuildingTutorialText();
    Run("wait 0.1");
    // Read from the configuration so the test follows whatever start amount is set there. If it
    // were 1,000, a wallet of 100 would be logged as adjusted by 900.
    const int64_t initial = Tarv::CoreGameConfig::Instance()->Currencies.Current()->GetCurrencyInit(coinsName);
    EXPECT_EQ(Account().wallet.Get(coinsName), initial);
    EXPECT_TRUE(
        Holds(Engine::Format(R"(logged "Adjusted coins by {0} to reach exactly {1}")", initial - 100, initial)));

    // Started over in a later process, the walk-through neither tops the coins up again nor resets the casinos.
    Run("set wallet Coins 100");
    Run("set property Casino_0_Building_0_Level 1");
    // Only the component's guard is cleared, as a new process would find it, while the account
    // keeps what the last call saved. That saved state alone must hold the coins at 100 and the
    // building at level 1.
    dialogue->doOnceResetCasino = false;
    dialogue->BuildingTutorialText();
    Run("wait 0.1");
    EXPECT_EQ(Account().wallet.Get(coinsName), 100);
    EXPECT_EQ(Account().TryGetInt("Casino_0_Building_0_Level", 0), 1);
}

TEST_F(BuildingTutorial, AForcedCheckClearsTheFlagAndSchedulesAStep) {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    Account().SetBool("FTUE_TutorialSave2", true);
    // Starts from another scene so that the forced check's switch to the building scene can be
    // seen.
    manager->SetActiveLevelScene(GameManagerVavuzZevod3::ActiveLevelScene::Gameplay);
    dialogue->CheckFTUE(false);
    EXPECT_FALSE(dialogue->IsCallPending("BuildingTutorialText")) << "a finished walk-through is not checked again";

    dialogue->CheckFTUE(true);
    // Reading the flag gives false for a missing property too, so its presence is checked
    // separately: it is written as false and not removed.
    EXPECT_TRUE(Account().PropertyExists("FTUE_TutorialSave2"));
    EXPECT_FALSE(Account().GetBool("FTUE_TutorialSave2"));
    EXPECT_EQ(manager->currentActiveLevelScene, GameManagerVavuzZevod3::ActiveLevelScene::Building);
    EXPECT_TRUE(dialogue->IsCallPending("BuildingTutorialText"));
    // The scheduled step is dropped so that it cannot run once the test is over.
    dialogue->CancelAllCalls();
}

TEST_F(BuildingTutorial, ChecksOfOneMomentRunOneStep) {
    GameManagerVavuzZevod3::Instance()->SetActiveLevelScene(GameManagerVavuzZevod3::ActiveLevelScene::Building);
    dialogue->doOnceResetCasino = true;
    dialogue->stepCount = 1;
    dialogue->CheckFTUE(true);
    // The second forced check falls in the same moment as the first. If each had its own step, the
    // counter would go from 1 to 3 and not to 2.
    dialogue->CheckFTUE(true);
    Run("wait 0.3");
    EXPECT_EQ(dialogue->stepCount, 2);
}

TEST_F(BuildingTutorial, TheScreensOwnCheckLeavesAWalkThroughUnderWayAsItIs) {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    manager->SetActiveLevelScene(GameManagerVavuzZevod3::ActiveLevelScene::Building);
    dialogue->doOnceResetCasino = true;
    dialogue->stepCount = 4;
    // This schedules the one step that takes the counter from 4 to 5. The plain checks after it
    // must neither cancel that step nor add another.
    dialogue->CheckFTUE(true);
    // Shown again while a forced step waits, and checked twice as it is shown: the forced choice stays.
    dialogue->CheckFTUE(false);
    dialogue->CheckFTUE(false);
    Run("wait 0.3");
    EXPECT_EQ(dialogue->stepCount, 5) << "one step ran";
    dialogue->CheckFTUE(false);
    EXPECT_FALSE(dialogue->IsCallPending("BuildingTutorialText")) << "a plain check schedules no step of its own";
    dialogue->CancelAllCalls();
}

} // namespace
