/*
 * Runs the plinko board and one whole round without a real ball falling: the tests raise the
 * touches themselves. A board lays out pins, drop inputs, rewards and colliders from a model,
 * either by reusing what its holders contain or by spawning templates. The game manager loads the
 * board, asks the input handler for a drop position, drops the ball and collects touches until the
 * round ends. Boards are assembled while inactive and must be initialised before their scale,
 * handlers or rewards are checked.
 */
#include "engine/data/content.h"
#include "engine/scene/template.h"
#include "engine/ui/selectable.h"
#include "game/minigames/plinko/plinko_game_manager.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Tarv::BQY;

namespace {

template <class T>
void Await(Task<T> task) {
    // Gives the task at most 100 frames, so one that never finishes fails the check below instead
    // of hanging the run. The fatal assertion returns only from this helper, not from the test
    // that called it.
    for (int frame = 0; frame < 100 && !task.IsDone(); ++frame)
        RunFrames();
    ASSERT_TRUE(task.IsDone());
    task.Result();
}

Ref<Transform> Holder(const Ref<SceneObject>& board, const char* name) {
    return SceneObject::CreateRect(name, board->transform)->transform;
}

/// A board of `size` whose holders are filled by `fill`, as a template would hold them.
template <class Board>
Ref<Board> MakeBoard(Vector2 size, const std::function<void(Board&)>& fill = {}) {
    const Ref<SceneObject> object = SceneObject::CreateRect("Board");
    // Kept inactive until the holders are set and `fill` has run, so that whatever starts on
    // activation finds the board complete.
    object->SetActive(false);
    object->transform.As<RectTransform>()->SetSize(size);
    const Ref<Board> board = object->AddComponent<Board>();
    board->_pinHolder = Holder(object, "Pins");
    board->_ballDropInputHolder = Holder(object, "Inputs");
    board->_rewardHolder = Holder(object, "Rewards");
    board->_ballHolder = Holder(object, "Balls");
    board->_boardRectTransform = object->transform.As<RectTransform>();
    if (fill)
        fill(*board);
    object->SetActive(true);
    return board;
}

Ref<MultiCollectiblePlinkoRewardItem> AddSlot(const Ref<Transform>& holder) {
    return SceneObject::CreateRect("Slot", holder)->AddComponent<MultiCollectiblePlinkoRewardItem>();
}

std::shared_ptr<PlinkoGameBoardModel> Model() {
    auto model = std::make_shared<PlinkoGameBoardModel>();
    model->_pinPositions = {{100, -200}, {0, 0}, {50, 50}};
    return model;
}

// The pitch rises by 0.001 for each unit fallen and is held between 0.8 and 1.5. A fall of 300
// gives 1.3; 800 would give 1.8 and stops at 1.5, and -300 would give 0.7 and is raised to 0.8.
TEST(PlinkoPieces, PinNotesRiseWithTheFall) {
    for (const auto& [fallen, pitch] :
         std::vector<std::pair<float, float>>{{0, 1}, {300, 1.3f}, {800, 1.5f}, {-300, 0.8f}})
        EXPECT_FLOAT_EQ(PlinkoBall::PitchFor(fallen), pitch) << fallen;
}

TEST(PlinkoBoard, ScalesByTheLargerRatio) {
    const auto board = MakeBoard<CachedPlinkoGameBoard>({640, 1920});
    Await(board->InitializeWithData(Model(), nullptr));
    EXPECT_FLOAT_EQ(board->Scale(), 1);
    EXPECT_EQ(board->ScalePosition({100, -200}), Vector3(100, -200, 0));
    board->_boardRectTransform->SetSize({1280, 960});
    EXPECT_FLOAT_EQ(board->Scale(), 1);
    board->_boardRectTransform->SetSize({2560, 3840});
    EXPECT_FLOAT_EQ(board->Scale(), 2);
}

TEST(PlinkoBoard, TheCachedBoardShowsWhatItHoldsAndReusesColliders) {
    Ref<PolygonCollider2D> held;
    std::vector<Ref<MultiCollectiblePlinkoRewardItem>> slots;
    const auto board = MakeBoard<CachedPlinkoGameBoard>({2560, 3840}, [&](CachedPlinkoGameBoard& it) {
        // Five pins for a model with three positions: the two left over must be hidden and not
        // left standing where they were.
        for (int pin = 0; pin < 5; ++pin)
            SceneObject::CreateRect("Pin", it._pinHolder);
        slots = {AddSlot(it._rewardHolder), AddSlot(it._rewardHolder)};
        // A collider that is there before the first layout, to show what the board does with one
        // it did not add.
        held = it.sceneObject->AddComponent<PolygonCollider2D>();
    });
    auto model = Model();
    model->_rewardItems = {{"MultiCollectible", nullptr, {10, 10}}, {"MultiCollectible", nullptr, {20, 20}}};
    model->_colliderDefinitions = {{ColliderType::Circle, {}, {5, 5}, 10},
                                   {ColliderType::Polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, 0},
                                   {ColliderType::Edge, {{0, 0}}, {}, 0}}; // Too short: no collider.
    slots[1]->SetRewardId(7);
    // One reward for two slots, so the second slot has none to take its id from.
    auto rewards = std::make_shared<std::vector<PlinkoRewardData>>(std::vector<PlinkoRewardData>{{nullptr, "100", 0}});
    Await(board->InitializeWithData(model, rewards));

    const auto pins = board->_pinHolder->Children();
    for (int pin = 0; pin < 5; ++pin)
        EXPECT_EQ(pins.at(pin)->sceneObject->IsActiveSelf(), pin < 3) << pin;
    // The board is twice the reference size, so the model's (100, -200) becomes (200, -400). The
    // circle's radius and offset double in the same way.
    EXPECT_EQ(pins.at(0)->LocalPosition(), Vector3(200, -400, 0));
    EXPECT_EQ(slots[1]->RewardId(), 7); // Beyond the rewards: its own id stays.

    const auto colliders = board->GetComponents<Collider2D>();
    // The first layout adds a circle and a polygon beside the held collider and switches that one
    // off. The edge with a single point adds nothing, which makes three.
    ASSERT_EQ(colliders.size(), 3u);
    EXPECT_FALSE(held->IsEnabled());
    const auto circle = board->GetComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(circle->radius, 20);
    EXPECT_EQ(circle->offset, Vector2(10, 10));

    // Laying out again adds no collider: the count stays at three and the held polygon is taken
    // back into use.
    Await(board->InitializeWithData(model, rewards));
    EXPECT_EQ(board->GetComponents<Collider2D>().size(), 3u);
    EXPECT_TRUE(held->IsEnabled());

    // However often it is laid out, one touch is one reward.
    int heard = 0;
    board->OnPlayerReceivedReward().Add(Owner::Forever(), [&](Ref<IPlinkoReward>) { ++heard; });
    // The board has been initialised twice by now. If each layout had added its own listener to
    // the slot, this one touch would be heard twice.
    slots[0]->RaiseRewardCollected();
    EXPECT_EQ(heard, 1);
}

TEST(PlinkoBoard, TheSpawningBoardKeepsAnEmptyHandlerSlot) {
    Content::Provide("templates/TestDropButton.json", R"({"rect": {"size": [10, 10]},
        "components": {"Button": {}, "BallDropInputHandler": {"_dropButton": "."}}})");
    const auto board = MakeBoard<PlinkoGameBoard>({1280, 1920});
    auto model = Model();
    model->_pinPrefab = Assets::Load<Template>("TestDropButton");
    // The empty input has a drop position but no template. It must leave an empty place in the
    // spawned list, so that the handler at index 1 still matches the model's entry 1.
    PlinkoGameInput empty, button;
    empty._ballDropInput.DropPosition = {1, 1};
    button._ballDropInput = {Assets::Load<Template>("TestDropButton"), nullptr, {30, 40}};
    model->_ballDropInputHandlers = {empty, button};
    Await(board->InitializeWithData(model, nullptr));
    ASSERT_EQ(board->SpawnedHandlers().size(), 2u);
    EXPECT_FALSE(board->SpawnedHandlers()[0]);
    const auto handler = board->SpawnedHandlers()[1];
    EXPECT_EQ(handler->transform->LocalPosition(), Vector3(30, 40, 0));
    // One pin is spawned for each of the model's three positions.
    EXPECT_EQ(board->_pinHolder->ChildCount(), 3);

