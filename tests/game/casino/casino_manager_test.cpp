#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/game_test.h"
#include "game/hub/popups/progress_panels.h"
#include "services/local/staging.h"
#include "support/debug_build.h"
#include "support/frames.h"

using namespace Tarv;
using namespace Tarv::BQY;

class CasinoManagerTest : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
    }
};

// A check that comes while another's panel is up waits for it, so that each level pays its own reward.
TEST_F(CasinoManagerTest, LevelUpsComeOneAtATimeAndDropTheXpOverTheRequirement) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.wallet.Replace("PlayerLevel", 1);
    account.wallet.Replace("PlayerXP", 250); // Far over the 3 that level 2 needs.
    account.wallet.Replace("Moves", 0);
    const Ref<CasinoManager> manager = CasinoManager::Instance();
    manager->CheckPlayerLevelUp();
    Run("until shown LevelUpPanel within 3");
    EXPECT_EQ(account.GetPlayerLevel(), 2);
    EXPECT_EQ(account.GetPlayerXP(), 0);

    account.wallet.Replace("PlayerXP", 4); // Enough for level 3.
    manager->CheckPlayerLevelUp();
    Run("wait 0.5");
    EXPECT_EQ(account.GetPlayerLevel(), 2);

    Run("tap LevelUpPanel/Frame/Body/Collect");
    Run("until shown LevelUpPanel within 3");
    EXPECT_EQ(account.GetPlayerLevel(), 3);
    EXPECT_EQ(account.wallet.Get("Moves"), 10);
    // The road of the first level lies over the second panel; its collect is pressed as the button would.
    Scenes::FindComponent<LevelUpPanelAdaptor>()->awardRewards();
    Run("wait 0.5");
    EXPECT_EQ(account.wallet.Get("Moves"), 25);
    EXPECT_FALSE(manager->IsLevelUpRunning());
}

TEST_F(CasinoManagerTest, UnlockingByNameFallsBackToAPlaceAndReportsIt) {
    const Ref<CasinoManager> manager = CasinoManager::Instance();
    const auto casinos = CasinoDatabase::Instance();
    manager->UnlockCasinoByNameOrKey("Nowhere", 2);
    EXPECT_TRUE(casinos->GetCasinoByIndex(2)->IsUnlocked());
    EXPECT_TRUE(Holds("logged \"query=Nowhere | detectedIndex=-1 | fallbackIndex=2 | unlockedIndex=2 | name='Rada "
                      "Dudo' | unlocked=True\""));

    manager->UnlockCasinoByNameOrKey("zoz evoza", 0); // Blanks go from the names, never from the query.
    EXPECT_TRUE(Holds("logged \"detectedIndex=-1\""));
    manager->UnlockCasinoByNameOrKey("zozevoza", 0);
    EXPECT_TRUE(Holds("logged \"detectedIndex=3\""));

    manager->ContextMenu_UnlockAllCasinos();
    EXPECT_TRUE(Holds("logged \"UnlockAllCasinos | total=4\""));
    EXPECT_TRUE(casinos->GetCasinoByIndex(1)->IsUnlocked());
}

TEST_F(CasinoManagerTest, ASecondManagerRemovesItselfAndLeavesTheFirst) {
    const Ref<CasinoManager> first = CasinoManager::Instance();
    const Ref<SceneObject> extra = SceneObject::Create("Extra");
    extra->AddComponent<CasinoManager>();
    RunFrames(2);
    EXPECT_FALSE(extra);
    EXPECT_EQ(CasinoManager::Instance(), first);
}

TEST_F(CasinoManagerTest, PurchasesAreCountedForTheFunnelUntilTheProfileTutorialIsDone) {
    SKIP_UNLESS_DEBUG_BUILD();
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.ResetProperty("casino-purchase-counter");
    account.SetBool("ftue-player-profile-completed2", false);
    CasinoManager::Instance()->LogCasinoPurchaseEvent();
    EXPECT_EQ(account.GetInt("casino-purchase-counter"), 1);
    EXPECT_TRUE(Holds("logged \"casino_purchase_event1\""));

    account.SetBool("ftue-player-profile-completed2", true);
    CasinoManager::Instance()->LogCasinoPurchaseEvent();
    EXPECT_EQ(account.GetInt("casino-purchase-counter"), 2);
    EXPECT_FALSE(Holds("logged \"casino_purchase_event2\""));
}

