#pragma once

#include "game/board/game_board.h"
#include "game/core/singleton.h"

namespace Velvorn::Game::Common {

/// Shows the player a good swap, or plays one.
class HighlightHelper : public Tarv::SingletonComponent<HighlightHelper> {
public:
    struct SwapHighlight {
        bool playSound = false;
        bool normalHighlightBehavior = true;
        Ref<Tile> tileToExclude;
    };

    /// Reads from the gameplay rules whether hints are shown.
    void IsHighlightExperimentOn();
    /// Nudges the tile of the best swap, and lights up the match it would make.
    Routine SuggestZevod(Ref<GameBoard> gameBoard, bool overrideGameplayRule);
    /// The auto-match: flashes every possible swap, then plays the best.
    Routine QuickHighlightSwap(Ref<GameBoard> gameBoard);
    /// For tutorials: lights up what a given swap would match.
    void HighlightSwap(GameBoard& gameBoard, GameBoard::Swap swap, const SwapHighlight& options);
    static void HighlightTile(Ref<Tile> tile);
    /// Moves two tiles into each other's cells, without looking for matches.
    static Routine SwapTilesWithoutSetTile(Ref<GameBoard> gameBoard, Ref<Tile> tileA, Ref<Tile> tileB);

    FIELDS(shouldSuggestZevod)

    bool shouldSuggestZevod = true;
    bool useSuggestZevod = true;
};

} // namespace Velvorn::Game::Common
