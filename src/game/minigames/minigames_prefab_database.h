#pragma once

#include "game/core/asset_singleton.h"

namespace Tarv::BQY {

// TODO: it lists no minigame's template yet.
class MinigamesPrefabDatabase : public CatalogAssetSingleton<MinigamesPrefabDatabase> {};

} // namespace Tarv::BQY
