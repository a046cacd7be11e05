#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// The bonus round that strews the board with bombs. It sits on the board's object.
class BombRocketGameBoard : public Component {
public:
    // TODO: the round itself. The board has no such component yet.
    Routine BombSequence() { co_return; }

    bool IsSequenceRunning = false;
};

} // namespace Velvorn::Game::Common
