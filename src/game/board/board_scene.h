#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

/// What the board's classes reach for in the game scene all the time.
namespace Velvorn::Game::Common::BoardScene {

// These two throw when the scene is not there.
GameManagerVavuzZevod3& Manager();
VavuzScoreKeeper& ScoreKeeper();
/// The score keeper's board; empty outside the game scene.
Ref<GameBoard> Board();
/// Above 0, always.
float GameSpeed();
/// Whether the goal-and-moves level mode is being played.
bool IsLevelMode();
bool IsRuleOn(const std::string& rule, bool whenAbsent = false);
void PlaySound(const std::string& soundId);

} // namespace Velvorn::Game::Common::BoardScene
