/*
 * Switches the board between cascading and idle. Cascade events only set a flag; Update reads it
 * together with the slot machines' progress and requests the transition. Saving is unpaused on
 * entering idle and paused again on leaving it.
 */
#include "game/matching/cascades/board_states.h"

#include "game/account/save_monitor.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

void CascadingState::Enter() {
    BoardScene::Manager().onCascadeCompleted.Invoke();
}

void CascadingState::Exit() {
    BoardScene::Manager().onCascadeCompleted.Invoke();
}

void IdleState::Enter() {
    // The first board of a run has nothing new to save.
    static bool _isFirstTransition = true;
    // Marks the state busy while the save and the idle callback run; the guard clears the mark on
    // every way out.
    isProcessing = true;
    const Finally finish([this] { isProcessing = false; });
    SaveMonitor::PauseSave = false;
    // The flag is static, so it is shared by every IdleState, although each transition to idle
    // creates a new one.
    if (!std::exchange(_isFirstTransition, false))
        SaveMonitor::GameSaveService().Save();
    _gameBoard->OnGameBoardIdle();
}

void IdleState::Exit() {
    SaveMonitor::PauseSave = true;
}

GameBoardStateController::GameBoardStateController(Ref<GameBoard> gameBoard, CascadeManager& cascadeManager)
    : _gameBoard(gameBoard) {
    cascadeManager.OnCascadeStarted.Add(this, [this] { _cascadeInProgress = true; });
    cascadeManager.OnCascadeEnded.Add(this, [this] { _cascadeInProgress = false; });
}

bool GameBoardStateController::CanSwitchToIdleState() const {
    return !_cascadeInProgress && !BoardScene::ScoreKeeper().areSlotMachinesInProgress;
}

void GameBoardStateController::Update() {
    // When a cascade has ended but slot machines still run, neither branch applies and the current
    // state stays.
    if (_cascadeInProgress && !IsIn<CascadingState>())
        TransitionToState(std::make_unique<CascadingState>());
    else if (!IsIn<IdleState>() && CanSwitchToIdleState())
        TransitionToState(std::make_unique<IdleState>(_gameBoard));
}

void GameBoardStateController::TransitionToState(std::unique_ptr<IGameBoardState> newState) {
    IGameBoardState& current = *_currentState;
    IGameBoardState& next = *newState;
    if (typeid(current) == typeid(next) || current.IsProcessing())
        return;
    current.Exit();
    // This destroys the old state, so its Exit must come first. The reference `next` stays valid,
    // since moving the pointer does not move the object.
    _currentState = std::move(newState);
    next.Enter();
    OnGameBoardStateChanged.Invoke(next);
}

} // namespace Tarv::BQY
