#pragma once

#include "game/board_test.h"
#include "game/core/game_events.h"

/// A board at game speed 1, whose machines always pay plain coins, and which follows every machine that appears.
class SpecialsTest : public BoardTest {
public:
    /// Notes the machines on the board now.
    void Note();

protected:
    void SetUp() override;

    /// Runs until the board has been idle for a second, noting each machine on the way.
    void Settle(double withinSeconds = 120);
    /// Runs for that long, noting each machine on the way.
    void Watch(double seconds);
    /// Starts the counts of machines and rounds again.
    void Forget() {
        machinesSeen.clear();
        spins.clear();
        peakStanding = 0;
    }
    /// Slot machines that stood on the board, each use of a pooled one counted once.
    int MachinesSeen() const { return static_cast<int>(machinesSeen.size()); }
    /// Machines that payout rounds have spun, and the number of rounds.
    int MachinesPaid() const;
    /// The most machines that stood on the board at once.
    int PeakStanding() const { return peakStanding; }
    int Rounds() const { return static_cast<int>(spins.size()); }
    static int MachinesStanding();
    /// Cells whose tiles are marked as moving or about to explode.
    static std::string MovingTiles();
    /// Cells of the board with that letter.
    static int CountOf(char letter);
    /// The board is idle, without a gap or a machine, and nothing was left counted as running.
    void ExpectIdleAndFull() const;

    /// The slot board, or the goal-and-moves one.
    static void SetLevelMode(bool levelMode);
    static void SetGameSpeed(float speed);

    std::vector<Tarv::BQY::GameEvents::SlotSpinResultEvent> spins;
    std::vector<Tarv::BQY::GameEvents::ObjectiveBoostType> boostsActivated;

private:
    Engine::Object listener;
    std::set<std::pair<const void*, uint32_t>> machinesSeen;
    int peakStanding = 0;
};
