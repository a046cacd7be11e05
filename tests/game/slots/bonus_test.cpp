/*
 * Starts bonus rounds on a real board, by forcing a payout, by invoking the event that grants them
 * or by opening their popup, and follows them until they have paid. The usual course is to note
 * the wallet, start the round, wait for the win popup, dismiss it and compare the wallet again,
 * since the coins arrive only when the popup closes. Payouts scale with the bet, so several tests
 * set one above 1 to tell the base amount from the amount paid. Most tests end by checking that
 * the board accepts an ordinary swap again.
 */
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/board_test.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/slots/bonus/card_flip_game.h"
#include "game/slots/bonus/card_game_manager.h"
#include "game/slots/bonus/gold_win_popup.h"
#include "game/slots/displays/central_screen_controller.h"
#include "game/slots/payout_tables.h"
#include "game/slots/vavuz_score_keeper.h"

namespace {

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;
using BoardScene::ScoreKeeper;
using Velvorn::Game::Popups::GoldWinPopup;

/// The rounds that the bonus reel and the card payouts grant, played to their end.
class BonusTest : public BoardTest {
protected:
    static Tarv::PlayerAccountData& Account() { return Tarv::PlayerAccountData::Instance(); }
    static int64_t Balance(GameCurrencies currency) { return Account().wallet.Get(currency); }

    // Lets the game run until the condition holds, and returns false if the time runs out first.
    // Callers that need the condition must assert the result.
    bool WaitFor(std::function<bool()> condition, double seconds = 30) {
        return Driver().RunUntil(std::move(condition), seconds);
    }

    // The inner assignment stores the bet as the last used one and passes it on as the current
    // one, so that both agree before a round starts.
    void SetBet(int bet) { ScoreKeeper().SetBetMultiplier(ScoreKeeper().lastUsedBetMultiplier = bet); }

    // Searches the scenes on each call, so it is null before the popup opens and again after it
    // has gone. Callers ask anew instead of keeping the reference.
    static Ref<GoldWinPopup> WinPopup() { return Scenes::FindComponent<GoldWinPopup>(); }

    /// Taps the screen until the win popup has gone.
    void DismissWinPopup() {
        // The tap is sent only once the text that invites it is active. In this void helper a
        // failed ASSERT returns to the test, which then carries on.
        ASSERT_TRUE(WaitFor([] { return WinPopup() && WinPopup()->textContinuegameObject->IsActive(); }));
        Run("tap 270 600");
        ASSERT_TRUE(WaitFor([] { return !WinPopup(); }, 5));
    }

    // The letters form a set, not a sequence: "-|" counts the tiles of either kind together.
    static int CountOnBoard(std::string_view letters) {
        return static_cast<int>(std::ranges::count_if(
            Letters(), [&](char letter) { return letters.find(letter) != std::string_view::npos; }));
    }

    /// The largest number of tiles of those letters that were on the board at once, until the board is at rest.
    int MostOnBoard(std::string_view letters) {
        // The count is sampled while the game runs, because the round uses the tiles up and a look
        // at the resting board would miss them.
        int most = 0;
        WaitFor(
            [&] {
                // An idle board ends the wait only after at least one such tile was seen.
                // Otherwise the rest before the drop would end it at once, with a result of 0.
                most = std::max(most, CountOnBoard(letters));
                return most > 0 && Holds("idle");
            },
            60);
        return most;
    }

