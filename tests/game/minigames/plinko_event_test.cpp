/*
 * Drives the shipped Plinko event through the scripted driver and by raising its events directly,
 * without dropping a ball. The fixture opens the popup and caches the wrapper and the reward
 * slots. The round tests then pass slot rewards to OnGameOver and read the pending result the
 * wrapper builds. That result stays until its reward popup is claimed and blocks a new start
 * meanwhile, so a test that plays several rounds must claim between them. The shop tests open the
 * tokens shop over the same popup and check its badges, its closing and its token flights.
 */
#include "engine/render/canvas.h"
#include "engine/scene/transform.h"
#include "game/account/player_account_data.h"
#include "game/binding/store_item_adaptor.h"
#include "game/core/game_events.h"
#include "game/game_test.h"
#include "game/minigames/plinko/adaptor_plinko_tokens_shop.h"
#include "game/minigames/plinko/plinko_minigame_wrapper.h"
#include "game/store/store_databases.h"
#include "support/frames.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

constexpr const char* TogglesOn =
    R"(set remote FeatureToggles {"toggleList":[{"Name":"Minigame1 Toggle","IsEnabled":true},)"
    R"({"Name":"Minigame2 Toggle","IsEnabled":true}]})";

/// A veteran with the shipped minigame event, whose play rewards are 100 coins and 5 moves by turns, one a slot, and
/// its popup open.
class PlinkoEvent : public GameTest {
protected:
    // The toggles and the stage are set before the game starts, and the popup must be open before
    // the scene search, since that is how the wrapper and its board are reached.
    void SetUp() override {
        Run(TogglesOn);
        Run("stage veteran");
        Run("start");
        Run("until minigameEvent.active == true within 10");
        Run("set wallet PlinkoTokens 20");
        Run("tap EventMinigameButton/Content");
        Run("until plinko.shown == true within 3");
        Run("wait 1");
        wrapper = Scenes::FindComponent<PlinkoMinigameWrapper>();
        slots = wrapper->plinkoBootstrap->_gameBoard->RewardHolder()->Children();
    }

    // Gives the reward component a ball would have collected there; at() throws on an index past
    // the board's slots.
    Ref<IPlinkoReward> Slot(int index) const { return slots.at(index)->GetComponent<APlinkoRewardItem>(); }

    Ref<PlinkoMinigameWrapper> wrapper;
    // The reward holder's children in their own order, so an index here is a slot number in the
    // tests.
    std::vector<Ref<Transform>> slots;
};

// Each touched slot gives an award of its own, even when a slot repeats. With bet 3 and slots 0,
// 0, 1 that is 100 x 3 twice, so 600 coins, and 5 x 3 = 15 moves, in three awards. A bet of 0
// counts as 1 and still pays 5 moves.
TEST_F(PlinkoEvent, AwardsAreThePlayRewardsOfTheTouchedSlotsTimesTheBet) {
    struct Case {
        int bet;
        std::vector<int> touched; ///< Slots, the final one last.
        int64_t coins, moves;
        int awards;
    };
    // Slot 0 pays the coins, slot 1 the moves, slot 2 the coins again.
    for (const Case& round : std::vector<Case>{{3, {0, 0, 1}, 600, 15, 3}, {0, {1}, 0, 5, 1}, {2, {0, 2}, 400, 0, 2}}) {
        // The bet reaches the wrapper with the start event, so it has to be raised before the game
        // over that multiplies by it.
        GameEvents::Instance().onMinigameStarted.Invoke(
            MinigameEventData(MinigameType::Plinko, round.bet, "PlinkoTokens"));
        EXPECT_EQ(wrapper->CurrentBetAmount(), std::max(round.bet, 1));
        auto collected = std::make_shared<PlinkoRewards>();
        for (const int slot : round.touched)
            collected->push_back(Slot(slot));
        PlinkoEvents::OnGameOver.Invoke(collected);
        ASSERT_TRUE(wrapper->PendingResult());
        const MinigameResultData& result = *wrapper->PendingResult();
        // The event progress is the same 5 in each round, whatever the bet and the number of slots
        // touched.
        EXPECT_EQ(result.ProgressAmount, 5);
        EXPECT_EQ(result.Rewards.Count(), round.awards);
        int64_t coins = 0, moves = 0;
        // Whatever is not coins is added to the moves, so an award in an unexpected currency shows
        // up as a wrong sum.
        for (const auto& award : result.Rewards.Awards)
            (award->Currency == "Coins" ? coins : moves) += award->Amount;
        EXPECT_EQ(coins, round.coins);
        EXPECT_EQ(moves, round.moves);
        Run("wait 0.5");
        // Claiming clears the pending result; without it the next pass of the loop could not start
        // its round.
        Run("tap RewardPopup/Panel/Frame/Claim");
        EXPECT_FALSE(wrapper->PendingResult());
        Run("wait 1");
    }
}

