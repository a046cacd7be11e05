#include "game/minigames/minigames_prefab_database.h"

#include "game/core/auto_load.h"

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(MinigamesPrefabDatabase, 27);

} // namespace Tarv::BQY
