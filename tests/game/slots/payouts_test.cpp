/*
 * Asks the payout controller and the tables behind it directly what a match is worth, without
 * playing a board. RigOdds reduces the live configuration to a single outcome, which turns a
 * random draw into a certain one with an amount that can be worked out by hand. Further tests
 * cover the script for a player's first matches, the outcomes ruled out by the situation, broken
 * tables and the tables the game ships with.
 */
#include "game/account/account_fixture.h"
#include "game/config/zevod_game_config.h"
#include "game/core/game_events.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/slots/coin_bonus_calculator.h"
#include "game/slots/payout_strategies.h"

namespace {

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;
using enum PayoutNames;

class PayoutsTest : public AccountFixture {
protected:
    PayoutsTest() {
        LogIn();
        // Far beyond the scripted first matches, which end before the sixteenth, so tests draw
        // from the odds unless they set a lower count.
        Account().SetPlayerInputMatchesCount(100);
    }

    static ZevodGameConfig& Config() { return *ZevodGameConfig::Instance(); }

    /// Leaves one outcome in the odds, worth `value`.
    static void RigOdds(PayoutNames outcome, int value) {
        Config().ZevodOdds.Current()->gameStateOddsEntries = {{PayoutGameState::Normal, {{outcome, {1, 1, 1, 1, 1}}}}};
        Config().ZevodPayouts.Current()->payoutEntries = {{outcome, {value}}};
        // Comes last, so that the next draw falls into a new tick, after both tables have changed.
        GameBoardTickManager::Instance().IncrementTick();
    }

    PayoutResult Pay(int tiles, int bet, ZevodSource source = {}) {
        return controller.CalculatePayout(
            {.TileState = {.TileCount = tiles}, .BetMultiplier = bet, .ZevodSource = std::move(source)});
    }

