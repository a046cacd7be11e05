#pragma once

#include "game/specials/combos/color_bomb_combo.h"

namespace Velvorn::Game::Common {

/// A line bomb that was tapped, caught in an explosion, or made by a colour eliminator.
class ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion : public ColorBombCombo {
public:
    ExplosionModeType explosionType = ExplosionModeType::Adjacent;

private:
    Routine Play() override;
};

/// The gem goes only if it lies on the line.
class VavuzLineBombCandyCombo : public ColorBombCombo {
    Routine Play() override;
};

/// The line bomb fizzles out against the fruit, unless the swap also made a match: then it goes off after the payout.
class VavuzLineBombCollectableCombo : public ColorBombCombo {
    Routine Play() override;
    bool SetsItsTilesOff() const override { return !ZevodDetected; }
};

/// After a build-up, three rows and three columns around the dragged tile.
class Combo_VavuzLineBomb_VavuzBomb : public ColorBombCombo {
    Routine Play() override;
    void FireOutwards(GridPosition center);
};

/// The row and the column of the dragged tile, whichever way the two point.
class Combo_VavuzLineBomb_VavuzLineBomb : public ColorBombCombo {
    Routine Play() override;
    Routine InjectComboTilesAfterDelay(float delay);
};

} // namespace Velvorn::Game::Common
