#pragma once

#include "game/core/prelude.h"

#include <memory>
#include <vector>

namespace Tarv::BQY {

class ABallDropInputHandler;

/// A board slot that pays when the ball touches it; `RewardId` names the play reward it stands for.
class IPlinkoReward {
public:
    virtual ~IPlinkoReward() = default;
    virtual int RewardId() const = 0;
    virtual void SetRewardId(int id) = 0;
};

/// Marks a reward whose collection ends the round.
class IGameOverReward {
public:
    virtual ~IGameOverReward() = default;
};

/// What a reward slot shows: one for each slot of the board, in slot order.
struct PlinkoRewardData {
    Ref<Sprite> Icon;
    std::string Value;
    int RewardId = 0;
};

/// A drop point. In a board's model: a handler template and a drop position in reference units. In an input: the
/// handler that reported and its drop position in the world.
struct BallDropInputEntry {
    Ref<Template> HandlerPrefab;
    Ref<ABallDropInputHandler> Handler;
    Vector2 DropPosition{0};
    FIELDS(HandlerPrefab, DropPosition)
};

class IPlinkoGameInput {
public:
    virtual ~IPlinkoGameInput() = default;
    virtual const BallDropInputEntry& BallDropInput() const = 0;
};

class PlinkoGameInput : public IPlinkoGameInput {
public:
    const BallDropInputEntry& BallDropInput() const override { return _ballDropInput; }
    void SetInputHandler(Ref<ABallDropInputHandler> handler) { _ballDropInput.Handler = handler; }
    void SetDropPosition(Vector2 position) { _ballDropInput.DropPosition = position; }

    BallDropInputEntry _ballDropInput;
    FIELDS(_ballDropInput)
};

using PlinkoRewards = std::vector<Ref<IPlinkoReward>>;

/// The steps of a Plinko round, announced by its game manager. Listeners run in the order they were added.
class PlinkoEvents {
public:
    static inline Event<> OnLoadStart;
    static inline Event<> OnGameLoaded;
    static inline Event<> OnGameStarted;
    static inline Event<std::shared_ptr<const IPlinkoGameInput>> OnGameInputReceived;
    static inline Event<Ref<IPlinkoReward>> OnPlayerReceivedReward;
    /// The round's collected rewards in the order they were touched, the final slot last. The list is the manager's
    /// own: its next load empties it.
    static inline Event<std::shared_ptr<const PlinkoRewards>> OnGameOver;
};

} // namespace Tarv::BQY
