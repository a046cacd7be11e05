#pragma once

// The one-shot tools that a player buys, and how a touch applies them.

#include "game/account/currencies.h"
#include "game/board/board_enums.h"

namespace Velvorn::Game::Common {

namespace BoostersHelpers {
/// Throws for a number that names no booster.
Tarv::BQY::GameCurrencies ConvertBoosterToCurrency(BoosterType boosterType);
} // namespace BoostersHelpers

class Booster {
public:
    virtual ~Booster() = default;
    virtual void Resolve(GameBoard& board, Ref<Tile> tile) = 0;
};

/// Destroys one tile.
class LollipopBooster : public Booster {
public:
    void Resolve(GameBoard& board, Ref<Tile> tile) override;
};

/// Destroys 3 by 3 tiles.
class BombBooster : public Booster {
public:
    void Resolve(GameBoard& board, Ref<Tile> tile) override;
};

/// Turns a tile into a colour eliminator.
class ColorBombBooster : public Booster {
public:
    void Resolve(GameBoard& board, Ref<Tile> tile) override;
};

/// Takes the touches on the board while the game scene is in booster mode. It goes beside the `GameBoard`.
class BoosterInputHelper : public Component {
private:
    void Update() override;
    void HandleBoosterInput(GameBoard& gameBoard, UI::BuyBoosterButton& button);
    /// The player drags a tile onto a neighbour, or taps one and then the other. No match is needed.
    void HandleSwitchBoosterInput(GameBoard& gameBoard, UI::BuyBoosterButton& button);

    /// The touch that pressed the booster's button is not one on the board.
    bool wasInBoosterMode = false;
};

} // namespace Velvorn::Game::Common
