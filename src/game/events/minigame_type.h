#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// The minigames that a minigame event can run. The vault heist and the raid are of another kind (Tarv::MinigameType).
ENUM(MinigameType, Unknown = -1, Plinko = 0);

} // namespace Tarv::BQY
