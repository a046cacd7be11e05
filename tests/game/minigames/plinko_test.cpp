#include "engine/data/content.h"
#include "engine/render/image.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "game/game_test.h"
#include "game/minigames/plinko/plinko_game_manager.h"
#include "support/frames.h"

using namespace Tarv::BQY;

namespace {

/// The Plinko template on the driver's stage, at the size the minigame panel gives it, with its board loaded.
class PlinkoBoardTest : public GameTest {
protected:
    void SpawnBoard(PlinkoRewardDataList rewards = nullptr) {
        // The board alone, without the minigame event that the wrapper would start it for.
        Content::Provide("templates/minigames/PlinkoAlone.json",
                         R"({"template": "Plinko", "components": {"PlinkoMinigameWrapper": null}})");
        Run("spawn PlinkoAlone");
        root = Scenes::FindComponent<PlinkoBootstrap>()->sceneObject;
        // As small as in the minigame event's popup, whose stage is 776 x 536.
        const Ref<RectTransform> rect = root->transform.As<RectTransform>();
        root->transform->SetLocalScale(std::min(776 / rect->Size().x, 536 / rect->Size().y));
        bootstrap = root->GetComponent<PlinkoBootstrap>();
        board = bootstrap->_gameBoard.As<CachedPlinkoGameBoard>();
        PlinkoEvents::OnGameOver.Add(Owner::Forever(), [this](std::shared_ptr<const PlinkoRewards> collected) {
            lastRound = *collected;
            ++gameOvers;
        });
        bootstrap->Initialize(std::move(rewards));
        Driver().Wait(0.2);
    }

    /// Drops one ball after `frames` frames of the bar's sweep; the index of the final slot it ends in, or -1.
    int Drop(int frames, double withinSeconds = 15) {
        for (int frame = 0; frame < frames; ++frame)
            Driver().Step();
        const int before = gameOvers;
        bootstrap->RunGame();
        const bool ended = Driver().RunUntil(
            [&] {
                if (const Ref<APlinkoBall> ball = board->Ball()) {
                    const Vector3 local = board->transform->InverseTransformPoint(ball->transform->Position());
                    EXPECT_LT(std::abs(local.x), 640.f);
                    EXPECT_LT(std::abs(local.y), 960.f);
                }
                return gameOvers > before;
            },
            withinSeconds);
        if (!ended) {
            if (const Ref<APlinkoBall> ball = board->Ball()) {
                const Vector3 local = board->transform->InverseTransformPoint(ball->transform->Position());
                ADD_FAILURE() << "the ball stays at " << local.x << ", " << local.y;
            }
            return -1;
        }
        int finals = 0;
        for (const Ref<IPlinkoReward>& reward : lastRound)
            finals += reward.As<IGameOverReward>() ? 1 : 0;
        EXPECT_EQ(finals, 1);
        const auto& slots = board->_rewardHolder->Children();
        const auto last = std::ranges::find(slots, lastRound.back().As<Component>()->transform);
        bootstrap->GameManager()->RestartGame();
        return static_cast<int>(last - slots.begin());
    }

    Ref<SceneObject> root;
    Ref<PlinkoBootstrap> bootstrap;
    Ref<CachedPlinkoGameBoard> board;
    PlinkoRewards lastRound;
    int gameOvers = 0;
};

class SeededDrops : public PlinkoBoardTest, public testing::WithParamInterface<Vector2Int> {};

TEST_P(SeededDrops, EachEndsInOneFinalSlotAndASeedRepeatsThem) {
    options.launch.size = GetParam();
    SpawnBoard();
    SeededRandom waits(7);
    std::vector<int> waited;
    std::vector<int> slots;
    std::map<int, int> counts;
    for (int drop = 0; drop < 200; ++drop) {
        waited.push_back(waits.Next(0, 240));
        slots.push_back(Drop(waited.back()));
        ASSERT_GE(slots.back(), 0) << "drop " << drop << " did not end";
        ++counts[slots.back()];
    }
    EXPECT_GE(counts.size(), 4u); // The bar spreads the drops over the board.
    // The bar starts its sweep anew at each game over, so the same waits drop the same balls.
    for (int drop = 1; drop <= 20; ++drop)
        EXPECT_EQ(Drop(waited[drop]), slots[drop]) << "drop " << drop;
}

INSTANTIATE_TEST_SUITE_P(Screens, SeededDrops, testing::Values(Vector2Int(540, 960), Vector2Int(1080, 2400)));

TEST_F(PlinkoBoardTest, TheBoardShowsTheRewardsAndTheBarDropsWhereItStood) {
    auto rewards = std::make_shared<std::vector<PlinkoRewardData>>();
    rewards->push_back({nullptr, "100", 0});
    rewards->push_back({nullptr, "5", 1});
    SpawnBoard(rewards);
    const auto& slots = board->_rewardHolder->Children();
    EXPECT_EQ(slots.at(1)->GetComponentInChildren<Label>()->Text(), "5");
    EXPECT_EQ(slots.at(1)->GetComponent<APlinkoRewardItem>()->RewardId(), 1);
    // Slots beyond the rewards keep their own ids.
    EXPECT_EQ(slots.at(3)->GetComponent<APlinkoRewardItem>()->RewardId(), 1);
    EXPECT_EQ(std::ranges::count_if(board->_pinHolder->Children(),
                                    [](const Ref<Transform>& pin) { return pin->sceneObject->IsActive(); }),
              75);

    const auto bar = board->ActiveInputHandler().As<PlinkoMovingBarInputHandler>();
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->MinX(), -550);
    Driver().Wait(0.5);
    const Vector2 stood = bar->GetDropPosition();
    bootstrap->RunGame();
    EXPECT_FALSE(bar->IsActive());
    Driver().Wait(0.1);
    EXPECT_EQ(bar->GetDropPosition(), stood);
    const Vector3 start = board->Ball()->transform->Position();
    EXPECT_NEAR(start.x, stood.x, 1);
    bootstrap->RunGame(); // A second start while the ball falls reports nothing.
    EXPECT_TRUE(Driver().RunUntil([&] { return gameOvers == 1; }, 15));
    EXPECT_TRUE(bar->IsActive());
    EXPECT_FALSE(board->Ball());
}

} // namespace
