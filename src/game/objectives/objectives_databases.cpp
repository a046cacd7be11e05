#include "game/objectives/objectives_databases.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(ObjectivesDatabase, 7);
AUTO_LOAD_SINGLETON(ObjectivesIconDatabase, 8);
AUTO_LOAD_SINGLETON(ObjectivesSchedule, 9);
AUTO_LOAD_SINGLETON(ObjectiveCharacterImageDatabase, 20);

} // namespace Tarv
