// What the cascade engine does once the last column has landed.

#include "game/board/board_scene.h"
#include "game/board/diagonal_moves.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/specials/boost_formation_manager.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

namespace {

// Bounds for a board that never settles.
constexpr int MaxSettlingRounds = 10;
// Reaching this bound does not end the settling: SettleOnce goes on with tiles still moving and
// only leaves out the diagonal fill.
constexpr int MaxFramesWaitingForFalls = 30;
constexpr int MaxDiagonalRounds = 1500;

constexpr float DiagonalSecondsPerCell = 0.06f;
constexpr float DiagonalStaggerSeconds = 0.005f;

/// Eases towards a speed that grows with the number of empty cells.
float NextDiagonalSpeed(float highestSoFar, int emptyCells) {
    // With highestSoFar 1 and 25 empty cells the target is 4, which gives 1 + 0.1 * 3 = 1.3. A
    // lower target can pull the result below highestSoFar (2 and a target of 1 give 1.9), but the
    // caller keeps the maximum, so the speed does not sink further from round to round.
    const float target = emptyCells > 20 ? 4 : emptyCells > 10 ? 3 : emptyCells > 5 ? 2 : 1;
    return Lerp(highestSoFar, target, 0.1f);
}

} // namespace

Task<> CascadeManager::HandleAllCascadeComplete() {
    co_await Frame();
    BoostFormationManager::ClearProcessingTiles();
    if (BoardScene::Manager().isWildCardsActive)
        co_return;
    bool needsMoreWork = true;
    // When HandleMatches finds something, the short circuit skips SettleOnce, so the board is
    // settled only in a round without new matches.
    for (int round = 0; needsMoreWork && round < MaxSettlingRounds; ++round)
        needsMoreWork = _gameBoard->HandleMatches(ZevodSource::Cascade) || co_await SettleOnce();
    // Called even if nobody took the manual lock, since cells destroyed during a diagonal fill are
    // parked in the same list.
    UnlockCascadeFromManualLock();
    UnlockCascadeFromTraditionalZevod3TileDestruction();
}

/// Whether anything moved, or still could.
Task<bool> CascadeManager::SettleOnce() {
    const bool isLevelMode = BoardScene::IsLevelMode();
    if (isLevelMode) {
        for (int frame = 0; frame < MaxFramesWaitingForFalls && _gameBoard->activeTweenCounter > 0; ++frame)
            co_await Frame();
        co_await Frames(3, CancelToken(_gameBoard));
    }
    // IsTileValidForDiagonalFill rejects both of these tiles, so they must be cleared before the
    // fill or they could not slide.
    _gameBoard->lastSelectedTile = _gameBoard->automatchLastSelectedTile = nullptr;

    bool needsMoreWork = false;
    if (isLevelMode && _gameBoard->activeTweenCounter <= 0)
        needsMoreWork = !(co_await HandleDiagonalFills()).empty();
    // With |= the check is awaited even if the diagonal fill has already asked for another round;
    // || would skip it.
    needsMoreWork |= co_await VerifyBoardStabilityBeforeCompletion();
    if (_gameBoard->GetTotalEmptySpaces() > 0)
        needsMoreWork |= co_await CheckForPotentialDiagonalFills();
    co_return needsMoreWork;
}

Task<bool> CascadeManager::VerifyBoardStabilityBeforeCompletion() {
    co_await Frame();
    if (_gameBoard->GetTotalEmptySpaces() > 0)
        co_await WhileOnBoard([this] { return _gameBoard->activeTweenCounter > 0; });
    // Counted again after the wait, because falling tiles may have filled the gaps meanwhile.
    co_return _gameBoard->GetTotalEmptySpaces() > 0 && co_await CheckForAnyEmptySpacesAndDropTiles();
}

