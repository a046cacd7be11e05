#include "engine/render/camera.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/game_test.h"
#include "playtest/screen.h"

namespace {

/// A screen with a notch at the top and a home bar at the bottom, as `set safe-area` gives them.
class NotchedScreen : public GameTest, public testing::WithParamInterface<Engine::Vector2Int> {
protected:
    /// Pixels from the bottom left.
    static Engine::Rect Place(std::string_view path) {
        const Engine::Ref<Engine::SceneObject> object = Playtest::FindShown(path);
        EXPECT_TRUE(object) << path;
        const std::optional<Engine::Rect> rect = object ? Playtest::RectOnScreen(*object) : std::nullopt;
        EXPECT_TRUE(rect) << path;
        return rect.value_or(Engine::Rect{});
    }
};

TEST_P(NotchedScreen, KeepsTheBoardBetweenTheBarsAboveAndBelow) {
    options.launch.size = GetParam();
    Run("set safe-area 0 130 0 100");
    Run("stage veteran");
    Run("start");
    Run("settle");
    const Engine::Rect frame = Place("Cabinet/Frame");
    const Engine::Rect marquee = Place("Cabinet/Marquee");
    const Engine::Rect moves = Place("HudBottom/Moves/Icon");
    const Engine::Rect top = Place("HudTop");
    // The frame's picture has a soft shadow below its bulbs, a thirtieth of its height, that the bar may cover.
    const float shadow = frame.height / 30;
    EXPECT_LE(moves.Max().y, frame.y + shadow) << "the Moves bar overlaps the frame";
    EXPECT_LE(marquee.Max().y, top.y) << "the marquee runs under the top bar";
}

INSTANTIATE_TEST_SUITE_P(, NotchedScreen,
                         testing::Values(Engine::Vector2Int(540, 960), Engine::Vector2Int(1200, 1600),
                                         Engine::Vector2Int(1080, 2400)),
                         [](const testing::TestParamInfo<Engine::Vector2Int>& info) {
                             return Engine::Format("{0}x{1}", info.param.x, info.param.y);
                         });

using ScreenWithoutNotch = GameTest;

TEST_F(ScreenWithoutNotch, FitsTheViewToTheBoardAndRoomForTheInterface) {
    options.launch.size = {1080, 1920};
    Run("stage veteran");
    Run("start");
    Velvorn::Game::Common::GameBoard& board = *Velvorn::Game::Common::BoardScene::Board();
    board.ComputeBoardScale(8, 9);
    // The board's height decides: 9 x 0.85 + 2.8.
    EXPECT_NEAR(board.GameSceneCamera->orthographicSize, 10.45f, 1e-4f);
}

} // namespace
