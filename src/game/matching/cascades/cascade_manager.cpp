/*
 * Makes columns fall and refill as tiles are destroyed, and keeps the budget of new tiles that
 * must match. A destroyed tile is recorded and then either parked under a lock or sent through
 * HandleCascade for its column; releasing the lock sends the parked cells the same way. Running
 * cascades share one count, and the cascade that brings it to zero runs the completion pass, which
 * may find matches and so start further cascades. The budget has to be set by CalculateCascades
 * before ShouldCreateCascade and HandleTileSpawn draw on it.
 */
#include "game/matching/cascades/cascade_manager.h"

#include "game/board/board_scene.h"
#include "game/board/tiles/tile.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/matching/zevod_detector_game_board.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;
using enum CascadeLockFlags;

namespace {
constexpr float LevelModeDelaySeconds = 0.15f;
}

// The cascade delay is read from the common settings once, here, so a later change to them does
// not reach this manager.
CascadeManager::CascadeManager(std::shared_ptr<ICascadeStrategy> strategy,
                               std::shared_ptr<TileDestructionTracker> tracker, Ref<GameBoard> gameBoard,
                               float gameSpeedMultiplier)
    : _gameBoard(gameBoard), _gameSpeedMultiplier(gameSpeedMultiplier),
      _cascadeDelayDuration(ZevodGameConfig::Common()->CascadeDelayDuration), _cascadeStrategy(std::move(strategy)),
      _tileDestructionTracker(std::move(tracker)) {}

Wait CascadeManager::Frame() const {
    return NextFrame(CancelToken(_gameBoard));
}

Wait CascadeManager::WhileOnBoard(std::function<bool()> condition) const {
    return While(std::move(condition), CancelToken(_gameBoard));
}

// The tracker hears of the tile before any lock is looked at, so parked tiles count towards the
// wave too.
void CascadeManager::OnTileDestroyed(Ref<Tile> explodedTile) {
    _tileDestructionTracker->RecordDestroyedTile(explodedTile);
    if (ParkedCells* parked = ParkingFor(explodedTile->Cell()))
        parked->push_back(explodedTile->Cell());
    else
        HandleCascade(explodedTile->x);
}

// Picks the list by precedence. For a marshmallow cell only the manual and the animation lock
// matter, and manual wins. For other cells a diagonal fill comes first, then the animation lock,
// then manual, then a lock on the column. With both manual and animation locks held and no fill
// running, a marshmallow cell goes to _tilesToDestroy and any other to
// _traditionalZevod3PendingTiles.
CascadeManager::ParkedCells* CascadeManager::ParkingFor(Vector2Int cell) {
    const bool manual = HasFlag(_cascadeLockFlags, ManualLock);
    const bool animating = IsTraditionalZevod3TileDestructionLocked();
    if (_gameBoard->_zevodDetectorGameboard->GetCachedTileInfoPublic(cell.x, cell.y).MarshmallowComponent)
        return manual ? &_tilesToDestroy : animating ? &_traditionalZevod3PendingTiles : nullptr;
    if (_isDiagonalFillRunning || (manual && !animating))
        return &_tilesToDestroy;
    if (animating)
        return &_traditionalZevod3PendingTiles;
    const auto lockedColumn = _pendingColumnCascades.find(cell.x);
    return lockedColumn == _pendingColumnCascades.end() ? nullptr : &lockedColumn->second;
}

void CascadeManager::CascadeParked(ParkedCells& parked) {
    // The list is emptied before the first cascade starts, so cells parked meanwhile are neither
    // lost nor added to the list being walked. Three cells of one column start three cascades.
    for (const Vector2Int& cell : std::exchange(parked, {}))
        HandleCascade(cell.x);
}

