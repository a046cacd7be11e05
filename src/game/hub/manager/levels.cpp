/*
 * Chooses a level by reference or number and rebuilds the board from it, announcing goals,
 * tutorial events and game mode on the way. LoadCurrentLevelWithDatabaseSupport finds the entry
 * through FindChosenLevelData and passes it to LoadLevelFromDatabaseData; without a usable entry
 * it turns to LoadCurrentLevelFallback. Loads that go through RebuildFromFile hold
 * changingGameboard for their duration and put the board's former level back if the rebuild
 * throws.
 */
#include "game/hub/game_manager.h"

#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/levels/gameboard_levels.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

// The victory audit in level_results.cpp reads the same key through its own literal, so a rename
// has to reach both.
constexpr const char* LevelIndexKey = "SavedGameboardLevelIndex";
/// A level with this id stands in for the endless board.
constexpr int EndlessStandInId = 9998;
constexpr float DefaultCascadeMultiplier = 3;

// `level` must not be null. Its id is rewritten on the shared object before the board copies it,
// so that level and levelID agree: 9998 becomes EndlessId in both, while 12 stays 12.
void AssignLevel(GameBoard& board, std::shared_ptr<Level> level) {
    if (level->id == EndlessStandInId)
        level->id = Level::EndlessId;
    board.levelID = level->id;
    board.level = std::move(level);
}

/// A load that fails must leave the board with the level that its tiles belong to.
void RebuildFromFile(GameBoard& board, int levelFile, std::shared_ptr<Level> announced,
                     const std::function<void()>& announce = nullptr) {
    // Captures the old level and id by value, and so has to be set up before AssignLevel
    // overwrites them.
    Finally undo([&board, level = board.level, id = board.levelID] {
        board.level = level;
        board.levelID = id;
    });
    AssignLevel(board, std::move(announced));
    // Runs between the assignment and the rebuild: listeners already find the new level on the
    // board, but its tiles are not rebuilt yet. A throw from here also restores the old level.
    if (announce)
        announce();
    GameBoardHelper::ResetLevelDataToSpecificLevel(board, levelFile);
    undo.Dismiss();
}

} // namespace

// Number 0 stands for no level and gives null, which callers have to test.
std::shared_ptr<Level> GameManagerVavuzZevod3::LoadLevel(int levelNumber) const {
    return levelNumber == 0 ? nullptr : Level::Load(levelNumber);
}

// This getter can write: a 0 in the account is replaced by 1 and stored before it is returned.
int GameManagerVavuzZevod3::GetCurrentGameboardLevel() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (account.GetInt(LevelIndexKey) == 0)
        account.SetInt(LevelIndexKey, 1);
    return account.GetInt(LevelIndexKey);
}

// The reference is tried first, and one that matches no group falls back to the level number. The
// result is null without a database or when neither lookup finds an entry.
const GameboardLevelData* GameManagerVavuzZevod3::FindChosenLevelData() {
    const int levelNumber = GetCurrentGameboardLevel();
    GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return nullptr;
    const GameboardLevelData* levelData = nullptr;
    if (!GameboardLevelsLevelIndexRef.empty())
        levelData = levels->GetLevelByVariantsGroupName(GameboardLevelsLevelIndexRef);
    return levelData ? levelData : levels->GetLevelForGameboardLevel(levelNumber);
}

void GameManagerVavuzZevod3::LoadCurrentLevelWithDatabaseSupport() {
    constexpr std::string_view Source = "GameManagerVavuzZevod3.LoadCurrentLevelWithDatabaseSupport";
    try {
        const GameboardLevelData* levelData = FindChosenLevelData();
        Log::Info("{0}: Level {1} ('{2}') {3}", Source, GetCurrentGameboardLevel(), GameboardLevelsLevelIndexRef,
                  levelData ? "FOUND" : "NOT FOUND");
        // An entry without JSON is treated like a missing one, as the level could not be parsed
        // from it.
        if (levelData && !levelData->jsonEntry.empty())
            return LoadLevelFromDatabaseData(levelData);
        Log::Warning("{0}: The database has nothing for level {1}", Source, GetCurrentGameboardLevel());
    } catch (...) {
        // A lookup that throws ends here and goes on to the fallback. A rebuild that throws does
        // not: LoadLevelFromDatabaseData catches that itself and returns normally, which leaves
        // the board with its restored level.
        Log::Error("{0}: {1}", Source, ExceptionMessage());
    }
    LoadCurrentLevelFallback();
}

void GameManagerVavuzZevod3::LoadCurrentLevelFallback() {
    try {
        GameBoardHelper::LoadGameboardLevelComplete(GetCurrentGameboardLevel());
    } catch (...) {
        Log::Error("GameManagerVavuzZevod3.LoadCurrentLevelFallback: {0}", ExceptionMessage());
    }
}

