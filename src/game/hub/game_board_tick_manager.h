#pragma once

#include "game/core/singleton.h"

/// Counts the board's frames, and other moments after which cached payout odds are stale.
class GameBoardTickManager : public Tarv::Singleton<GameBoardTickManager> {
public:
    int CurrentTick() const { return static_cast<int>(currentTick); }
    void IncrementTick() { ++currentTick; }
    /// The next tick is then 0.
    void ResetTick() { currentTick = static_cast<uint32_t>(-1); }

private:
    uint32_t currentTick = 0; ///< Unsigned, so that it may wrap.
};
