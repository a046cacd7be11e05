/*
 * Chooses the gameboard level to play and hands it to the level loader. Requests from buttons note
 * a group name, or none for the current level, and open a wipe; when the screen is black, the
 * component that opened it loads the level and then announces it through the manager. The first
 * session takes a shorter way and loads the current level without a wipe. Once the DuvuvoZezevi
 * levels are complete, requests for the current level turn to the next unfinished area instead.
 * The remaining methods load straight through the board helper or log what the level table holds.
 */
#include "game/levels/adaptor_button_gameboard_level_source.h"

#include "game/casino/casino_database.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_levels_area_progress.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_level_loader.h"
#include "game/levels/level_wipe.h"
#include "game/online/experimentation_manager.h"

namespace Velvorn::Game::UI {

using namespace Tarv;
using namespace Tarv::BQY;
using Common::GameboardLevelData;
using Manager = GameManagerVavuzZevod3;
namespace Loader = GameboardLevelLoader;

REGISTER_COMPONENT(AdaptorButtonGameboardLevelSource);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadLevelByVariantsGroupName);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, LoadFirstLevel);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, RunDiagnostics);
REGISTER_CALLABLE(AdaptorButtonGameboardLevelSource, DebugExperimentSystem);

namespace {

constexpr const char* Source = "AdaptorButtonGameboardLevelSource";

// Shared by the loader calls here, so that they broadcast goals and log under the same source. The
// options keep only a pointer to the lines, which therefore must outlive the call.
Loader::Options LoadOptions() {
    return {.broadcastGoals = true, .source = Source, .lines = &Loader::LevelSourceLines()};
}

} // namespace

void AdaptorButtonGameboardLevelSource::OnEnable() {
    if (!Manager::Exists())
        return;
    Manager& manager = *Manager::Instance();
    // Removed before being added, so that enabling the object repeatedly leaves one listener and
    // one black screen starts one load.
    manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.RemoveAll(this);
    manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Add(
        this,
        &AdaptorButtonGameboardLevelSource::LoadLevelAfterPopupBlackScreenTransitionCircleEffectFadeToBlackComplete);
    manager.onLevelsGoalsPopupAppeared.Remove(this, &AdaptorButtonGameboardLevelSource::LoadFirstLevel);
    manager.onLevelsGoalsPopupAppeared.Add(this, &AdaptorButtonGameboardLevelSource::LoadFirstLevel);
    UpdateDisplayedLevel();
}

void AdaptorButtonGameboardLevelSource::OnDisable() {
    // Only the fade listener ends here. The one for the goals popup stays while the object is
    // disabled, and OnEnable replaces it rather than adding a second.
    if (Manager::Exists())
        Manager::Instance()->onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.RemoveAll(this);
}

void AdaptorButtonGameboardLevelSource::Start() {
    try {
        // The registered component is asked for first; the search through the scenes, which also
        // covers inactive objects, is the fallback.
        if (Manager::Exists())
            areaProgress = Manager::Instance()->GetRegisteredComponent<AdaptorGameboardLevelsAreaProgress>(
                "GameboardLevelsAreaProgress");
        if (!areaProgress)
            areaProgress = Engine::Scenes::FindComponent<AdaptorGameboardLevelsAreaProgress>(Include::Inactive);
    } catch (const std::exception&) {
    }
    UpdateDisplayedLevel();
    const int saved = PlayerAccountData::Instance().TryGetInt("SavedGameboardLevelIndex", 0);
    // A missing save reads as 0, so a new player counts as being on the first level.
    if ((saved == 0 || saved == 1) && Manager::Exists() && Manager::Instance()->IsRuleOn("ftue-zevod3")) {
        Manager::Instance()->StartCoroutineWithDelay(
            [self = Ref(this)] {
                if (self)
                    self->LoadFirstLevel();
            },
            0.5f);
    }
}

