/*
 * Opens popups and other menu pieces on a nearly empty stage scene, drives them with playtest
 * commands and checks what the player would see along with the state left behind. One test runs on
 * the started game instead, because it watches a popup start a level. Popups close and wheels spin
 * over time, so the waits between steps are part of what is tested: a check just before a change
 * and one just after it bracket the moment it happens. Wallet, preferences and link activity are
 * read back through their global instances.
 */
#include "engine/render/canvas.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/level/game_configuration.h"
#include "game/board/level/game_state.h"
#include "game/board/level/level.h"
#include "game/hub/game_scene.h"
#include "game/menus/kit/goal_ui_element.h"
#include "game/menus/kit/kit_popups.h"
#include "game/menus/kit/object_pool.h"
#include "game/menus/kit/scene_transitions.h"
#include "game/menus/level_map/spin_wheel_popup.h"
#include "game/menus/menu_test.h"
#include "services/device/storage.h"
#include "services/local/staging.h"

namespace Velvorn {
namespace {

using namespace Core;
using namespace Game::Common;
using namespace Game::Popups;

class KitScene : public MenuTest {
protected:
    // The base SetUp has to come first, since it loads the scene and finds the stage that the
    // BaseScene is added to. The canvas is set by hand before a test opens a popup.
    void SetUp() override {
        MenuTest::SetUp();
        scene = stage->AddComponent<BaseScene>();
        scene->canvas = stage->GetComponent<Canvas>();
    }

    template <class T>
    Ref<T> Open(std::string name) {
        // Stays null when no popup of that name exists, which the first test relies on. The
        // callback fills this local by reference, so it has to run within the short wait below.
        Ref<T> opened;
        scene->OpenPopup<T>("Popups/" + name, [&](Ref<T> popup) { opened = popup; });
        Run("wait 0.05");
        return opened;
    }

    Ref<BaseScene> scene;
};

std::shared_ptr<Goal> IceGoal(int amount) {
    const auto goal = std::make_shared<CollectElementGoal>();
    goal->elementType = ElementType::Ice;
    goal->amount = amount;
    return goal;
}

TEST_F(KitScene, APopupRemovesItsOwnEntriesAndMistakesChangeNothing) {
    scene->CloseCurrentPopup();
    Run("allow \"There is no popup named Popups/NoSuchPopup\"");
    EXPECT_FALSE(Open<Popup>("NoSuchPopup"));
    Run("expect logged \"There is no popup named Popups/NoSuchPopup\"");
    EXPECT_EQ(stage->transform->ChildCount(), 0);

    const auto lower = Open<AlertPopup>("AlertPopup");
    const auto upper = Open<ExitGamePopup>("ExitGamePopup");
    // Closing twice must take out one entry. If the second call removed whatever was newest, the
    // upper popup would vanish from the list. The list is compared before any wait, so the entry
    // goes at once and not when the closing animation ends.
    lower->Close();
    lower->Close();
    EXPECT_EQ(scene->currentPopups, std::vector{upper->sceneObject});
    Run("wait 0.6");
    Run("tap Resume");
    Run("wait 0.6");
    EXPECT_EQ(stage->transform->ChildCount(), 0);
}

TEST_F(KitScene, TheSettingsSwitchTheSoundAndLeadToTheExit) {
    Open<InGameSettingsPopup>("InGameSettingsPopup");
    Run("wait 0.5");
    Run("tap Sound/Switch");
    // The default of -1 tells a setting that was never written from one switched off, which is
    // stored as 0.
    EXPECT_EQ(Services::Prefs().GetInt("sound_enabled", -1), 0);
    Run("tap Leave");
    Run("wait 1");
    Run("tap Exit");
    Run("wait 0.1");
    EXPECT_TRUE(Lifecycle::IsQuitRequested());
}

TEST_F(KitScene, TheSettingsOpenOnlyWebAddressesAndEncodeThePlayerId) {
    // The id holds characters with a meaning in a query string. Unencoded, the & would begin
    // another parameter and the # would cut off the rest; here they become %26 and %23, and the
    // space %20.
    Tarv::PlayerAccountData::Instance().SetPlayerId("a&b c#1");
    const auto settings = Open<InGameSettingsPopup>("InGameSettingsPopup");
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://brisquay.example/help"})
        settings->OpenURL(url);
    settings->OpenAccountDeletion();

    std::vector<std::string> opened;
    for (const Services::Staging::Activity& activity : Services::Staging::RecentActivity()) {
        if (activity.channel == Services::Staging::Channel::Link)
            opened.push_back(activity.name);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://brisquay.example/help",
                                                "https://brisquay.example/contact-us?playerid=a%26b%20c%231"}));
    Run("expect logged \"only http and https addresses are opened\" == 2");
}

TEST_F(KitScene, TheGoalsPopupShowsItsGoalsAndClosesItself) {
    const auto score = std::make_shared<ReachScoreGoal>();
    score->score = 500;
    const auto popup = Open<LevelGoalsPopup>("LevelGoalsPopup");
    popup->SetGoals({IceGoal(10), score});
    // Open has already waited 0.05, so the popup is still listed at about 2.25 seconds and gone by
    // about 2.55.
    Run("wait 2.2");
    Run("expect text Amount == \"10\"");
    Run("expect shown Score");
    EXPECT_EQ(scene->currentPopups.size(), 1u);
    Run("wait 0.3");
    EXPECT_TRUE(scene->currentPopups.empty());
}

