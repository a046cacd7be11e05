#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

class TileDestructionAnimation : public Component {
public:
    void SetSprite(Ref<Sprite> sprite, Ref<FxPool> pool, Ref<Candy> candy);
};

} // namespace Velvorn::Game::Common
