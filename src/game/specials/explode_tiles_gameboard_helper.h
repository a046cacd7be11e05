#pragma once

#include "game/board/cell_grid.h"
#include "game/board/zevod_source.h"
#include "game/specials/boost_support.h"
#include "game/specials/projectiles.h"

namespace Velvorn::Game::Common {

class Marshmallow;

/// Every tile leaves the board through here: it bursts, counts for the goals, damages what lies under and beside it,
/// and leaves its cell to the cascade engine or to a slot machine. The bodies are in destruction/.
class ExplodeTilesGameboardHelper : public Component {
public:
    using Direction = ProjectileMovement::Direction;
    using SlotCallback = std::function<void(Ref<VavuzSlotMachineSpriteRenderer>)>;
    using SlotListCallback = std::function<void(const SlotMachineList&)>;
    /// `Cross` keeps to the centre's row and column.
    enum class Reach { Square, Cross };

    /// Of a bomb: 5 by 5 cells.
    static constexpr int BombRadius = 2;

    // Single tiles (single_tiles.cpp)

    /// A tile of a match. Its machine joins the board's `slotMachineCandidates`.
    void ExplodeTile(Ref<Tile> tile, bool didAnySpecialCandyExploded, bool spawnSlotMachine);
    /// A hit by a boost; it sets nothing off. The machine, if there is one, spins until someone hands it to a round.
    /// For a tile that has just gone back to its pool, the cell it stood on is hit.
    Ref<VavuzSlotMachineSpriteRenderer> ExplodeTileViaBooster(Ref<Tile> tile, bool spawnSlots);
    /// Removes a plain tile, and spares its neighbours.
    void ExplodeTileNonRecursive(Ref<Tile> tile);
    /// The target of something thrown. With `VavuzBomb`, the cells around it go too.
    void ExplodeTileNonRecursiveWithDelay(Ref<Tile> tile, float seconds, BombType bombType, SlotCallback onSlotCreated);
    /// A tile under a new slot machine.
    void ExplodeCandy(Ref<Tile> candy, float delay);
    /// Collects the fruit at the bottom of its column; whether there was any.
    bool CheckCollectables();
    /// A spinning machine for a cell; empty if one stands there already.
    Ref<VavuzSlotMachineSpriteRenderer> SpawnSlotsOnExplode(GridPosition cell);
    static bool IsTileExplodable(Ref<Tile> tile);

    // Areas, lines and the whole board (shapes.cpp)

    /// Ring by ring. `onComplete` gets the machines at the end, or an empty list at once where there will be none.
    void ExplodeTilesRadiusAndSpawnSlotReels(GridPosition center, int radius, SlotListCallback onComplete,
                                             Reach reach = Reach::Square);
    SlotMachineList ExplodeAdjacentTiles(Ref<Tile> targetTile, Reach reach, Ref<Tile> spared);
    /// From `origin` to the edge. `Up` counts the rows up, and so runs down the screen.
    void ExplodeFullLine(GridPosition origin, Direction direction, SlotCallback onSlotCreated);
    /// Clears the board without setting anything off, and fills it with machines for one round.
    Task<> ExplodeAllTilesAndSpawnSlotReels(ZevodSource zevodSource);
    void ExplodeAllTilesWithoutSlots();
    /// Makes one payout round of them.
    void BoostSlots_ProcessSlotMachines(const SlotMachineList& slotMachines, std::vector<PayoutNames> zevodContext,
                                        const ZevodSource& zevodSource);
    /// The steps to a cell's neighbours, in the order in which explosions visit them.
    static std::span<const GridPosition> NeighbourOffsets(Reach reach);

    // Overlays and blockers (obstacles.cpp)

    /// Damages the overlay of the tile's cell.
    void DestroyElements(Ref<Tile> tile);
    void DestroySpecialBlocks(Ref<Tile> tile, bool didAnySpecialCandyExplode, bool destroyNeighbors);
    void ClearProcessedMarshmallows() { processedMarshmallows.clear(); }

    // Setting boosts off (chain_reactions.cpp)

    /// Does nothing unless the tile is a boost that has not gone off yet.
    void TriggerAllBombTypes(Ref<Tile> tile, ZevodSourceType zevodSource);
    /// The player's tap.
    void HandleBoostAutoDetect(Ref<Tile> targetTile) { TriggerAllBombTypes(targetTile, ZevodSourceType::Player); }
    /// Sets off a boost that waited for the end of a payout round, and gives back the place it held in the queue.
    void ResolveSingleBoostAfterZevod(Ref<Tile> boostBomb, ZevodSourceType zevodSource);

    /// Whether matches leave slot machines.
    bool shouldSpawnSlots = true;

private:
    void Awake() override;
    void Start() override;
    void OnDisable() override { ClearProcessedMarshmallows(); }

    static void ExplodeTileRecursive(Ref<Tile> tile, TileList& explodedTiles);
    void RemoveFromBoard(Ref<Tile> tile);
    Routine ExplodeTileWithDelayEnhanced(Ref<Tile> tile, float seconds, BombType bombType, SlotCallback onSlotCreated);
    Routine ExplodeCandyWithDelay(Ref<Tile> candy, float delay);
    Ref<Tile> LowestBreakableTile(int column) const;

    /// Sets the tile off if it is a boost, and otherwise destroys it.
    Ref<VavuzSlotMachineSpriteRenderer> Blast(Ref<Tile> tile);
    void BlastRing(GridPosition center, int distance, Reach reach, SlotMachineList& spawnedSlotMachines);
    Routine ExplodeTilesRadiusCoroutine(GridPosition center, int radius, Reach reach);
    Routine ExplodeTilesRadiusRobustCoroutine(GridPosition center, int radius, Reach reach,
                                              SlotListCallback onComplete);
    Routine ExplodeFullLineCoroutine(GridPosition origin, Direction direction, SlotCallback onSlotCreated);
    void FinishExplosion();

    ElementType OverlayAt(GridPosition cell) const;
    void RemoveOverlay(ElementType kind, GridPosition cell);
    void HandleHoneyTileExplosion(GridPosition cell);
    void HandleIceTileExplosionsIndex(GridPosition cell);
    void HandleSyrup1TileExplosion(GridPosition cell);
    void HandleSyrup2TileExplosion(GridPosition cell);
    /// Puts the special that a destroyed marshmallow held into its emptied cell.
    void HandleMarshmallowDestruction(GridPosition cell, BombType held);
    void DestroySpecialBlocksInternal(Ref<Tile> tile);
    /// Whether that destroyed it.
    bool HitMarshmallow(Ref<Marshmallow> marshmallow);
    void NoteIfChocolateIsGone();

    Ref<GameBoard> _gameBoard;
    /// The destroyed ones, each with its reuse count: the entry lapses when the pool hands the object out again.
    OrderedMap<Ref<Tile>, uint32_t> processedMarshmallows;
    /// Seconds from one cell of a line to the next, at game speed 1.
    float _cachedRocketTileDestructionSpeed = 0.1f;
};

} // namespace Velvorn::Game::Common
