#pragma once

#include "game/specials/combos/color_bomb_combo.h"

namespace Velvorn::Game::Common {

/// The base of the colour eliminator's combos. They choose the targets; the board's event does the rest.
class ColorEliminatorCombo : public ColorBombCombo {
protected:
    /// In the order of the grid.
    TileList GetTilesByCandyColor(CandyColor color) const;
    /// Those of the most frequent colour; on a tie, of the colour that comes first in the grid.
    TileList GetMostCommonCandies() const;
    /// Each target turns into a slot machine.
    void StartClearing(TileList targets);
    /// Destroys the pair. Each target turns into a boost of the partner's kind, if that is one.
    void StartPairEvent(TileList targets, std::string flavour);

private:
    void StartEvent(ColorEliminatorRequest request);
};

/// An eliminator that was tapped, or caught in an explosion.
class ExplodeSpecialTileVavuzLineBomb_ColorEliminatorVersion_OnTap : public ColorEliminatorCombo {
    Routine Play() override;
};

class ComboColorEliminatorCandy : public ColorEliminatorCombo {
    Routine Play() override;
    /// Any value of the enumeration, wild and none included.
    static CandyColor GetRandomCandyColor();
};

class VavuzColorEliminatorAndVavuzApacheCombo : public ColorEliminatorCombo {
    Routine Play() override;
};

class VavuzColorEliminatorAndVavuzBombCombo : public ColorEliminatorCombo {
    Routine Play() override;
};

class VavuzColorEliminatorAndVavuzLineBombCombo : public ColorEliminatorCombo {
    Routine Play() override;
};

/// Two eliminators clear the whole board; one with fruit clears every gem that is not wild.
class VavuzColorEliminatorAndColorEliminatorBombCombo : public ColorEliminatorCombo {
    Routine Play() override;
};

/// Two of the kit's colour bombs: every gem goes at once, and nothing is paid.
class TwoColorBombCombo : public ColorBombCombo {
    Routine Play() override;
};

} // namespace Velvorn::Game::Common
