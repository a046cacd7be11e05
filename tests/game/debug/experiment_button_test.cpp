#include "game/debug/debug_main.h"
#include "game/game_test.h"

using namespace Tarv;

namespace {

// A release build draws no "E" button.
#if BRISQUAY_DEBUG

bool Overlaps(const Json& a, const Json& b) {
    const auto at = [](const Json& rect, size_t i) { return rect.AsArray().at(i).AsDouble(); };
    return at(a, 0) < at(b, 0) + at(b, 2) && at(b, 0) < at(a, 0) + at(a, 2) && at(a, 1) < at(b, 1) + at(b, 3) &&
           at(b, 1) < at(a, 1) + at(a, 3);
}

class ExperimentButton : public GameTest, public testing::WithParamInterface<Vector2Int> {};

TEST_P(ExperimentButton, CoversNoPieceOfTheFullHub) {
    if (!DebugMain::AllowDebugMain())
        GTEST_SKIP() << "A release build has no console.";
    options.launch.size = GetParam();
    // Every meta piece that a veteran can see at once.
    // Its switch is on, and the driver's screenshot mode, which hides it, off.
    for (const char* command : {
             "set toggle EXPERIMENT_OVERLAY true",
             "set toggle SCREENSHOT_MODE false",
             "set stand-ins on",
             "stage veteran",
             "set property UNLOCK_competitive-event true",
             "set property UNLOCK_shield-rush true",
             "set property UNLOCK_slots-collect true",
             "set property UNLOCK_daily-objectives true",
             "set property UNLOCK_bounty true",
             "wait 15",
             "settle",
             "trigger ActivateStarterBundle",
             "wait 5",
         })
        Run(command);
    ASSERT_TRUE(Holds("shown ObjectivesColumn"));
    const Json button = Run("state console")["value"]["experimentButton"];
    ASSERT_FALSE(button.IsNull());
    const Json tree = Run("tree");
    for (const Json& piece : tree["objects"].AsArray()) {
        if (piece["tappable"].AsBool() || !piece["text"].AsString().empty())
            EXPECT_FALSE(Overlaps(button, piece["rect"])) << piece["path"].AsString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ExperimentButton, testing::Values(Vector2Int(540, 960), Vector2Int(540, 1260)));

using ExperimentOverlaySwitch = GameTest;

// Drawn only while its switch is on, and never in the driver's screenshot mode, which the console leaves as it was set.
TEST_F(ExperimentOverlaySwitch, ShowsTheButtonOnlyWhenSwitchedOnOutsideScreenshotMode) {
    const auto shown = [this] { return !Run("state console")["value"]["experimentButton"].IsNull(); };
    Run("stage veteran");
    Run("start");
    Run("wait 2");
    EXPECT_FALSE(shown()) << "off by default";
    Run("set toggle EXPERIMENT_OVERLAY true");
    EXPECT_FALSE(shown()) << "hidden in screenshot mode";
    Run("set toggle SCREENSHOT_MODE false");
    EXPECT_TRUE(shown());
    Run("set toggle EXPERIMENT_OVERLAY false");
    EXPECT_FALSE(shown());
}

#endif

} // namespace
