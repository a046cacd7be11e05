/*
 * Tests the shield rush popup, where a player claims reached tiers and previews the coming ones,
 * and the formatter for remaining time. The fixture starts a veteran game with the event valid and
 * holds the schedule and its progress record. The claim tests open the panel, hold back the
 * automatic payment, add points and call the claim directly, then compare the wallet and the
 * consumed points with their values before. That hold is a flag on a shared manager, not part of
 * the fixture, so each of these tests clears it at its end.
 */
#include "engine/render/image.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/ui/scroll_view.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_schedule.h"
#include "game/events/panels/reward_preview.h"
#include "game/events/panels/shield_rush_panel.h"
#include "game/game_test.h"
#include "game/hub/popups/popup_systems_manager.h"

#include <gtest/gtest.h>

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

/// The shipped shield rush (tiers of 5, 15, 40 and 80 shields) with its popup open.
class ShieldRushPanel : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        Run("set property UNLOCK_shield-rush true");
        Run(R"(until events.ShieldRush.status == "Valid" within 40)");
        Run("settle");
        schedule = ZevodGameConfig::Instance()->ShieldRushEvent.Current().Shared();
        progress = EventScheduleExtensions::GetProgressionData(schedule.get());
    }

    // Opens the popup through the menu and gives it a second to appear. The result is null when no
    // panel is found, so callers assert it before use.
    Ref<AdaptorShieldRushPanel> Open() {
        Run("menu ShieldRushPopup");
        Run("wait 1");
        const auto panels = Scenes::FindComponents<AdaptorShieldRushPanel>();
        return panels.empty() ? nullptr : panels.front();
    }

    static int64_t Coins() { return PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins); }

    std::shared_ptr<ShieldRushEventSchedule> schedule;
    std::shared_ptr<IProgressionEvent> progress;
};

std::string TextOf(const Ref<SceneObject>& object) {
    return object->GetComponent<Label>()->PlainText();
}

} // namespace

TEST_F(ShieldRushPanel, ClaimPaysThePendingTiersOnceAndConsumesTheirPointsWithThePayment) {
    // Held back from the automatic payment while the popup is up, so that the panel's claim pays them.
    const Ref<AdaptorShieldRushPanel> panel = Open();
    ASSERT_TRUE(panel);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = true;
    progress->AddProgress(*schedule, 24);
    panel->UpdateProgressDisplay();
    EXPECT_EQ(TextOf(panel->sceneObject->Find("Body/Bar/Text")), "24/5") << "unclaimed points pass the threshold";
    EXPECT_TRUE(panel->collectButton->IsActive());
    EXPECT_FALSE(panel->closeButton->IsActive());

    int claimEvents = 0;
    std::string claimedTier;
    Object listener;
    // The UI event stream is shared by the whole game, so the listener counts just the claims of
    // this event. Two tiers paid together must still give a single claim event.
    GlobalEvents::Instance().onUIEvent.Add(&listener, [&](const GlobalEvents::UIEvent& event) {
        if (event.Menu == "EventClaimProgress" && event.Source == "ShieldRushEventDefinition") {
            ++claimEvents;
            claimedTier = event.Data;
        }
    });
    const int64_t coins = Coins();
    const int64_t moves = PlayerAccountData::Instance().wallet.Get(GameCurrencies::Moves);
    // Points that arrive before the claim are paid by it: it reads the counts afresh.
    progress->AddProgress(*schedule, 1);
    panel->ClaimRewards();
    // Read with no frame run since the claim, so the points must be consumed inside the call
    // itself. That is also why the second press finds nothing left: all 25 points are already
    // marked as consumed.
    EXPECT_EQ(progress->GetConsumedProgress(), 25) << "consumed as the claim pays";
    panel->ClaimRewards(); // A second press while the first runs pays nothing.
    Run("until shown PopupAwardResults within 5");
    // 25 points cover tier 1 (5) and tier 2 (15) with 5 left towards tier 3. The two tiers pay
    // 20,000 and 40,000 coins, and the 10 moves come with the second.
    EXPECT_EQ(Coins(), coins + 60000) << "tiers 1 and 2";
    EXPECT_EQ(PlayerAccountData::Instance().wallet.Get(GameCurrencies::Moves), moves + 10);
    EXPECT_EQ(claimEvents, 1);
    EXPECT_EQ(claimedTier, "1");
    EXPECT_FALSE(panel->collectButton->IsActive());
    EXPECT_TRUE(panel->closeButton->IsActive());
    panel->ClaimRewards();
    Run("wait 1");
    EXPECT_EQ(Coins(), coins + 60000);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = false;
}

