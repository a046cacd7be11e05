/*
 * Registers the four event image databases and the slot reel symbol database as auto-loaded
 * singletons, each with its own number.
 */
#include "game/events/event_image_databases.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(ShieldRushEventImageDatabase, 5);
AUTO_LOAD_SINGLETON(SlotsCollectEventImageDatabase, 6);
AUTO_LOAD_SINGLETON(CompetitiveEventImageDatabase, 18);
AUTO_LOAD_SINGLETON(MinigameEventImageDatabase, 19);

} // namespace Tarv

namespace Tarv::BQY {

AUTO_LOAD_SINGLETON(SlotsReelImageDatabase, 22);

} // namespace Tarv::BQY