// Reached both from the delayed call in Start and from the goals popup, in either order. The rule
// and the saved index are tested again here because the popup comes without Start's checks.
void AdaptorButtonGameboardLevelSource::LoadFirstLevel() {
    const int saved = PlayerAccountData::Instance().TryGetInt("SavedGameboardLevelIndex", 0);
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource.LoadFirstLevel: "
              "SavedGameboardLevelIndex = {0}",
              saved);
    if (!Manager::Exists() || !Manager::Instance()->IsRuleOn("ftue-zevod3"))
        return;
    // Indexes 0 and 1 go on; 2 or more means the player is past the first level, and a negative
    // index is turned away too.
    if (saved > 1 || saved < 0)
        return Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource.LoadFirstLevel: "
                         "Skipping level load (savedLevel={0})",
                         saved);
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource.LoadFirstLevel: Loading current "
              "level (savedLevel={0})",
              saved);
    // Whichever caller comes first loads the level. Later calls skip the load but still hide the
    // main menu canvas below.
    if (!std::exchange(hasLoaded, true))
        LoadCurrentLevel(false);
    Manager::Instance()->SetRegisteredObjectActive("CanvasGameboardLevelsMainMenu", false);
}

// With originButton the load waits for the black of a wipe; without it the level is put on the
// board at once. When the DuvuvoZezevi levels are complete the flag has no effect, as the area
// path opens a wipe of its own.
void AdaptorButtonGameboardLevelSource::LoadCurrentLevel(bool originButton) {
    if (CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted()) {
        Log::Info("AdaptorButtonGameboardLevelSource ▶ LoadCurrentLevel: DuvuvoZezevi complete; loading next eligible "
                  "area level.");
        return LoadLatestEligibleCasinoNextAreaLevel();
    }
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: LoadCurrentLevel() called (using "
              "bypass method)");
    const int level = GetCurrentGameboardLevel();
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: Current level = {0}", level);
    CreateConsolidatedDebugSummary();
    if (originButton) {
        // An empty name tells the load at black to take the current level. A name left from an
        // earlier request would otherwise be loaded in its place.
        _pendingVariantsGroupName.clear();
        LevelWipe::Open(Ref<Component>(this));
    } else {
        LoadCurrentLevelBypassExperiments();
    }
}

// Takes the first area that is unlocked and incomplete, and in it the next group not yet
// completed. If either is missing it logs that and returns, so no wipe opens and the board stays
// as it is.
void AdaptorButtonGameboardLevelSource::LoadLatestEligibleCasinoNextAreaLevel() {
    try {
        const auto area = GameboardLevelsAreaRewardsHelper::TryFindFirstUnlockedIncompleteArea();
        if (!area || area->areaKey.empty() || area->variantsGroupNames.empty())
            return Log::Info("AdaptorButtonGameboardLevelSource ▶ LoadLatestEligibleCasinoNextAreaLevel: No unlocked "
                             "incomplete area found");
        // Looked up for the log line only; a missing casino gives an empty name and does not stop
        // the load.
        const auto casino =
            CasinoDatabase::Exists() ? CasinoDatabase::Instance()->TryFind<CasinoDataElement>(area->areaKey) : nullptr;
        Log::Info("AdaptorButtonGameboardLevelSource ▶ LoadLatestEligibleCasinoNextAreaLevel: Resolved areaKey='" +
                  area->areaKey + "', casinoName='" + (casino ? casino->casinoName : std::string()) + "'");
        Log::Info("AdaptorButtonGameboardLevelSource ▶ LoadLatestEligibleCasinoNextAreaLevel: VisibleGroups count={0} "
                  "[{1}]",
                  area->variantsGroupNames.size(), Join(", ", area->variantsGroupNames));
        const std::string name =
            GameboardLevelsAreaRewardsHelper::GetNextUncompletedVariantsGroupForArea(area->areaKey);
        if (name.empty())
            return Log::Info(
                "AdaptorButtonGameboardLevelSource ▶ LoadLatestEligibleCasinoNextAreaLevel: No next group found for "
                "earliest area '" +
                area->areaKey + "'");
        Log::Info("AdaptorButtonGameboardLevelSource ▶ Loading generic area level via fade: '{0}'", name);
        LoadLevelByVariantsGroupName(name);
    } catch (const std::exception&) {
    }
}

