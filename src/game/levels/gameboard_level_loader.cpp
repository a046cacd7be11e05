/*
 * Chooses an entry of the level table, checks its text, and fills the board from the numbered
 * level file that belongs to it. LoadCurrentLevelBypassExperiments looks the entry up by reference
 * name and then by saved number, and hands it to LoadLevelFromData, which sends out goals and
 * tutorial steps, resets the board and announces the game mode. If that fails, LoadAnotherLevel
 * tries the remaining entries. The steps share the board and the scene manager, whose
 * changingGameboard flag is up during a load, and Options, which selects the console lines.
 */
#include "game/levels/gameboard_level_loader.h"

#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/board/level/level.h"
#include "game/hub/game_manager.h"
#include "game/levels/area_progress.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Tarv::BQY::GameboardLevelLoader {

using Velvorn::Game::Common::GameBoard;
using Velvorn::Game::Common::GameboardLevelData;
using Velvorn::Game::Common::Level;
namespace BoardScene = Velvorn::Game::Common::BoardScene;
namespace Helper = Velvorn::Game::Common::GameBoardHelper;

namespace {

/// A level whose file says 9998 stands in for the endless board.
constexpr int EndlessStandInId = 9998;

// A file number of 1 or more wins; otherwise the level's own number names the file. Level 12 with
// file number 7 uses file 7, and with file number 0 it uses file 12.
int ResourcesLevelOf(const GameboardLevelData& levelData) {
    return levelData.resourcesLevelNumber >= 1 ? levelData.resourcesLevelNumber : levelData.gameboardLevel;
}

} // namespace

// Writes as well as reads: it may save a first level number, and it replaces the manager's
// reference. Callers that want the reference must call this first.
int GetCurrentGameboardLevel() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Zero doubles as the mark for a missing number, so a saved 0 is replaced by 1 as well.
    int level = account.TryGetInt("SavedGameboardLevelIndex", 0);
    if (level == 0) {
        account.SetInt("SavedGameboardLevelIndex", 1);
        level = 1;
    }
    // Stays empty when no area is open, and is still written below, so that a reference from an
    // earlier call does not linger.
    std::string reference;
    if (const auto area = GameboardLevelsAreaRewardsHelper::TryFindFirstUnlockedIncompleteArea())
        reference = GameboardLevelsAreaRewardsHelper::GetNextUncompletedVariantsGroupForArea(area->areaKey);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->GameboardLevelsLevelIndexRef = reference;
    return level;
}

// Built once and kept until the program ends, so Options may hold a plain pointer to it.
const Lines& LevelSourceLines() {
    static const Lines lines{
        .bypassHeader = "AdaptorButtonGameboardLevelSource ▶ LoadCurrentLevelBypassExperiments()",
        .savedNumber = "- Saved Numeric Level: {0}",
        .reference = "- GameboardLevelsLevelIndexRef: '{0}'",
        .referenceFound = "- Attempted variants load by refKey: {0}",
        .numericFallback = "- Fallback to numeric level load",
        .foundData = "- FOUND level data: '{0}' (GameboardLevel={1})",
        .noGoalsSection = "AdaptorButtonGameboardLevelSource 🎮   - ❌ NO GOALS SECTION FOUND! This is why "
                          "marshmallows don't appear!",
        .configMissing = "AdaptorButtonGameboardLevelSource 🎮 ❌ ZevodGameConfig not available",
        .noLevelData = "AdaptorButtonGameboardLevelSource 🎮 ❌ No level data found for level {0}",
        .noJson = "AdaptorButtonGameboardLevelSource 🎮 ❌ Level {0} has no JSON data! Cannot load.",
        .fallingBack = "AdaptorButtonGameboardLevelSource 🎮 Falling back to random level from database",
        .cannotLoadData =
            "AdaptorButtonGameboardLevelSource AdaptorButtonGameboardLevelSource: Cannot load level data - "
            "GameBoard not available or level data is null",
        .entryFound = "AdaptorButtonGameboardLevelSource🎮 Database entry found: '{0}' (Level {1}, will load "
                      "Resources/{2}.json)",
        .resourcesFallback =
            "AdaptorButtonGameboardLevelSource🎮 ⚠️  resourcesLevelNumber not set, falling back to gameboardLevel {0}",
        .goalsFromFile = "AdaptorButtonGameboardLevelSource🏆 Loading goals from Resources/Levels/{0}.json (not from "
                         "database JSON)",
        .loadingFile = "AdaptorButtonGameboardLevelSource🎮 📁 Loading Resources/Levels/{0}.json (from database "
                       "resourcesLevelNumber field)",
        .modeChange = "AdaptorButtonGameboardLevelSource🎮 🎯 Invoking game mode change: {0}",
        .loaded = "AdaptorButtonGameboardLevelSource🎮 Successfully loaded level {0} directly from data",
        .goalsLoading = "AdaptorButtonGameboardLevelSource🏆 Loading goals from Resources/{0}.json",
        .goalsRead = "AdaptorButtonGameboardLevelSource🏆 Successfully loaded Resources/{0}.json ({1} characters)",
        .goalsFound = "AdaptorButtonGameboardLevelSource🏆 Found {0} goals in Resources/{1}.json:",
        .goalLine = "AdaptorButtonGameboardLevelSource🏆   Goal {0}: {1}",
        .goalsBroadcast = "AdaptorButtonGameboardLevelSource🏆 ✅ Broadcasted {0} goals from Resources level {1} for "
                          "gameboard level {2} (using gameboard level ID, not resources level ID)",
        .noGoals = "AdaptorButtonGameboardLevelSource 🏆 ⚠️  No goals found in Resources/{0}.json",
        .tutorialsStarting = "AdaptorButtonGameboardLevelSource🎓 Broadcasting {0} tutorial events for level {1}",
        .tutorialsStarted = "AdaptorButtonGameboardLevelSource🎓 ✅ Successfully logged tutorial events for level {0}",
        .noTutorials = "AdaptorButtonGameboardLevelSource🎓 No tutorial events found for level {0}",
    };
    return lines;
}