    /// A swap that makes a match costs the bet, and the board comes to rest again. Its rounds, the cascade's too, pay
    /// coins, so that no moves won hide what it cost.
    void ExpectBoardTakesSwaps() {
        // A special that the round left behind may take part in the swap and cost a move of its own.
        if (CountOnBoard("*-|@DW") > 0)
            Lay("");
        // A reference to the live table, whereas the next line takes a copy, which puts the table
        // back after the swap.
        auto& odds = ZevodGameConfig::Instance()->ZevodOdds.Current()->gameStateOddsEntries;
        const auto authored = odds;
        odds = {{PayoutGameState::Normal, {{PayoutNames::Coins, {1, 1, 1, 1, 1}}}}};
        const int64_t moves = Balance(GameCurrencies::Moves);
        // The forced outcome serves only one draw. The draws of the cascade come from the odds set
        // above, so both are needed to keep moves from being won.
        Account().SetForcedPayoutType("Coins");
        Run("swap-any");
        Run("settle");
        odds = authored;
        // At a bet of 3, a swap that makes a match takes 3 moves.
        EXPECT_EQ(Balance(GameCurrencies::Moves), moves - ScoreKeeper().betMultiplier);
    }
};

TEST_F(BonusTest, TheTripleFlipDealsThreeOfEachTierAndPaysTheFirstToShowThrice) {
    SetBet(2);
    Account().SetForcedPayoutType("CardMatchingMinigame");
    Run("swap-any");
    Ref<CardFlipGame> game;
    // The game object exists before its cards are dealt and before it takes input, so all three
    // conditions are awaited.
    ASSERT_TRUE(WaitFor([&] {
        game = Scenes::FindComponent<CardFlipGame>();
        return game && game->cardLayout->Children().size() == 9 && !game->IsInputLocked();
    }));
    Run("wait 2"); // Until the dealer has laid them all.

    std::vector<Ref<Card>> cards;
    PerTier<int> perTier{};
    for (const Ref<Transform>& child : game->cardLayout->Children()) {
        cards.push_back(child->GetComponent<Card>());
        // The tier serves as an index, and at() throws if it lies outside the known tiers.
        ++perTier.at(static_cast<size_t>(cards.back()->rewardData.rewardType));
    }
    EXPECT_EQ(perTier, (PerTier<int>{3, 3, 3}));

    std::optional<RewardType> won;
    // Declared after the variable that its callback writes to, and so destroyed before it.
    Object listener;
    game->onWon.Add(&listener, [&](RewardType tier) { won = tier; });
    int flips = 0;
    for (const Ref<Card>& card : cards) {
        if (game->IsCardGameFinished())
            break;
        card->OnCardClicked();
        ++flips;
        // Lets a flip take effect before the loop asks again whether the game is finished.
        Run("wait 0.8");
    }
    EXPECT_TRUE(game->IsCardGameFinished());
    EXPECT_GE(flips, 3);
    // Six flips can show at most two cards of each of the three tiers, so the seventh completes a
    // triple at the latest.
    EXPECT_LE(flips, 7);
    // The win may be announced some time after the game counts as finished, and the value is
    // dereferenced below.
    ASSERT_TRUE(WaitFor([&] { return won.has_value(); }, 5));
    const int prize = game->CurrentReward(*won);

    const int64_t coins = Balance(GameCurrencies::Coins);
    ASSERT_TRUE(WaitFor([] { return bool(WinPopup()); }, 5));
    EXPECT_EQ(WinPopup()->numCoins, prize);
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins) << "paid before the popup closed";
    DismissWinPopup();
    // The popup shows the prize without the bet, and the wallet receives it times the bet of 2: a
    // prize of 500 adds 1000. The int64_t factor keeps the product from being computed as int.
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + int64_t{2} * prize);

    Run("settle");
    EXPECT_EQ(Board().minigameQueueCount, 0);
    ExpectBoardTakesSwaps();
}

