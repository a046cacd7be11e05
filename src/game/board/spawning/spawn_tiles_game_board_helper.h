#pragma once

#include "game/board/cell_grid.h"
#include "game/board/level/level.h"
#include "game/board/tiles/tile_pools.h"
#include "game/board/zevod.h"

namespace Velvorn::Game::Common {

/// Makes everything that the board places, and chooses the colours of new gems.
class SpawnTilesGameBoardHelper : public Component {
public:
    /// The board on this object.
    GameBoard& Board() const;

    // Tiles for a cell. They know their cell, but the caller puts them into the grid. Empty if none can be made.

    /// At `runtime` the colour may be chosen to make a cascade; otherwise it avoids even a pair.
    Ref<Tile> CreateTile(int x, int y, bool runtime);
    Ref<Tile> CreateTileWithExactColor(int x, int y, CandyColor color);
    Ref<Tile> CreateTileFromLevel(const LevelTile* levelTile, int x, int y);
    Ref<Tile> CreateTileFromLevelWithSaveState(const LevelTile* levelTile, int x, int y,
                                               const Tarv::GameBoardSaveState& saveState);
    Ref<Tile> InitializeTile(Ref<Tile> tile, int x, int y) const;
    /// Whether the cell's record is that of a candy or a blocker.
    bool IsTilePositionValid(int x, int y) const;
    bool IsTilePositionNotValid(int x, int y) const { return !IsTilePositionValid(x, y); }

    void OnTilesDestroyed(int destroyedCount);
    int GetUnlockedCellCount() const;

    // Gems that go straight into the grid.

    Ref<Tile> SpawnCandyTile(int x, int y, CandyColor color);
    void ReplaceTile(int x, int y, CandyColor color);
    void InvokeReplaceTile(int x, int y, CandyColor color) { ReplaceTile(x, y, color); }
    void FTUEInvokePlayerAccountLevel6Tile();

    // Special tiles. Each goes into an empty cell only, and answers with what stands there afterwards.

    /// Forms the special tile, if any, that a match of this shape and size leaves behind.
    void GenerateSpecialCandiesVavuz(const Zevod& zevod, ZevodSourceType zevodSource, int explodedTilesCount);
    /// Where the special tile of a match appears.
    std::optional<GridPosition> SpawnCellOf(const Zevod& zevod, ZevodSourceType zevodSource) const;
    static bool HasLineOfFive(const Zevod& zevod);
    Ref<Tile> SpawnVavuzBomb(int x, int y) { return SpawnBoost(BombType::VavuzBomb, x, y); }
    Ref<Tile> SpawnColoEliminator(int x, int y) { return SpawnBoost(BombType::VavuzColorEliminator, x, y); }
    Ref<Tile> SpawnVavuzLineBomb(int x, int y) { return SpawnBoost(BombType::VavuzLineBomb, x, y); }
    Ref<Tile> CreateDice(int x, int y) { return SpawnBoost(BombType::VavuzDice, x, y); }
    /// One of the four above; empty for any other type.
    Ref<Tile> SpawnBoost(BombType type, int x, int y);
    Ref<Tile> CreateVavuzBombFromColorEliminator(int x, int y);
    Ref<Tile> CreateVavuzLineBombFromColorEliminator(int x, int y);
    Ref<Tile> CreateVavuzDiceFromColorEliminator(int x, int y);
    Ref<Tile> CreateColorBomb(int x, int y);
    Ref<Tile> CreateHorizontalStripedTile(int x, int y, CandyColor color);
    Ref<Tile> CreateVerticalStripedTile(int x, int y, CandyColor color);
    Ref<Tile> CreateWrappedTile(int x, int y, CandyColor color);
    Ref<Tile> CreateTile(int x, int y, Ref<Tile> tile);
    /// Fires a laser from a slot machine at `tile`, unless `spawnedProjectiles` has it already.
    void SpawnProjectileForTile(Ref<Tile> tile, Ref<Transform> firstMiddleTileLaserShot, TileList& spawnedProjectiles);

    // Overlays, blockers and collectables.

    /// Up to `count` cells: those of the pattern that will do, then random ones.
    std::vector<GridPosition> GetSpawnPositions(SpawnPattern pattern, int count,
                                                const std::function<bool(GridPosition)>& accepts = nullptr) const;
    bool IsValidSpawnPosition(int x, int y) const;
    void PopulateElements(int spawnAmount, ElementType elementType, SpawnPattern pattern);
    /// Tops the board up to `spawnAmount`.
    void PopulateMarshmallows(int spawnAmount, SpawnPattern pattern);
    void SpawnMarshmallowsInCross(int spawnAmount) { PopulateMarshmallows(spawnAmount, SpawnPattern::Cross); }
    void SpawnMarshmallowsOnBoosts();
    void PopulateChocolates(int spawnAmount, SpawnPattern pattern);
    Ref<Tile> CreateChocolate(int x, int y);
    void CreateRandomChocolateTiles(int numberOfChocolates);
    /// One chocolate eats one neighbour.
    void ExpandChocolate();
    void CreateCollectableOnGameboard(int spawnAmount, CollectableType type);
    Ref<Tile> CreateCherryAtRandomTopRowPosition(CollectableType type);
    void GetCherryTileAndModifySortingGroup(const std::string& sortingLayerName, int sortingOrder, bool enableCollider);
    // These three give grid indices.
    /// The resting gems of the highest row that has any.
    std::vector<int> GetValidCandyTilesInTopRow() const;
    std::vector<int> GetValidCandyTiles() const;
    std::vector<int> GetValidCandyTilesOrEmpty() const;

    // What objectives ask to have on the board, by the name of their goal.

    /// Places once the board is quiet.
    void CreateEndlessGameboardTile(const std::string& input, int spawnCount, SpawnPattern pattern);
    void CreateGameboardElement(const std::string& input, int spawnCount, SpawnPattern pattern = SpawnPattern::None);
    void ValidateCollectables();
    void ValidateObjectiveElements();
    int CountExistingGoalObjects(const std::string& goalName) const;
    static bool IsCandyColorGoal(const std::string& goalName);
    bool HasMovingTiles() const;

    /// Whether a tile is leaving its cell now for another that takes its place: nobody collected it, so it counts for
    /// no goal.
    static bool IsReplacingTile() { return replacingTiles > 0; }

    /// Why the last gem got its colour. Kept only while the board's debug logs are on.
    std::string _lastColorReason = "Unknown";
    bool isValidatingObjectiveElements = false;

private:
    enum class Validation { Collectables, AllElements };
    static constexpr double VALIDATION_COOLDOWN = 2;

    TilePool& Pools() const;
    CandyColor ChooseSafeColor(int x, int y);
    CandyColor ChooseMatchingColor(int x, int y);
    Ref<Tile> CreateSpecialBlockTile(SpecialBlockType type, int x, int y);
    /// Puts a tile from `pool` into a cell. The one that stood there goes back to its own pool.
    Ref<Tile> ReplaceWith(PoolRef pool, int x, int y);
    void PlaceMarshmallow(GridPosition cell);
    Routine PlaceCollectables(int spawnAmount, CollectableType type);
    bool IsBoardQuiet() const;
    Routine PlaceWhenQuiet(std::string input, int spawnCount, SpawnPattern pattern);
    Routine ValidateAllElements();
    Routine ValidateGoals(Validation validation);
    Routine TopUp(std::string goalName, int required, Validation validation);

    mutable Ref<GameBoard> _gameBoard;
    double lastValidationTime = 0;
    static inline int replacingTiles = 0;
};

} // namespace Velvorn::Game::Common
