#pragma once

#include "game/levels/gameboard_levels.h"

namespace Tarv::BQY {

/// Puts a level of the level table on the board: the entry's level text must read as a level, while the board and its
/// goals come from the level file that the entry names.
namespace GameboardLevelLoader {

/// The saved level number (a missing one becomes 1), after pointing the scene manager's reference at the next level of
/// the first open area, or at none.
int GetCurrentGameboardLevel();

struct Options {
    /// Tell the board's goals (and so the moves limit) from the level file, and start the level's tutorial steps.
    bool broadcastGoals = true;
    /// Names the load in the log.
    std::string source = "GameboardLevelLoader";
};

/// False, with the board unchanged, when the entry's text is no level or the board is missing.
bool LoadLevelFromData(const Velvorn::Game::Common::GameboardLevelData& levelData, const Options& options);
void LoadAndBroadcastGoalsFromResources(int resourcesLevel, int gameboardLevel, const std::string& source);
void BroadcastTutorialEvents(const Velvorn::Game::Common::GameboardLevelData& levelData, const std::string& source);
/// The level behind the reference name, else the saved number; else another level that loads.
void LoadCurrentLevelBypassExperiments(const Options& options);
/// The first level, from a random place in the table, that loads; `failed` is left out.
bool LoadAnotherLevel(const Options& options, const Velvorn::Game::Common::GameboardLevelData* failed = nullptr);

} // namespace GameboardLevelLoader

} // namespace Tarv::BQY
