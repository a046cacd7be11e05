#pragma once

#include "game/core/prelude.h"

class GameManagerVavuzZevod3;
class VavuzScoreKeeper;

/// What effects need of the game scene. Each has an answer for the other scenes too, so an effect works anywhere.
namespace Effects {

/// Empty outside the game scene.
Ref<GameManagerVavuzZevod3> SceneManager();
/// The scene's score keeper; empty outside the game scene.
Ref<VavuzScoreKeeper> ScoreKeeper();
/// 1 at normal speed.
float GameSpeed();
/// 1, or 0 once the player has pressed the skip button.
float SkipFactor();
Ref<SceneObject> Registered(const std::string& key);
/// An active, upright object from a pool; empty if the pool has none to give.
Ref<SceneObject> Spawn(const std::string& poolTag, Vector3 position);
/// The same, in front of everything on the canvas of the interface effects.
void SpawnOverRect(const std::string& poolTag, Ref<RectTransform> rect);

} // namespace Effects