// Notes the request and opens the wipe; the level itself is looked up again and loaded at black. A
// name that the table lacks is not refused here: the wipe still opens, and the load falls back to
// the current level.
void AdaptorButtonGameboardLevelSource::LoadLevelByVariantsGroupName(const std::string& variantsGroupName) {
    if (variantsGroupName.empty() || !Manager::Exists())
        return;
    Manager& manager = *Manager::Instance();
    manager.GameboardLevelsLevelIndexRef = variantsGroupName;
    const GameboardLevels* levels = GameboardLevels::Current();
    const bool known = levels && levels->GetLevelByVariantsGroupName(variantsGroupName);
    // Remembered only for names in the table that lack the prefix, whatever its case. If both are
    // in the table, "Level7" is kept while "persistent-7" leaves an empty string, as does an
    // unknown name.
    manager.LastLoadedVariantsGroupName =
        known && !StartsWithIgnoreCase(variantsGroupName, "Persistent-") ? variantsGroupName : "";
    // Set before the wipe opens, because the load at black reads it.
    _pendingVariantsGroupName = variantsGroupName;
    LevelWipe::Open(Ref<Component>(this));
}

void AdaptorButtonGameboardLevelSource::LoadLevelAfterPopupBlackScreenTransitionCircleEffectFadeToBlackComplete() {
    // Only the load that opened this wipe runs at its black: one load, and one new level, for each wipe.
    if (LevelWipe::TakeLoad(Ref<Component>(this)))
        StartRoutine(LoadLevelAfterTransitionDelayCoroutine());
}

Routine AdaptorButtonGameboardLevelSource::LoadLevelAfterTransitionDelayCoroutine() {
    // Taken and cleared in one step, so that the name serves one load and cannot leak into the
    // next wipe.
    const std::string pending = std::exchange(_pendingVariantsGroupName, "");
    const GameboardLevels* levels = GameboardLevels::Current();
    // Null covers three cases alike: no name was asked for, there is no table, or the table lacks
    // the name. Each leads to the current level.
    const GameboardLevelData* levelData =
        pending.empty() || !levels ? nullptr : levels->GetLevelByVariantsGroupName(pending);
    if (!levelData) {
        LoadCurrentLevelBypassExperiments();
    } else if (!LoadLevelFromData(*levelData)) {
        Log::Error("AdaptorButtonGameboardLevelSource: Level '{0}' does not load; another level is put on the board",
                   pending);
        // The screen is already black here, so a level that fails is replaced by another one
        // instead of leaving the board without it. The failed level is passed along to the loader.
        Loader::LoadAnotherLevel(LoadOptions(), levelData);
    }
    // The announcement follows 0.2 seconds after the load attempt, whichever branch was taken.
    co_await RealSeconds(0.2f);
    // Tested again because the manager may have gone during the wait.
    if (Manager::Exists())
        Manager::Instance()->onGameboardLevelsNewLevelLoaded.Invoke();
}

void AdaptorButtonGameboardLevelSource::LoadCurrentLevelBypassExperiments() {
    // Repeated from LoadCurrentLevel because the load at black comes here directly, for instance
    // after an unknown group name. With those levels complete nothing is loaded.
    if (CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted())
        return;
    Loader::LoadCurrentLevelBypassExperiments(LoadOptions());
}

// False means that the level did not load, which the load at black answers with another level.
bool AdaptorButtonGameboardLevelSource::LoadLevelFromData(const GameboardLevelData& levelData) {
    return Loader::LoadLevelFromData(levelData, LoadOptions());
}

void AdaptorButtonGameboardLevelSource::LoadLevelFromDatabase() {
    if (const Ref<Common::GameBoard> board = Common::BoardScene::Board()) {
        try {
            Common::GameBoardHelper::LoadLevelFromDatabase(*board);
            Log::Info(
                "AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: Loaded level from database");
        } catch (const std::exception&) {
        }
    } else {
        Log::Warning("AdaptorButtonGameboardLevelSource AdaptorButtonGameboardLevelSource: Cannot load level - "
                     "VavuzScoreKeeper or GameBoard not available");
    }
}