TEST_F(KitScene, TheWheelIsFreeOnceAndThenSpinsOnlyForThoseWhoCanPay) {
    GameConfiguration& config = *SceneObject::Create("Kit")->AddComponent<PuzzleZevodManager>()->gameConfig;
    config.spinWheelCost = 100;
    config.spinWheelCostIncrement = 50;
    const auto spinAndCountCoins = [this] {
        // All eight slots hold the same prize of 120 coins, so the result doesn't depend on where
        // the wheel stops.
        Open<SpinWheelPopup>("SpinWheelPopup")
            ->SetInfo(std::vector<SpinWheelItem>(8, {DailyBonusType::Coins1, 120}), 0);
        Run("wait 0.5");
        Run("tap Spin");
        Run("wait 5");
        return Tarv::PlayerAccountData::Instance().wallet.Get(Tarv::BQY::GameCurrencies::Coins);
    };
    // Each prize shows on a popup of its own, and a spin that cannot be paid leads to the coins.
    for (const int64_t coins : {120, 140}) {
        // The first spin is free: 0 + 120 = 120. The second costs 100: 120 - 100 + 120 = 140.
        EXPECT_EQ(spinAndCountCoins(), coins);
        Run("expect shown SpinWheelPrizePopup");
        Run("expect text Prize/Amount == \"120\"");
        Run("tap Collect");
        Run("wait 0.6");
    }
    // The third spin costs 100 + 50 = 150, more than the 140 in the wallet, so the coins stay as
    // they are. Without the increment it could still be paid.
    EXPECT_EQ(spinAndCountCoins(), 140);
    Run("expect shown BuyCoinsPopup");
    Run("tap Ok");
    Run("wait 0.6");
    Run("expect not shown BuyCoinsPopup");
    // The refused spin is not counted.
    EXPECT_EQ(Services::Prefs().GetInt("num_spins", -1), 2);
}

TEST_F(GameTest, TheGoalsPopupStartsTheLevelAsItCloses) {
    Run("stage veteran");
    Run("start");
    const auto scene = Engine::Scenes::FindComponent<Game::Scenes::GameScene>();
    scene->RestartGame();
    Run("wait 2.2");
    Run("expect popups contains LevelGoalsPopup");
    // The level must wait while the goals are on show; it starts once the popup has closed,
    // between 2.2 and 2.6 seconds after the restart.
    EXPECT_FALSE(scene->gameStarted);
    Run("wait 0.4");
    EXPECT_TRUE(scene->gameStarted);
}

TEST_F(MenuTest, AGoalIsReachedOnceHoweverMuchIsCollected) {
    const auto element = Spawn("GoalElement", stage->transform)->GetComponent<Game::UI::GoalUiElement>();
    element->Fill(IceGoal(10));
    GameState state;
    // The collected numbers are totals, not additions. Of a goal of 10, 4 leaves 6, while 12 and
    // 15 both leave 0 and never a negative number. The last two updates are both past the goal,
    // yet the sound may play once.
    for (const auto& [collected, left] : {std::pair{4, "6"}, {12, "0"}, {15, "0"}}) {
        state.collectedElements[ElementType::Ice] = collected;
        element->UpdateGoal(state);
        EXPECT_EQ(element->amountText->Text(), left);
    }
    Run("expect shown Tick");
    Run("expect played ReachedGoal == 1");
}

TEST_F(MenuTest, APoolGrowsOnDemandAndTakesEachInstanceBackOnce) {
    const auto pool = Make("Pool", R"({"components": {"ObjectPool": {"prefab": "Badge", "initialSize": 3}}})")
                          ->GetComponent<ObjectPool>();
    pool->Initialize();
    // One more than the initial size of 3, so the fourth has to be created on demand.
    const std::array taken{pool->GetObject(), pool->GetObject(), pool->GetObject(), pool->GetObject()};
    pool->ReturnObject(taken[1]);
    pool->ReturnObject(taken[1]);
    // Four were taken and one came back, 4 - 1 = 3. Counting the repeated return would give 2.
    EXPECT_EQ(pool->currentActiveObjects, 3);
    // The list ends with a single entry: the instance made beyond the initial three.
    EXPECT_TRUE(pool->GenerateReport().ends_with("\nCreated Objects:\n  #1: Badge (Active: True)"));
    // A returned instance is handed out again before a new one is made.
    EXPECT_EQ(pool->GetObject(), taken[1]);

    pool->Reset();
    EXPECT_EQ(pool->currentActiveObjects, 0);
    // 4 against an initial size of 3 gives 133.33 per cent, and the reset leaves the 4 in place
    // while the active count drops to 0.
    EXPECT_TRUE(Contains(ObjectPool::GenerateComprehensiveReport(false), "Pool 🔴 | 3 | 0 | 4 | 133.33"));
}

TEST_F(MenuTest, OverlappingTransitionsSwitchScenesAndEachUncoversTheScreen) {
    Transition::LoadLevel("KitGallery", 1, Color::Black, "Stage");
    Transition::LoadLevel("", 0.4f, Color::Black);
    Run("wait 0.45");
    // The shorter transition has had its 0.4 seconds by now, but the longer one has not yet
    // replaced the scene. The stage reference turns false once its object is destroyed with the
    // scene.
    EXPECT_TRUE(stage);
    Run("wait 0.8");
    EXPECT_FALSE(stage);
    EXPECT_TRUE(Engine::Scenes::Find("KitGallery"));
    EXPECT_FALSE(Engine::Scenes::FindObject("TransitionCanvas"));
}

} // namespace
} // namespace Velvorn
