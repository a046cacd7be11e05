/*
 * Lays out a Plinko board from a model in reference units, takes the player's drop input and makes
 * the ball. The shared base scales model points to the board's rectangle, passes slot touches on
 * as the board's reward event and completes the pending input request. Of the two concrete boards,
 * one switches and moves objects already under its holders, while the other instantiates and
 * destroys them until their number fits the model. Both load pins, colliders, drop handlers and
 * reward slots in that order, matching objects to model entries by index. `Remember` comes first
 * in a load, since scaling uses the reference size it stores.
 */
#include "game/minigames/plinko/plinko_game_board.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/sound/core_sound_player.h"

#include <typeinfo>

namespace Tarv::BQY {

REGISTER_ASSET(PlinkoGameBoardDatabase);
REGISTER_COMPONENT(CachedPlinkoGameBoard);
REGISTER_COMPONENT(PlinkoGameBoard);

namespace {

// Compares the dynamic type, so a class derived from `Kind` does not match, as it would with
// `dynamic_cast`. `Matches` thereby accepts just the types that `AddCollider` makes.
template <class Kind>
bool IsExactly(const Collider2D& collider) {
    return typeid(collider) == typeid(Kind);
}

bool Matches(const Collider2D& collider, ColliderType type) {
    switch (type) {
    case ColliderType::Polygon: return IsExactly<PolygonCollider2D>(collider);
    case ColliderType::Edge: return IsExactly<EdgeCollider2D>(collider);
    case ColliderType::Circle: return IsExactly<CircleCollider2D>(collider);
    }
    return false;
}

// Gives null for a value outside the three kinds, so the spawning board tests the result before it
// configures it.
Ref<Collider2D> AddCollider(SceneObject& object, ColliderType type) {
    switch (type) {
    case ColliderType::Polygon: return object.AddComponent<PolygonCollider2D>();
    case ColliderType::Edge: return object.AddComponent<EdgeCollider2D>();
    case ColliderType::Circle: return object.AddComponent<CircleCollider2D>();
    }
    return nullptr;
}

} // namespace

// What both boards share

float APlinkoGameBoard::Scale() const {
    // With no rectangle the reference size stands in for it, and the scale comes out as 1.
    const Vector2 size = _boardRectTransform ? _boardRectTransform->Size() : _referenceBoardSize;
    // Guards the divisions below: a model without a usable size is laid out unscaled.
    if (_referenceBoardSize.x <= 0 || _referenceBoardSize.y <= 0)
        return 1;
    // A reference of 1280 x 1920 in a rectangle of 1080 x 2340 gives ratios of 0.84375 and
    // 1.21875. The scale is 1.21875: the height fits exactly, and the width of 1560 reaches past
    // the sides.
    return std::max(size.x / _referenceBoardSize.x, size.y / _referenceBoardSize.y);
}

// One factor for both axes keeps the proportions: at a scale of 1.21875 the point (100, 200)
// becomes (121.875, 243.75).
Vector3 APlinkoGameBoard::ScalePosition(Vector2 point) const {
    const float scale = Scale();
    return {point.x * scale, point.y * scale, 0};
}

void APlinkoGameBoard::SetBackground(Ref<Sprite> sprite) {
    if (_background)
        _background->sprite = sprite;
}

// Needs a model that is not null. It is kept beyond the load because `SpawnBall` takes the ball's
// template from it later.
void APlinkoGameBoard::Remember(const BoardModel& board) {
    _boardData = board;
    _referenceBoardSize = board->ReferenceSize();
    SetBackground(board->Background());
}

// Empties these three holders; the colliders on the board's own object are left alone. A holder
// that is not set is skipped.
void APlinkoGameBoard::ClearBoard() {
    for (const Ref<Transform>& holder : {_rewardHolder, _ballDropInputHolder, _pinHolder}) {
        if (!holder)
            continue;
        for (const Ref<Transform>& child : holder->Children())
            Destroy(child->sceneObject);
    }
}

// Opens the way for one input: before a request, and again once it is answered,
// `OnBallDropInputReceived` drops what the handlers report.
Task<GameInput> APlinkoGameBoard::RequestInputFromPlayer() {
    _inputCompletionSource.emplace();
    return _inputCompletionSource->GetTask();
}

void APlinkoGameBoard::OnBallDropInputReceived(Ref<ABallDropInputHandler> handler) {
    if (!_inputCompletionSource || _inputCompletionSource->IsDone() || !handler)
        return;
    auto input = std::make_shared<PlinkoGameInput>();
    input->SetInputHandler(handler);
    input->SetDropPosition(handler->GetDropPosition());
    _inputCompletionSource->Complete(GameInput(std::move(input)));
}

void APlinkoGameBoard::Subscribe(ABallDropInputHandler& handler) {
    handler.OnInputReceived().Add(this, &APlinkoGameBoard::OnBallDropInputReceived);
}

void APlinkoGameBoard::Unsubscribe(ABallDropInputHandler& handler) {
    handler.OnInputReceived().RemoveAll(this);
}

// The lambda is registered under `this`, which is how `RemoveAll(this)` finds it. A slot
// subscribed twice would report each touch twice, so the cached board unsubscribes before it
// subscribes.
void APlinkoGameBoard::Subscribe(APlinkoRewardItem& slot) {
    slot.OnRewardCollected.Add(this, [this](Ref<APlinkoRewardItem> collected) {
        onPlayerReceivedReward.Invoke(Ref<IPlinkoReward>(collected));
    });
}

void APlinkoGameBoard::Unsubscribe(APlinkoRewardItem& slot) {
    slot.OnRewardCollected.RemoveAll(this);
}

// A slot with no entry in the list keeps the icon, value and id it had: with five slots and three
// rewards, slots 3 and 4 are not changed.
void APlinkoGameBoard::Fill(APlinkoRewardItem& slot, const PlinkoRewardDataList& rewards, size_t index) {
    if (!rewards || index >= rewards->size())
        return;
    const PlinkoRewardData& data = rewards->at(index);
    slot.SetIcon(data.Icon);
    slot.SetRewardValue(data.Value);
    slot.SetRewardId(data.RewardId);
}

// A polygon needs three corners to enclose an area and an edge two points to make a line; a circle
// uses no points. Both boards ask this before they make a collider.
bool APlinkoGameBoard::CanHold(const ColliderDefinition& definition) {
    switch (definition.Type) {
    case ColliderType::Polygon: return definition.Points.size() > 2;
    case ColliderType::Edge: return definition.Points.size() >= 2;
    case ColliderType::Circle: return true;
    }
    return false;
}

void APlinkoGameBoard::Configure(Collider2D& collider, const ColliderDefinition& definition) const {
    std::vector<Vector2> points;
    for (const Vector2& point : definition.Points)
        points.emplace_back(ScalePosition(point));
    if (auto* polygon = dynamic_cast<PolygonCollider2D*>(&collider))
        polygon->points = std::move(points);
    else if (auto* edge = dynamic_cast<EdgeCollider2D*>(&collider))
        edge->points = std::move(points);
    else if (auto* circle = dynamic_cast<CircleCollider2D*>(&collider)) {
        circle->offset = Vector2(ScalePosition(definition.Center));
        // Scaled by the same factor as the centre, so the circle keeps its size relative to the
        // board: a radius of 40 at a scale of 1.21875 becomes 48.75.
        circle->radius = definition.Radius * Scale();
    }
}

void APlinkoGameBoard::DropBall(GameInput input) {
    SpawnBall(std::move(input));
}

// `DropBall` starts this and returns, so until the next frame `Ball()` still gives the earlier
// ball, or null before the first drop.
Task<> APlinkoGameBoard::SpawnBall(GameInput input) {
    const Ref<ABallDropInputHandler> handler = input->BallDropInput().Handler;
    // The handler's position at the time of the drop goes before the one stored in the input,
    // which serves inputs that carry no handler.
    const Vector3 world(handler ? handler->GetDropPosition() : input->BallDropInput().DropPosition, 0);
    // Worked out before the wait, so a handler that moves during that frame does not shift the
    // ball.
    const Vector3 local = transform->InverseTransformPoint(world);
    co_await NextFrame(DestroyToken()); // Made as a template loads: a frame later.
    if (!_boardData || !_boardData->BallPrefab())
        throw std::runtime_error("The Plinko board has no ball");
    const Ref<SceneObject> ball = Instantiate(_boardData->BallPrefab(), _ballHolder ? _ballHolder : transform);
    _ball = ball->GetComponent<APlinkoBall>();
    ball->transform->SetLocalPosition({local.x, local.y, 0});
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(BallSpawnSfxId);
}

// The board that reuses its template's objects

void CachedPlinkoGameBoard::Awake() {
    // The lists follow the order of the children, and model entries are matched to them by index.
    // Reordering children in the template therefore changes which object serves which entry.
    _cachedPins.clear();
    _cachedBallDropInputHandlers.clear();
    _cachedRewardItems.clear();
    _cachedColliders.clear();
    if (_pinHolder) {
        for (const Ref<Transform>& child : _pinHolder->Children())
            _cachedPins.push_back(child->sceneObject);
    }
    if (_ballDropInputHolder) {
        for (const Ref<Transform>& child : _ballDropInputHolder->Children()) {
            // A child without the component is left out and takes up no index, so the next handler
            // serves its entry.
            if (const auto handler = child->GetComponent<ABallDropInputHandler>())
                _cachedBallDropInputHandlers.push_back(handler);
        }
    }
    if (_rewardHolder) {
        for (const Ref<Transform>& child : _rewardHolder->Children()) {
            if (const auto slot = child->GetComponent<APlinkoRewardItem>())
                _cachedRewardItems.push_back(slot);
        }
    }
    // These sit on the board's own object, not under a holder.
    _cachedColliders = GetComponents<Collider2D>();
}

void CachedPlinkoGameBoard::OnDestroy() {
    for (const auto& handler : _cachedBallDropInputHandlers) {
        if (handler)
            Unsubscribe(*handler);
    }
    for (const auto& slot : _cachedRewardItems) {
        if (slot)
            Unsubscribe(*slot);
    }
}

// Each sync step begins by waiting a frame, so a load takes three frames and has to be awaited
// before the board is used.
Task<> CachedPlinkoGameBoard::InitializeWithData(BoardModel board, PlinkoRewardDataList plinkoRewards) {
    Remember(board);
    co_await SyncPins(board);
    RebuildColliders(board);
    co_await SyncInputHandlers(board);
    co_await SyncRewards(board, plinkoRewards);
}

// `board` is taken by value so that the model, and `positions` that refers into it, stays alive
// across the wait even if the caller lets go of it. The other sync steps do the same.
Task<> CachedPlinkoGameBoard::SyncPins(BoardModel board) {
    co_await NextFrame(DestroyToken());
    const auto& positions = board->PinPositions();
    for (size_t i = 0; i < _cachedPins.size(); ++i) {
        const Ref<SceneObject>& pin = _cachedPins[i];
        if (!pin)
            continue;
        // With 40 cached pins and 32 positions, pins 0 to 31 are placed and 32 to 39 switched off.
        // This step makes no objects, so positions beyond the cached pins get none.
        pin->SetActive(i < positions.size());
        if (i < positions.size())
            pin->transform->SetLocalPosition(ScalePosition(positions[i]));
    }
}

void CachedPlinkoGameBoard::RebuildColliders(const BoardModel& board) {
    // Everything goes off first, so a collider that the new model does not use stays disabled, yet
    // remains in the list for a later load.
    for (const Ref<Collider2D>& collider : _cachedColliders) {
        if (collider)
            collider->SetEnabled(false);
    }
    size_t slot = 0;
    for (const ColliderDefinition& definition : board->ColliderDefinitions()) {
        Ref<Collider2D> found;
        for (size_t i = slot; i < _cachedColliders.size(); ++i) {
            if (_cachedColliders[i] && Matches(*_cachedColliders[i], definition.Type)) {
                found = _cachedColliders[i];
                // Moves the match to index `slot`; the next search begins one past it, so this
                // collider is not chosen again. With a cached circle, edge and polygon and
                // definitions of a polygon and a circle, the list becomes polygon, edge, circle
                // and then polygon, circle, edge, and the edge stays off.
                std::swap(_cachedColliders[i], _cachedColliders[slot]);
                break;
            }
        }
        if (!found && CanHold(definition)) {
            found = AddCollider(*sceneObject, definition.Type);
            _cachedColliders.push_back(found);
        }
        if (!found)
            continue;
        Configure(*found, definition);
        found->SetEnabled(true);
        ++slot;
    }
}

Task<> CachedPlinkoGameBoard::SyncInputHandlers(BoardModel board) {
    co_await NextFrame(DestroyToken());
    const auto& entries = board->BallDropInputHandlers();
    _activeInputHandler = nullptr;
    for (size_t i = 0; i < _cachedBallDropInputHandlers.size(); ++i) {
        const Ref<ABallDropInputHandler>& handler = _cachedBallDropInputHandlers[i];
        if (!handler)
            continue;
        // Done for surplus handlers too, so a switched-off one no longer reports here and a kept
        // one is not subscribed twice.
        Unsubscribe(*handler);
        if (i >= entries.size()) {
            handler->sceneObject->SetActive(false);
            continue;
        }
        handler->sceneObject->SetActive(true);
        Subscribe(*handler);
        handler->transform->SetLocalPosition(ScalePosition(entries[i].BallDropInput().DropPosition));
        // Picks the first handler that is active once switched on. With no drop entries in the
        // model it stays null.
        if (!_activeInputHandler && handler->sceneObject->IsActive())
            _activeInputHandler = handler;
    }
}

Task<> CachedPlinkoGameBoard::SyncRewards(BoardModel board, PlinkoRewardDataList rewards) {
    co_await NextFrame(DestroyToken());
    // Positions come from the entries, but their `Prefab` plays no part here, as the slots already
    // exist.
    const auto& entries = board->RewardItems();
    for (size_t i = 0; i < _cachedRewardItems.size(); ++i) {
        const Ref<APlinkoRewardItem>& slot = _cachedRewardItems[i];
        if (!slot)
            continue;
        Unsubscribe(*slot);
        if (i >= entries.size()) {
            slot->sceneObject->SetActive(false);
            continue;
        }
        slot->sceneObject->SetActive(true);
        Subscribe(*slot);
        slot->transform->SetLocalPosition(ScalePosition(entries[i].Position));
        Fill(*slot, rewards, i);
    }
}

// The board that makes its objects

void PlinkoGameBoard::OnDestroy() {
    for (const auto& handler : _spawnedBallDropInputHandlers) {
        if (handler)
            Unsubscribe(*handler);
    }
    for (const auto& slot : _spawnedRewardItems) {
        if (slot)
            Unsubscribe(*slot);
    }
}

// Each object made costs a frame: 32 pins on an empty board take 32 frames, while loading another
// model with 32 pins afterwards spends none on them.
Task<> PlinkoGameBoard::InitializeWithData(BoardModel board, PlinkoRewardDataList plinkoRewards) {
    Remember(board);
    co_await SyncPins(board);
    RebuildColliders(board);
    co_await SyncInputHandlers(board);
    co_await SyncRewards(board, plinkoRewards);
}

Task<> PlinkoGameBoard::SyncPins(BoardModel board) {
    const auto& positions = board->PinPositions();
    // Trims from the back, so the pins that stay keep their index.
    while (_spawnedPins.size() > positions.size()) {
        if (_spawnedPins.back())
            Destroy(_spawnedPins.back());
        _spawnedPins.pop_back();
    }
    while (_spawnedPins.size() < positions.size()) {
        // Reached only when a pin has to be made: a model without pin positions needs no pin
        // template.
        if (!board->PinPrefab())
            throw std::runtime_error("The Plinko board has pin positions but no pin");
        co_await NextFrame(DestroyToken());
        _spawnedPins.push_back(Instantiate(board->PinPrefab(), _pinHolder));
    }
    // After the two loops both lists have the same length, so `positions[i]` is in range.
    for (size_t i = 0; i < _spawnedPins.size(); ++i) {
        if (_spawnedPins[i])
            _spawnedPins[i]->transform->SetLocalPosition(ScalePosition(positions[i]));
    }
}

void PlinkoGameBoard::RebuildColliders(const BoardModel& board) {
    // Takes every 2D collider off the board's own object, whoever added it. It happens at once, so
    // the old walls are gone before the new ones are added.
    for (const Ref<Collider2D>& collider : GetComponents<Collider2D>())
        DestroyImmediate(collider);
    for (const ColliderDefinition& definition : board->ColliderDefinitions()) {
        // A definition with too few points is passed over, for example a polygon with two.
        if (!CanHold(definition))
            continue;
        if (const Ref<Collider2D> collider = AddCollider(*sceneObject, definition.Type))
            Configure(*collider, definition);
    }
}

Task<> PlinkoGameBoard::SyncInputHandlers(BoardModel board) {
    const auto& entries = board->BallDropInputHandlers();
    while (_spawnedBallDropInputHandlers.size() > entries.size()) {
        // `last` refers into the list, so unsubscribing and destroying have to come before
        // `pop_back`.
        if (const auto& last = _spawnedBallDropInputHandlers.back()) {
            Unsubscribe(*last);
            Destroy(last->sceneObject);
        }
        _spawnedBallDropInputHandlers.pop_back();
    }
    // Gives null for an entry without a template, or when the made object has no handler
    // component. The null is stored all the same, which keeps each handler at its entry's index.
    const auto make = [this](const Ref<Template>& prefab) -> Ref<ABallDropInputHandler> {
        if (!prefab)
            return nullptr;
        const Ref<ABallDropInputHandler> handler =
            Instantiate(prefab, _ballDropInputHolder)->GetComponent<ABallDropInputHandler>();
        if (handler)
            Subscribe(*handler);
        return handler;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Ref<Template> prefab = entries[i].BallDropInput().HandlerPrefab;
        if (i >= _spawnedBallDropInputHandlers.size()) {
            // A frame is spent only when there is something to instantiate.
            if (prefab)
                co_await NextFrame(DestroyToken());
            _spawnedBallDropInputHandlers.push_back(make(prefab));
        } else if (!_spawnedBallDropInputHandlers[i]) {
            // A place left empty by an earlier load is tried again with this model's template.
            if (prefab)
                co_await NextFrame(DestroyToken());
            _spawnedBallDropInputHandlers[i] = make(prefab);
        }
        if (const auto& handler = _spawnedBallDropInputHandlers[i])
            handler->transform->SetLocalPosition(ScalePosition(entries[i].BallDropInput().DropPosition));
    }
    // Can be null even when there are entries, if the first one has no handler.
    _activeInputHandler = _spawnedBallDropInputHandlers.empty() ? nullptr : _spawnedBallDropInputHandlers.front();
}

Task<> PlinkoGameBoard::SyncRewards(BoardModel board, PlinkoRewardDataList rewards) {
    const auto& entries = board->RewardItems();
    while (_spawnedRewardItems.size() > entries.size()) {
        if (const auto& last = _spawnedRewardItems.back()) {
            Unsubscribe(*last);
            Destroy(last->sceneObject);
        }
        _spawnedRewardItems.pop_back();
    }
    while (_spawnedRewardItems.size() < entries.size()) {
        // The current size is the index of the next entry to serve.
        const RewardItemEntry& entry = entries.at(_spawnedRewardItems.size());
        if (!entry.Prefab) {
            // The null place keeps later slots lined up with their entries and rewards: with no
            // template at entry 1, the slot of entry 2 still gets reward 2.
            _spawnedRewardItems.emplace_back();
            continue;
        }
        co_await NextFrame(DestroyToken());
        const Ref<APlinkoRewardItem> slot = Instantiate(entry.Prefab, _rewardHolder)->GetComponent<APlinkoRewardItem>();
        if (slot)
            Subscribe(*slot);
        _spawnedRewardItems.push_back(slot);
    }
    // Covers kept and new slots alike, so a second load moves the slots of the first and fills
    // them again.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (const auto& slot = _spawnedRewardItems[i]) {
            slot->transform->SetLocalPosition(ScalePosition(entries[i].Position));
            Fill(*slot, rewards, i);
        }
    }
}

} // namespace Tarv::BQY