/// The same at a screen size of its own.
class PlinkoEventOnScreen : public PlinkoEvent, public testing::WithParamInterface<Vector2Int> {
protected:
    // The base SetUp starts the game, so the launch size has to be in the options before it runs.
    void SetUp() override {
        options.launch.size = GetParam();
        PlinkoEvent::SetUp();
    }
};

TEST_P(PlinkoEventOnScreen, TheWonPopupSitsInsideTheMinigamesPopupAndCoversItsButtons) {
    auto collected = std::make_shared<PlinkoRewards>(PlinkoRewards{Slot(0), Slot(1)});
    PlinkoEvents::OnGameOver.Invoke(collected);
    Run("wait 0.5");
    // Both frames are compared in screen space, because the two objects have different parents.
    // Two opposite corners inside the popup mean the whole frame is inside.
    const Rect frame = ScreenRect(*Scenes::FindObject("RewardPopup/Panel/Frame")->transform->AsRect());
    const Rect popup = ScreenRect(*Scenes::FindObject("MinigameEventPopup")->transform->AsRect());
    EXPECT_TRUE(popup.Contains(frame.Min()) && popup.Contains(frame.Max()));
    // The centres may differ by a twentieth of the popup's size, for example 25 pixels on a popup
    // 500 wide.
    EXPECT_NEAR(frame.Center().x, popup.Center().x, popup.width * 0.05f);
    EXPECT_NEAR(frame.Center().y, popup.Center().y, popup.height * 0.05f);
    // The popup's own buttons lie under the reward popup and must not take taps, or the player
    // could leave or play again with the reward unclaimed.
    EXPECT_FALSE(Holds("tappable MinigameEventPopup/Close"));
    EXPECT_FALSE(Holds("tappable Controls/Play"));
    EXPECT_TRUE(Holds("tappable RewardPopup/Panel/Frame/Claim"));
}

INSTANTIATE_TEST_SUITE_P(Screens, PlinkoEventOnScreen, testing::Values(Vector2Int(540, 960), Vector2Int(1080, 2400)));

// With no matching play reward the award set is empty: the result is stored, but no popup opens to
// claim it, so the next start is refused.
TEST_F(PlinkoEvent, ARoundOfUnpaidSlotsShowsNothingAndKeepsItsResult) {
    Run("allow \"Award set is null or has no awards\"");
    Slot(2)->SetRewardId(9); // No play reward has that index.
    auto collected = std::make_shared<PlinkoRewards>(PlinkoRewards{Slot(2)});
    PlinkoEvents::OnGameOver.Invoke(collected);
    EXPECT_TRUE(Holds("logged \"Award set is null or has no awards\""));
    ASSERT_TRUE(wrapper->PendingResult());
    EXPECT_EQ(wrapper->PendingResult()->Rewards.Count(), 0);
    EXPECT_FALSE(Holds("shown RewardPopup"));
    Run("allow \"Cannot start a new game while there is pending result data.\"");
    GameEvents::Instance().onMinigameStarted.Invoke(MinigameEventData(MinigameType::Plinko, 1, "PlinkoTokens"));
    EXPECT_TRUE(Holds("logged \"Cannot start a new game while there is pending result data.\""));
}

