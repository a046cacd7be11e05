#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"
#include "game/hub/services/slot_reel_registry.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {

using enum InputLockState;

namespace {

constexpr float FallSeconds = 0.2f;
constexpr float LockReleaseSeconds = 0.5f;
constexpr float SecondMatchCheckSeconds = 0.05f;

bool CanFall(const Tile& tile) {
    return tile.destructable && !tile.HasSpecialBlock();
}

} // namespace

/// The tiles that one call has set moving in one column.
struct GameBoard::ColumnPass {
    float gameSpeedMultiplier;
    Callback onComplete;
    /// It counts itself while tiles are being started, so that it also completes when there are none.
    int unfinished = 1;
    bool hasSounded = false;

    void FinishOne() {
        if (--unfinished == 0 && onComplete)
            onComplete();
    }
};

float GameBoard::GetSmoothAdaptiveSpeedMultiplier(int totalEmptySpaces) {
    const int steps = std::max(totalEmptySpaces - 5, 0) / 5;
    return std::min(SMOOTH_ANIM_MIN_SPEED + SMOOTH_ANIM_SPEED_STEP * static_cast<float>(steps), SMOOTH_ANIM_MAX_SPEED);
}

bool GameBoard::IsFreeCell(int x, int y) const {
    return IsInside(x, y) && !GetTile(x, y) && !IsHole(x, y) && !IsOccupied(x, y);
}

int GameBoard::LandingRow(int column, int row) const {
    int landing = row;
    // A tile falls through holes, but does not come to rest in one.
    for (int below = row + 1; below < Height() && !GetTile(column, below) && !IsOccupied(column, below); ++below) {
        if (!IsHole(column, below))
            landing = below;
    }
    return landing;
}

void GameBoard::StartFall(Ref<Tile> tile, GridPosition cell, int rows, std::shared_ptr<ColumnPass> pass,
                          FallKind kind) {
    const float secondsPerRow = SMOOTH_ANIM_BASE_TIME * SMOOTH_ANIM_SPEED_MODIFIER;
    const float seconds =
        _isDiagonalFillRunning
            ? secondsPerRow / GetSmoothAdaptiveSpeedMultiplier(GetTotalEmptySpaces()) * static_cast<float>(rows)
            : FallSeconds;
    SetTile(tile, cell.x, cell.y);
    ++activeTweenCounter;
    ++_columnTweenCounters[cell.x];
    ++pass->unfinished;
    tile->isMoving = true;

    const auto landed = std::make_shared<bool>(false);
    const auto end = [=, this, use = TileUse(tile)] {
        activeTweenCounter = std::max(activeTweenCounter - 1, 0);
        --_columnTweenCounters[cell.x];
        if (!*landed) {
            // Cut short from inside other code, which must not find the board changing under it.
            CallAfter(0, [pass] { pass->FinishOne(); });
            return;
        }
        const Finally finish([&] { pass->FinishOne(); });
        Land(use.Get(), cell, *pass, kind);
    };
    tile->movement = Tweens::Move(tile->transform, CellPosition(cell.x, cell.y), seconds / pass->gameSpeedMultiplier)
                         .SetEase(Ease::InOutQuad)
                         .SetUnscaled()
                         .OnComplete(this, [landed] { *landed = true; })
                         .OnKill(this, end);
}

void GameBoard::Land(Ref<Tile> tile, GridPosition cell, ColumnPass& pass, FallKind kind) {
    if (tile) {
        // It may have been sent further down meanwhile.
        if (GetTile(cell.x, cell.y) == tile) {
            tile->SetCell(cell);
            tile->isMoving = false;
        }
        tile->TriggerFallingAnimation();
        if (kind == FallKind::Refill || !pass.hasSounded)
            SetInputLock(AttemptingZevod, false);
        if (kind == FallKind::Gravity && !std::exchange(pass.hasSounded, true))
            BoardScene::PlaySound("CandyFalling");
    }
    if (kind == FallKind::Refill)
        CheckAllTileCascadeAnimationCompleted();
    else
        ValidateTilePositions();
}