TEST_F(BonusTest, ACardPayoutEndsItsRoundOpensOneMinigameAndTheNextPayoutIsDrawn) {
    ZevodGameConfig& config = *ZevodGameConfig::Instance();
    // With the odds and the payouts both reduced to Coins, a card minigame can come only from the
    // forced outcome.
    config.ZevodOdds.Current()->gameStateOddsEntries = {
        {PayoutGameState::Normal, {{PayoutNames::Coins, {1, 1, 1, 1, 1}}}}};
    config.ZevodPayouts.Current()->payoutEntries = {{PayoutNames::Coins, {40}}};
    std::vector<PayoutNames> outcomes;
    Object listener;
    GameEvents::Instance().onSlotSpinResultEvent.Add(
        &listener, [&](const GameEvents::SlotSpinResultEvent& spin) { outcomes.push_back(spin.PayoutType); });
    const auto games = [] { return Count(Scenes::FindComponents<CardFlipGame>()); };

    Account().SetForcedPayoutType("CardMatchingMinigame");
    Run("swap-any");
    int most = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Keeps the highest count seen, so a second game that opened and closed again between
        // other checks would still show.
        most = std::max(most, games());
        return most > 0;
    }));
    // The condition never holds, so this simply samples for three more seconds, in which a second
    // minigame from the same payout would show itself. The result is ignored on purpose.
    WaitFor(
        [&] {
            most = std::max(most, games());
            return false;
        },
        3);
    EXPECT_EQ(most, 1) << "one minigame for one payout";
    ASSERT_FALSE(outcomes.empty());
    EXPECT_EQ(outcomes.front(), PayoutNames::CardMatchingMinigame);
    EXPECT_EQ(std::ranges::count(outcomes, PayoutNames::CardMatchingMinigame), 1);
    // The card game is still open here, yet the slot round that led to it must already be over,
    // with no reel left in the registry.
    EXPECT_FALSE(ScoreKeeper().areSlotMachinesInProgress) << "the round has not ended";
    EXPECT_EQ(SlotReelRegistry::Instance().ActiveCount(), 0) << "the machines still hold their cells";

    const Ref<CardFlipGame> game = Scenes::FindComponent<CardFlipGame>();
    ASSERT_TRUE(game);
    for (const Ref<Transform>& child : game->cardLayout->Children()) {
        if (game->IsCardGameFinished())
            break;
        child->GetComponent<Card>()->OnCardClicked();
        Run("wait 0.8");
    }
    DismissWinPopup();
    Run("settle");
    EXPECT_EQ(games(), 0);
    EXPECT_EQ(Board().minigameQueueCount, 0);

    // Emptied so that front() is the first draw of the next round. The forced outcome has been
    // used up, and that draw must come from the odds.
    outcomes.clear();
    Run("swap-any");
    ASSERT_TRUE(WaitFor([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes.front(), PayoutNames::Coins) << "the forced outcome served twice";
    Run("settle");
    EXPECT_EQ(games(), 0);
}

TEST_F(BonusTest, WithoutItsConfigurationTheTripleFlipEndsAndFreesTheQueue) {
    auto& section = ZevodGameConfig::Instance()->TripleFlip;
    const std::string authored = section.LocalConfigJSON();
    // Pasting only replaces the text, and Initialize makes it take effect. The assertion below
    // confirms that no configuration is left.
    section.PasteJSONToLocal("null");
    section.Initialize();
    ASSERT_FALSE(section.Current());
    // Puts the configuration back when the test ends, also when an ASSERT further down returns
    // early. The section is a shared object that outlives the test.
    struct Restore {
        decltype(section)& restored;
        std::string json;
        ~Restore() {
            restored.PasteJSONToLocal(json);
            restored.Initialize();
        }
    } restore{section, authored};

    // The round is expected to log this message, as it starts without its configuration.
    Run("allow \"TripleFlipConfig not found\"");
    Account().SetForcedPayoutType("CardMatchingMinigame");
    Run("swap-any");
    // First the round has to take its place in the queue. Waiting for 0 alone would succeed at
    // once, before anything had started.
    ASSERT_TRUE(WaitFor([&] { return Board().minigameQueueCount > 0; }, 20));
    ASSERT_TRUE(WaitFor([&] { return Board().minigameQueueCount == 0; }, 20)) << "the queue slot stays taken";
    Run("settle");
    const Ref<CardFlipGame> game = Scenes::FindComponent<CardFlipGame>();
    // Either no game was created or it dealt no cards, and both are accepted.
    EXPECT_TRUE(!game || game->cardLayout->Children().empty()) << "no game without its configuration";
    EXPECT_FALSE(ScoreKeeper().bonusGameInProgress());
    ExpectBoardTakesSwaps();
}

TEST_F(BonusTest, TheCardGameOnItsOwnOverlayPaysAForcedTierOnTheThirdFlip) {
    SetBet(3);
    // The manager is reachable through its Instance only once the template has been instantiated.
    Instantiate(Assets::Load<Template>("CardBonusGame"), nullptr);
    const Ref<CardGameManager> manager = CardGameManager::Instance;
    ASSERT_TRUE(manager);
    std::optional<RewardType> queued;
    Object listener;
    CardGameManager::ForceRewardForNextRoundQueued.Add(&listener, [&](RewardType tier) { queued = tier; });
    // Has to come before the game is triggered, since it applies to the next one. The event is
    // raised during this call, so its result can be checked right away.
    manager->ForceRewardForNextGame(RewardType::Mega);
    EXPECT_EQ(queued, RewardType::Mega);

    manager->TriggerBonusGame();
    const Ref<CardFlipGame> game = manager->game;
    ASSERT_TRUE(WaitFor([&] { return game->cardLayout->Children().size() == 9u; }));
    Run("wait 2");
    int flips = 0;
    for (const Ref<Transform>& card : game->cardLayout->Children()) {
        EXPECT_EQ(card->GetComponent<Card>()->rewardData.rewardType, RewardType::Mega);
        // Goes on instead of leaving the loop, so that the tier of the cards left unflipped is
        // checked too.
        if (game->IsCardGameFinished())
            continue;
        card->GetComponent<Card>()->OnCardClicked();
        ++flips;
        Run("wait 0.8");
    }
    // All nine cards carry the forced tier, so the third flip must complete the triple.
    EXPECT_EQ(flips, 3);

    const int prize = game->CurrentReward(RewardType::Mega);
    const int64_t coins = Balance(GameCurrencies::Coins);
    ASSERT_TRUE(WaitFor([] { return bool(WinPopup()); }, 5));
    EXPECT_EQ(WinPopup()->numCoins, prize);
    DismissWinPopup();
    // The popup shows the prize alone, and the bet of 3 multiplies it on the way to the wallet.
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + int64_t{3} * prize);
    Run("settle");
    EXPECT_FALSE(manager->uiCanvasOverlayBonusGame->IsActive());
    EXPECT_EQ(Board().minigameQueueCount, 0);
    ExpectBoardTakesSwaps();
}