// Lines that are not set here stay null. Most steps are then silent, while those with a general
// message write that one with the caller's source name.
const Lines& RetryLines() {
    static const Lines lines{
        .bypassError = "❌ Error in LoadCurrentLevelBypassExperiments: {0}",
        .loaded = "🔄 Successfully loaded level {0} from data",
        .dataError = "❌ Error loading level from data: {0}",
    };
    return lines;
}

namespace {

// Gives an all-null set when the caller chose none, so the code below can read any line without
// checking the pointer first.
const Lines& LinesOf(const Options& options) {
    static const Lines none;
    return options.lines ? *options.lines : none;
}

// A null line writes nothing, which lets callers pass a condition that yields nullptr to mute a
// message.
template <class... Arguments>
void Say(const char* line, const Arguments&... arguments) {
    if (line)
        Log::Info(line, arguments...);
}

template <class... Arguments>
void Warn(const char* line, const Arguments&... arguments) {
    if (line)
        Log::Warning(line, arguments...);
}

/// The level text's "goals" member and what follows it, for the console.
std::string GoalsSectionOf(const std::string& json) {
    // A plain text search, not a parse: it takes at most 200 characters from the first match, and
    // gives an empty string when there is none.
    const size_t at = json.find("\"goals\"");
    return at == std::string::npos ? std::string() : json.substr(at, 200);
}

} // namespace

// The first number names the file and the second is the one listeners are told: with 7 and 12,
// "Levels/7" is read and its goals go out for level 12. Standard exceptions are caught here, so
// unreadable goals do not by themselves stop the load that asked for them.
void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel, const Options& options) {
    const Lines& lines = LinesOf(options);
    const std::string path = Format("Levels/{0}", resourcesLevel);
    Say(lines.goalsLoading, path);
    try {
        const std::optional<std::string> text = Velvorn::Game::Common::ReadTextResource(path);
        // Without the file no event goes out, and the processed marshmallows are not cleared.
        if (!text)
            return;
        Say(lines.goalsRead, path, text->size());
        // The goals are copied because the parsed level is a temporary that ends with this
        // statement. A parse error leaves for the handler before anything on the board has
        // changed.
        const Velvorn::Game::Common::GoalList goals = Level::Parse(*text)->goals;
        const Ref<GameBoard> board = BoardScene::Board();
        if (goals.empty()) {
            Warn(lines.noGoals, path);
        } else {
            Say(lines.goalsFound, goals.size(), path);
            for (int index = 0; index < Count(goals); ++index)
                Say(lines.goalLine, index + 1, goals[index] ? goals[index]->ToString() : std::string("?"));
        }
        // Done before the event goes out, so listeners to the new goals do not meet marks from
        // earlier ones.
        if (board && board->_explodeTilesGameboardHelper)
            board->_explodeTilesGameboardHelper->ClearProcessedMarshmallows();
        // Sent for an empty list too, so listeners also learn that a level has no goals.
        BoardScene::Manager().onLevelGoalsLoaded.Invoke(goals, gameboardLevel);
        if (!goals.empty())
            Say(lines.goalsBroadcast, goals.size(), resourcesLevel, gameboardLevel);
    } catch (const std::exception& error) {
        Log::Warning("{0}🏆 The goals of Resources/{1}.json could not be read: {2}", options.source, path, error);
    }
}

