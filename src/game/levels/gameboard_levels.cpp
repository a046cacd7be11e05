#include "game/levels/gameboard_levels.h"

#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"

namespace Tarv::BQY {

using Velvorn::Game::Common::GameboardLevelData;
using Velvorn::Game::Common::ZevodGameConfig;

REGISTER_CONFIG_TYPE(GameboardLevels);

GameboardLevels* GameboardLevels::Current() {
    return ZevodGameConfig::Exists() ? ZevodGameConfig::Instance()->GameboardLevels.Current().Get() : nullptr;
}

const GameboardLevelData* GameboardLevels::GetLevelForGameboardLevel(int gameboardLevel) const {
    return FindFirst(entries, [&](const GameboardLevelData& entry) { return entry.gameboardLevel == gameboardLevel; });
}

} // namespace Tarv::BQY
