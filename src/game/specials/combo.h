#pragma once

#include "game/board/zevod.h"
#include "game/board/zevod_source.h"

namespace Velvorn::Game::Common {

/// One activation of a boost, or of a pair. From the moment the detector hands it out it holds a place in the score
/// keeper's queue, which keeps the board busy, and it gives that back however it ends.
class Combo : public std::enable_shared_from_this<Combo> {
public:
    virtual ~Combo() = default;

    /// `zevodDetected`: the same swap also made an ordinary match.
    virtual void Resolve(GameBoard& board, ZevodSource zevodSource, bool zevodDetected) = 0;
    void TakeQueuePlace();
    /// Gives its place in the queue back, if it still holds it.
    void Abandon() { EndTurn(0); }

    /// The boost that was tapped or hit; of a swap, the tile on which the drag ended.
    Ref<Tile> tileA;
    /// Of a swap, the tile that was dragged; otherwise `tileA` again.
    Ref<Tile> tileB;
    ZevodSourceType OriginalZevodSource = ZevodSourceType::Player;

protected:
    /// Leaves the queue, and has the score keeper end the turn. See `VavuzScoreKeeper::TurnEnding`.
    void EndTurn(float pauseFactor, ZevodSourceType zevodSource = ZevodSourceType::Player);
    /// Something else has undertaken to give the place back.
    void PassQueuePlaceOn() { holdsQueuePlace = false; }

private:
    bool holdsQueuePlace = false;
};

} // namespace Velvorn::Game::Common
