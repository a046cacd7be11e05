#pragma once

#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Velvorn::Game::Common {

/// With the flag "boosts-auto-trigger": the gems of a large or shaped match fly together into a boost, which goes off
/// by itself a second later. The board makes a new one for each pass, so what outlives a call is static.
class BoostFormationManager : public std::enable_shared_from_this<BoostFormationManager> {
public:
    explicit BoostFormationManager(Ref<GameBoard> gameBoard) : gameBoard(gameBoard) {}

    /// Reserves the match's tiles when it answers true.
    bool WillFormBoost(const Zevod& match, int explodedTileCount);
    static SpecialCandyType GetBoostTypeForZevod(const Zevod& match, int explodedTileCount);
    /// Ends when the boost has gone off and the rest of the match has been cleared.
    Task<> ExecuteBoostFormationSequence(Zevod match, ZevodSourceType zevodSource, int middleTileIdx,
                                         int explodedTileCount);
    /// Drops every reservation.
    static void ClearProcessingTiles();
    /// Whether one of the match's tiles belongs to a formation under way. Unlike a reservation, this lasts until the
    /// formation has ended, whoever clears the reservations.
    static bool IsAnyForming(const Zevod& match);

    /// Whether a boost that formed is going off.
    static bool IsBoostFormationActive();
    static bool IsCurrentActiveBoostFromPlayerZevod();
    static bool IsActiveWithExperiment();
    static bool IsActiveWithExperimentAndPlayerZevod();

private:
    int DetermineFormationPosition(const Zevod& match, ZevodSourceType zevodSource, int middleTileIdx) const;

    Ref<GameBoard> gameBoard;
};

} // namespace Velvorn::Game::Common
