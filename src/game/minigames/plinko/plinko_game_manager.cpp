#include "game/minigames/plinko/plinko_game_manager.h"

#include "engine/scene/register.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(PlinkoBootstrap);

PlinkoGameManager::PlinkoGameManager(Ref<APlinkoGameBoard> gameBoard, BoardModel board,
                                     PlinkoRewardDataList plinkoRewards)
    : _gameBoard(gameBoard), _board(std::move(board)), _plinkoRewards(std::move(plinkoRewards)) {
    if (_gameBoard)
        _gameBoard->OnPlayerReceivedReward().Add(this, &PlinkoGameManager::OnRewardReceived);
}

Task<> PlinkoGameManager::Load() {
    const auto self = shared_from_this(); // The board's steps span frames.
    PlinkoEvents::OnLoadStart.Invoke();
    _sessionRewards->clear();
    _roundOver = false;
    co_await _gameBoard->InitializeWithData(_board, _plinkoRewards);
    PlinkoEvents::OnGameLoaded.Invoke();
}

void PlinkoGameManager::Run() {
    Round();
}

Task<> PlinkoGameManager::Round() {
    const auto self = shared_from_this();
    // The request stands before the start is announced: a handler may answer the announcement at once.
    Task<GameInput> request = _gameBoard->RequestInputFromPlayer();
    PlinkoEvents::OnGameStarted.Invoke();
    const GameInput input = co_await request;
    PlinkoEvents::OnGameInputReceived.Invoke(input);
    _gameBoard->DropBall(input);
}

void PlinkoGameManager::RestartGame() {
    Load();
}

void PlinkoGameManager::OnRewardReceived(Ref<IPlinkoReward> reward) {
    // A ball that touches a second final slot in the step of its first must not end the round twice.
    if (_roundOver)
        return;
    _sessionRewards->push_back(reward);
    PlinkoEvents::OnPlayerReceivedReward.Invoke(reward);
    if (!reward.As<IGameOverReward>())
        return;
    _roundOver = true;
    PlinkoEvents::OnGameOver.Invoke(_sessionRewards);
    if (const Ref<APlinkoBall> ball = _gameBoard->Ball())
        Destroy(ball->sceneObject);
}

void PlinkoBootstrap::Initialize(PlinkoRewardDataList plinkoRewards) {
    auto model = std::make_shared<PlinkoGameBoardModel>(_modelConfig ? _modelConfig->Model() : PlinkoGameBoardModel());
    auto manager = std::make_shared<PlinkoGameManager>(_gameBoard, std::move(model), std::move(plinkoRewards));
    _gameManager = manager;
    manager->Load();
}

void PlinkoBootstrap::RunGame() {
    if (_gameManager)
        _gameManager->Run();
}

} // namespace Tarv::BQY
