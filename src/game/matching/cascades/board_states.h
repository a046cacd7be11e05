#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Tarv::BQY {

class IGameBoardState {
public:
    virtual ~IGameBoardState() = default;
    virtual void Enter() {}
    virtual void Exit() {}
    /// While it is, the board stays in this state.
    virtual bool IsProcessing() const { return false; }
};

/// Before the board's first frame.
class NullState final : public IGameBoardState {};

class CascadingState final : public IGameBoardState {
public:
    void Enter() override;
    void Exit() override;
};

/// Nothing falls or spins. The game is saved on entering, and saving is held back outside it.
class IdleState final : public IGameBoardState {
public:
    explicit IdleState(Ref<Velvorn::Game::Common::GameBoard> gameBoard) : _gameBoard(gameBoard) {}

    void Enter() override;
    void Exit() override;
    bool IsProcessing() const override { return isProcessing; }

private:
    Ref<Velvorn::Game::Common::GameBoard> _gameBoard;
    bool isProcessing = false;
};

class GameBoardStateController : public Object {
public:
    static inline Event<IGameBoardState&> OnGameBoardStateChanged;

    GameBoardStateController(Ref<Velvorn::Game::Common::GameBoard> gameBoard, CascadeManager& cascadeManager);

    void Update();
    /// A state of the current kind is ignored.
    void TransitionToState(std::unique_ptr<IGameBoardState> newState);
    IGameBoardState& CurrentState() const { return *_currentState; }
    /// Asked every frame: the states are final, so that this compares one pointer.
    template <class State>
    bool IsIn() const {
        return dynamic_cast<const State*>(_currentState.get()) != nullptr;
    }

private:
    bool CanSwitchToIdleState() const;

    Ref<Velvorn::Game::Common::GameBoard> _gameBoard;
    std::unique_ptr<IGameBoardState> _currentState = std::make_unique<NullState>();
    bool _cascadeInProgress = false;
};

} // namespace Tarv::BQY
