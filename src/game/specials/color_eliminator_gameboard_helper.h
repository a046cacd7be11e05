#pragma once

#include "game/board/zevod.h"

namespace Velvorn::Game::Common::ColorEliminatorGameboardHelper {

inline bool ColorEliminatorNormalBoostActive = false;
inline bool DoubleColorEliminatorBoostActive = false;

void StartColorEliminatorEvent(GameBoard& gameBoard, const ColorEliminatorRequest& request);

} // namespace Velvorn::Game::Common::ColorEliminatorGameboardHelper
