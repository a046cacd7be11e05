#pragma once

#include "game/slots/bonus/card_flip_game.h"

namespace Velvorn::Game::Common {

/// The section `TripleFlip` of the game's configuration.
class TripleFlipConfig : public CardFlipSettings {};

} // namespace Velvorn::Game::Common
