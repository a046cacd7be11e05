#pragma once

#include "game/minigames/plinko/plinko_game_board.h"

namespace Tarv::BQY {

class IPlinkoGameManager {
public:
    virtual ~IPlinkoGameManager() = default;
    virtual Task<> Load() = 0;
    virtual void Run() = 0;
    virtual void RestartGame() = 0;
};

/// Loads a board and plays one round for each `Run`: a drop input, one ball, the slots it touches, and the end at the
/// first final slot. It knows nothing of awards, bets or tokens.
class PlinkoGameManager : public Object,
                          public IPlinkoGameManager,
                          public std::enable_shared_from_this<PlinkoGameManager> {
public:
    PlinkoGameManager(Ref<APlinkoGameBoard> gameBoard, BoardModel board, PlinkoRewardDataList plinkoRewards);

    Task<> Load() override;
    void Run() override;
    void RestartGame() override;

    std::shared_ptr<const PlinkoRewards> SessionRewards() const { return _sessionRewards; }

private:
    Task<> Round();
    void OnRewardReceived(Ref<IPlinkoReward> reward);

    Ref<APlinkoGameBoard> _gameBoard;
    BoardModel _board;
    std::shared_ptr<PlinkoRewards> _sessionRewards = std::make_shared<PlinkoRewards>();
    PlinkoRewardDataList _plinkoRewards;
    bool _roundOver = false;
};

class IPlinkoBootstrap {
public:
    virtual ~IPlinkoBootstrap() = default;
    virtual void Initialize(PlinkoRewardDataList plinkoRewards) = 0;
};

/// Builds the game manager for the template's board and starts its rounds.
class PlinkoBootstrap : public Component, public IPlinkoBootstrap {
public:
    Ref<APlinkoGameBoard> _gameBoard;
    Ref<PlinkoGameBoardDatabase> _modelConfig;
    FIELDS(_gameBoard, _modelConfig)

    /// The manager is there when this returns; the board loads after.
    void Initialize(PlinkoRewardDataList plinkoRewards) override;
    void RunGame();
    std::shared_ptr<IPlinkoGameManager> GameManager() const { return _gameManager; }

private:
    std::shared_ptr<IPlinkoGameManager> _gameManager;
};

} // namespace Tarv::BQY