// A new player's first purchase through the building screen: the funnel's first step, and the upgrade's report with
// what it cost and the level it reached.
TEST_F(CasinoManagerTest, ANewPlayersFirstPurchaseReportsItsCostLevelAndFunnelStep) {
    SKIP_UNLESS_DEBUG_BUILD();
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.ResetProperty("casino-purchase-counter");
    account.SetBool("ftue-player-profile-completed2", false);
    account.wallet.Replace("Coins", 10'000);
    Run("tap BuildButton");
    Run("until shown UpgradeButton0/Buy within 3");
    Run("tap UpgradeButton0/Buy");
    Run("wait 0.5");
    EXPECT_EQ(account.wallet.Get("Coins"), 8'000);
    EXPECT_TRUE(Holds("logged \"casino_purchase_event1\""));
    EXPECT_FALSE(Holds("logged \"casino_purchase_event2\""));
    std::vector<Json> reports;
    for (const Services::Staging::Activity& activity : Services::Staging::RecentActivity()) {
        if (activity.name == "buildingUpgrade")
            reports.push_back(activity.details);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back()["UpgardeCostCoin"].AsInt(), 2'000);
    EXPECT_EQ(reports.back()["Level"].AsInt(), 1);
    EXPECT_EQ(reports.back()["BuildingIndex"].AsInt(), 0);
}

// The tutorial casino's last level is the host's: no purchase gives it, and the free upgrade of the hand-over, after
// the Entrance's three levels, finishes the casino. That unlocks the next casino and the completed panel waits for
// NEXT CASINO over later visits of the building screen.
TEST_F(CasinoManagerTest, TheHandOversFreeLevelFinishesTheTutorialCasinoAndNoPurchaseDoes) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetBool("player-profile-part1-completed", true);
    account.wallet.Replace("Coins", 100'000'000);
    const Ref<CasinoManager> manager = CasinoManager::Instance();
    const auto casinos = CasinoDatabase::Instance();
    const auto first = casinos->GetCasinoByIndex(0);
    const auto second = casinos->GetCasinoByIndex(1);
    const int last = static_cast<int>(first->Buildings.size()) - 1;
    for (int building = 0; building <= last; ++building)
        first->SetBuildingLevel(building, building == 0 ? first->Buildings[0].MaxLevel() : 0);
    second->SetIsUnlocked(false);
    manager->CasinoCompletedPanel->SetActive(false);
    const auto upgradeTheLastBuilding = [&](bool bypass) {
        const Task<> upgrade = manager->TryUpgradeBuilding(first, last, nullptr, bypass);
        Run("wait 1");
        ASSERT_TRUE(upgrade.IsDone());
    };

    EXPECT_EQ(first->Buildings[last].MaxLevel(), 1);
    EXPECT_FALSE(CasinoManager::CanUpgrade(*first, last));
    upgradeTheLastBuilding(/*bypass=*/false);
    EXPECT_EQ(first->GetBuildingLevel(last), 0);
    EXPECT_EQ(account.wallet.Get("Coins"), 100'000'000);
    EXPECT_FALSE(first->IsCompleted());
    EXPECT_FALSE(second->IsUnlocked());
    EXPECT_FALSE(manager->CasinoCompletedPanel->IsActiveSelf());

    upgradeTheLastBuilding(/*bypass=*/true);
    EXPECT_EQ(first->GetBuildingLevel(last), 1);
    EXPECT_TRUE(first->IsCompleted());
    EXPECT_TRUE(second->IsUnlocked());
    EXPECT_TRUE(manager->CasinoCompletedPanel->IsActiveSelf());
    manager->sceneObject->SetActive(false);
    manager->sceneObject->SetActive(true);
    Run("wait 0.5");
    EXPECT_TRUE(manager->CasinoCompletedPanel->IsActiveSelf());
}
