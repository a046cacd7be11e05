/*
 * Prepares a board with plain payouts and gives the special tests their common tools: letting time
 * pass, noticing slot machines and deciding when the board is at rest. Watch and Settle run the
 * driver and call Note at each poll, while a listener stores the spin results. ExpectIdleAndFull
 * compares the two records, so a test that runs the driver with its own condition should call Note
 * there as well, or a machine that stands only briefly may go unnoticed.
 */
#include "game/specials/specials_test.h"

#include "game/board/board_scene.h"
#include "game/config/zevod_game_config.h"
#include "game/hub/game_manager.h"
#include "game/hub/scene_events.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/levels/gameboard_levels_moves_counter.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/payout_tables.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;

void SpecialsTest::SetUp() {
    BoardTest::SetUp();
    // The tests measure in seconds, so the speed is fixed once the base has set up the board.
    SetGameSpeed(1);
    // Plain coins: no bonus adds machines of its own, and no popup interrupts.
    ZevodGameConfig& config = *ZevodGameConfig::Instance();
    for (auto& [state, entries] : config.ZevodOdds.Current()->gameStateOddsEntries)
        entries = {{PayoutNames::Coins, {1, 1, 1, 1, 1}}};
    config.ZevodPayouts.Current()->payoutEntries = {{PayoutNames::Coins, {40}}};
    GameEvents::Instance().onSlotSpinResultEvent.Add(
        &listener, [this](const GameEvents::SlotSpinResultEvent& spin) { spins.push_back(spin); });
    GameEvents::Instance().onObjectiveBoostActivated.Add(
        &listener, [this](GameEvents::ObjectiveBoostType boost, int) { boostsActivated.push_back(boost); });
}

void SpecialsTest::SetLevelMode(bool levelMode) {
    using enum SceneEvents::GameMode;
    // The mode is switched by raising the manager's own event, so that its listeners react to it.
    // The counter is looked up afterwards, and nothing is done if none is registered.
    BoardScene::Manager().onGameModeChanged.Invoke(levelMode ? Traditional : Brisquay,
                                                   levelMode ? "Traditional" : "Brisquay");
    // The board is no level with a moves limit: the level mode's counter must not end it.
    if (const auto counter =
            BoardScene::Manager().GetRegisteredComponent<Tarv::BQY::AdaptorGameboardLevelsMovesCounter>(
                "GameboardLevelsMovesCounter"))
        counter->currentMovesLimit = std::numeric_limits<int>::max();
}

void SpecialsTest::SetGameSpeed(float speed) {
    BoardScene::ScoreKeeper().GameSpeedManager->SetGameSpeed(speed);
}

void SpecialsTest::Note() {
    peakStanding = std::max(peakStanding, MachinesStanding());
    // A pooled machine can stand on the board more than once, so its reuseCount is recorded with
    // the pointer to tell one use from the next.
    for (const Ref<SceneObject>& machine : SlotReelRegistry::Instance().ActiveSlotMachines) {
        if (machine)
            machinesSeen.emplace(machine.Get(), machine->reuseCount);
    }
}

// The condition never holds, so the driver runs for the full time and notes the machines at each
// poll.
void SpecialsTest::Watch(double seconds) {
    Driver().RunUntil(
        [this] {
            Note();
            return false;
        },
        seconds);
}

// The board must stay quiet for one unbroken second. If it falls quiet at 2.0, is busy at 2.6 and
// quiet again from 3.0, the wait ends at about 4.0. That second counts towards withinSeconds, so a
// board that falls quiet just before the limit still fails.
void SpecialsTest::Settle(double withinSeconds) {
    double quietSince = -1;
    const bool settled = Driver().RunUntil(
        [&] {
            Note();
            // A popup holds the clock; the driver plays through it.
            if (!Playtest::OpenPopups().empty())
                return true;
            if (!Playtest::BusyWith().empty()) {
                // Any new activity restarts the quiet second, so a short pause between two
                // cascades does not pass for the end.
                quietSince = -1;
                return false;
            }
            if (quietSince < 0)
                quietSince = Time::Now();
            return Time::Now() - quietSince >= 1;
        },
        withinSeconds);
    const CascadeManager& cascades = *Board()._cascadeManager;
    EXPECT_TRUE(settled) << "still busy with " << Playtest::BusyWith() << ": " << Join("/", Playtest::BoardLetters())
                         << "; cascades " << (cascades.IsCascadeLocked() ? "locked" : "free") << ", "
                         << cascades.CurrentCascadeCount() << " running; moving tiles " << MovingTiles();
    // An open popup ends the wait above without the quiet second, so the settle command has to
    // finish the work, followed by a last look at the machines.
    if (!Playtest::OpenPopups().empty()) {
        Run("settle");
        Note();
    }
}

// Lists the cells still in motion for the failure message of Settle, for example "(2, 4) (3, 4) ".
// A tile counts if either its flag or its state says so, and empty entries are skipped.
std::string SpecialsTest::MovingTiles() {
    std::string cells;
    for (const Ref<Tile>& tile : Board().tiles) {
        if (tile && (tile->isMoving || tile->State != Tile::TileState::Normal))
            cells += Format("({0}, {1}) ", tile->x, tile->y);
    }
    return cells;
}

// One spin result can cover several machines, so the counts are added up: results for 2 and 1
// machines give 3.
int SpecialsTest::MachinesPaid() const {
    int paid = 0;
    for (const auto& spin : spins)
        paid += spin.SlotMachineCount;
    return paid;
}

int SpecialsTest::MachinesStanding() {
    return SlotReelRegistry::Instance().ActiveCount();
}

int SpecialsTest::CountOf(char letter) {
    return static_cast<int>(std::ranges::count(Letters(), letter));
}

void SpecialsTest::ExpectIdleAndFull() const {
    EXPECT_EQ(Playtest::BusyWith(), "");
    // A dot is a cell left empty, which means that the refill has not finished. Holes, written as
    // underscores, do not fail this check.
    EXPECT_EQ(Letters().find_first_of("S."), std::string::npos) << Join("/", Playtest::BoardLetters());
    EXPECT_EQ(MachinesStanding(), 0);
    EXPECT_EQ(BoardScene::ScoreKeeper().activeQueueCount, 0);
    EXPECT_FALSE(BoardScene::Manager().BoostsAreActive());
    EXPECT_FALSE(Board()._cascadeManager->IsCascadeLocked());
    // Fails both when a machine was never paid and when a paid one was never noticed.
    EXPECT_EQ(MachinesPaid(), MachinesSeen());
}
