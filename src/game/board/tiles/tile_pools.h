#pragma once

#include "game/board/board_enums.h"

namespace Velvorn::Game::Common {

using PoolRef = Ref<Velvorn::Core::ObjectPool>;

/// Takes a tile from a pool of tiles; empty if the pool is.
Ref<Tile> TakeTile(PoolRef pool);
/// Takes an object from a pool and puts it at `position`; nothing happens if the pool is empty.
Ref<SceneObject> TakeAt(PoolRef pool, Vector3 position);
/// Empty for an object that came from no pool.
PoolRef PoolOf(Ref<SceneObject> object);
/// Hands a tile, an overlay or an effect back to the pool it came from. False if it came from none.
bool ReturnToPool(Ref<SceneObject> object);

/// For an effect that ends by switching itself off.
class ReturnToPoolWhenDisabled : public Component {
    void OnDisable() override { ReturnToPool(sceneObject); }
};

/// The pools of everything that stands on the board. A kind that is out of range is warned of and gives no pool.
class TilePool : public Component {
public:
    void InitializePools();
    void ResetAllPools();

    PoolRef GetCandyPool(CandyColor color) const;
    PoolRef GetStripedCandyPool(StripeDirection direction, CandyColor color) const;
    PoolRef GetWrappedCandyPool(CandyColor color) const;
    PoolRef GetSpecialBlockPool(SpecialBlockType block) const;
    PoolRef GetCollectablePool(CollectableType collectable) const;
    PoolRef GetVavuzBoostPool(BombType type) const;
    /// Throws for a number that names no special candy.
    PoolRef GetSpecialCandyPool(SpecialCandyType type) const;
    PoolRef GetOverlayPool(ElementType element) const;

    FIELDS(candies, horizontalStripedCandies, verticalStripedCandies, wrappedCandies, colorBombCandyPool, honeyPool,
           icePool, syrup1Pool, syrup2Pool, marshmallowPool, chocolatePool, unbreakablePool, locktilePool,
           marshmallowHPPool, cherryPool, watermelonPool, lightBgTilePool, darkBgTilePool, vavuzBomb, vavuzLineBomb,
           vavuzColorEliminator, vavuzApache)

    // In `CandyColor` order.
    std::array<PoolRef, PlainColorCount + 1> candies;
    std::array<PoolRef, PlainColorCount> horizontalStripedCandies, verticalStripedCandies, wrappedCandies;
    /// The bombs that the board itself makes come from this one.
    PoolRef colorBombCandyPool;
    PoolRef honeyPool, icePool, syrup1Pool, syrup2Pool;
    PoolRef marshmallowPool, chocolatePool, unbreakablePool, locktilePool, marshmallowHPPool;
    PoolRef cherryPool, watermelonPool;
    PoolRef lightBgTilePool, darkBgTilePool;
    PoolRef vavuzBomb, vavuzLineBomb, vavuzColorEliminator, vavuzApache;

private:
    void Awake() override { InitializePools(); }
    std::vector<PoolRef> PrefilledPools() const;
};

/// The pools of the board's bursts. A kind without an effect gives no pool.
class FxPool : public Component {
public:
    void InitializePools();
    void ResetAllPools();

    PoolRef GetCandyExplosionPool(CandyColor color) const;
    PoolRef GetStripedCandyExplosionPool(StripeDirection direction) const;
    PoolRef GetElementExplosion(ElementType element) const;
    PoolRef GetSpecialBlockExplosion(SpecialBlockType block) const;

    void ShowGemBurst(CandyColor color, Vector3 position);
    int RunningGemBursts();

    FIELDS(spawnParticles, blueCandyExplosion, greenCandyExplosion, orangeCandyExplosion, purpleCandyExplosion,
           redCandyExplosion, yellowCandyExplosion, horizontalStripedCandyExplosion, verticalStripedCandyExplosion,
           wrappedCandyExplosion, colorBombExplosion, honeyExplosion, iceExplosion, syrupExplosion,
           marshmallowExplosion, chocolateExplosion, collectableExplosion, complimentTextPool)

    PoolRef spawnParticles;
    PoolRef blueCandyExplosion, greenCandyExplosion, orangeCandyExplosion, purpleCandyExplosion, redCandyExplosion,
        yellowCandyExplosion;
    PoolRef horizontalStripedCandyExplosion, verticalStripedCandyExplosion, wrappedCandyExplosion, colorBombExplosion;
    PoolRef honeyExplosion, iceExplosion, syrupExplosion;
    PoolRef marshmallowExplosion, chocolateExplosion, collectableExplosion;
    PoolRef complimentTextPool;

private:
    void Awake() override { InitializePools(); }
    std::vector<PoolRef> PrefilledPools() const;

    std::vector<Ref<SceneObject>> gemBursts;
};

} // namespace Velvorn::Game::Common
