#pragma once

#include "game/specials/combos/color_bomb_combo.h"

namespace Velvorn::Game::Common {

/// What a single bomb does, however it was set off.
class BombCombo : public ColorBombCombo {
protected:
    void Detonate(Ref<Tile> bomb);
};

/// A bomb that was tapped, or caught in an explosion.
class VavuzBombOnTap : public BombCombo {
    Routine Play() override;
};

class VavuzBombCandyCombo : public BombCombo {
    Routine Play() override;
};

/// One of the bombs that a colour eliminator has made.
class ExplodeSpecialTileVavuzBomb_ColorEliminator : public BombCombo {
    Routine Play() override;
};

/// Two bombs, or a bomb and fruit: after a build-up, the areas around both go.
class DoubleVavuzBombCombo : public ColorBombCombo {
    Routine Play() override;
};

} // namespace Velvorn::Game::Common
