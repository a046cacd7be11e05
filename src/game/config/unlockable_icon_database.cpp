/*
 * Registers UnlockableIconDatabase for automatic loading and holds no other logic.
 */
#include "game/config/unlockable_icon_database.h"

#include "engine/render/sprite.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(UnlockableIconDatabase, 4);

} // namespace Tarv
