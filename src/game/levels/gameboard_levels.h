#pragma once

#include "game/hub/scene_events.h"

namespace Velvorn::Game::Common {

/// One level of the goal-and-moves mode.
struct GameboardLevelData {
    FIELDS(gameboardLevel, resourcesLevelNumber, jsonEntry, headerText, gameMode, TutorialEvents, CascadeMultiplier,
           boundaryScale, boundaryPosition)

    int gameboardLevel = 0;
    /// The level file that has its goals; below 1, that is `gameboardLevel`.
    int resourcesLevelNumber = 0;
    /// A level's JSON; empty for an entry without one.
    std::string jsonEntry;
    std::string headerText;
    GameMode gameMode = GameMode::Traditional;
    std::vector<std::string> TutorialEvents;
    float CascadeMultiplier = 3;
    Vector3 boundaryScale{1, 1, 1};
    Vector3 boundaryPosition{0, 0, 0};
};

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

// TODO: variants and areas. Until then it is a plain list that holds only the slot board.
/// The level mode's database.
class GameboardLevels {
    using GameboardLevelData = Velvorn::Game::Common::GameboardLevelData;
    FIELDS(entries)

public:
    /// Null until the game's configuration has loaded.
    static GameboardLevels* Current();

    std::vector<GameboardLevelData> GetGameboardLevels() const { return entries; }
    const GameboardLevelData* GetLevelForGameboardLevel(int gameboardLevel) const;
    const GameboardLevelData* GetLevelByVariantsGroupName(const std::string& /*name*/) const { return nullptr; }

    std::vector<GameboardLevelData> entries;
};

} // namespace Tarv::BQY
