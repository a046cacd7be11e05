/*
 * Fills cells that lie under marshmallows by sliding tiles in from the side. HandleDiagonalFills
 * alternates ordinary drops with rounds of slides until neither finds work. PlanDiagonalMoves
 * picks a round's slides without touching the board; SlideDiagonally then changes the grid at once
 * and lets the picture follow. The next round waits for the slides, because moving tiles may not
 * be chosen.
 */
#include "game/board/diagonal_moves.h"

#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/matching/cascades/cascade_manager.h"

namespace Velvorn::Game::Common {
namespace {

/// `side` is -1 for the tile up to the left and 1 for the one up to the right. From the target it slides on towards
/// that same side, for as long as the cells there lie below marshmallows.
DiagonalMove SlideFrom(const GameBoard& board, GridPosition target, int side) {
    GridPosition landing = target;
    // For target (3, 4) and side -1 the tile comes from (2, 3). If (2, 5) is free and below a
    // marshmallow it lands there instead, and the test goes on from (1, 6). IsFreeCell ends the
    // run at the board's edge.
    while (board.IsFreeCell(landing.x + side, landing.y + 1) &&
           board.IsBelowMarshmallow(landing.x + side, landing.y + 1))
        landing += GridPosition(side, 1);
    const GridPosition from = target + GridPosition(side, -1);
    return {board.GetTile(from.x, from.y), from, landing};
}

std::optional<DiagonalMove> SelectFairDiagonalMove(const GameBoard& board, GridPosition target,
                                                   const CellTest& canSlide) {
    // On a board 9 wide the half is 4: column 3 tries its right side first, column 4 its left.
    const int inwards = target.x < board.Width() / 2 ? 1 : -1;
    for (const int side : {inwards, -inwards}) {
        if (canSlide(target.x + side, target.y - 1))
            return SlideFrom(board, target, side);
    }
    return std::nullopt;
}

} // namespace

std::vector<DiagonalMove> PlanDiagonalMoves(const GameBoard& board, const CellTest& isTarget, const CellTest& canSlide,
                                            OrderedSet<int>& columns) {
    std::vector<DiagonalMove> moves;
    for (int y = board.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < board.Width(); ++x) {
            if (!board.IsFreeCell(x, y) || !isTarget(x, y))
                continue;
            const std::optional<DiagonalMove> move = SelectFairDiagonalMove(board, {x, y}, canSlide);
            if (!move)
                continue;
            columns.insert(move->from.x);
            columns.insert(move->to.x);
            // The board does not change while planning, so two targets can pick the same tile or
            // end in the same cell. The first one found keeps it, and the other waits for a later
            // round.
            if (std::ranges::none_of(
                    moves, [&](const DiagonalMove& kept) { return kept.from == move->from || kept.to == move->to; }))
                moves.push_back(*move);
        }
    }
    return moves;
}

Task<> SlideDiagonally(Ref<GameBoard> board, DiagonalMove move, float secondsPerCell, float delay) {
    board->SetTile(nullptr, move.from.x, move.from.y);
    board->SetTile(move.tile, move.to.x, move.to.y);
    move.tile->SetCell(move.to);
    move.tile->isMoving = true;
    ++board->activeDiagonalTweenCounter;

    const CompletionSource<> arrived;
    // Runs when the tween ends, however it ends. The task is completed even if the tile is gone,
    // or the round waiting for it would never finish. The counter stops at 0 because
    // HandleDiagonalFills may have reset it already.
    const auto arrive = [board, arrived, use = TileUse(move.tile)] {
        board->activeDiagonalTweenCounter = std::max(board->activeDiagonalTweenCounter - 1, 0);
        // A tile that has been given a newer movement is left to that one.
        if (const Ref<Tile> tile = use.Get(); tile && !tile->movement.IsActive()) {
            tile->isMoving = false;
            board->ValidateSingleTilePosition(tile);
        }
        arrived.Complete();
    };
    move.tile->movement =
        Tweens::Move(move.tile->transform, board->CellPosition(move.to.x, move.to.y), secondsPerCell * move.Distance())
            .SetDelay(delay)
            .SetEase(Ease::InOutQuad)
            .SetUnscaled()
            .OnKill(board, arrive);
    return arrived.GetTask();
}

bool GameBoard::IsTileValidForDiagonalFill(int x, int y) const {
    const Ref<Tile> tile = GetTile(x, y);
    return tile && !tile->isMoving && !tile->HasSpecialBlock();
}

Task<OrderedSet<int>> GameBoard::HandleDiagonalFills() {
    constexpr int MaxRounds = 1500;
    OrderedSet<int> columns;
    if (_isDiagonalFillRunning)
        co_return columns;
    _isDiagonalFillRunning = GetTotalEmptySpaces() > 0;
    // Runs on every way out, so a cancelled wait cannot leave the flag set and block later fills.
    const Finally finish([this] {
        _isDiagonalFillRunning = false;
        activeDiagonalTweenCounter = 0;
    });
    // Falling tiles have to land first, as IsTileValidForDiagonalFill refuses those still moving.
    co_await While([this] { return activeTweenCounter > 0; }, DestroyToken());

    bool foundWork = true;
    for (int round = 0; round < MaxRounds && foundWork; ++round) {
        foundWork = co_await _cascadeManager->CheckForAnyEmptySpacesAndDropTiles();
        const std::vector<DiagonalMove> moves =
            PlanDiagonalMoves(*this, std::bind_front(&GameBoard::IsBelowMarshmallow, this),
                              std::bind_front(&GameBoard::IsTileValidForDiagonalFill, this), columns);
        const float speed = GetSmoothAdaptiveSpeedMultiplier(GetTotalEmptySpaces()) * BoardScene::GameSpeed();
        std::vector<Task<>> slides;
        // The base time is 0.05 * 1.2 = 0.06 seconds per cell, so a speed of 2 gives 0.03.
        for (const DiagonalMove& move : moves)
            slides.push_back(SlideDiagonally(this, move, SMOOTH_ANIM_BASE_TIME * SMOOTH_ANIM_SPEED_MODIFIER / speed));
        co_await WhenAll(slides);
        // Slides leave gaps behind them, so a round that slid anything calls for another drop
        // check.
        foundWork |= !moves.empty();
    }
    co_return columns;
}

} // namespace Velvorn::Game::Common
