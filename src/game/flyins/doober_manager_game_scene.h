#pragma once

#include "game/matching/tile_views.h"

/// Flies what leaves the board of a level to the goal that counts it.
namespace DooberManagerGameScene {

using TileType = Velvorn::Game::Common::TileEventMapper::TileType;

/// Nothing flies, and nothing is counted, unless a goal is on display under the type's name. A tile that nobody
/// collected (another took its place) flies as well, and counts for nothing.
void HandleOnDisable(TileType tileType, Ref<SceneObject> tileGameObject, bool counts = true);
/// `name` is the goal's key in the scene's registry.
void AssignDooberDestination(const std::string& name, Vector3 origin, Ref<Sprite> spriteOverride = nullptr,
                             int betMultiplier = 1, bool counts = true);
/// From the middle of the board if there is no `origin`.
void SpawnBombardaDoober(Ref<SceneObject> origin);

} // namespace DooberManagerGameScene
