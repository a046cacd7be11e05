#pragma once

#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/game_test.h"
#include "playtest/board.h"

/// A veteran with plenty of Moves at an idle board.
class BoardTest : public GameTest {
protected:
    using GridPosition = Velvorn::Game::Common::GridPosition;

    static constexpr int StartingMoves = 1000;

    void SetUp() override;

    /// Lays `pattern` (rows as for `set board`) on a 9x9 board of filler gems, with its top left at `corner`. The last
    /// row offers one red swap, unless the pattern covers it, so that the board is not reshuffled.
    void Lay(std::string_view pattern, GridPosition corner = {});
    /// Drags one cell onto another, and runs until the two tiles have stopped.
    void Swap(GridPosition from, GridPosition to);

    static Velvorn::Game::Common::GameBoard& Board() { return Playtest::TheBoard(); }
    static char Letter(GridPosition cell) { return Playtest::BoardLetters()[cell.y][cell.x]; }
    static std::string Letters() { return Engine::Join("", Playtest::BoardLetters()); }
    static int64_t Moves();
    /// So that no introduction of a new obstacle covers the board.
    static void MeetObstacles();
};