// A name missing from the table is not passed on; the log lists the levels that exist instead.
// Without a table the name cannot be checked, and the board helper is tried with it as it stands.
void AdaptorButtonGameboardLevelSource::LoadSpecificLevelFromDatabase(const std::string& levelName) {
    Log::Info("AdaptorButtonGameboardLevelSource🎮 LoadSpecificLevelFromDatabase: Attempting to load '{0}'", levelName);
    if (const GameboardLevels* levels = GameboardLevels::Current()) {
        const GameboardLevelData* level = levels->GetLevelByVariantsGroupName(levelName);
        if (!level) {
            Log::Info("AdaptorButtonGameboardLevelSource🎮 Available levels in database: {0}",
                      levels->GetGameboardLevels().size());
            for (const GameboardLevelData& entry : levels->GetGameboardLevels())
                Log::Info("AdaptorButtonGameboardLevelSource🎮   {0} ({1})", entry.gameboardLevel, entry.headerText);
            return;
        }
    }
    if (const Ref<Common::GameBoard> board = Common::BoardScene::Board())
        Common::GameBoardHelper::LoadSpecificLevelFromDatabase(*board, levelName);
    else
        Log::Warning("AdaptorButtonGameboardLevelSource 🎮 ❌ Cannot load level '{0}' - VavuzScoreKeeper or GameBoard "
                     "not available",
                     levelName);
}

// A text search rather than a parser, used for log lines. In {"id": "a7", "width": 9} the key id
// gives a7, cut at the comma and stripped of its quotes, and width gives 9, cut at the brace since
// no comma follows. The value must be a simple one with no comma of its own. A question mark
// stands for a key that is not found or a value with no end.
std::string AdaptorButtonGameboardLevelSource::ExtractJsonValue(std::string_view json, std::string_view key) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    size_t position = json.find(quoted);
    while (position != std::string_view::npos) {
        size_t after = position + quoted.size();
        // The cast matters: std::isspace is undefined for negative values, which a plain char can
        // hold in non-ASCII text.
        while (after < json.size() && std::isspace(static_cast<unsigned char>(json[after])))
            ++after;
        // Without a colon the match is a value and not a key, so the search goes on. In
        // {"kind":"id","id":4} the first "id" is passed over and the second gives 4.
        if (after < json.size() && json[after] == ':') {
            const size_t start = after + 1;
            size_t end = json.find(',', start);
            if (end == std::string_view::npos)
                end = json.find('}', start);
            if (end == std::string_view::npos)
                return "?";
            return Trim(Trim(json.substr(start, end - start)), "\"");
        }
        position = json.find(quoted, position + 1);
    }
    return "?";
}

// Turns 7 into "Level7", the form in which the diagnostics look up a group by name.
std::string AdaptorButtonGameboardLevelSource::GetLevelKeyForIndex(int levelIndex) {
    std::string key = Format("Level{0}", levelIndex);
    Log::Info("AdaptorButtonGameboardLevelSource🎮 AdaptorButtonGameboardLevelSource: Using level key '{0}' for level "
              "index {1}",
              key, levelIndex);
    return key;
}

