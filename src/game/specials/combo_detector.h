#pragma once

#include "game/specials/combo.h"

namespace Velvorn::Game::Common {

class ComboDetector {
public:
    /// Null if the tiles make no combo.
    std::shared_ptr<Combo> GetCombo(Ref<Tile> tileA, Ref<Tile> tileB, BombType bombType, bool colorEliminatorActivated);
};

class BoostValueCalculator {
public:
    BoostValueCalculator(Ref<Tile> tileA, Ref<Tile> tileB);
    int CalculateValue() const;
};

} // namespace Velvorn::Game::Common