    // Two reports for one request: the first wins.
    Task<GameInput> request = board->RequestInputFromPlayer();
    // The click completes the request at once; its result is read without running a frame.
    handler.As<BallDropInputHandler>()->_dropButton->Click();
    const Vector2 first = request.Result()->BallDropInput().DropPosition;
    // Moved between the clicks, so a second report that got through would carry another position
    // and be noticed.
    handler->transform->SetLocalPosition({500, 500, 0});
    handler.As<BallDropInputHandler>()->_dropButton->Click();
    EXPECT_EQ(request.Result()->BallDropInput().DropPosition, first);
}

TEST(PlinkoRound, ABarThatAnswersAtOnceStartsTheRoundAndTheLastTouchEndsIt) {
    Ref<PlinkoMovingBarInputHandler> bar;
    std::vector<Ref<APlinkoRewardItem>> slots;
    Content::Provide("templates/TestBall.json", R"({"rect": {"size": [10, 10]}, "components": {"PlinkoBall": {}}})");
    const auto board = MakeBoard<CachedPlinkoGameBoard>({1280, 1920}, [&](CachedPlinkoGameBoard& it) {
        const Ref<SceneObject> handler = SceneObject::CreateRect("Bar", it._ballDropInputHolder);
        const Ref<SceneObject> track = SceneObject::CreateRect("Track", handler->transform);
        // The track's width sets the sweep: 800 wide and centred, it lets the dropper run from
        // -400 to 400.
        track->transform.As<RectTransform>()->SetSize({800, 20});
        it.sceneObject->SetActive(false);
        bar = handler->AddComponent<PlinkoMovingBarInputHandler>();
        bar->_ballDropper = SceneObject::CreateRect("Dropper", track->transform)->transform.As<RectTransform>();
        slots = {AddSlot(it._rewardHolder),
                 SceneObject::CreateRect("Final", it._rewardHolder)->AddComponent<SingleCollectiblePlinkoRewardItem>()};
    });
    auto model = Model();
    model->_ballPrefab = Assets::Load<Template>("TestBall");
    // The held board brings its own objects, so the model needs only matching counts: one input
    // and two rewards, left at their defaults.
    model->_ballDropInputHandlers.resize(1);
    model->_rewardItems.resize(2);
    auto manager = std::make_shared<PlinkoGameManager>(board, model, nullptr);
    Await(manager->Load());
    RunFrames();
    EXPECT_FLOAT_EQ(bar->MinX(), -400);
    EXPECT_FLOAT_EQ(bar->MaxX(), 400);
    // Lets the bar sweep away from its left end, so the drop position read below is not simply the
    // starting one.
    RunSeconds(0.5);

    std::vector<std::string> heard;
    std::shared_ptr<const PlinkoRewards> over;
    PlinkoEvents::OnGameInputReceived.Add(Owner::Forever(), [&] { heard.push_back("input"); });
    PlinkoEvents::OnGameOver.Add(Owner::Forever(), [&](std::shared_ptr<const PlinkoRewards> list) {
        heard.push_back("over");
        over = list;
    });
    // Read before the round starts; the bar must answer with this position, stay there, and have
    // the ball dropped above it.
    const Vector2 stood = bar->GetDropPosition();
    manager->Run();
    // The answer comes before Run has returned, so the manager must already be prepared to take it
    // when it asks.
    EXPECT_EQ(heard, std::vector<std::string>{"input"}); // The bar answered inside the start.
    RunSeconds(0.5);
    EXPECT_EQ(bar->GetDropPosition(), stood);
    ASSERT_TRUE(board->Ball());
    EXPECT_NEAR(board->Ball()->transform->Position().x, stood.x, 0.01f);

    // The multi-collectible slot counts each touch, so two touches give two entries. The
    // single-collectible slot then ends the round.
    slots[0]->RaiseRewardCollected();
    slots[0]->RaiseRewardCollected();
    slots[1]->RaiseRewardCollected();
    slots[1]->RaiseRewardCollected(); // The round is over: this counts for nothing.
    ASSERT_TRUE(over);
    EXPECT_EQ(heard, (std::vector<std::string>{"input", "over"}));
    // The list keeps the order of the touches and the repeated slot, and leaves out the touch that
    // came after the end.
    EXPECT_EQ(*over, (PlinkoRewards{slots[0], slots[0], slots[1]}));
    EXPECT_TRUE(bar->IsActive()); // It sweeps again, from the left.
    EXPECT_FLOAT_EQ(bar->_ballDropper->AnchoredPosition().x, -400);
    // The ball is gone once a frame has run after the end of the round.
    RunFrames();
    EXPECT_FALSE(board->Ball());

    Await(manager->Load());
    EXPECT_TRUE(over->empty()); // The manager's own list, emptied by the next load.
}

} // namespace
