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

/// "Profile/Coins/+10000": opens the console and each folder on the way, as a developer's taps do, and runs the row.
void TapCheatRow(Driver& driver, Arguments& arguments, Json&) {
    const std::string path = arguments.Text();
    if (!DebugMain::Exists())
        throw Failure("This build has no console");
    DebugMain& console = *DebugMain::Instance();
    if (!console.IsVisible())
        console.ToggleVisibility();
    driver.Step();
    DebugCommandFolder* folder = &console.Commands;
    DebugCommandBase* row = nullptr;
    for (const std::string& name : Split(path, '/')) {
        if (!folder)
            throw Failure(Format("\"{0}\" is no folder on the way to \"{1}\"", row->GetName(), path));
        const auto& children = folder->GetChildren();
        const auto found = std::ranges::find_if(
            children, [&](const auto& child) { return child->GetName() == name && child->IsVisible(); });
        if (found == children.end())
            throw Failure(Format("The console lists no \"{0}\" on the way to \"{1}\"", name, path));
        row = found->get();
        folder = dynamic_cast<DebugCommandFolder*>(row);
        if (folder && !folder->Opened && name != Split(path, '/').back())
            folder->DoCommand();
    }
    try {
        row->DoCommand();
    } catch (...) {
        Log::Exception(row->GetName(), std::current_exception());
    }
    driver.Step();
}
PLAYTEST_COMMAND("tap-cheat", "PATH", TapCheatRow);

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
