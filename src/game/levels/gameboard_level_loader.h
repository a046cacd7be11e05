#pragma once

#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

/// Puts a level of the level table on the board: the entry's level text must read as a level, while the board and its
/// goals come from the level file that the entry names.
namespace GameboardLevelLoader {

/// The saved level number (a missing one becomes 1), after pointing the scene manager's reference at the next level of
/// the first open area, or at none.
int GetCurrentGameboardLevel();

/// What a caller of the loader writes to the console at each step; an empty line is left out.
struct Lines {
    // The current level.
    const char* bypassHeader = nullptr;
    const char* savedNumber = nullptr;    ///< {0}: the saved level number.
    const char* reference = nullptr;      ///< {0}: the reference name.
    const char* referenceFound = nullptr; ///< {0}: "FOUND" or "NOT FOUND".
    const char* numericFallback = nullptr;
    const char* foundData = nullptr; ///< {0}: the header, {1}: the level number.
    const char* noGoalsSection = nullptr;
    const char* configMissing = nullptr;
    const char* noLevelData = nullptr; ///< {0}: the level number.
    const char* noJson = nullptr;      ///< {0}: the level number.
    const char* fallingBack = nullptr;
    const char* bypassError = nullptr; ///< {0}: the error.
    // Putting a level on the board.
    const char* cannotLoadData = nullptr;
    const char* entryFound = nullptr;        ///< {0}: the header, {1}: the level number, {2}: the file's number.
    const char* resourcesFallback = nullptr; ///< {0}: the level number.
    const char* goalsFromFile = nullptr;     ///< {0}: the file's number.
    const char* loadingFile = nullptr;       ///< {0}: the file's number.
    const char* modeChange = nullptr;        ///< {0}: the mode.
    const char* loaded = nullptr;            ///< {0}: the level number.
    const char* dataError = nullptr;         ///< {0}: the error.
    // The goals of the level file.
    const char* goalsLoading = nullptr;   ///< {0}: the file's path.
    const char* goalsRead = nullptr;      ///< {0}: the path, {1}: its length.
    const char* goalsFound = nullptr;     ///< {0}: how many, {1}: the path.
    const char* goalLine = nullptr;       ///< {0}: its place from 1, {1}: its kind.
    const char* goalsBroadcast = nullptr; ///< {0}: how many, {1}: the file's number, {2}: the level number.
    const char* noGoals = nullptr;        ///< {0}: the path.
    // The level's tutorial steps.
    const char* tutorialsStarting = nullptr; ///< {0}: how many, {1}: the level number.
    const char* tutorialsStarted = nullptr;  ///< {0}: the level number.
    const char* noTutorials = nullptr;       ///< {0}: the level number.
};

/// The main menu's level source.
const Lines& LevelSourceLines();
/// The retry button.
const Lines& RetryLines();

struct Options {
    /// Tell the board's goals (and so the moves limit) from the level file, and start the level's tutorial steps.
    bool broadcastGoals = true;
    /// Names the load in the log.
    std::string source = "GameboardLevelLoader";
    const Lines* lines = nullptr;
};

/// False, with the board unchanged, when the entry's text is no level or the board is missing.
bool LoadLevelFromData(const Velvorn::Game::Common::GameboardLevelData& levelData, const Options& options);
void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel, const Options& options);
void BroadcastTutorialEvents(const Velvorn::Game::Common::GameboardLevelData& levelData, const Options& options);
/// The level behind the reference name, else the saved number; else another level that loads.
void LoadCurrentLevelBypassExperiments(const Options& options);
/// The first level, from a random place in the table, that loads; `failed` is left out.
bool LoadAnotherLevel(const Options& options, const Velvorn::Game::Common::GameboardLevelData* failed = nullptr);

} // namespace GameboardLevelLoader

} // namespace Tarv::BQY
