// The game cheats of the developer console: their rows tapped by path, and what they leave behind.

#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"
#include "game/debug/game_cheats_commands.h"
#include "game/events/event_manager.h"
#include "game/events/event_schedule.h"
#include "game/events/leaderboard_elements.h"
#include "game/events/leaderboards/leaderboard_records.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using Tarv::DebugCommandBase;
using Tarv::DebugCommandFolder;
using Tarv::DebugMain;

/// `gameCheats.rainbowIndex` and `.rainbowBlend` of the game cheats; `gameCheats.leaderboard` the competitive event's
/// rows as the event holds them (`name`, `id`, `score`, `rank`, `local`); `gameCheats.logs.CATEGORY` the text of the
/// console's log categories that the game cheats write to or prepare.
Json ReadGameCheats(Driver&) {
    Json state = Json::Object{};
#if BRISQUAY_DEBUG
    if (const auto cheats = Scenes::FindComponent<Velvorn::Game::Common::Zevod3DebugCommands>(Include::Inactive)) {
        state["rainbowIndex"] = cheats->currentRainbowPresetIndex;
        state["rainbowBlend"] = cheats->rainbowTransitionDuration;
    }
#endif
    Json rows = Json::Array{};
    if (const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->CompetitiveEvent.Current()) {
        if (const auto database = schedule->GetLeaderboardDatabase<Tarv::AvatarMetadata>(false)) {
            for (const auto& element : database->Elements) {
                Json row = Json::Object{};
                row["name"] = element->Name;
                row["id"] = element->PlayerId;
                row["score"] = element->Score;
                row["rank"] = element->Rank;
                row["local"] = element->IsLocalPlayer;
                rows.Push(std::move(row));
            }
        }
    }
    state["leaderboard"] = std::move(rows);
    Json logs = Json::Object{};
    for (const char* category : {"METRICS_CURRENCY", "CompetitiveEventDefinition", "ZEVOD_LOG", "Social", "Cards"})
        logs[category] = DebugLogs::Instance().Get(category);
    state["logs"] = std::move(logs);
    return state;
}
PLAYTEST_STATE("gameCheats", ReadGameCheats);

} // namespace
} // namespace Playtest