TEST_F(BonusTest, ASureWinCountsThroughItsTitlesAndPaysOnlyAfterTheTap) {
    SetBet(3);
    const int64_t coins = Balance(GameCurrencies::Coins);
    Board().gameScene->OpenSureWinGoldPopup(30'000);
    ASSERT_TRUE(WaitFor([] { return bool(WinPopup()); }, 5));

    // Each title, with the amount it showed last.
    std::vector<std::pair<std::string, std::string>> shown;
    bool sawBet = false;
    std::string amountBeforeBet;
    // No tap is sent while this samples, so the popup stays open and can be read until its
    // continue text appears.
    WaitFor([&] {
        const Ref<GoldWinPopup> popup = WinPopup();
        const std::string title(popup->WinstextArray.at(0)->Text());
        const std::string amount(popup->CoinstextArray.at(0)->Text());
        if (shown.empty() || shown.back().first != title)
            shown.emplace_back(title, amount);
        // Overwritten on every look, so each title ends up with the last amount seen under it,
        // such as 10,000 for the first.
        shown.back().second = amount;
        const Ref<Label> bet = popup->additionalTextComponentsBetMultiplier.at(0);
        // Catches the first moment at which the bet is shown. The amount must still be the base of
        // 30,000 then, and only afterwards climb to 30,000 * 3 = 90,000.
        if (!sawBet && popup->betMultiplierTextParent->IsActive() && bet->Text() == "Win x3") {
            sawBet = true;
            amountBeforeBet = amount;
        }
        return popup->textContinuegameObject->IsActive();
    });
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Big Win!", "10,000"}, {"Super Win!", "20,000"}, {"Ultra Win!", "90,000"}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(sawBet);
    EXPECT_EQ(amountBeforeBet, "30,000") << "the titled steps count the base before the bet multiplies it";

    // However long the finished popup stays open, nothing may be paid before the tap.
    Run("wait 3");
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins);
    DismissWinPopup();
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 90'000);
}

TEST_F(BonusTest, TheBombAndWildBoardsDropTheirTilesAndPayThroughReels) {
    struct Case {
        const char* name;
        std::function<void()> start;
        std::string_view letters;
        int dropped;
    };
    // The first two cases start the same round and differ only in the tiles they count, since that
    // round drops four bombs and four rockets.
    const std::vector<Case> cases{
        {"bombs",
         [] { PopupSystemsManager::Instance()->QueueBombardaPopup(GameEvents::PlayMinigameSpecialEvent::BombsCombo); },
         "*", 4},
        {"rockets",
         [] { PopupSystemsManager::Instance()->QueueBombardaPopup(GameEvents::PlayMinigameSpecialEvent::BombsCombo); },
         "-|", 4},
        {"wilds",
         [] {
             // The bonus reel hands its place in the minigame queue to the board that it grants.
             BoardScene::Manager().IncreaseMinigameQueueCount();
             GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::Wilds);
         },
         "W", 8},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        int spins = 0;
        // Created anew for each case, together with the counter that its callback increments.
        Object listener;
        GameEvents::Instance().onSlotSpinResultEvent.Add(&listener, [&] { ++spins; });
        const int64_t moves = Balance(GameCurrencies::Moves);
        row.start();
        // This also plays the round until the board is idle, so it has to come before the checks
        // on spins and moves.
        EXPECT_EQ(MostOnBoard(row.letters), row.dropped);
        Run("settle");
        EXPECT_GT(spins, 0);
        // Not an exact comparison, because the round's payouts may win moves.
        EXPECT_GE(Balance(GameCurrencies::Moves), moves) << "the board's own matches cost nothing";
        EXPECT_EQ(Board().minigameQueueCount, 0);
        ExpectBoardTakesSwaps();
    }
}

