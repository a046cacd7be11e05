/*
 * Plays slot rounds in a running game and checks what they pay, what the reels show and what they
 * leave on the board. A test rigs the odds or forces a payout type, turns board tiles into
 * machines and runs the game until a condition holds. The fixture's listener gathers announced
 * results in `spins`, which StartRound empties first, so spins[0] is the first result since the
 * latest start. Paid amounts reach the wallet later than they are announced, which is why balances
 * are compared after the turn has settled. Coins of bonus stages are paid on top of the announced
 * results and have to be added separately.
 */
#include "engine/render/image.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scenes.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/slots/displays/bet_button.h"
#include "game/slots/payout_tables.h"
#include "game/slots/slot_machine.h"
#include "game/slots/slot_reel_helper.h"
#include "game/slots/slot_round.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/projectiles.h"
#include "playtest/board.h"

namespace {

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;
using BoardScene::ScoreKeeper;
using enum PayoutNames;

class RoundsTest : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
        Run("set wallet Moves 50");
        // The handler writes to the fixture, and the address of `listener` is the key it is
        // registered under.
        GameEvents::Instance().onSlotSpinResultEvent.Add(
            &listener, [this](const GameEvents::SlotSpinResultEvent& spin) { spins.push_back(spin); });
    }

    static Tarv::PlayerAccountData& Account() { return Tarv::PlayerAccountData::Instance(); }
    static int64_t CoinBalance() { return Account().wallet.Get(GameCurrencies::Coins); }
    static int MachinesOnBoard() { return SlotReelRegistry::Instance().ActiveCount(); }

    /// Leaves one outcome in the odds, worth 40 coins.
    static void RigOdds(PayoutNames outcome) {
        // With one outcome in the Normal state a draw there has nothing else to pick. The tables
        // stay replaced until the next call, so a test can call this in mid-round to decide what
        // later stages draw.
        ZevodGameConfig& config = *ZevodGameConfig::Instance();
        config.ZevodOdds.Current()->gameStateOddsEntries = {{PayoutGameState::Normal, {{outcome, {1, 1, 1, 1, 1}}}}};
        config.ZevodPayouts.Current()->payoutEntries = {{outcome, {40}}};
    }

    SlotMachineList StartRound(int count, int bet = 1) {
        // Emptied before the spawn, so that a result announced while the machines are being set up
        // is kept.
        spins.clear();
        return SpawnSlotRound(count, bet);
    }

    /// Until the turn is over and the last amount has had time to reach the wallet.
    void FinishTurn() {
        Run("settle");
        Run("wait 5");
        EXPECT_EQ(MachinesOnBoard(), 0);
        EXPECT_FALSE(ScoreKeeper().areSlotMachinesInProgress);
        // A null tile is a cell that the round took and that was not filled again.
        EXPECT_TRUE(std::ranges::all_of(BoardScene::Board()->tiles, [](Ref<Tile> tile) { return bool(tile); }));
    }

    // Sums what was announced since `spins` was last cleared, which may cover several rounds.
    // Coins of bonus stages are not in it.
    int64_t CoinsAnnounced() const {
        int64_t sum = 0;
        for (const auto& spin : spins)
            sum += spin.CoinsAwarded;
        return sum;
    }

    /// The symbol in the middle of the window.
    static Ref<Sprite> Showing(Ref<VavuzSlotMachineSpriteRenderer> machine) {
        // Faces move along y around the reel's origin, so the one with the smallest |y| is in the
        // middle: of -1.2, 0.1 and 1.3 it is 0.1. The reel must have at least one child, as the
        // minimum of an empty range is undefined.
        const auto distance = [](Ref<Transform> face) { return std::abs(face->LocalPosition().y); };
        return std::ranges::min(machine->_slotReel->transform->Children(), {}, distance)
            ->GetComponent<SpriteRenderer>()
            ->sprite;
    }

    // Returns false when the limit runs out, so callers assert on it. The condition is evaluated
    // repeatedly while the game runs, and some tests use that to sample a peak or to catch the
    // first moment of a state.
    bool WaitFor(std::function<bool()> condition) { return Driver().RunUntil(std::move(condition), 30); }

    Object listener;
    std::vector<GameEvents::SlotSpinResultEvent> spins;
};

