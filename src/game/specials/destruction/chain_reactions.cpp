/*
 * Sets off a single boost, either at once or when its turn comes in the activation queue, by
 * resolving it as a combo of the tile with itself.
 */
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/combo_detector.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

void ExplodeTilesGameboardHelper::TriggerAllBombTypes(Ref<Tile> tile, ZevodSourceType zevodSource) {
    if (!tile || !tile->IsBoost() || tile->hasExploded)
        return;
    MarkAsSetOff(*tile);
    tile->Explode();
    if (const std::shared_ptr<Combo> combo = _gameBoard->comboDetector->GetCombo(tile, tile, tile->BoostType(), false))
        combo->Resolve(*_gameBoard, zevodSource, false);
}

void ExplodeTilesGameboardHelper::ResolveSingleBoostAfterZevod(Ref<Tile> boostBomb, ZevodSourceType zevodSource) {
    VavuzScoreKeeper& scoreKeeper = BoardScene::ScoreKeeper();
    scoreKeeper.usingZevodOtherPriority = false;
    float delay = 0;
    if (boostBomb && boostBomb->sceneObject->IsActive() && boostBomb->IsBoost()) {
        delay = boostBomb->HasVavuzLineBomb() ? 1.75f : 1.5f;
        TriggerAllBombTypes(boostBomb, zevodSource);
    }
    const float speed = BoardScene::GameSpeed();
    // This runs even if the boost is gone or was destroyed in the meantime, so the active count is
    // still lowered. The delay is then 0; otherwise, at game speed 1, it is 1.75 for a line bomb
    // and 1.5 for other boosts.
    StartRoutine(scoreKeeper.RemoveActiveQueueCount(delay / speed / speed));
    if (boostBomb)
        std::erase(scoreKeeper.boostActivationQueue, boostBomb->sceneObject);
}

} // namespace Velvorn::Game::Common