TEST_F(BonusTest, FreeSpinsPlayFiveRoundsAtNoCostAndTheirPopupPaysThemTimesTheBet) {
    // The special in the first cell is a marker: it must still be there when the free rounds are
    // over.
    Lay("*");
    SetBet(3);
    std::vector<std::string> banners;
    std::optional<int64_t> won;
    Object listener;
    GameEvents::Instance().onFreeSpinEnded.Add(&listener, [&](int64_t coins) { won = coins; });
    const int64_t coins = Balance(GameCurrencies::Coins);
    const int64_t moves = Balance(GameCurrencies::Moves);
    int spins = 0;
    GameEvents::Instance().onSlotSpinResultEvent.Add(&listener, [&] { ++spins; });

    // The bonus reel hands its place in the minigame queue to the mode that it grants.
    BoardScene::Manager().IncreaseMinigameQueueCount();
    GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::FreeSpins);
    // The condition also checks, on every look, that the rounds are played at a bet of 1 and that
    // no coins arrive before the end. It returns before those checks once the mode has ended,
    // because the bet may be given back from then on.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (const Ref<SceneObject> banner = Scenes::FindObject("FreeSpinsHelperPopup")) {
                const std::string text(banner->GetComponentInChildren<Label>()->Text());
                // A banner stays up for many looks, so its text is recorded only when it changes.
                if (banners.empty() || banners.back() != text)
                    banners.push_back(text);
            }
            if (won)
                return true;
            EXPECT_EQ(ScoreKeeper().betMultiplier, 1);
            EXPECT_EQ(Balance(GameCurrencies::Coins), coins);
            return false;
        },
        120));
    // The banners count the rounds still to come, so the five rounds show four of them, starting
    // at 4.
    EXPECT_EQ(banners,
              (std::vector<std::string>{"4 rounds left!", "3 rounds left!", "2 rounds left!", "1 round left!"}));
    // A cascade can add spins to a round, so five is only the lower limit.
    EXPECT_GE(spins, 5);
    EXPECT_GT(*won, 0);
    EXPECT_EQ(Balance(GameCurrencies::Moves), moves);
    EXPECT_EQ(Letter({0, 0}), '*');

    DismissWinPopup();
    // The rounds collect at a bet of 1 and the popup applies the player's bet: 200 coins won pay
    // 600.
    EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 3 * *won);
    EXPECT_EQ(ScoreKeeper().betMultiplier, 3);
    Run("settle");
    ExpectBoardTakesSwaps();
}

TEST_F(BonusTest, FreeSpinsGrantedTwiceRunOneAfterTheOtherAndGiveTheBetBack) {
    SetBet(3);
    std::vector<int64_t> won;
    Object listener;
    GameEvents::Instance().onFreeSpinEnded.Add(&listener, [&](int64_t coins) { won.push_back(coins); });
    // Both grants are made before the first mode has been played, each with its own place in the
    // queue.
    for (int grant = 0; grant < 2; ++grant) {
        BoardScene::Manager().IncreaseMinigameQueueCount();
        GameEvents::Instance().onSpecialMinigameEvent.Invoke(GameEvents::PlayMinigameSpecialEvent::FreeSpins);
    }
    for (size_t mode = 1; mode <= 2; ++mode) {
        // Read anew for each mode, so the second comparison already includes what the first one
        // paid.
        const int64_t coins = Balance(GameCurrencies::Coins);
        ASSERT_TRUE(WaitFor([&] { return won.size() == mode; }, 120)) << mode;
        DismissWinPopup();
        // If the second mode took the free rounds' bet of 1 for the player's own, it would pay the
        // plain amount, and this check would fail.
        EXPECT_EQ(Balance(GameCurrencies::Coins), coins + 3 * won.back()) << mode;
    }
    Run("settle");
    EXPECT_EQ(ScoreKeeper().betMultiplier, 3);
    ExpectBoardTakesSwaps();
}

TEST_F(BonusTest, TheCentralScreenStillStagesAMinigameAfterItWasDisabledAndEnabled) {
    const Ref<CentralScreenController> screen = Scenes::FindComponent<CentralScreenController>();
    ASSERT_TRUE(screen);
    // If the controller lost its subscriptions here and did not take them up again, the arrival
    // below would reach nobody and the display would not appear.
    screen->SetEnabled(false);
    screen->SetEnabled(true);
    BoardScene::Manager().onTripleFlipArrival.Invoke();
    Run("wait 1");
    EXPECT_TRUE(screen->IncomingMinigameDisplay->sceneObject->IsActive());
    // One second is enough for the display to have grown to its full size, and later to have
    // shrunk to nothing. The tolerance allows for the last step of the animation.
    EXPECT_NEAR(screen->IncomingMinigameDisplay->LocalScale().x, 1.5f, 0.01f);

    BoardScene::Manager().onTripleFlipDeparture.Invoke();
    Run("wait 1");
    EXPECT_NEAR(screen->IncomingMinigameDisplay->LocalScale().x, 0, 0.01f);
}

} // namespace