void BroadcastTutorialEvents(const GameboardLevelData& levelData, const Options& options) {
    const Lines& lines = LinesOf(options);
    // Empty names are dropped before counting: "a", "" and "b" are reported as 2 steps and started
    // in that order.
    const auto steps = Filtered(levelData.TutorialEvents, [](const std::string& step) { return !step.empty(); });
    if (steps.empty())
        return Say(lines.noTutorials, levelData.gameboardLevel);
    Say(lines.tutorialsStarting, steps.size(), levelData.gameboardLevel);
    for (const std::string& step : steps) {
        // Step names are written only for callers that also have the starting line.
        Say(lines.tutorialsStarting ? "{0}" : nullptr, step);
        BoardScene::Manager().StartGameplayTutorialHelperMethod("Control", step, false, 0);
    }
    Say(lines.tutorialsStarted, levelData.gameboardLevel);
}

// The order matters: the checks and the parse come before any change, the board's old level stays
// restorable until the file is in place, and the mode event comes last.
bool LoadLevelFromData(const GameboardLevelData& levelData, const Options& options) {
    const Lines& lines = LinesOf(options);
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !GameManagerVavuzZevod3::Exists()) {
        if (lines.cannotLoadData)
            Warn(lines.cannotLoadData);
        else
            Log::Warning("{0}: Cannot load level data - GameBoard not available", options.source);
        return false;
    }
    const int resources = ResourcesLevelOf(levelData);
    Say(lines.entryFound, levelData.headerText, levelData.gameboardLevel, levelData.resourcesLevelNumber);
    // Parsed before the flag and the board are touched, so a text that is no level returns false
    // with nothing to undo.
    std::shared_ptr<Level> level;
    try {
        // Outside text: it is read only as a level, whose tile and goal kinds come from a closed list.
        level = Level::Parse(levelData.jsonEntry);
    } catch (const std::exception& error) {
        Log::Error("{0}: The level text of level {1} ('{2}') is not a level: {3}", options.source,
                   levelData.gameboardLevel, levelData.headerText, error);
        if (lines.dataError)
            Log::Error(lines.dataError, error);
        return false;
    }
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    manager.changingGameboard = true;
    // Lowers the flag on every way out, exceptions included. It is declared before the undo step
    // and so runs after it: the flag is still up while the old level is put back.
    Finally done([&manager] { manager.changingGameboard = false; });
    // Holds the old level and its id by value, which keeps that level alive, and restores both
    // unless Dismiss is reached.
    Finally undo([&board, previous = board->level, id = board->levelID] {
        board->level = previous;
        board->levelID = id;
    });
    // Changed before the id is copied to the board, so that board->levelID and level->id agree.
    if (level->id == EndlessStandInId)
        level->id = Level::EndlessId;
    board->levelID = level->id;
    board->level = level;
    if (levelData.resourcesLevelNumber < 1)
        Say(lines.resourcesFallback, levelData.gameboardLevel);
    try {
        // The level and its id are already on the board when the listeners to goals and tutorials
        // run, but the level file has not been applied yet. Callers that pass false skip both
        // broadcasts.
        if (options.broadcastGoals) {
            Say(lines.goalsFromFile, resources);
            LoadAndBroadcastGoalsFromResources(resources, levelData.gameboardLevel, options);
            BroadcastTutorialEvents(levelData, options);
        }
        Say(lines.loadingFile, resources);
        // The content comes from the numbered file, not from the entry's text parsed above. An
        // exception here ends in false, and the undo step puts the earlier level back.
        Helper::ResetLevelDataToSpecificLevel(*board, resources);
    } catch (const std::exception& error) {
        Log::Error("{0}: Level file {1} could not be put on the board: {2}", options.source, resources, error);
        if (lines.dataError)
            Log::Error(lines.dataError, error);
        return false;
    }
    // From here on the new level stays, even if a listener to the mode event throws.
    undo.Dismiss();
    Say(lines.modeChange, EnumName(levelData.gameMode));
    // The changingGameboard flag is still up during this event, because it falls only when the
    // function returns.
    manager.onGameModeChanged.Invoke(levelData.gameMode, EnumName(levelData.gameMode));
    // The caller's line replaces the general message here, whereas a dataError line is written in
    // addition to it.
    if (lines.loaded)
        Say(lines.loaded, levelData.gameboardLevel);
    else
        Log::Info("{0}: Successfully loaded level {1} directly from data", options.source, levelData.gameboardLevel);
    return true;
}

