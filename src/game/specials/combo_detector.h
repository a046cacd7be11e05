#pragma once

#include "game/specials/combo.h"

namespace Velvorn::Game::Common {

/// Chooses what a boost, or a swapped pair, does.
class ComboDetector {
public:
    /// `bombType` is the kind of a single boost, and `None` for a swap. Null if the tiles make no combo; any other
    /// answer holds a place in the score keeper's queue, and must be resolved or abandoned.
    std::shared_ptr<Combo> GetCombo(Ref<Tile> tileA, Ref<Tile> tileB, BombType bombType, bool colorEliminatorActivated);
};

/// What one boost or a pair is worth to the bombarda bar.
class BoostValueCalculator {
public:
    /// `tileB` may be empty.
    BoostValueCalculator(Ref<Tile> tileA, Ref<Tile> tileB) : tileA(tileA), tileB(tileB) {}

    int CalculateValue() const;

private:
    static int GetTileValue(Ref<Tile> tile);

    Ref<Tile> tileA;
    Ref<Tile> tileB;
};

/// Where the scene's features can tell each other of a boost's value.
class BoostValueEvents : public Component {
public:
    static inline Ref<BoostValueEvents> Instance;

    Event<int, Ref<Tile>> onBoostValueChanged;

private:
    void Awake() override { Instance = this; }
};

} // namespace Velvorn::Game::Common