Task<> CascadeManager::HandleCascade(int columnIndex) {
    if (BoardScene::IsLevelMode())
        co_await WhileOnBoard([this] { return _isDiagonalFillRunning; });
    if (_currentCascadeCount == 0)
        OnCascadeStarted.Invoke();
    ++_currentCascadeCount;

    // RefreshForNewBoardSize sets the count to 0 while old columns may still run. Without this
    // check their decrement would make it -1, and the next cascade would not raise
    // OnCascadeStarted.
    const int startedOn = boardNumber;
    const Task<> column = CascadeColumn(columnIndex);
    co_await WhenAny({column});
    if (startedOn == boardNumber)
        --_currentCascadeCount;
    if (_currentCascadeCount == 0 && _gameBoard) {
        // A count and not a flag, because matches found by one completion can start cascades whose
        // own completion begins before the first has finished.
        ++completionsRunning;
        const Finally finish([this] {
            // The matches that the completion found have started cascades of their own, which end later.
            if (--completionsRunning == 0 && _currentCascadeCount == 0)
                OnCascadeEnded.Invoke();
        });
        co_await HandleAllCascadeComplete();
    }
    // Read last, so that a failed column surfaces only after the count and the completion have
    // been dealt with.
    column.Result();
}

// In level mode at a speed multiplier of 2 the column waits 0.15 / 2 = 0.075 s before it drops.
// The refill starts only once the drop has reported back. The board must invoke both callbacks: if
// one is never called, this task does not end and the cascade count stays above zero.
Task<> CascadeManager::CascadeColumn(int columnIndex) {
    if (!_isDiagonalFillRunning) {
        const float delay = BoardScene::IsLevelMode() ? LevelModeDelaySeconds : _cascadeDelayDuration;
        co_await Seconds(delay / _gameSpeedMultiplier, CancelToken(_gameBoard));
    }
    const CompletionSource<> dropped;
    _gameBoard->ProcessSingleColumnGravity(columnIndex, _gameSpeedMultiplier, [dropped] { dropped.Complete(); });
    co_await dropped.GetTask();
    const CompletionSource<> refilled;
    _gameBoard->ProcessEmptySpaceAndTileCreationForColumn(_gameSpeedMultiplier, columnIndex,
                                                          [refilled] { refilled.Complete(); });
    co_await refilled.GetTask();
}

Task<bool> CascadeManager::CheckForAnyEmptySpacesAndDropTiles() {
    const auto tilesAreFalling = [this] { return _gameBoard->activeTweenCounter > 0; };
    for (int column = 0; column < _gameBoard->Width(); ++column)
        _gameBoard->ProcessSingleColumnGravity(column, _gameSpeedMultiplier);
    // Read before the wait, which ends only when the counter is back at zero. The counter belongs
    // to the whole board, so a fall begun elsewhere counts as movement too.
    bool moved = tilesAreFalling();
    co_await WhileOnBoard(tilesAreFalling);
    for (int column = 0; column < _gameBoard->Width(); ++column)
        _gameBoard->ProcessEmptySpaceAndTileCreationForColumn(_gameSpeedMultiplier, column);
    moved |= tilesAreFalling();
    co_await WhileOnBoard(tilesAreFalling);
    co_return moved;
}

// Parked cells are discarded here, not cascaded. The diagonal flag and completionsRunning are left
// to the tasks that set them, which reset them through their Finally guards.
void CascadeManager::RefreshForNewBoardSize() {
    _tilesToDestroy.clear();
    _traditionalZevod3PendingTiles.clear();
    _pendingColumnCascades.clear();
    _currentCascadeCount = 0;
    ++boardNumber;
    _guaranteedCascadesRemaining = 0;
    _remainingCascadeChance = 0;
    _cascadeLockFlags = None;
    _traditionalZevod3DestructionAnimationCount = 0;
}

void CascadeManager::UnlockCascadeFromManualLock() {
    // Cleared before the parked cells cascade, so that tiles destroyed as a result are not parked
    // under this lock again.
    _cascadeLockFlags &= ~ManualLock;
    CascadeParked(_tilesToDestroy);
}