bool LoadAnotherLevel(const Options& options, const GameboardLevelData* failed) {
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return false;
    // A copy, so that removing entries below leaves the level table itself alone.
    std::vector<GameboardLevelData> candidates = levels->GetGameboardLevels();
    // Drops entries without text and the one that failed. Both number and text must match the
    // failed entry: if level 5 failed with one text, a variant of level 5 with another text is
    // still tried.
    std::erase_if(candidates, [&](const GameboardLevelData& level) {
        return level.jsonEntry.empty() ||
               (failed && level.gameboardLevel == failed->gameboardLevel && level.jsonEntry == failed->jsonEntry);
    });
    // Also keeps an empty list away from the random pick and from the remainder below, which would
    // divide by zero.
    if (candidates.empty()) {
        Log::Error("{0}: No levels with JSON data found in GameboardLevels database!", options.source);
        return false;
    }
    const int start = Random::Range(0, Count(candidates));
    // Wraps round the list so that each candidate gets one try until one loads: with 4 candidates
    // and a start of 2, the order is 2, 3, 0, 1.
    for (int offset = 0; offset < Count(candidates); ++offset) {
        if (LoadLevelFromData(candidates[(start + offset) % candidates.size()], options))
            return true;
    }
    return false;
}

void LoadCurrentLevelBypassExperiments(const Options& options) {
    const Lines& lines = LinesOf(options);
    // Declared outside the try block so that the fallback at the end still knows which entry was
    // chosen, even after an exception. It stays null when none was found.
    const GameboardLevelData* levelData = nullptr;
    try {
        // Must come before the reference is read, because this call is what sets it on the
        // manager.
        const int number = GetCurrentGameboardLevel();
        const std::string reference =
            GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->GameboardLevelsLevelIndexRef : "";
        // Notes are gathered here and written as one console entry once the lookup is over.
        std::vector<std::string> report;
        const auto note = [&](const char* line, const auto&... arguments) {
            if (line)
                report.push_back(Format(line, arguments...));
        };
        note(lines.bypassHeader);
        note(lines.savedNumber, number);
        note(lines.reference, reference);
        const GameboardLevels* levels = GameboardLevels::Current();
        if (!levels) {
            // The joined report goes in as an argument rather than as the format, so braces inside
            // a header or reference are not taken for placeholders. An empty report writes
            // nothing.
            Say(report.empty() ? nullptr : "{0}", Join("\n", report));
            if (lines.configMissing)
                Warn(lines.configMissing);
            else
                Log::Warning("{0} 🎮 ❌ ZevodGameConfig not available", options.source);
        } else {
            if (!reference.empty()) {
                levelData = levels->GetLevelByVariantsGroupName(reference);
                note(lines.referenceFound, levelData ? "FOUND" : "NOT FOUND");
            }
            // Covers both an empty reference and one that the table does not know: with an unknown
            // reference and a saved number of 3, the entry for level 3 is used.
            if (!levelData) {
                levelData = levels->GetLevelForGameboardLevel(number);
                note(lines.numericFallback);
            }
            // An entry that was found but has no text is handled with the missing ones below.
            if (levelData && !levelData->jsonEntry.empty()) {
                note(lines.foundData, levelData->headerText, levelData->gameboardLevel);
                Say(report.empty() ? nullptr : "{0}", Join("\n", report));
                // Having this line also switches on the longer dump of the entry, with at most 500
                // characters of its text.
                if (lines.foundData) {
                    Log::Info("Header: {0}, level {1}, mode {2}, experiment '{3}', JSON length {4}",
                              levelData->headerText, levelData->gameboardLevel, EnumName(levelData->gameMode),
                              levelData->experimentKey, levelData->jsonEntry.size());
                    Log::Info("JSON: {0}...", levelData->jsonEntry.substr(0, 500));
                    if (const std::string goals = GoalsSectionOf(levelData->jsonEntry); !goals.empty())
                        Log::Info("Goals: {0}", goals);
                    else
                        Warn(lines.noGoalsSection);
                }
                // Success is the only way out that skips the fallback at the end. On false, this
                // entry is passed on as the failed one and is not tried again.
                if (LoadLevelFromData(*levelData, options))
                    return;
                Log::Error("{0}: Level '{1}' does not load; another level is put on the board", options.source,
                           reference.empty() ? ToString(number) : reference);
            } else {
                Say(report.empty() ? nullptr : "{0}", Join("\n", report));
                // Tells an unknown level from a known one without text; a caller that lacks the
                // matching line gets the general message for either.
                if (!levelData && lines.noLevelData)
                    Warn(lines.noLevelData, number);
                else if (levelData && lines.noJson)
                    Warn(lines.noJson, number);
                else
                    Log::Warning("{0} 🎮 ❌ No level data found for level {1}", options.source, number);
                Say(lines.fallingBack);
            }
        }
    } catch (const std::exception& error) {
        if (lines.bypassError)
            Log::Error(lines.bypassError, error);
        else
            Log::Error("{0}: {1}", options.source, error);
    }
    // Reached from every failure above: no table, no usable entry, a load that returned false, or
    // a caught exception. Without a table it returns at once and the board stays as it is.
    LoadAnotherLevel(options, levelData);
}

} // namespace Tarv::BQY::GameboardLevelLoader