    PayoutStrategyController controller;
};

TEST_F(PayoutsTest, DrawnOutcomesPayByBetAndSize) {
    struct Case {
        PayoutNames outcome;
        int value, coins;
        PayoutEvents followUp;
    };
    // Coins pays 40 * 5 tiles * bet 3 = 600, and BonusReel 1 * 5 * 3 = 15. NearMissBonusReel and
    // None leave the tiles out: 40 * 3 = 120 and 10 * 3 = 30. Pigs would come to 7.5 billion,
    // which no int can hold, and stops at INT_MAX.
    for (const Case& row : std::vector<Case>{{Coins, 40, 600, PayoutEvents::None},
                                             {NearMissBonusReel, 40, 120, PayoutEvents::None},
                                             {None, 10, 30, PayoutEvents::None},
                                             {BonusReel, 1, 15, PayoutEvents::ShouldQueueBonusReelMinigame},
                                             {Pigs, 500'000'000, INT_MAX, PayoutEvents::None}}) {
        SCOPED_TRACE(EnumName(row.outcome));
        RigOdds(row.outcome, row.value);
        const PayoutResult result = Pay(5, 3);
        EXPECT_EQ(result.PayoutType, row.outcome);
        EXPECT_EQ(result.Coins, row.coins);
        EXPECT_EQ(result.PayoutEvent, row.followUp);
        EXPECT_EQ(result.UseRandomSymbols, row.outcome == None);
    }
}

TEST_F(PayoutsTest, AForcedOutcomeServesOnceAndAnUnknownOneIsDropped) {
    RigOdds(Coins, 40);
    Account().SetForcedPayoutType("CardMatchingMinigame");
    EXPECT_EQ(Pay(3, 1).PayoutEvent, PayoutEvents::ShouldQueueCardMinigame);
    // The forced outcome is used up, so this draw comes from the odds: 40 * 3 tiles * bet 1 = 120.
    EXPECT_EQ(Pay(3, 1).Coins, 120);

    // No outcome has this name, so the draw falls back to the odds. The stored name is cleared as
    // well and cannot come up again.
    Account().SetForcedPayoutType("Jackpot");
    EXPECT_EQ(Pay(3, 1).Coins, 120);
    EXPECT_EQ(Account().GetForcedPayoutType(), "");
}

TEST_F(PayoutsTest, ANewPlayerMovesFromTheScriptToTheOdds) {
    RigOdds(Coins, 40);
    // A reference to the live table, so the rows added here are the ones the script pays from.
    auto& rows = Config().PlayerInputMatchesDeterministicPayouts.Current()->payoutMappings;
    rows.clear();
    // Every match gets an amount of its own, 333 for the third, so the coins show which row was
    // used.
    for (int match = 1; match <= 10; ++match)
        rows.push_back({match, match * 111, Pigs});
    Account().SetPlayerInputMatchesCount(0);
    controller.Initialize();
    controller.Register();

    const ZevodSource tappedBomb = ZevodSource()
                                       .WithContext("Boost Type", std::string("VavuzBombOnTap"))
                                       .WithContext("Auto Boost Active", std::string("Off"))
                                       .WithContext("FTUE Deterministic Payouts Completed", std::string("No"));
    for (int match = 1; match <= 10; ++match) {
        Account().SetPlayerInputMatchesCount(match);
        // The bet of 5 does not multiply a scripted amount: match 4 pays 444.
        EXPECT_EQ(Pay(3, 5).Coins, match * 111);
        // A cascade and a tapped bomb do not use up the row of the match. Both pay 1000, although
        // one has three tiles and the other nine.
        EXPECT_EQ(Pay(3, 5, ZevodSourceType::Cascade).Coins, 1000);
        EXPECT_EQ(Pay(9, 5, tappedBomb).Coins, 1000);
        GameEvents::Instance().onSlotSpinResultEvent.Invoke({});
    }

    // Past the table the script still holds the odds back until the sixteenth match.
    for (int match = 11; match <= 15; ++match) {
        Account().SetPlayerInputMatchesCount(match);
        GameEvents::Instance().onSlotSpinResultEvent.Invoke({});
        EXPECT_EQ(Pay(4, 1).Coins, 0) << match;
    }
    Account().SetPlayerInputMatchesCount(16);
    // From here on the odds decide: 40 * 3 tiles * bet 1 = 120.
    EXPECT_EQ(Pay(3, 1).Coins, 120);
}

TEST_F(PayoutsTest, TheSituationRulesOutcomesOut) {
    // The entry carries no weights, so only its name and the list for the state decide.
    const auto isDisabled = [](PayoutGameState state, PayoutNames outcome) {
        return !OddsEntry{outcome}.IsEnabled(ReelHelperOddsCalculator::GetDisabledPayoutsForState(state, 0));
    };
    EXPECT_FALSE(isDisabled(PayoutGameState::Normal, BonusReel));
    EXPECT_TRUE(isDisabled(PayoutGameState::Normal, EventSlotsCollect));
    EXPECT_TRUE(isDisabled(PayoutGameState::FreeSpin, BonusReel));
    EXPECT_TRUE(isDisabled(PayoutGameState::DoubleColorEliminatorBoostActive, BonusReel));
    EXPECT_TRUE(isDisabled(PayoutGameState::Tutorial, Pigs));
    EXPECT_FALSE(isDisabled(PayoutGameState::Tutorial, Coins));
}

TEST_F(PayoutsTest, ASymbolIsNeverPickedFourTimesRunning) {
    RigOdds(None, 1);
    // With just two symbols to pick from, 200 free picks would almost surely contain a run of
    // four. Its absence therefore shows the rule, and the run of three shows that the rule is no
    // stricter.
    Config().ZevodOdds.Current()->visibleSymbols = {Pigs, Shields};
    std::vector<PayoutNames> symbols(200);
    std::ranges::generate(symbols, [] { return ReelHelper::PickSlotReelSymbol(nullptr, {3}, 0); });
    for (const PayoutNames symbol : {Pigs, Shields}) {
        EXPECT_FALSE(std::ranges::search_n(symbols, 3, symbol).empty());
        EXPECT_TRUE(std::ranges::search_n(symbols, 4, symbol).empty());
    }
}

TEST_F(PayoutsTest, MalformedTablesFallBack) {
    // The Pigs row has no weight at index 1 and the one for Coins is 0, yet the draw still yields
    // Coins, at 100. An empty table yields None.
    EXPECT_EQ(OddsTableSlotReels::DeterminePayout({{Pigs, {5}}, {Coins, {0, 0}}}, 1), PayoutDraw(Coins, 100));
    EXPECT_EQ(OddsTableSlotReels::DeterminePayout({}, 0), PayoutDraw(None, 0));

    const PayoutTableSlotReels values{.payoutEntries = {{Pigs, {}}, {Coins, {1, 2}}}};
    // A row without values gives the index back as the amount.
    EXPECT_EQ(values.GetPayoutCoins(3, Pigs), 3);
    EXPECT_EQ(values.GetPayoutCoins(0, Coins), 1);
    // An index past the end takes the last value.
    EXPECT_EQ(values.GetPayoutCoins(9, Coins), 2);

    RigOdds(None, 1);
    Config().ZevodOdds.Current()->visibleSymbols.clear();
    EXPECT_EQ(ReelHelper::PickSlotReelSymbol(nullptr, {3}, 0), None);

    PlayerInputMatchesDeterministicPayoutsData script;
    script.payoutMappings = {{1, 10, Coins}, {2, 20, Coins}, {5, 50, Pigs}};
    // Below the first row the first one serves, and beyond the last row the last one. A gap
    // between rows, such as match 3, throws instead.
    EXPECT_EQ(script.GetPayoutData(0).second, 10);
    EXPECT_EQ(script.GetPayoutData(40).second, 50);
    EXPECT_THROW(script.GetPayoutData(3), std::out_of_range);
}

TEST_F(PayoutsTest, TheShippedTablesLeadOnlyToWhatIsBuilt) {
    EXPECT_EQ(CurrentOdds().gameStateOddsEntries.size(), 4u);
    for (const GameStateOddsEntry& set : CurrentOdds().gameStateOddsEntries) {
        for (const OddsEntry& row : set.oddsEntries)
            EXPECT_EQ(row.odds.size(), 5u) << EnumName(row.name);
    }

    EXPECT_TRUE(CurrentSpinCountPayouts().payoutMappings.empty());
    for (const FirstMatchesTable table : EnumValues<FirstMatchesTable>()) {
        // A shorter script would leave matches that pay nothing before the odds take over.
        for (int match = 1; match < ReelHelper::MatchesBeforeFullOdds; ++match) {
            // The row for a match sits at the index one below it, so the script must run from 1
            // without gaps. A table that is too short makes at() throw.
            const PlayerInputMatchesPayoutMapping& row = CurrentFirstMatchesPayouts(table).payoutMappings.at(match - 1);
            EXPECT_TRUE(row.ZevodCount == match && row.PayoutType != BonusReel) << match;
        }
    }
}

TEST(CoinBonusTest, HalvesRoundToEven) {
    // Halves go to the even neighbour: 5 * 1.5 = 7.5 becomes 8, but 3 * 1.5 = 4.5 becomes 4 and 7
    // * 1.5 = 10.5 becomes 10.
    for (const auto& [base, expected] : {std::pair(5, 8), {3, 4}, {7, 10}, {40, 60}}) {
        CoinBonusResult result{.FinalAmount = base};
        result.ApplyMultiplier(1.5f, CoinBonusType::VIPBonus);
        EXPECT_EQ(result.FinalAmount, expected);
        // The recorded bonus is what the rounded result added, so 3 coins record a bonus of 1, not
        // 1.5.
        EXPECT_EQ(result.AppliedBonuses.at(0).Value, expected - base);
    }
}

} // namespace