void GameBoard::ProcessSingleColumnGravity(int columnIndex, float gameSpeedMultiplier, Callback onComplete) {
    const auto pass = std::make_shared<ColumnPass>(ColumnPass{gameSpeedMultiplier, std::move(onComplete)});
    const Finally finish([&] { pass->FinishOne(); });
    if (!HasOccupiedGridOfLevelSize())
        return;
    for (int row = Height() - 2; row >= 0; --row) {
        const Ref<Tile> tile = GetTile(columnIndex, row);
        const int landing = tile && CanFall(*tile) ? LandingRow(columnIndex, row) : row;
        if (landing == row)
            continue;
        SetTile(nullptr, columnIndex, row);
        StartFall(tile, {columnIndex, landing}, landing - row, pass, FallKind::Gravity);
    }
}

std::vector<int> GameBoard::RefillTops(int column) const {
    std::vector<int> tops{0};
    // The level mode fills the cells below a blocker from the side; the slot mode drops gems in from under it.
    if (BoardScene::IsLevelMode())
        return tops;
    for (int row = 1; row < Height(); ++row) {
        const Ref<Tile> above = GetTile(column, row - 1);
        if (above && (above->IsMarshmallow() || !CanFall(*above)) && IsFreeCell(column, row))
            tops.push_back(row);
    }
    return tops;
}

void GameBoard::CreateNewTilesAtTopOfColumn(float gameSpeedMultiplier, int colIndex, Callback onComplete) {
    const auto pass = std::make_shared<ColumnPass>(ColumnPass{gameSpeedMultiplier, std::move(onComplete)});
    const Finally finish([&] { pass->FinishOne(); });
    bool dealt = false;
    for (const int top : RefillTops(colIndex)) {
        int freeRows = 0;
        while (IsFreeCell(colIndex, top + freeRows))
            ++freeRows;

        for (int row = top; row < top + freeRows; ++row) {
            _tileDestructionTracker->EndSequence();
            const Ref<Tile> tile = _spawnTilesGameBoardHelper->CreateTile(colIndex, row, true);
            if (!tile)
                continue;
            // The new tiles wait above their run of cells in their final order, so that all fall equally far.
            tile->transform->SetPosition(CellPosition(colIndex, top) +
                                         Vector3(0, tileH * static_cast<float>(top + freeRows - row), 0));
            StartFall(tile, {colIndex, row}, row - top + 1, pass, FallKind::Refill);
            _cascadeManager->HandleTileSpawn(colIndex, row);
            dealt = true;
        }
    }
    // Nothing between the new gems reads the match detectors' copy of the cells: it is refreshed once, after the last,
    // rather than for each, and then holds what it held after the last gem's refresh.
    if (dealt)
        _zevodDetectorGameboard->CallReinitializeTileCache();
}

void GameBoard::ProcessEmptySpaceAndTileCreationForColumn(float gameSpeedMultiplier, int colIndex,
                                                          Callback onComplete) {
    ProcessSingleColumnGravity(colIndex, gameSpeedMultiplier, [=, this] {
        if (GetEmptyTilesCountInColumn(colIndex) > 0)
            CreateNewTilesAtTopOfColumn(gameSpeedMultiplier, colIndex, onComplete);
        else if (onComplete)
            onComplete();
    });
}

int GameBoard::GetEmptyTilesCountInColumn(int column) const {
    int count = 0;
    const bool stopsAtBlockers = BoardScene::IsLevelMode();
    for (int row = 0; row < Height() && HasOccupiedGridOfLevelSize(); ++row) {
        if (const Ref<Tile> tile = GetTile(column, row);
            stopsAtBlockers && tile && tile->HasSpecialBlock() && !tile->HasLockTile())
            break;
        count += IsFreeCell(column, row);
    }
    return count;
}

bool GameBoard::IsBelowMarshmallow(int x, int y) const {
    for (int row = y - 1; row >= 0; --row) {
        if (const Ref<Tile> above = GetTile(x, row))
            return above->IsMarshmallow();
    }
    return false;
}

int GameBoard::GetTotalEmptySpaces() const {
    return CountEmptySpaces(false);
}

bool GameBoard::HasEmptySpaces() const {
    return CountEmptySpaces(true) > 0;
}

