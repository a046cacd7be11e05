#pragma once

#include "game/menus/kit/popup.h"

namespace Velvorn::Game::Popups {

// TODO: the count-up, the payment and the templates.
/// Celebrates a large win of coins.
class GoldWinPopup : public GamePopup {
public:
    bool realValue = false;
    int numCoins = 0;
};

} // namespace Velvorn::Game::Popups