// Describes the load that is about to happen and loads nothing itself. Exceptions end here, so a
// failing summary cannot stop LoadCurrentLevel, which calls this before it opens the wipe or
// loads.
void AdaptorButtonGameboardLevelSource::CreateConsolidatedDebugSummary() {
    try {
        const int level = GetCurrentGameboardLevel();
        std::string summary = "🎯 === LEVEL LOADING SUMMARY ===\n";
        summary += Format("🎯 Requested Level: {0}\n", level);
        summary += "🎯 Loading Strategy: DATABASE controls which Resources file to load\n";
        const GameboardLevels* levels = GameboardLevels::Current();
        const GameboardLevelData* entry = levels ? levels->GetLevelForGameboardLevel(level) : nullptr;
        if (!levels) {
            summary += "🎯 ❌ ZevodGameConfig not available!\n";
        } else if (!entry) {
            summary += Format("🎯 ❌ NO DATABASE ENTRY FOUND for level {0}!\n", level);
        } else {
            // A file number below 1 counts as not set, and the level's own number is used. Level
            // 12 with 0 reports 12.json as a fallback; with 40 it reports 40.json.
            const bool fallback = entry->resourcesLevelNumber < 1;
            const int file = fallback ? entry->gameboardLevel : entry->resourcesLevelNumber;
            summary += Format("🎯 Header: {0}\n", entry->headerText);
            summary += Format("🎯 📁 Will Load Resources File: Resources/Levels/{0}.json{1}\n", file,
                              fallback ? " (using fallback)" : "");
            if (entry->jsonEntry.empty()) {
                summary += "🎯 📄 No Database JSON (using Resources file instead)\n";
            } else {
                summary +=
                    Format("🎯 JSON length: {0}, id {1} (IGNORED), size {2}x{3} (IGNORED)\n", entry->jsonEntry.size(),
                           ExtractJsonValue(entry->jsonEntry, "id"), ExtractJsonValue(entry->jsonEntry, "width"),
                           ExtractJsonValue(entry->jsonEntry, "height"));
            }
            summary += Format("🎯 ✅ FINAL: Loading Resources/Levels/{0}.json\n", file);
        }
        summary += "🎯 === END SUMMARY ===";
        // Logged as one entry so that its lines stay together, and passed as an argument so that
        // braces in a header text do not become part of the format string.
        Log::Info("{0}", summary);
    } catch (const std::exception&) {
    }
}

// Looks the current level up by number and by name to show whether both ways lead to the same
// entry, then lists the whole table. It changes nothing.
void AdaptorButtonGameboardLevelSource::RunDiagnostics() {
    const int level = GetCurrentGameboardLevel();
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return Log::Info("AdaptorButtonGameboardLevelSource: no level table");
    const GameboardLevelData* byNumber = levels->GetLevelForGameboardLevel(level);
    const GameboardLevelData* byName = levels->GetLevelByVariantsGroupName(GetLevelKeyForIndex(level));
    // The last value compares pointers, so it is also true when both lookups find nothing; read it
    // together with the two before it.
    Log::Info("AdaptorButtonGameboardLevelSource: level {0} by number {1}, by name {2}, the same: {3}", level,
              byNumber != nullptr, byName != nullptr, byNumber == byName);
    for (const GameboardLevelData& entry : levels->GetGameboardLevels())
        Log::Info("AdaptorButtonGameboardLevelSource:   {0} '{1}' JSON {2}", entry.gameboardLevel, entry.headerText,
                  entry.jsonEntry.size());
    if (byNumber && !byNumber->jsonEntry.empty()) {
        // Printed only for an entry that carries JSON. The goal check is a plain search for the
        // text anywhere in it.
        Log::Info("AdaptorButtonGameboardLevelSource: will load id {0}, {1}x{2}, Syrup2 goals: {3}",
                  ExtractJsonValue(byNumber->jsonEntry, "id"), ExtractJsonValue(byNumber->jsonEntry, "width"),
                  ExtractJsonValue(byNumber->jsonEntry, "height"), Contains(byNumber->jsonEntry, "Syrup2"));
    }
}

void AdaptorButtonGameboardLevelSource::DebugExperimentSystem() {
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return;
    const std::string name = GetLevelKeyForIndex(GetCurrentGameboardLevel());
    // Logs the first group with the current level's name and stops there; the list of all group
    // names appears only when none matches.
    for (const auto& group : levels->gameboardLevelData) {
        if (group.variantsGroupName == name)
            return Log::Info("{0}", group.GetVariantSelectionDebugInfo());
    }
    Log::Info(
        "AdaptorButtonGameboardLevelSource: no group '{0}'; groups: {1}", name,
        Join(", ", Mapped(levels->gameboardLevelData, [](const auto& group) { return group.variantsGroupName; })));
}

} // namespace Velvorn::Game::UI