TEST_F(PlinkoEvent, TheShopMarksOnlyTheLastOfferAndLeavesTheStoresEntryAlone) {
    Run("menu PlinkoTokensShop");
    Run("wait 1");
    const auto shop = Scenes::FindComponent<AdaptorPlinkoTokensShop>();
    ASSERT_TRUE(shop);
    // Reads the active flag of the badge text's parent, one value per item view in view order,
    // regardless of whether the objects above it are active.
    const auto badges = [&] {
        std::vector<bool> sale;
        for (const Ref<AdaptorStoreItem>& view : shop->storeItemAdaptors)
            sale.push_back(view->SaleBadgeText->transform->Parent()->sceneObject->IsActiveSelf());
        return sale;
    };
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, true}));

    // A fourth offer takes the badge, and it has no view.
    auto& elements = StoreScheduleDatabase::Instance()->Elements;
    const auto packs =
        std::ranges::find_if(elements, [](const auto& entry) { return entry->Key() == "PlinkoTokens-Packs"; });
    ASSERT_NE(packs, elements.end());
    // The view shows the badge while the database entry has no such flag, so the mark is not
    // written into the shared entry.
    EXPECT_FALSE(HasFlag((*packs)->VisualFlags, StoreVisualFlags::SaleBadge));
    StoreItemEntry fourth;
    fourth.ItemKey = "com.brisquay.coins.5000";
    (*packs)->ItemKeys.push_back(fourth);
    // The badge belongs to the last offer, now index 3, while the views end at index 2, so the
    // third view has to give its badge up.
    shop->RefreshOffers();
    Run("wait 0.1");
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, false}));
}

TEST_F(PlinkoEvent, TheShopClosesItselfWhenAPopupOpensOverItAsItShrinksAndWhileTheClockStandsStill) {
    // A pause holds the clock: the shop grows in and shrinks away all the same.
    Run("set time-scale 0");
    Run("menu PlinkoTokensShop");
    Run("wait 1");
    ASSERT_TRUE(Holds("tappable PlinkoTokensShop/Panel/Close"));
    Run("tap PlinkoTokensShop/Panel/Close");
    // Another popup opens over the shop while it shrinks away, as a payout's bonus reel does: the shop takes out its
    // own entry and leaves that popup open.
    Run("menu CardPackInfoBasic");
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(menus.current == "CardPackInfoBasic")"));
    // The shop is gone although the time scale is still 0, so its exit cannot depend on scaled
    // time.
    EXPECT_FALSE(Scenes::FindComponent<AdaptorPlinkoTokensShop>());
    // Popping once must lead back to the minigame popup; a shop entry left in the stack under the
    // card pack popup would surface here instead.
    Run("menu PopupMainPopState");
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(menus.current == "MinigameEventPopup")"));
    Run("set time-scale 1");
}

// The grant sets the amount and the finalised purchase is what the flights are checked after. The
// same award of 10 tokens is sent under two product keys: the coin product leaves the amount at 3
// and flies nothing, the token pack sets it to 10 and flies ten.
TEST_F(PlinkoEvent, AGrantedPackFliesItsTokensAndOtherPurchasesFlyNone) {
    Run("menu PlinkoTokensShop");
    Run("wait 1");
    const auto shop = Scenes::FindComponent<AdaptorPlinkoTokensShop>();
    AwardSet awards;
    awards.AddAward(Award::OfCurrency("PlinkoTokens", 10));
    GlobalEvents::Instance().onPurchaseGranted.Invoke(awards, "com.brisquay.coins.5000", "");
    EXPECT_EQ(shop->LastPurchasedTokenAmount(), 3);
    GlobalEvents::Instance().onPurchaseFinalized.Invoke({"com.brisquay.coins.5000", "com.brisquay.coins.5000"});
    Run("wait 0.5");
    EXPECT_TRUE(Holds("plinko.flying == 0"));
    GlobalEvents::Instance().onPurchaseGranted.Invoke(awards, "com.brisquay.plinko.tokens.10", "");
    EXPECT_EQ(shop->LastPurchasedTokenAmount(), 10);
    GlobalEvents::Instance().onPurchaseFinalized.Invoke(
        {"com.brisquay.plinko.tokens.10", "com.brisquay.plinko.tokens.10"});
    Run("until plinko.flying == 10 within 2");
}

} // namespace
