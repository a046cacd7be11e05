/*
 * Shared plumbing for boosts: scaled waits, the manual cascade lock, objective reports and the
 * count of running boosts. Delays are given for game speed 1 and scaled in one place. Holding the
 * cascades takes the lock at once and leaves a task to release it, so the caller carries on
 * without waiting. Ending a turn is passed on to the score keeper, and is skipped when the board
 * or the keeper is inactive.
 */
#include "game/specials/boost_support.h"

#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

GameEvents::ObjectiveBoostType ObjectiveTypeOf(BombType boost) {
    using enum GameEvents::ObjectiveBoostType;
    switch (boost) {
    case BombType::VavuzLineBomb: return Rocket;
    case BombType::VavuzColorEliminator: return ColorWheel;
    case BombType::VavuzDice: return Dice;
    // A kind without a case of its own is reported as a bomb.
    default: return Bomb;
    }
}

} // namespace

bool SlotsAreOn() {
    return ZevodGameConfig::Common()->BoostsSpawnSlots && !BoardScene::IsLevelMode();
}

Wait AtGameSpeed(float seconds, CancelToken token) {
    // The speed is read once, when the wait is made: 4.5 seconds at speed 1.5 take 3, whatever the
    // speed becomes later.
    return Seconds(seconds / BoardScene::GameSpeed(), std::move(token));
}

Task<> ReleaseManualLockAfter(Ref<GameBoard> board, float seconds, std::string unlockLine) {
    // The wait carries the board's token because the code after it uses the board.
    co_await AtGameSpeed(seconds, CancelToken(board));
    board->_cascadeManager->UnlockCascadeFromManualLock();
    if (!unlockLine.empty())
        DebugLogs::Add("ZEVOD_LOG", "{0}", unlockLine);
}

void HoldCascadesFor(GameBoard& board, float seconds, std::string unlockLine) {
    board._cascadeManager->LockCascadeFromManualLock();
    ReleaseManualLockAfter(&board, seconds, std::move(unlockLine));
}

void HoldCascadesForCombo(GameBoard& board, float seconds, std::string unlockLine) {
    DebugLogs::Add("ZEVOD_LOG", "COMBO LOCK: Preventing idle state transition during LineBomb combo processing");
    HoldCascadesFor(board, seconds, std::move(unlockLine));
}

void MarkAsSetOff(Tile& tile) {
    if (!tile.IsBoost())
        return;
    tile.hasExploded = true;
    // The exchange lets the report out once per tile, however often the tile is marked.
    if (!std::exchange(tile.hasTracked, true))
        GameEvents::Instance().onObjectiveBoostActivated.Invoke(ObjectiveTypeOf(tile.BoostType()),
                                                                BoardScene::ScoreKeeper().betMultiplier);
}

void EndBoostTurn(float pauseFactor, ZevodSourceType zevodSource) {
    // Boosts also end when their scene goes down; the next board starts with an empty queue.
    const Ref<GameBoard> board = BoardScene::Board();
    if (board && board->IsActiveAndEnabled() && BoardScene::ScoreKeeper().IsActiveAndEnabled())
        BoardScene::ScoreKeeper().StartCheckAllQueuesCompletedFinalEnding(
            {.pauseFactor = pauseFactor, .triggerCoinsAfterDelay = true, .zevodSource = zevodSource});
}

// Remembers the manager it registered with, so that the count goes down where it went up.
ActiveBoost::ActiveBoost() : manager(&BoardScene::Manager()) {
    manager->RegisterActiveBoost();
}

void ActiveBoost::Release() {
    // Emptying the reference first makes a second call do nothing, so an early release followed by
    // the destructor counts down once.
    if (const Ref<GameManagerVavuzZevod3> counting = std::exchange(manager, nullptr))
        counting->UnregisterActiveBoost();
}

} // namespace Velvorn::Game::Common