Task<bool> CascadeManager::CheckForPotentialDiagonalFills() {
    if (!BoardScene::IsLevelMode())
        co_return false;
    co_await Frame();
    OrderedSet<int> columns;
    // Only plans the moves: the collected columns are dropped, and a plan that is not empty asks
    // for another round.
    co_return !PlanDiagonalMoves(*_gameBoard, std::bind_front(&GameBoard::IsBelowMarshmallow, _gameBoard.Get()),
                                 std::bind_front(&CascadeManager::IsTileValidForDiagonalFill, this), columns)
        .empty();
}

bool CascadeManager::IsTileValidForDiagonalFill(int x, int y) const {
    const Ref<Tile> tile = _gameBoard->GetTile(x, y);
    // The tile is dereferenced only after the board's own check has passed, so that check must
    // stay first.
    return _gameBoard->IsTileValidForDiagonalFill(x, y) && (tile->candy || tile->IsBoost()) &&
           tile->Cell() == GridPosition(x, y) && tile != _gameBoard->lastSelectedTile &&
           tile != _gameBoard->automatchLastSelectedTile;
}

Task<OrderedSet<int>> CascadeManager::HandleDiagonalFills() {
    OrderedSet<int> columnsToRecascade;
    if (_isDiagonalFillRunning)
        co_return columnsToRecascade;
    // While this is set, ParkingFor holds back destroyed tiles and, in level mode, HandleCascade
    // waits.
    _isDiagonalFillRunning = _gameBoard->GetTotalEmptySpaces() > 0;
    // Runs on every way out, exceptions included; a flag left set would keep HandleCascade waiting
    // in level mode.
    const Finally finish([this] {
        _isDiagonalFillRunning = false;
        if (_gameBoard)
            _gameBoard->activeDiagonalTweenCounter = 0;
    });
    const auto tilesAreMoving = [this] {
        return _gameBoard->activeTweenCounter > 0 || _gameBoard->activeDiagonalTweenCounter > 0;
    };

    float highestSpeed = 1;
    bool needsVerticalPass = true;
    for (int round = 0; round < MaxDiagonalRounds; ++round) {
        if (needsVerticalPass || round % 2 == 1) {
            // Not awaited, so that slides can start while columns are still falling.
            CheckForAnyEmptySpacesAndDropTiles();
            co_await Frame();
            needsVerticalPass = _gameBoard->activeTweenCounter > 0;
        }
        if (StartDiagonalMoves(columnsToRecascade, highestSpeed)) {
            co_await Frames(2, CancelToken(_gameBoard));
            // A slide leaves an empty cell behind, which tiles above it may now drop into.
            needsVerticalPass = true;
        }
        if (!needsVerticalPass && !tilesAreMoving())
            break;
        co_await Frame();
    }
    co_await WhileOnBoard(tilesAreMoving);
    if (!columnsToRecascade.empty())
        _gameBoard->_zevodDetectorGameboard->CallReinitializeTileCache();
    co_return columnsToRecascade;
}

bool CascadeManager::StartDiagonalMoves(OrderedSet<int>& columns, float& highestSpeed) {
    const std::vector<DiagonalMove> moves = PlanDiagonalMoves(
        *_gameBoard, [](int, int) { return true; }, std::bind_front(&CascadeManager::IsTileValidForDiagonalFill, this),
        columns);
    if (moves.empty())
        return false;
    const float speed = NextDiagonalSpeed(highestSpeed, _gameBoard->GetTotalEmptySpaces());
    highestSpeed = std::max(highestSpeed, speed);
    for (size_t index = 0; index < moves.size(); ++index) {
        // At speed 1.5 and multiplier 1 a cell takes 0.04 s, and the third move starts 0.01 s
        // after the first.
        SlideDiagonally(_gameBoard, moves[index], DiagonalSecondsPerCell / speed / _gameSpeedMultiplier,
                        static_cast<float>(index) * DiagonalStaggerSeconds / _gameSpeedMultiplier);
    }
    return true;
}

} // namespace Tarv::BQY
