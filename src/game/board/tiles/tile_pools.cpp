/*
 * Finds the object pool for a kind of tile, overlay or effect, and moves objects out of their
 * pools and back. Most lookups use the enum value as an index into an array, so the order of the
 * entries has to match the enum. A lookup may give an empty pool, which TakeTile and TakeAt
 * accept, so its result can be passed straight on. On the way back the object's own marker names
 * its pool, and the caller need not know the kind.
 */
#include "game/board/tiles/tile_pools.h"

#include "engine/scene/register.h"
#include "game/board/tiles/tile.h"
#include "game/menus/kit/object_pool.h"

namespace Velvorn::Game::Common {
namespace {

// Negative and too large numbers are both warned of. An entry that is in range but unassigned
// comes back empty without a warning, so callers have to expect an empty pool either way.
template <class Kind>
PoolRef PoolAt(std::span<const PoolRef> pools, Kind kind, std::string_view warning) {
    const int index = static_cast<int>(kind);
    if (index >= 0 && index < Count(pools))
        return pools[index];
    Log::Warning(warning, index);
    return nullptr;
}

/// Each assigned pool once.
void ForEachPool(const std::vector<PoolRef>& pools, void (Core::ObjectPool::*action)()) {
    // Several fields may name the same pool; the set keeps the action from running on it twice.
    for (const PoolRef& pool : OrderedSet<PoolRef>(pools.begin(), pools.end())) {
        if (pool)
            (*pool.*action)();
    }
}

} // namespace

REGISTER_COMPONENT(ReturnToPoolWhenDisabled);
REGISTER_COMPONENT(TilePool);
REGISTER_COMPONENT(FxPool);

// Also empty when the object that was taken has no Tile on it.
Ref<Tile> TakeTile(PoolRef pool) {
    const Ref<SceneObject> object = pool ? pool->GetObject() : nullptr;
    return object ? object->GetComponent<Tile>() : nullptr;
}

Ref<SceneObject> TakeAt(PoolRef pool, Vector3 position) {
    const Ref<SceneObject> object = pool ? pool->GetObject() : nullptr;
    if (object)
        object->transform->SetPosition(position);
    return object;
}

PoolRef PoolOf(Ref<SceneObject> object) {
    const Ref<Core::PooledObject> marker = object ? object->GetComponent<Core::PooledObject>() : nullptr;
    return marker ? marker->pool : nullptr;
}

// An object without a pool is left as it is, and what becomes of it is up to the caller.
bool ReturnToPool(Ref<SceneObject> object) {
    const PoolRef pool = PoolOf(object);
    if (pool)
        pool->ReturnObject(object);
    return bool(pool);
}

// Both InitializePools and ResetAllPools work from this list, so a pool has to be in it to be
// reached by them.
std::vector<PoolRef> TilePool::PrefilledPools() const {
    std::vector<PoolRef> pools(candies.begin(), candies.end());
    for (const auto& byColor : {horizontalStripedCandies, verticalStripedCandies, wrappedCandies})
        pools.insert(pools.end(), byColor.begin(), byColor.end());
    pools.insert(pools.end(),
                 {colorBombCandyPool, honeyPool, icePool, syrup1Pool, syrup2Pool, marshmallowPool, chocolatePool,
                  unbreakablePool, locktilePool, marshmallowHPPool, vavuzLineBomb, vavuzColorEliminator, vavuzApache,
                  cherryPool, watermelonPool, lightBgTilePool, darkBgTilePool});
    return pools;
}

void TilePool::InitializePools() {
    ForEachPool(PrefilledPools(), &Core::ObjectPool::Initialize);
}

void TilePool::ResetAllPools() {
    ForEachPool(PrefilledPools(), &Core::ObjectPool::Reset);
}

// This array has one slot more than the striped and wrapped ones: a colour equal to
// PlainColorCount is valid here but warned of there.
PoolRef TilePool::GetCandyPool(CandyColor color) const {
    return PoolAt(candies, color, "Invalid candy color index: {0}");
}

PoolRef TilePool::GetStripedCandyPool(StripeDirection direction, CandyColor color) const {
    return direction == StripeDirection::Horizontal
               ? PoolAt(horizontalStripedCandies, color, "Invalid horizontal striped candy color index: {0}")
               : PoolAt(verticalStripedCandies, color, "Invalid vertical striped candy color index: {0}");
}

PoolRef TilePool::GetWrappedCandyPool(CandyColor color) const {
    return PoolAt(wrappedCandies, color, "Invalid wrapped candy color index: {0}");
}

PoolRef TilePool::GetSpecialBlockPool(SpecialBlockType block) const {
    // The entries stand in the numeric order of SpecialBlockType. The empty one holds the place of
    // value 4, which therefore gives no pool and no warning; removing it would shift the entry
    // after it.
    const PoolRef specialBlocks[] = {marshmallowPool, chocolatePool, unbreakablePool,
                                     locktilePool,    nullptr,       marshmallowHPPool};
    return PoolAt(specialBlocks, block, "Invalid special block type index: {0}");
}

PoolRef TilePool::GetCollectablePool(CollectableType collectable) const {
    const PoolRef collectables[] = {cherryPool, watermelonPool};
    return PoolAt(collectables, collectable, "Invalid collectable type index: {0}");
}

PoolRef TilePool::GetVavuzBoostPool(BombType type) const {
    // Has to come before the general path, because GetSpecialCandyPool answers a VavuzBomb with
    // colorBombCandyPool instead.
    if (type == BombType::VavuzBomb)
        return vavuzBomb;
    return SpecialCandyOf(type) ? GetSpecialCandyPool(*SpecialCandyOf(type)) : nullptr;
}

PoolRef TilePool::GetSpecialCandyPool(SpecialCandyType type) const {
    RequireKnown(type);
    // The striped and wrapped values lie in blocks of PlainColorCount, each in colour order, so
    // the remainder is the colour. If there are six plain colours, value 8 gives 8 % 6 = 2, the
    // third colour. This holds only while each block starts at a multiple of PlainColorCount.
    const auto color = static_cast<CandyColor>(static_cast<int>(type) % PlainColorCount);
    // The boosts have no colour block and must be sorted out before the range tests below, which
    // would take them for striped or wrapped candies.
    switch (type) {
    case SpecialCandyType::VavuzBomb: return colorBombCandyPool;
    case SpecialCandyType::VavuzLineBomb: return vavuzLineBomb;
    case SpecialCandyType::VavuzColorEliminator: return vavuzColorEliminator;
    case SpecialCandyType::VavuzApache: return vavuzApache;
    default: break;
    }
    // Tested from the highest block down: wrapped first, then vertical, and what is left is
    // horizontal.
    if (type >= SpecialCandyType::BlueCandyWrapped)
        return GetWrappedCandyPool(color);
    const bool isVertical = type >= SpecialCandyType::BlueCandyVerticalStriped;
    return GetStripedCandyPool(isVertical ? StripeDirection::Vertical : StripeDirection::Horizontal, color);
}

// Value 0 gives an empty pool without a warning.
PoolRef TilePool::GetOverlayPool(ElementType element) const {
    const PoolRef overlays[] = {nullptr, honeyPool, icePool, syrup1Pool, syrup2Pool};
    return PoolAt(overlays, element, "Invalid element type index: {0}");
}

std::vector<PoolRef> FxPool::PrefilledPools() const {
    return {spawnParticles,
            blueCandyExplosion,
            greenCandyExplosion,
            orangeCandyExplosion,
            purpleCandyExplosion,
            redCandyExplosion,
            yellowCandyExplosion,
            horizontalStripedCandyExplosion,
            verticalStripedCandyExplosion,
            wrappedCandyExplosion,
            colorBombExplosion,
            honeyExplosion,
            iceExplosion,
            syrupExplosion,
            marshmallowExplosion,
            chocolateExplosion,
            complimentTextPool};
}

void FxPool::InitializePools() {
    ForEachPool(PrefilledPools(), &Core::ObjectPool::Initialize);
}

void FxPool::ResetAllPools() {
    ForEachPool(PrefilledPools(), &Core::ObjectPool::Reset);
}

// An unassigned entry falls back just as an invalid colour does, first to the spawn particles,
// then to the blue burst. If neither is assigned the result is empty, and ShowGemBurst shows
// nothing.
PoolRef FxPool::GetCandyExplosionPool(CandyColor color) const {
    const PoolRef candyExplosions[] = {blueCandyExplosion,   greenCandyExplosion, orangeCandyExplosion,
                                       purpleCandyExplosion, redCandyExplosion,   yellowCandyExplosion,
                                       spawnParticles};
    if (const PoolRef pool =
            PoolAt(candyExplosions, color, "Invalid candy color index: {0}, falling back to spawn particles"))
        return pool;
    return spawnParticles ? spawnParticles : blueCandyExplosion;
}

PoolRef FxPool::GetStripedCandyExplosionPool(StripeDirection direction) const {
    return direction == StripeDirection::Horizontal ? horizontalStripedCandyExplosion : verticalStripedCandyExplosion;
}

// Both syrups share one effect.
PoolRef FxPool::GetElementExplosion(ElementType element) const {
    switch (element) {
    case ElementType::Honey: return honeyExplosion;
    case ElementType::Ice: return iceExplosion;
    case ElementType::Syrup1:
    case ElementType::Syrup2: return syrupExplosion;
    default: return nullptr;
    }
}

// Blocks other than marshmallow and chocolate break without an effect.
PoolRef FxPool::GetSpecialBlockExplosion(SpecialBlockType block) const {
    if (block == SpecialBlockType::Marshmallow)
        return marshmallowExplosion;
    return block == SpecialBlockType::Chocolate ? chocolateExplosion : nullptr;
}

void FxPool::ShowGemBurst(CandyColor color, Vector3 position) {
    const Ref<SceneObject> burst = TakeAt(GetCandyExplosionPool(color), position);
    // A pool may hand out a burst again while its earlier use is still listed. Without this test
    // the same object would be counted twice towards the limit.
    if (burst && !Contains(gemBursts, burst))
        gemBursts.push_back(burst);
}

// Drops the finished bursts before counting, which is also what keeps the list from growing. A
// burst counts as running for as long as its object is active, so it has to switch itself off or
// be returned to make room.
int FxPool::RunningGemBursts() {
    std::erase_if(gemBursts, [](const Ref<SceneObject>& burst) { return !burst || !burst->IsActive(); });
    return Count(gemBursts);
}

} // namespace Velvorn::Game::Common
