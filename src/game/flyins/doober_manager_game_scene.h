#pragma once

#include "game/matching/tile_views.h"

/// Flies what leaves the board of a level to the goal that counts it.
namespace DooberManagerGameScene {

using TileType = Velvorn::Game::Common::TileEventMapper::TileType;

void HandleOnDisable(TileType tileType, Ref<SceneObject> tileGameObject);

} // namespace DooberManagerGameScene
