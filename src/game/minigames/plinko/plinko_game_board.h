#pragma once

#include "game/minigames/plinko/plinko_pieces.h"

namespace Tarv::BQY {

ENUM(ColliderType, Polygon = 0, Edge = 1, Circle = 2);

/// A wall or an obstacle of the board, in reference units on the board's own object.
struct ColliderDefinition {
    ColliderType Type = ColliderType::Polygon;
    std::vector<Vector2> Points; ///< Polygon corners or the points of an edge chain.
    Vector2 Center{0};           ///< A circle's.
    float Radius = 0;
    FIELDS(Type, Points, Center, Radius)
};

struct RewardItemEntry {
    /// For the board's authors only: the kind of slot the entry is meant for.
    std::string RewardType;
    Ref<Template> Prefab; ///< For the spawning board.
    Vector2 Position{0};
    FIELDS(RewardType, Prefab, Position)
};

/// A board described once, in reference units.
class IPlinkoGameBoardModel {
public:
    virtual ~IPlinkoGameBoardModel() = default;
    virtual Ref<Sprite> Background() const = 0;
    virtual Ref<Template> PinPrefab() const = 0;
    virtual Ref<Template> BallPrefab() const = 0;
    virtual const std::vector<PlinkoGameInput>& BallDropInputHandlers() const = 0;
    virtual const std::vector<Vector2>& PinPositions() const = 0;
    virtual const std::vector<ColliderDefinition>& ColliderDefinitions() const = 0;
    virtual Vector2 ReferenceSize() const = 0;
    virtual const std::vector<RewardItemEntry>& RewardItems() const = 0;
};

class PlinkoGameBoardModel : public IPlinkoGameBoardModel {
public:
    Ref<Sprite> _background;
    Ref<Template> _pinPrefab;
    std::vector<PlinkoGameInput> _ballDropInputHandlers;
    std::vector<Vector2> _pinPositions;
    std::vector<ColliderDefinition> _colliderDefinitions;
    Ref<Template> _ballPrefab;
    Vector2 _referenceSize{1280, 1920};
    std::vector<RewardItemEntry> _rewardItems;
    FIELDS(_background, _pinPrefab, _ballDropInputHandlers, _pinPositions, _colliderDefinitions, _ballPrefab,
           _referenceSize, _rewardItems)

    Ref<Sprite> Background() const override { return _background; }
    Ref<Template> PinPrefab() const override { return _pinPrefab; }
    Ref<Template> BallPrefab() const override { return _ballPrefab; }
    const std::vector<PlinkoGameInput>& BallDropInputHandlers() const override { return _ballDropInputHandlers; }
    const std::vector<Vector2>& PinPositions() const override { return _pinPositions; }
    const std::vector<ColliderDefinition>& ColliderDefinitions() const override { return _colliderDefinitions; }
    Vector2 ReferenceSize() const override { return _referenceSize; }
    const std::vector<RewardItemEntry>& RewardItems() const override { return _rewardItems; }
};

class PlinkoGameBoardDatabase : public Asset {
public:
    PlinkoGameBoardModel _model;
    FIELDS(_model)

    const PlinkoGameBoardModel& Model() const { return _model; }
};

using BoardModel = std::shared_ptr<const IPlinkoGameBoardModel>;
using PlinkoRewardDataList = std::shared_ptr<const std::vector<PlinkoRewardData>>;
using GameInput = std::shared_ptr<const IPlinkoGameInput>;

class IPlinkoGameBoard {
public:
    virtual ~IPlinkoGameBoard() = default;
    /// Once for each touch of a reward slot.
    virtual Event<Ref<IPlinkoReward>>& OnPlayerReceivedReward() = 0;
    /// Made by every board; the game raises the one of `PlinkoEvents`.
    virtual Event<>& OnGameOver() = 0;
    /// Lays the model out; `plinkoRewards` may be absent.
    virtual Task<> InitializeWithData(BoardModel board, PlinkoRewardDataList plinkoRewards) = 0;
    /// Ends with the next drop input; a new request replaces the pending one.
    virtual Task<GameInput> RequestInputFromPlayer() = 0;
    /// Makes the ball at the input's drop point, without waiting.
    virtual void DropBall(GameInput input) = 0;
    virtual void ClearBoard() = 0;
    virtual Ref<Transform> PinHolder() const = 0;
    virtual Ref<Transform> RewardHolder() const = 0;
    virtual Ref<Transform> BallDropInputHolder() const = 0;
    virtual Ref<APlinkoBall> Ball() const = 0;
};

/// The board's part that does not depend on where its pins, handlers and slots come from.
class APlinkoGameBoard : public Component, public IPlinkoGameBoard {
public:
    static constexpr const char* BallSpawnSfxId = "Plinko_Ball_Spawn";