void GameManagerVavuzZevod3::LoadLevelFromDatabaseData(const GameboardLevelData* levelData) {
    constexpr std::string_view Source = "GameManagerVavuzZevod3.LoadLevelFromDatabaseData";
    const Ref<GameBoard> board = Board();
    if (!levelData || !board)
        return Log::Warning("{0}: There is no level data, or no board", Source);

    changingGameboard = true;
    Finally done([this] { changingGameboard = false; });
    try {
        // An entry may borrow another level's file: level 25 with resourcesLevelNumber 7 is built
        // from file 7, and with 0 from file 25.
        const int levelFile =
            levelData->resourcesLevelNumber >= 1 ? levelData->resourcesLevelNumber : levelData->gameboardLevel;
        Log::Info("{0}: Level {1} is built from file {2}", Source, levelData->gameboardLevel, levelFile);
        RebuildFromFile(*board, levelFile, Level::Parse(levelData->jsonEntry), [&] {
            // The goals come from the borrowed file but are announced under the level's own
            // number, 25 in the case above.
            LoadAndBroadcastGoalsFromResources(levelFile, levelData->gameboardLevel);
            BroadcastTutorialEventsFromLevelData(*levelData);
        });
        // Reached only when the rebuild went through, so a failed load does not announce a mode.
        onGameModeChanged.Invoke(levelData->gameMode, EnumName(levelData->gameMode));
    } catch (...) {
        Log::Error("{0}: {1}", Source, ExceptionMessage());
    }
}

void GameManagerVavuzZevod3::LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel) {
    constexpr std::string_view Source = "GameManagerVavuzZevod3.LoadAndBroadcastGoalsFromResources";
    try {
        // Copied out of the level, since the loaded object may be gone when this statement ends.
        const GoalList goals = Level::Load(resourcesLevel)->goals;
        if (goals.empty())
            Log::Warning("{0}: Level file {1} has no goals", Source, resourcesLevel);
        // An empty list is announced as well, after the warning.
        onLevelGoalsLoaded.Invoke(goals, gameboardLevel);
        if (const Ref<GameBoard> board = Board(); board && board->_explodeTilesGameboardHelper)
            board->_explodeTilesGameboardHelper->ClearProcessedMarshmallows();
    } catch (...) {
        // Swallowed on purpose of the flow in RebuildFromFile: goals that fail to load are logged,
        // and the board is still rebuilt.
        Log::Error("{0}: {1}", Source, ExceptionMessage());
    }
}

void GameManagerVavuzZevod3::BroadcastTutorialEventsFromLevelData(const GameboardLevelData& levelData) {
    for (const std::string& tutorialEvent : levelData.TutorialEvents) {
        if (!tutorialEvent.empty())
            StartGameplayTutorialHelperMethod("Control", tutorialEvent);
    }
}

// Does nothing without a board or for level 0. It announces no goals or mode itself, and an
// exception reaches the caller after the old level and the flag have been restored.
void GameManagerVavuzZevod3::LoadSpecificTraditionalLevel(int levelNumber) {
    const Ref<GameBoard> board = Board();
    if (!board)
        return;
    changingGameboard = true;
    Finally done([this] { changingGameboard = false; });
    if (std::shared_ptr<Level> level = LoadLevel(levelNumber))
        RebuildFromFile(*board, levelNumber, std::move(level));
}

// Needs a board, as Board() is dereferenced without a check.
void GameManagerVavuzZevod3::SetNewGameboard() {
    GameBoardHelper::ResetLevelDataToDifferentLevel(*Board());
}

// This and the three loads below pass a fixed number straight on, without the saved index, the
// database lookup or a catch.
void GameManagerVavuzZevod3::DebugLoadLevel1() {
    GameBoardHelper::LoadGameboardLevelComplete(1);
}

void GameManagerVavuzZevod3::DebugLoadLevel2() {
    GameBoardHelper::LoadGameboardLevelComplete(2);
}

void GameManagerVavuzZevod3::DebugLoadLevel3() {
    GameBoardHelper::LoadGameboardLevelComplete(3);
}

void GameManagerVavuzZevod3::DebugLoadLevel4() {
    GameBoardHelper::LoadGameboardLevelComplete(4);
}

// Follows the chosen level, not the one on the board, and gives 3 when the database has no entry
// for it.
float GameManagerVavuzZevod3::GetCurrentLevelCascadeMultiplier() {
    if (const GameboardLevelData* levelData = FindChosenLevelData())
        return levelData->CascadeMultiplier;
    Log::Warning("GameManagerVavuzZevod3.GetCurrentLevelCascadeMultiplier: The database has nothing for level {0}",
                 GetCurrentGameboardLevel());
    return DefaultCascadeMultiplier;
}

// Goes by the level on the board rather than the saved index. If the database does not know that
// id, or there is no board, the first entry decides; without entries the mode is Traditional.
GameMode GameManagerVavuzZevod3::GetCurrentGameMode() const {
    GameboardLevels* levels = GameboardLevels::Current();
    if (!levels)
        return GameMode::Traditional;
    if (const Ref<GameBoard> board = Board()) {
        if (const GameboardLevelData* levelData = levels->GetLevelForGameboardLevel(board->levelID))
            return levelData->gameMode;
    }
    const auto& entries = levels->GetGameboardLevels();
    return entries.empty() ? GameMode::Traditional : entries.front().gameMode;
}

void GameManagerVavuzZevod3::BroadcastGameMode() {
    const GameMode mode = GetCurrentGameMode();
    onGameModeChanged.Invoke(mode, EnumName(mode));
}