int GameBoard::CountEmptySpaces(bool firstOnly) const {
    // Asked several times a frame: the tiles are read where they lie, not copied out, and the level's size is read
    // once.
    const int width = Width(), height = Height(), stored = Count(tiles);
    const int cellCount = std::max(width * height, 0);
    // Read through the list's start, held once: nothing here changes the list.
    const Ref<Tile>* const cells = tiles.data();
    const auto tileAt = [&](int x, int y) { return x + y * width < stored ? cells[x + y * width].Get() : nullptr; };
    // Mostly every cell holds a tile, which one walk along the list tells. A reference that tests true points at a
    // tile, so the walk asks only whether each one's tile lives. No cell before the first without one counts.
    const int firstWithout = static_cast<int>(
        std::find_if(cells, cells + std::min(cellCount, stored), [](const Ref<Tile>& tile) { return !tile; }) - cells);
    if (firstWithout >= cellCount)
        return 0;
    if (firstOnly) {
        // Whether there is one at all: the walk goes on along the rows, which meets the empty cells at the tops of the
        // columns first, and looks for the tile above a cell only when the cell counts otherwise.
        for (int y = firstWithout / width; y < height; ++y) {
            for (int x = y == firstWithout / width ? firstWithout % width : 0; x < width; ++x) {
                if (tileAt(x, y) || IsHole(x, y))
                    continue;
                const Tile* above = nullptr;
                for (int row = y - 1; row >= 0 && !above; --row)
                    above = tileAt(x, row);
                if (!(above && above->IsMarshmallow()))
                    return 1;
            }
        }
        return 0;
    }
    // Each column is read once from the top, so that the nearest tile above an empty cell is known there rather than
    // looked for again (as `IsBelowMarshmallow` does).
    int count = 0;
    for (int x = 0; x < width; ++x) {
        const Tile* above = nullptr;
        for (int y = 0; y < height; ++y) {
            if (const Tile* tile = tileAt(x, y)) {
                above = tile;
                continue;
            }
            count += !IsHole(x, y) && !(above && above->IsMarshmallow());
        }
    }
    return count;
}

int GameBoard::GetColumnActiveTweenCount(int columnIndex) const {
    const auto count = _columnTweenCounters.find(columnIndex);
    return count == _columnTweenCounters.end() ? 0 : count->second;
}

bool GameBoard::NeedsCascadeProcessing() const {
    return activeTweenCounter > 0 || (!IsInputLockedForState(CascadeInProgress) && HasEmptySpaces());
}

bool GameBoard::IsGravityLocked() const {
    return _cascadeManager->IsCascadeLocked() || _gameManagerVavuzZevod3->BoostsAreActive() ||
           (selectedTile && Tweens::IsTweening(selectedTile->transform));
}

void GameBoard::BeginCascade() {
    SetInputLock(CascadeInProgress, true);
    disableAutoZevodCoroutine.Stop();
}

void GameBoard::CheckAllTileCascadeAnimationCompleted() {
    if (activeTweenCounter > 0)
        return;
    disableAutoZevodCoroutine = StartRoutine(TurnOffAsyncAutoZevod(LockReleaseSeconds));
    if (!Tarv::BQY::SlotReelRegistry::Instance().AreSlotMachinesActive())
        ResetOccupiedPositions();
    regenerationGaveUp = false;
    // The search for swaps has just copied the cells for the match detectors; only a board that is made anew needs
    // them copied again.
    const bool regenerates = RefreshPossibleSwaps().empty() && _gameManagerVavuzZevod3->GameboardIdle();
    if (regenerates)
        StartRoutine(RegenerateLevel());
    HandleMatches(ZevodSource::Cascade, !regenerates);
    CallAfter(SecondMatchCheckSeconds, [this] {
        const Finally release([this] { SetInputLock(CascadeInProgress, false); });
        HandleMatches(ZevodSource::Cascade);
    });
}

Routine GameBoard::TurnOffAsyncAutoZevod(float delay) {
    co_await Seconds(delay);
    SetInputLock(AsyncAutoMatching, false);
}

void GameBoard::ApplyGravity() {
    if (_cascadeManager->IsCascadeLocked())
        return;
    int& queueCount = _vavuzScoreKeeper->activeQueueCount;
    ++queueCount;
    const Finally leaveQueue([&] { queueCount = std::max(queueCount - 1, 0); });
    StopSuggestingZevod();
    RefreshPossibleSwapsLater();
    if (IsGameActionBlocked() && !IsInputLockedForState(InFreeSequence))
        return;
    if (HandleMatches(ZevodSource::Cascade, true)) {
        _spawnTilesGameBoardHelper->ExpandChocolate();
        SetAllInputLocksToFalse();
        explodedChocolate = false;
    }
}

void GameBoard::VavuzApplyGravityAsync() {
    if (IsAlive())
        ApplyGravity();
}

void GameBoard::OnGameBoardIdle() {
    _tileDestructionTracker->StartSequence();
}

} // namespace Velvorn::Game::Common