TEST_F(RoundsTest, OneDrawPaysAllMachinesOnce) {
    // Pointers to members, so that each machine is compared with the symbol of its own reel.
    const std::vector<std::pair<PayoutNames, Ref<Sprite> SlotReel::*>> outcomes{{Coins, &SlotReel::coinsSprite},
                                                                                {Pigs, &SlotReel::pigsSprite}};
    for (const auto& [outcome, symbol] : outcomes) {
        SCOPED_TRACE(EnumName(outcome));
        RigOdds(outcome);
        spins.clear();
        const int64_t coins = CoinBalance();
        const int spinCount = Account().GetSpinCount();
        const SlotMachineList machines = StartRound(5, 3);
        // Five machines at bet 3 still count as a single spin.
        EXPECT_EQ(Account().GetSpinCount(), spinCount + 1);

        ASSERT_TRUE(WaitFor([&] { return !spins.empty(); }));
        // Each machine pays 40 times the bet: 5 * 40 * 3 = 600, announced in one result.
        EXPECT_EQ(spins[0].CoinsAwarded, 600);
        for (const auto& machine : machines)
            EXPECT_EQ(Showing(machine), (*machine->_slotReel).*symbol);
        FinishTurn();
        // Compared with the announced sum and not with 600, so that further results before the end
        // of the turn count on both sides.
        EXPECT_EQ(CoinBalance() - coins, CoinsAnnounced());
    }
}

TEST_F(RoundsTest, TheLastReelOfANearMissStopsLateAndMisses) {
    RigOdds(NearMissBonusReel);
    const SlotMachineList machines = StartRound(5, 3);
    // Indexes start at 0: machines[3] is the fourth reel, and machines[4] is the last one, which
    // is held back.
    ASSERT_TRUE(WaitFor([&] { return machines[3]->_slotReel->spinComplete; }));
    Run("wait 0.2");
    EXPECT_FALSE(machines[4]->_slotReel->spinComplete);

    ASSERT_TRUE(WaitFor([&] { return !spins.empty(); }));
    // A near miss pays once for the round and not per machine: 40 * 3 = 120.
    EXPECT_EQ(spins[0].CoinsAwarded, 120);
    EXPECT_EQ(Showing(machines[3]), machines[3]->_slotReel->bonusReelSprite);
    EXPECT_NE(Showing(machines[4]), machines[4]->_slotReel->bonusReelSprite);
}

TEST_F(RoundsTest, ABonusAddsMachinesForFourStagesAtMost) {
    // The forced type is for the first round; the rigged odds keep the bonus coming up in the
    // stages after it.
    RigOdds(Bonus);
    Account().SetForcedPayoutType("Bonus");
    const int64_t coins = CoinBalance();
    StartRound(3);
    int lasers = 0;
    // Lasers exist only for a moment, so their number is sampled on every check and the peak is
    // kept. Going from 3 machines to 9 takes 6 of them.
    ASSERT_TRUE(WaitFor([&] {
        lasers = std::max(lasers, Count(Scenes::FindComponents<Projectile>()));
        return MachinesOnBoard() == 9;
    }));
    EXPECT_EQ(lasers, 6) << "one laser from the middle machine to each new one";
    // The counts are matched exactly and in order, so a stage that is skipped or has the wrong
    // size runs into the time limit.
    for (const int machines : {18, 30, 45})
        ASSERT_TRUE(WaitFor([&] { return MachinesOnBoard() == machines; })) << machines;
    ASSERT_TRUE(WaitFor([] { return bool(Scenes::FindObject("MaxBonusReelsLogo")); }));
    // From here on a draw gives coins, so that no further bonus starts while the turn runs out.
    RigOdds(Coins);
    FinishTurn();
    // Each stage pays 40 for every machine then on the board, 40 * 102 = 4080 in all, on top of
    // the announced results.
    EXPECT_EQ(CoinBalance() - coins, 40 * (9 + 18 + 30 + 45) + CoinsAnnounced());
}

