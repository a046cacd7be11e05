#pragma once

#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Velvorn::Game::Common {

/// Destroys tiles, and puts slot machines in their place.
class ExplodeTilesGameboardHelper : public Component {
public:
    void ExplodeTile(Ref<Tile> tile, bool didAnySpecialCandyExploded, bool spawnSlotMachine);
    Ref<VavuzSlotMachineSpriteRenderer> ExplodeTileViaBooster(Ref<Tile> tile, bool spawnSlots);
    void ExplodeTileNonRecursive(Ref<Tile> tile);
    void ClearProcessedMarshmallows();
    void TriggerAllBombTypes(Ref<Tile> tile, ZevodSourceType zevodSource);
    void HandleBoostAutoDetect(Ref<Tile> targetTile);
    void ExplodeCandy(Ref<Tile> candy, float delay);
    void ResolveSingleBoostAfterZevod(Ref<Tile> boost, ZevodSourceType zevodSource);

    bool shouldSpawnSlots = true;
};

} // namespace Velvorn::Game::Common
