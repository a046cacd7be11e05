/*
 * Sets the DPI cheat against a fixed window at 96 dpi and checks that the render size follows the
 * ratio of the asked density to the screen's, while the native size stays.
 */
#include "engine/render/screen.h"
#include "game/debug/debug_main.h"
#include "game/debug/game_cheats_commands.h"
#include "game/game_test.h"

using namespace Tarv;
using Velvorn::Game::Common::Zevod3DebugCommands;

namespace {

// A release build holds no game cheats, so it has nothing here to test.
#if BRISQUAY_DEBUG

TEST(DisplayScaling, APixelDensityScalesTheRenderSizeAndTheNativeSizeComesBack) {
    if (!DebugMain::AllowDebugMain())
        GTEST_SKIP() << "A release build has no cheats.";
    const Ref<Zevod3DebugCommands> cheats = SceneObject::Create("Cheats")->AddComponent<Zevod3DebugCommands>();
    Screen::SetWindowSize(1083, 1922);
    Screen::dpi = 96;

    cheats->SetDPI(96);
    EXPECT_EQ(Screen::RenderSize(), Vector2Int(1083, 1922));
    // Half of 1083 rounds to the even neighbour.
    cheats->SetDPI(48);
    EXPECT_EQ(Screen::RenderSize(), Vector2Int(542, 961));
    EXPECT_EQ(Screen::NativeSize(), Vector2Int(1083, 1922));
    // 192 / 96 = 2 is taken of the native size, not of the halved one: 1083 becomes 2166, where
    // 542 would give 1084.
    cheats->SetDPI(192);
    EXPECT_EQ(Screen::RenderSize(), Vector2Int(2166, 3844));

    cheats->ResetToNativeResolution();
    EXPECT_EQ(Screen::RenderSize(), Vector2Int(1083, 1922));
    // No fixed size is left after the reset, so the render size follows the window.
    Screen::SetWindowSize(900, 1600);
    EXPECT_EQ(Screen::RenderSize(), Vector2Int(900, 1600));
}

#endif

} // namespace
