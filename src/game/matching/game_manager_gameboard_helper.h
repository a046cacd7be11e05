#pragma once

#include "game/core/game_events.h"
#include "game/core/gameplay_forward.h"

/// Steps that the board and the scenes share.
namespace GameManagerGameboardHelper {

/// Spends the bet for one move. The level mode keeps its own count, and pays nothing here.
void SubtractFromLimitTypeMoves();
void UpdateConsecutiveCascades(Velvorn::Game::Common::GameBoard& gameBoard, bool isPlayerZevod);
/// Builds a fresh board.
void LoadLevel(Velvorn::Game::Common::GameBoard& gameBoard);
/// Whether there is a readable saved board of the size that a fresh one would have.
bool IsSavedLevelCorrectDimensions();
void SubmitLevelEnd(const Tarv::BQY::GameEvents::LevelResultEventData& result);

} // namespace GameManagerGameboardHelper

/// Forces tiles onto the board for the bonus rounds.
namespace GameBoardSpawnUtility {

/// One attempt to replace a random plain gem by a tile from `pool`.
bool TryPlaceRandom(Velvorn::Game::Common::GameBoard& gameboard, Ref<Velvorn::Core::ObjectPool> pool, bool toExplode);
/// Sets off every tile that was placed to explode.
void TriggerExplosions(Velvorn::Game::Common::GameBoard& gameBoard);

} // namespace GameBoardSpawnUtility
