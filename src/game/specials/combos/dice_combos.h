#pragma once

#include "game/specials/combos/color_bomb_combo.h"
#include "game/specials/combos/combo_targeting.h"

namespace Velvorn::Game::Common {

/// The base of the combos that throw dice.
class DiceCombo : public ColorBombCombo {
protected:
    ComboTargeting NewTargeting() const;
    /// Empty if the pool has none.
    Ref<ProjectileMovementParabolic> Throw(const std::string& poolTag, Ref<Tile> from, Ref<Tile> target);
    /// Throws a dice from `tileA`, and destroys the target as it lands. It counts as one callback.
    void ThrowAndExplode(Ref<Tile> target);
    /// The four cells around `dice`, but for `spared`.
    void ExplodeNeighbours(Ref<Tile> dice, Ref<Tile> spared);
    /// Fills up to `count` targets from the goals, then at random.
    static void TakeGoalTilesThenRandom(ComboTargeting& targeting, int count);
};

/// A dice that was tapped, or caught in an explosion: its four neighbours, and one cell elsewhere.
class VavuzDiceOnTap : public DiceCombo {
    Routine Play() override;
};

class VavuzDiceCandyCombo : public DiceCombo {
    Routine Play() override;
};

/// Two dice throw three; a dice and fruit throw one.
class ExplodeSpecialTileVavuzDice : public DiceCombo {
    Routine Play() override;
};

/// One of the dice that a colour eliminator has made. It throws four, and spares its neighbours.
class ExplodeSpecialTileVavuzDice_ColorEliminatorVersion : public DiceCombo {
    Routine Play() override;
};

/// The base of the pairs in which a dice carries its partner to another cell, where that goes off.
class DiceCarrierCombo : public DiceCombo {
protected:
    /// Destroys the pair, and holds the board still for the flight.
    void TakeOff(Ref<Tile> partner);
    /// `picture` is the partner's, as `vavuzDiceFollower` names it. Empty if nothing could be thrown.
    Ref<ProjectileMovementParabolic> Carry(const std::string& poolTag, Ref<Tile> partner, const std::string& picture,
                                           Ref<Tile> target);
};

/// The bomb goes off in the middle of the board.
class VavuzApacheVavuzBombCombo : public DiceCarrierCombo {
    Routine Play() override;
};

/// The line bomb goes off on a marshmallow, or else in the middle of the board.
class VavuzApacheVavuzLineBombCombo : public DiceCarrierCombo {
    Routine Play() override;
    Ref<Tile> ChooseTarget() const;
    Routine ExplodeAfterDelay(float delay, GridPosition origin, bool isHorizontal);
};

} // namespace Velvorn::Game::Common
