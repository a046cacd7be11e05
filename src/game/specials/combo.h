#pragma once

#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Velvorn::Game::Common {

/// One activation of a special tile, or of a pair. It holds a place in the score keeper's queue from its creation.
class Combo : public std::enable_shared_from_this<Combo> {
public:
    virtual ~Combo() = default;
    virtual void Resolve(GameBoard& board, ZevodSource zevodSource, bool zevodDetected) = 0;
    /// Gives its place in the queue back without resolving.
    void Abandon();
};

} // namespace Velvorn::Game::Common
