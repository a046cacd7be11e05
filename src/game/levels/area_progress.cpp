#include "game/levels/area_progress.h"

#include "game/account/player_account_data.h"
#include "game/casino/casino_manager.h"
#include "game/core/debug_logs.h"

namespace Tarv::BQY::CasinoTestingHelper {

void MarkAreaLevelCompleted(const std::string& groupName, bool completed) {
    PlayerAccountData::Instance().SetBool(groupName, completed);
    PlayerAccountData::Instance().SetBool("GameboardLevelCompleted_" + groupName, completed);
    DebugLogs::Add("GameboardLevels", "💾 Save Completion | group='{0}' | completed={1}", groupName, completed);
}

void BroadcastCurrentCasinoInfo() {
    CasinoManager::StaticBroadcastCasinoInfo();
}

} // namespace Tarv::BQY::CasinoTestingHelper