    Ref<Image> _background;
    Ref<Transform> _pinHolder;
    Ref<Transform> _ballDropInputHolder;
    Ref<Transform> _rewardHolder;
    Ref<Transform> _ballHolder;
    Ref<RectTransform> _boardRectTransform;
    FIELDS(_background, _pinHolder, _ballDropInputHolder, _rewardHolder, _ballHolder, _boardRectTransform)

    Event<Ref<IPlinkoReward>>& OnPlayerReceivedReward() override { return onPlayerReceivedReward; }
    Event<>& OnGameOver() override { return onGameOver; }
    void ClearBoard() override;
    Task<GameInput> RequestInputFromPlayer() override;
    void DropBall(GameInput input) override;
    Ref<Transform> PinHolder() const override { return _pinHolder; }
    Ref<Transform> RewardHolder() const override { return _rewardHolder; }
    Ref<Transform> BallDropInputHolder() const override { return _ballDropInputHolder; }
    Ref<APlinkoBall> Ball() const override { return _ball; }

    /// A model point as a local position under a holder: scaled by the larger of the rectangle's two ratios to the
    /// reference size, so the board fills its rectangle.
    Vector3 ScalePosition(Vector2 point) const;
    float Scale() const;
    void SetBackground(Ref<Sprite> sprite);
    Ref<ABallDropInputHandler> ActiveInputHandler() const { return _activeInputHandler; }

protected:
    void Subscribe(ABallDropInputHandler& handler);
    void Unsubscribe(ABallDropInputHandler& handler);
    void Subscribe(APlinkoRewardItem& slot);
    void Unsubscribe(APlinkoRewardItem& slot);
    /// Puts slot `index`'s display data on it, when there is any.
    static void Fill(APlinkoRewardItem& slot, const PlinkoRewardDataList& rewards, size_t index);
    /// Gives the collider the definition's shape, scaled.
    void Configure(Collider2D& collider, const ColliderDefinition& definition) const;
    /// The kind of collider a definition needs, when it can have one.
    static bool CanHold(const ColliderDefinition& definition);
    void Remember(const BoardModel& board);

    BoardModel _boardData;
    Vector2 _referenceBoardSize{1280, 1920};
    Ref<ABallDropInputHandler> _activeInputHandler;
    Ref<APlinkoBall> _ball;

private:
    void OnBallDropInputReceived(Ref<ABallDropInputHandler> handler);
    Task<> SpawnBall(GameInput input);

    Event<Ref<IPlinkoReward>> onPlayerReceivedReward;
    Event<> onGameOver;
    std::optional<CompletionSource<GameInput>> _inputCompletionSource;
};

/// Reuses the pins, handlers, slots and colliders that the board's template holds, so a board shows without making
/// objects.
class CachedPlinkoGameBoard : public APlinkoGameBoard {
public:
    Task<> InitializeWithData(BoardModel board, PlinkoRewardDataList plinkoRewards) override;

    const std::vector<Ref<Collider2D>>& CachedColliders() const { return _cachedColliders; }

private:
    void Awake() override;
    void OnDestroy() override;
    Task<> SyncPins(BoardModel board);
    Task<> SyncInputHandlers(BoardModel board);
    Task<> SyncRewards(BoardModel board, PlinkoRewardDataList rewards);
    void RebuildColliders(const BoardModel& board);

    std::vector<Ref<SceneObject>> _cachedPins;
    std::vector<Ref<ABallDropInputHandler>> _cachedBallDropInputHandlers;
    std::vector<Ref<APlinkoRewardItem>> _cachedRewardItems;
    std::vector<Ref<Collider2D>> _cachedColliders;
};

/// Makes the pins, handlers and slots from the model's templates, and destroys what is not needed.
class PlinkoGameBoard : public APlinkoGameBoard {
public:
    Task<> InitializeWithData(BoardModel board, PlinkoRewardDataList plinkoRewards) override;

    const std::vector<Ref<ABallDropInputHandler>>& SpawnedHandlers() const { return _spawnedBallDropInputHandlers; }

private:
    void OnDestroy() override;
    Task<> SyncPins(BoardModel board);
    Task<> SyncInputHandlers(BoardModel board);
    Task<> SyncRewards(BoardModel board, PlinkoRewardDataList rewards);
    void RebuildColliders(const BoardModel& board);

    std::vector<Ref<SceneObject>> _spawnedPins;
    std::vector<Ref<ABallDropInputHandler>> _spawnedBallDropInputHandlers;
    std::vector<Ref<APlinkoRewardItem>> _spawnedRewardItems;
};

} // namespace Tarv::BQY
