/*
 * Pairs each place taken in the score keeper's queue with at most one turn end, because the flag
 * is cleared before the turn ends.
 */
#include "game/specials/combo.h"

#include "game/board/board_scene.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/boost_support.h"

namespace Velvorn::Game::Common {

void Combo::TakeQueuePlace() {
    ++BoardScene::ScoreKeeper().activeQueueCount;
    holdsQueuePlace = true;
}

void Combo::EndTurn(float pauseFactor, ZevodSourceType zevodSource) {
    if (std::exchange(holdsQueuePlace, false))
        EndBoostTurn(pauseFactor, zevodSource);
}

} // namespace Velvorn::Game::Common