TEST_F(RoundsTest, SettlingWaitsForTheCoinsOfABonusThatOutlastsTheTurn) {
    RigOdds(Bonus);
    Account().SetForcedPayoutType("Bonus");
    int64_t stageCoins = 0;
    // Stage coins have their own event, so they are tallied apart from `spins`.
    VavuzScoreKeeper::onBonusStageCoins.Add(&listener, [&](int coins) { stageCoins += coins; });
    const int64_t coins = CoinBalance();
    StartRound(3);
    ASSERT_TRUE(WaitFor([] { return MachinesOnBoard() == 9; }));

    // A round that pays at once ends the turn while the bonus still has stages to play and pay.
    Account().SetForcedPayoutType("Coins");
    // Calls the spawn directly because StartRound would clear `spins`, and the sums below have to
    // cover both rounds.
    SpawnSlotRound(3, 1);
    // -1 stands for a turn still running. The first check that finds the flag down stores the
    // stage coins paid so far, which is 0 or more and so ends the wait at once.
    int64_t paidWhenTheTurnEnded = -1;
    ASSERT_TRUE(WaitFor([&] {
        if (!ScoreKeeper().areSlotMachinesInProgress)
            paidWhenTheTurnEnded = stageCoins;
        return paidWhenTheTurnEnded >= 0;
    }));
    // Machines still on the board show that the bonus has outlasted the turn; without that the
    // checks below would prove nothing.
    ASSERT_GT(MachinesOnBoard(), 0);
    RigOdds(Coins);
    Run("settle");
    EXPECT_GT(stageCoins, paidWhenTheTurnEnded) << "no stage paid after the turn ended";
    // Holds right after settling and again after FinishTurn: nothing was still on its way when
    // settling returned, and nothing is paid twice later.
    EXPECT_EQ(CoinBalance() - coins, CoinsAnnounced() + stageCoins);
    FinishTurn();
    EXPECT_EQ(CoinBalance() - coins, CoinsAnnounced() + stageCoins);
}

TEST_F(RoundsTest, ABonusSpinsItsFirstThreeMachinesAgainWithTheSixItAdds) {
    RigOdds(Bonus);
    Account().SetForcedPayoutType("Bonus");
    const SlotMachineList first = StartRound(3);
    // The three have to land on the bonus before the odds change, so that pigs can only come from
    // a later draw.
    ASSERT_TRUE(WaitFor([&] {
        return std::ranges::all_of(first, [](const auto& machine) { return machine->_slotReel->spinComplete; });
    }));
    for (const auto& machine : first)
        EXPECT_EQ(Showing(machine), machine->_slotReel->bonusSprite);

    // The new stage draws pigs; a machine that shows them has spun for this stage.
    RigOdds(Pigs);
    ASSERT_TRUE(WaitFor([] { return MachinesOnBoard() == 9; }));
    // Taken from the registry, because the list from StartRound does not hold the six added
    // machines.
    std::vector<Ref<VavuzSlotMachineSpriteRenderer>> all;
    for (const Ref<SceneObject>& object : SlotReelRegistry::Instance().ActiveSlotMachines)
        all.push_back(object->GetComponent<VavuzSlotMachineSpriteRenderer>());
    ASSERT_EQ(all.size(), 9u);
    for (const auto& machine : first)
        EXPECT_TRUE(std::ranges::find(all, machine) != all.end()) << "the first machines stay in the round";
    const auto landedOnPigs = [](const Ref<VavuzSlotMachineSpriteRenderer>& machine) {
        // A machine that is gone counts as not landed. spinComplete alone is not enough, since the
        // first three may still have it set from their earlier spin.
        return machine && machine->_slotReel->spinComplete && Showing(machine) == machine->_slotReel->pigsSprite;
    };
    EXPECT_TRUE(WaitFor([&] { return std::ranges::all_of(all, landedOnPigs); })) << "not all nine spun again";
    FinishTurn();
}

TEST_F(RoundsTest, EveryOutcomeEndsItsRoundAndFreesItsCells) {
    // Draws that are not forced give coins, so one outcome does not lead into another bonus.
    RigOdds(Coins);
    for (const PayoutNames outcome : EnumValues<PayoutNames>()) {
        // Apart from these two the loop takes its outcomes from the enum, so a new enumerator is
        // tested without a change here.
        if (outcome == AttackMinigame || outcome == EventSlotsCollect)
            continue;
        SCOPED_TRACE(EnumName(outcome));
        Account().SetForcedPayoutType(EnumName(outcome));
        // Read before the spawn, so the limit of 5 covers the whole way from tiles to result.
        const double started = Time::Now();
        StartRound(3);
        ASSERT_TRUE(WaitFor([&] { return !spins.empty(); }));
        EXPECT_EQ(spins[0].PayoutType, outcome);
        EXPECT_LT(Time::Now() - started, 5) << "a reel never landed";
        FinishTurn();
    }
}

