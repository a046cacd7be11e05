#pragma once

// What explosions, combos and formations have in common.

#include "game/board/zevod.h"

namespace Velvorn::Game::Common {

/// Whether the cells that boosts destroy turn into slot machines.
bool SlotsAreOn();
/// `seconds` of game time at game speed 1, and less at a higher speed.
Wait AtGameSpeed(float seconds, CancelToken token = {});
/// Lets parked columns fall after that long at game speed 1, whoever holds the lock by then. `unlockLine` goes to the
/// log then, if it is not empty.
Task<> ReleaseManualLockAfter(Ref<GameBoard> board, float seconds, std::string unlockLine = {});
/// Takes the lock now, and releases it in the same way.
void HoldCascadesFor(GameBoard& board, float seconds, std::string unlockLine = {});
/// The same, for a combo that must keep the board from going idle meanwhile; it says so in the log.
void HoldCascadesForCombo(GameBoard& board, float seconds, std::string unlockLine);
/// Keeps a boost from being set off a second time, and reports it to the objectives if nothing has yet.
void MarkAsSetOff(Tile& tile);
/// Gives back one place in the score keeper's queue, and has it end the turn once the machines have gone.
void EndBoostTurn(float pauseFactor, ZevodSourceType zevodSource);

/// Counts as a running boost, which keeps the board busy, until it is released or goes out of scope.
class ActiveBoost {
public:
    ActiveBoost();
    ActiveBoost(const ActiveBoost&) = delete;
    ~ActiveBoost() { Release(); }

    void Release();

private:
    Ref<GameManagerVavuzZevod3> manager;
};

} // namespace Velvorn::Game::Common