// The map entry is what makes ParkingFor park a column's cells; the flag only reports the lock.
// try_emplace keeps cells already parked if the column is locked twice.
void CascadeManager::LockColumnsFromBoostFormation(const std::vector<int>& columnIndices) {
    _cascadeLockFlags |= BoostFormationColumnLock;
    for (const int column : columnIndices)
        _pendingColumnCascades.try_emplace(column);
}

// Takes the columns by value, because the task can outlive the caller's vector. Locks are not
// counted per column: after locking 2 and 3, then 3 and 4, releasing 2 and 3 frees both and leaves
// only 4. The search for matches waits for the last locked column and for all cascades to end.
Task<> CascadeManager::UnlockColumnsFromBoostFormation(std::vector<int> columnIndices) {
    for (const int column : columnIndices) {
        if (auto parked = _pendingColumnCascades.extract(column))
            CascadeParked(parked.mapped());
    }
    if (!_pendingColumnCascades.empty())
        co_return;
    _cascadeLockFlags &= ~BoostFormationColumnLock;
    co_await WhileOnBoard([this] { return _currentCascadeCount > 0; });
    _gameBoard->HandleMatches(ZevodSource::Cascade);
}

void CascadeManager::LockCascadeFromTraditionalZevod3TileDestruction() {
    ++_traditionalZevod3DestructionAnimationCount;
    _cascadeLockFlags |= TraditionalZevod3TileDestructionLock;
}

void CascadeManager::UnlockCascadeFromTraditionalZevod3TileDestruction() {
    // A release without a matching lock is ignored, so the count never goes below zero. With two
    // animations running, the first release lowers it to 1 and the lock holds.
    if (_traditionalZevod3DestructionAnimationCount <= 0 || --_traditionalZevod3DestructionAnimationCount > 0)
        return;
    _cascadeLockFlags &= ~TraditionalZevod3TileDestructionLock;
    CascadeParked(_traditionalZevod3PendingTiles);
}

bool CascadeManager::IsTileQueuedForDestruction(int x, int y) const {
    // Cells parked under the animation lock or a column lock are not found here.
    return Contains(_tilesToDestroy, Vector2Int(x, y));
}

std::string CascadeManager::GetCascadeLockStatus() const {
    std::string locks = EnumName(_cascadeLockFlags);
    // That lock is named last.
    if (IsTraditionalZevod3TileDestructionLocked())
        locks += Format("({0})", _traditionalZevod3DestructionAnimationCount);
    return Format("Cascade Locks: {0} | Manual Pending: {1} | TM3 Pending: {2} | Locked Columns: {3}", locks,
                  _tilesToDestroy.size(), _traditionalZevod3PendingTiles.size(), _pendingColumnCascades.size());
}

// Replaces whatever is left of the previous budget instead of adding to it.
void CascadeManager::CalculateCascades(int destroyedCells, int totalUnlockedCells) {
    const CascadeResult result = _cascadeStrategy->CalculateCascadeChance({destroyedCells, totalUnlockedCells});
    _guaranteedCascadesRemaining = result.GuaranteedCascades;
    _remainingCascadeChance = result.RemainingChances;
}

// Guaranteed matches are not used up here, but when a match is counted. With 2 guaranteed and a
// chance of 0.25 it answers true until two are counted, then rolls once at 25 percent; the
// exchange makes later calls false.
bool CascadeManager::ShouldCreateCascade() {
    if (_guaranteedCascadesRemaining > 0)
        return true;
    const float chance = std::exchange(_remainingCascadeChance, 0);
    return chance > 0 && Random::Value() < chance;
}

void CascadeManager::HandleTileSpawn(int x, int y) {
    // May go below zero, for instance after a match won by the chance roll; ShouldCreateCascade
    // treats that like zero.
    if (_gameBoard->_zevodDetectorGameboard->HasZevodOnBoard(x, y))
        --_guaranteedCascadesRemaining;
}

} // namespace Tarv::BQY
