#pragma once

#include "game/hub/scene_events.h"

namespace Velvorn::Game::Common {

/// One level of the goal-and-moves mode.
struct GameboardLevelData {
    int gameboardLevel = 0;
    /// The level file that has its goals; below 1, that is `gameboardLevel`.
    int resourcesLevelNumber = 0;
    /// A level's JSON; empty for an entry without one.
    std::string jsonEntry;
    std::string headerText;
    GameMode gameMode = GameMode::Traditional;
    std::vector<std::string> TutorialEvents;
};

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

// TODO: the level mode's database, with its variants and areas. Until then it holds no level.
class GameboardLevels {
    using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;

public:
    std::vector<GameboardLevelData> GetGameboardLevels() const { return {}; }
    const GameboardLevelData* GetLevelForGameboardLevel(int /*gameboardLevel*/) const { return nullptr; }
    const GameboardLevelData* GetLevelByVariantsGroupName(const std::string& /*name*/) const { return nullptr; }
};

} // namespace Tarv::BQY
