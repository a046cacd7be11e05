/*
 * Registers the framework's root configuration and its strings class, and defines the root's
 * constructor and destructor outside the header.
 */
#include "game/config/core_game_config.h"

#include "game/config/config_registration.h"
#include "game/config/core_strings.h"
#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(CoreGameConfig, 3);
REGISTER_CONFIG_TYPE(CoreStringsData);

CoreGameConfig::CoreGameConfig() = default;
CoreGameConfig::~CoreGameConfig() = default;

} // namespace Tarv