TEST_F(ShieldRushPanel, AClaimThatCannotPayLeavesThePointsAndTiers) {
    const Ref<AdaptorShieldRushPanel> panel = Open();
    ASSERT_TRUE(panel);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = true;
    // The second tier also pays a pass that the store does not offer.
    AwardSet& second = schedule->GetCurrentDefinition()->ProgressTieredAwards()->Awards.at(1)->Award;
    // The reference points into the live definition, so the extra award changes what the panel is
    // about to pay. It is appended last, which lets the test take it off again with a single
    // pop_back.
    second.AddAward(std::make_shared<Award>(AwardTypes::Subscription, "No_Such_Pass", 1));
    Run(R"(allow "cannot be paid")");
    progress->AddProgress(*schedule, 25);
    panel->UpdateProgressDisplay();
    const int64_t coins = Coins();
    panel->ClaimRewards();
    Run("wait 1");
    // A claim pays its tiers together or not at all: one award that cannot be paid in tier 2 also
    // holds back the coins of tier 1, and the consumed count stays at 0.
    EXPECT_EQ(Coins(), coins) << "the first tier's coins are not paid without the rest";
    EXPECT_EQ(progress->GetConsumedProgress(), 0);
    EXPECT_TRUE(panel->collectButton->IsActive()) << "the tiers wait to be claimed again";
    Run("expect not shown PopupAwardResults");

    // With the unknown pass gone the same claim can be paid, and it pays the full 60,000 that the
    // failed attempt left untouched.
    second.Awards.pop_back();
    panel->ClaimRewards();
    Run("until shown PopupAwardResults within 5");
    EXPECT_EQ(Coins(), coins + 60000);
    EXPECT_EQ(progress->GetConsumedProgress(), 25);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = false;
}

TEST_F(ShieldRushPanel, EachTierPaysOnceForTheAccountUnderItsOwnKey) {
    const Ref<AdaptorShieldRushPanel> panel = Open();
    ASSERT_TRUE(panel);
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = true;
    const TieredAwards& tiers = *schedule->GetCurrentDefinition()->ProgressTieredAwards();
    // A key joins the event, the run and the tier, so the same tier in a later run has a key of
    // its own. Tiers count from 0 here: keyOf(0) is the tier of 5 points.
    const auto keyOf = [&](int tier) {
        return EventScheduleExtensions::TierOnceKey("ShieldRushEventDefinition", schedule->GetRunKey(), tier);
    };
    // The first tier came paid with another place's record of the same run.
    const Wallet first = tiers.Awards.at(0)->Award.CollapseToWallet();
    ASSERT_TRUE(PlayerAccountData::Instance().NotePaidOnce(keyOf(0), first));
    progress->AddProgress(*schedule, 25);
    panel->UpdateProgressDisplay();
    const int64_t coins = Coins();
    panel->ClaimRewards();
    Run("until shown PopupAwardResults within 5");
    // The tier already noted is skipped but its points are still consumed: 60,000 less the first
    // tier's 20,000 leaves 40,000, while the consumed count reaches 25.
    EXPECT_EQ(Coins(), coins + 60000 - first.Get(GameCurrencies::Coins)) << "the second tier only";
    EXPECT_EQ(progress->GetConsumedProgress(), 25);
    EXPECT_EQ(PlayerAccountData::Instance().PaidOnce(keyOf(1)), tiers.Awards.at(1)->Award.CollapseToWallet());
    // The third tier ends at 60 points in total, so 25 points must leave no payment record for it.
    EXPECT_FALSE(PlayerAccountData::Instance().WasPaidOnce(keyOf(2)));
    PopupSystemsManager::Instance()->IsProgressAnimationBlockingPopups = false;
}

TEST_F(ShieldRushPanel, ThePreviewShowsEachTierCumulativelyAndScrollsToTheFirstUnfinished) {
    progress->AddProgress(*schedule, 25);
    Run("settle");
    ASSERT_TRUE(Open());
    Run("wait 0.5");
    const auto rows = Scenes::FindComponents<ShieldRush::AdaptorRewardItemShieldRush>();
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> thresholds = {"5", "20", "60", "140"};
    // Thresholds are running totals: 5, 5 + 15, 20 + 40, 60 + 80. A row's fill is the whole
    // progress over its total, held at 1, so the third row shows 25 / 60, not the 5 of 40 points
    // gained within its tier.
    const std::vector<float> fills = {1, 1, 25.0f / 60.0f, 0};
    for (size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index]->Threshold->PlainText(), thresholds[index]);
        EXPECT_NEAR(rows[index]->ProgressBar->fillAmount, fills[index], 0.001f) << index;
        EXPECT_EQ(rows[index]->Collected->IsActive(), index < 2) << index;
    }
    // The third row's centre is brought to the middle of the list, as far as the list can scroll.
    const Ref<ScrollView> list = Scenes::FindObject("Preview")->GetComponent<ScrollView>();
    EXPECT_LT(list->VerticalNormalizedPosition(), 1.0f);
}

TEST(TimeSpanFormatter, WritesTheLargestTwoUnits) {
    // Fractions of a second are cut, not rounded, and a negative span reads as zero. 90061 seconds
    // are 1 day, 1 hour, 1 minute and 1 second, of which the last two are dropped, while a zero in
    // second place is kept, as in "1h 0m".
    const std::vector<std::pair<double, std::string>> cases = {{0, "0m 0s"},    {59.9, "0m 59s"}, {61, "1m 1s"},
                                                               {3600, "1h 0m"}, {90061, "1d 1h"}, {-5, "0m 0s"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeSpanFormatter::FormatTimeSpan(TimeSpan::FromSeconds(seconds)), text) << seconds;
}