TEST_F(RoundsTest, MachinesArePlacedOnlyWhereEveryCellOfTheRunIsFree) {
    GameBoard& board = *BoardScene::Board();
    // A cell by an edge, one in the middle and a whole column taken.
    const std::vector<GridPosition> taken = {{0, 0}, {4, 3}, {board.Width() - 1, board.Height() - 2}};
    for (const GridPosition& cell : taken)
        board.MarkTilePositionAsOccupied(cell.x, cell.y);
    for (int y = 0; y < board.Height(); ++y)
        board.MarkTilePositionAsOccupied(2, y);
    // Runs from length 0 to one longer than the longer side, to cover the empty run and a run that
    // fits nowhere.
    for (int length = 0; length <= std::max(board.Width(), board.Height()) + 1; ++length) {
        SCOPED_TRACE(length);
        // Brute force over every cell. The order is part of the comparison: row by row, left to
        // right, horizontal before vertical. At length 1 both directions ask about the same cell,
        // so a free cell is listed twice.
        std::vector<std::tuple<int, int, bool>> expected;
        for (int y = 0; y < board.Height(); ++y) {
            for (int x = 0; x < board.Width(); ++x) {
                if (SlotReelHelper::ArePositionsFree(board, x, y, length, 1))
                    expected.emplace_back(x, y, true);
                if (SlotReelHelper::ArePositionsFree(board, x, y, 1, length))
                    expected.emplace_back(x, y, false);
            }
        }
        std::vector<std::tuple<int, int, bool>> found;
        for (const auto& placement : SlotReelHelper::FindPossiblePlacements(board, length))
            found.emplace_back(placement.x, placement.y, placement.isHorizontal);
        EXPECT_EQ(found, expected);
    }
    for (const auto& placement : SlotReelHelper::FindPossiblePlacements(board, 3)) {
        // Checked without ArePositionsFree, so an error shared by both helpers would still show. A
        // horizontal run from x = 0 ends at 2 and fails; one from x = 3 starts beyond the column
        // and passes.
        const int lastX = placement.isHorizontal ? placement.x + 2 : placement.x;
        EXPECT_TRUE(lastX < 2 || placement.x > 2) << "a run crosses the taken column at " << placement.x;
        EXPECT_LT(lastX, board.Width());
    }
}

TEST_F(RoundsTest, ABonusWithoutMachinesEndsTheTurn) {
    Account().SetForcedPayoutType("Bonus");
    // No machine will ever land here, so the keeper has to release the turn itself instead of
    // waiting for a result.
    ScoreKeeper().ProcessInitialSlotMachines({});
    Run("wait 1");
    EXPECT_FALSE(ScoreKeeper().IsGameActionBlocked());
}

TEST_F(RoundsTest, ASavedBetIsHeldToWhatThePlayerCanPay) {
    struct Case {
        int saved, moves, expected;
    };
    // A saved bet out of range, 0 or 101, falls back to 1 even when 5000 moves would pay for more.
    // One that is merely too high for the wallet drops to the highest affordable bet, so 10 with
    // 45 moves gives 3. Without moves the bet is still 1.
    for (const Case& row : std::vector<Case>{{0, 50, 1}, {101, 5000, 1}, {10, 45, 3}, {3, 0, 1}, {2, 45, 2}}) {
        Run(Format("set wallet Moves {0}", row.moves));
        Run(Format("set preference LastActiveBetMultiplier {0}", row.saved));
        // The wallet has to be set before this call, since the saved bet is limited by the moves
        // held at that time.
        ScoreKeeper().LoadBetMultiplier();
        EXPECT_EQ(ScoreKeeper().betMultiplier, row.expected) << row.saved;
    }
}

TEST_F(RoundsTest, TheBetButtonTurnsADeeperPinkAtTheHighestBetTheMovesAllow) {
    Run("set wallet Moves 45");
    Run("settle");
    const Ref<SceneObject> button = Scenes::FindObject("BetButton");
    ASSERT_TRUE(button);
    const Ref<BetButtonController> controller = button->GetComponent<BetButtonController>();
    const auto sprite = [&] { return button->GetComponent<Image>()->sprite; };
    // Starting from bet 1, with 45 moves allowing 3 at most: the taps go up to 2 and 3, then wrap
    // round to 1, where the button looks increasable again.
    const std::vector<std::pair<int, bool>> taps{{2, false}, {3, true}, {1, false}};
    for (const auto& [bet, maxed] : taps) {
        Run("tap BetButton");
        Run("wait 0.2");
        EXPECT_EQ(ScoreKeeper().betMultiplier, bet);
        EXPECT_EQ(sprite(), maxed ? controller->betMultiplierMaxedSprite : controller->betMultiplierIncreasableSprite)
            << bet;
    }
}

} // namespace
