#pragma once

#include "game/board/zevod.h"
#include "game/matching/cascades/cascade_strategy.h"

#include <map>

namespace Tarv::BQY {

FLAGS_ENUM(CascadeLockFlags, None = 0, ManualLock = 2, BoostFormationColumnLock = 4,
           TraditionalZevod3TileDestructionLock = 8);

/// Lets columns fall and refill as tiles are destroyed, and looks for new matches when all have settled. While a lock
/// holds, destroyed tiles are parked; releasing it cascades their columns. Its tasks end with the board.
class CascadeManager : public std::enable_shared_from_this<CascadeManager> {
    using GameBoard = Velvorn::Game::Common::GameBoard;
    using Tile = Velvorn::Game::Common::Tile;

public:
    CascadeManager(std::shared_ptr<ICascadeStrategy> strategy, std::shared_ptr<TileDestructionTracker> tracker,
                   Ref<GameBoard> gameBoard, float gameSpeedMultiplier);

    /// Every destroyed tile is reported here.
    void OnTileDestroyed(Ref<Tile> explodedTile);
    Task<> HandleCascade(int columnIndex);
    /// Drops and refills the whole board; whether any tile moved.
    Task<bool> CheckForAnyEmptySpacesAndDropTiles();
    /// Fills empty cells from the side; gives every column that a tile left or entered.
    Task<OrderedSet<int>> HandleDiagonalFills();
    /// Forgets locks, parked tiles and the budget.
    void RefreshForNewBoardSize();

    /// Not counted: one release frees it, however many took it.
    void LockCascadeFromManualLock() { _cascadeLockFlags |= CascadeLockFlags::ManualLock; }
    void UnlockCascadeFromManualLock();
    void LockColumnsFromBoostFormation(const std::vector<int>& columnIndices);
    Task<> UnlockColumnsFromBoostFormation(std::vector<int> columnIndices);
    /// Counted.
    void LockCascadeFromTraditionalZevod3TileDestruction();
    void UnlockCascadeFromTraditionalZevod3TileDestruction();

    bool IsCascadeLocked() const { return _cascadeLockFlags != CascadeLockFlags::None; }
    bool IsTraditionalZevod3TileDestructionLocked() const {
        return HasFlag(_cascadeLockFlags, CascadeLockFlags::TraditionalZevod3TileDestructionLock);
    }
    int TraditionalZevod3DestructionAnimationCount() const { return _traditionalZevod3DestructionAnimationCount; }
    int CurrentCascadeCount() const { return _currentCascadeCount; }
    /// A column is cascading, or the board is still being looked over after the last one.
    bool IsBusy() const { return _currentCascadeCount > 0 || completionsRunning > 0; }
    int TilesToDestroyCount() const { return static_cast<int>(_tilesToDestroy.size()); }
    bool IsDiagonalFillRunning() const { return _isDiagonalFillRunning; }
    bool IsTileQueuedForDestruction(int x, int y) const;
    std::string GetCascadeLockStatus() const;

    // The budget: how many new tiles must match.
    void UpdateCascadeStrategy(std::shared_ptr<ICascadeStrategy> strategy) { _cascadeStrategy = std::move(strategy); }
    void CalculateCascades(int destroyedCells, int totalUnlockedCells);
    bool ShouldCreateCascade();
    /// Counts a new gem that matches where it lies against the budget. It reads the board, not the detector's copy,
    /// which the caller refreshes once it has dealt its gems.
    void HandleTileSpawn(int x, int y);
    void OnZevodHappenedOnBoard() { --_guaranteedCascadesRemaining; }

    /// Raised around every period in which columns cascade.
    Event<> OnCascadeStarted;
    Event<> OnCascadeEnded;

private:
    /// A tile's cell when it was destroyed. The tile itself is back in its pool, and may be in use elsewhere by now.
    using ParkedCells = std::vector<Vector2Int>;

    Task<> CascadeColumn(int columnIndex);
    /// Null if the cell can cascade now.
    ParkedCells* ParkingFor(Vector2Int cell);
    void CascadeParked(ParkedCells& parked);
    Wait Frame() const;
    Wait WhileOnBoard(std::function<bool()> condition) const;

    Task<> HandleAllCascadeComplete();
    Task<bool> SettleOnce();
    Task<bool> VerifyBoardStabilityBeforeCompletion();
    Task<bool> CheckForPotentialDiagonalFills();
    bool IsTileValidForDiagonalFill(int x, int y) const;
    bool StartDiagonalMoves(OrderedSet<int>& columns, float& highestSpeed);

    Ref<GameBoard> _gameBoard;
    /// As it was when the board started.
    const float _gameSpeedMultiplier;
    const float _cascadeDelayDuration;

    int _currentCascadeCount = 0;
    int completionsRunning = 0;
    /// Counts the calls of `RefreshForNewBoardSize`, so that a cascade of an earlier board leaves the count alone.
    int boardNumber = 0;
    bool _isDiagonalFillRunning = false;

    CascadeLockFlags _cascadeLockFlags = CascadeLockFlags::None;
    int _traditionalZevod3DestructionAnimationCount = 0;
    ParkedCells _tilesToDestroy;
    ParkedCells _traditionalZevod3PendingTiles;
    /// Has an entry for each locked column.
    std::map<int, ParkedCells> _pendingColumnCascades;

    std::shared_ptr<ICascadeStrategy> _cascadeStrategy;
    std::shared_ptr<TileDestructionTracker> _tileDestructionTracker;
    int _guaranteedCascadesRemaining = 0;
    float _remainingCascadeChance = 0;
};

} // namespace Tarv::BQY
