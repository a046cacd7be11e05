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

int ResourcesLevelOf(const GameboardLevelData& levelData) {
    return levelData.resourcesLevelNumber >= 1 ? levelData.resourcesLevelNumber : levelData.gameboardLevel;
}

} // namespace

int GetCurrentGameboardLevel() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    int level = account.TryGetInt("SavedGameboardLevelIndex", 0);
    if (level == 0) {
        account.SetInt("SavedGameboardLevelIndex", 1);
        level = 1;
    }
    std::string reference;
    if (const auto area = GameboardLevelsAreaRewardsHelper::TryFindFirstUnlockedIncompleteArea())
        reference = GameboardLevelsAreaRewardsHelper::GetNextUncompletedVariantsGroupForArea(area->areaKey);
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->GameboardLevelsLevelIndexRef = reference;
    return level;
}

void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel, const std::string& source) {
    const std::string path = Format("Levels/{0}", resourcesLevel);
    Log::Info("{0}🏆 Loading goals from Resources/{1}.json", source, path);
    try {
        const std::optional<std::string> text = Velvorn::Game::Common::ReadTextResource(path);
        if (!text)
            return;
        Log::Info("{0}🏆 Successfully loaded Resources/{1}.json ({2} characters)", source, path, text->size());
        const Velvorn::Game::Common::GoalList goals = Level::Parse(*text)->goals;
        const Ref<GameBoard> board = BoardScene::Board();
        if (goals.empty())
            Log::Warning("{0} 🏆 ⚠️  No goals found in Resources/{1}.json", source, path);
        else
            Log::Info("{0}🏆 Found {1} goals in Resources/{2}.json:", source, goals.size(), path);
        if (board && board->_explodeTilesGameboardHelper)
            board->_explodeTilesGameboardHelper->ClearProcessedMarshmallows();
        BoardScene::Manager().onLevelGoalsLoaded.Invoke(goals, gameboardLevel);
    } catch (const std::exception& error) {
        Log::Warning("{0}🏆 The goals of Resources/{1}.json could not be read: {2}", source, path, error);
    }
}

void BroadcastTutorialEvents(const GameboardLevelData& levelData, const std::string& source) {
    int started = 0;
    for (const std::string& step : levelData.TutorialEvents) {
        if (step.empty())
            continue;
        BoardScene::Manager().StartGameplayTutorialHelperMethod("Control", step, false, false);
        ++started;
    }
    if (started == 0)
        Log::Info("{0}🎓 No tutorial events found for level {1}", source, levelData.gameboardLevel);
}

bool LoadLevelFromData(const GameboardLevelData& levelData, const Options& options) {
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board || !GameManagerVavuzZevod3::Exists()) {
        Log::Warning("{0}: Cannot load level data - GameBoard not available", options.source);
        return false;
    }
    std::shared_ptr<Level> level;
    try {
        // Outside text: it is read only as a level, whose tile and goal kinds come from a closed list.
        level = Level::Parse(levelData.jsonEntry);
    } catch (const std::exception& error) {
        Log::Error("{0}: The level text of level {1} ('{2}') is not a level: {3}", options.source,
                   levelData.gameboardLevel, levelData.headerText, error);
        return false;
    }
    GameManagerVavuzZevod3& manager = *GameManagerVavuzZevod3::Instance();
    manager.changingGameboard = true;
    Finally done([&manager] { manager.changingGameboard = false; });
    Finally undo([&board, previous = board->level, id = board->levelID] {
        board->level = previous;
        board->levelID = id;
    });
    if (level->id == EndlessStandInId)
        level->id = Level::EndlessId;
    board->levelID = level->id;
    board->level = level;
    const int resources = ResourcesLevelOf(levelData);
    try {
        if (options.broadcastGoals) {
            LoadAndBroadcastGoalsFromResources(resources, levelData.gameboardLevel, options.source);
            BroadcastTutorialEvents(levelData, options.source);
        }
        Helper::ResetLevelDataToSpecificLevel(*board, resources);
    } catch (const std::exception& error) {
        Log::Error("{0}: Level file {1} could not be put on the board: {2}", options.source, resources, error);
        return false;
    }
    undo.Dismiss();
    manager.onGameModeChanged.Invoke(levelData.gameMode, EnumName(levelData.gameMode));
    Log::Info("{0}: Successfully loaded level {1} directly from data", options.source, levelData.gameboardLevel);
    return true;
}

bool LoadAnotherLevel(const Options& options, const GameboardLevelData* failed) {
    const GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return false;
    std::vector<GameboardLevelData> candidates = levels->GetGameboardLevels();
    std::erase_if(candidates, [&](const GameboardLevelData& level) {
        return level.jsonEntry.empty() ||
               (failed && level.gameboardLevel == failed->gameboardLevel && level.jsonEntry == failed->jsonEntry);
    });
    if (candidates.empty()) {
        Log::Error("{0}: No levels with JSON data found in GameboardLevels database!", options.source);
        return false;
    }
    const int start = Random::Range(0, Count(candidates));
    for (int offset = 0; offset < Count(candidates); ++offset) {
        if (LoadLevelFromData(candidates[(start + offset) % candidates.size()], options))
            return true;
    }
    return false;
}

void LoadCurrentLevelBypassExperiments(const Options& options) {
    const GameboardLevelData* levelData = nullptr;
    try {
        const int number = GetCurrentGameboardLevel();
        const std::string reference =
            GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->GameboardLevelsLevelIndexRef : "";
        const GameboardLevels* levels = GameboardLevels::Current();
        if (!levels) {
            Log::Warning("{0} 🎮 ❌ ZevodGameConfig not available", options.source);
        } else {
            levelData = reference.empty() ? nullptr : levels->GetLevelByVariantsGroupName(reference);
            if (!levelData)
                levelData = levels->GetLevelForGameboardLevel(number);
            if (levelData && !levelData->jsonEntry.empty()) {
                if (LoadLevelFromData(*levelData, options))
                    return;
                Log::Error("{0}: Level '{1}' does not load; another level is put on the board", options.source,
                           reference.empty() ? ToString(number) : reference);
            } else {
                Log::Warning("{0} 🎮 ❌ No level data found for level {1}", options.source, number);
            }
        }
    } catch (const std::exception& error) {
        Log::Error("{0}: {1}", options.source, error);
    }
    LoadAnotherLevel(options, levelData);
}

} // namespace Tarv::BQY::GameboardLevelLoader
