/*
 * Checks the debug console, from its list of commands to what it does on the screen. The first
 * tests use the command catalogue and the experiment choices alone, without a game. The Console
 * tests put a DebugMain into a running game and work it with keys, taps and holds, judging it by
 * its visibility, its log lines and the saved favourites. The last tests lay out the alerts on
 * several screen sizes and compare them with the heads-up display.
 */
#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "game/account/core_local_save_data.h"
#include "game/debug/debug_alert.h"
#include "game/debug/debug_main.h"
#include "game/debug/experiment_overlay.h"
#include "game/game_test.h"
#include "playtest/screen.h"
#include "services/device/device.h"

using namespace Tarv;

namespace {

// Gives the rows as the console would list them now, so a command in a closed folder is missing
// from the text.
std::string Listing(const DebugCommandCatalog& catalog) {
    return Join("|", Mapped(catalog.Rows(), [](const auto& row) { return row.Command->GetDisplayText(); }));
}

TEST(DebugCommands, IdsNameTheInnermostFolderFirstAndFavouritesAreListedOnce) {
    DebugCommandCatalog catalog("Catalog");
    catalog.StartFavoritesFolder("Favorite").Opened = true;
    catalog.EndFolder();
    const DebugCommandFolder& outer = catalog.StartFolder("Outer");
    // Outer has not been ended, so Inner opens inside it, and the command added next gets both
    // folders in its ID.
    catalog.StartFolder("Inner");
    DebugCommand& run = catalog.AddSimpleCommand("Run", nullptr);

    EXPECT_EQ(outer.GetID(), std::nullopt);
    EXPECT_EQ(catalog.FindCommand("Inner.Outer.Run"), &run);
    // The favourites folder is open but empty and so is not listed, and Outer is closed, which
    // hides everything below it.
    EXPECT_EQ(Listing(catalog), "Outer");
    run.SetFavorite(true);
    run.SetFavorite(true);
    EXPECT_EQ(Listing(catalog), "Favorite|Run|Outer");
    // The long press takes the star away again, and with its last command gone the favourites
    // folder disappears from the list.
    run.DoLongCommand();
    EXPECT_EQ(Listing(catalog), "Outer");
}

TEST(DebugCommands, TogglesFlipAndCyclesWrap) {
    DebugCommandCatalog catalog("Catalog");
    std::vector<int> values;
    catalog.AddToggle("Lag", "LAG").DoCommand();
    DebugCommandValue& cycle = catalog.AddValueCycle("Tier", "TIER", [&](int value) { values.push_back(value); }, 3);
    // The cycle starts at 0 and passes on the value it moves to. With three values, four taps give
    // 1, 2, 0 and 1.
    for (int tap = 0; tap < 4; ++tap)
        cycle.DoCommand();

    EXPECT_EQ(values, (std::vector{1, 2, 0, 1}));
    EXPECT_EQ(Listing(catalog), "Lag -True-|Tier -1-");
}

TEST(ExperimentInfo, OffersChoicesByTheKindOfValue) {
    // Null and a boolean offer both truth values, 1 offers 0 to 2, 5 offers only 0 and itself, and
    // a text offers nothing but itself.
    const std::pair<Json, const char*> cases[] = {
        {nullptr, "[false,true]"}, {true, "[false,true]"}, {1, "[0,1,2]"}, {5, "[0,5]"}, {"blue", R"(["blue"])"}};
    for (const auto& [value, choices] : cases)
        EXPECT_EQ(Json(ExperimentInfo::From("feature", value).PossibleValues).Dump(), choices);
}

class Console : public GameTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test's body, so no
        // test runs with an empty console reference.
        if (!DebugMain::AllowDebugMain())
            GTEST_SKIP() << "A release build has no console.";
        Driver().SkipLaunch();
        console = SceneObject::Create("DebugMenu")->AddComponent<DebugMain>();
        Time::SetScale(0); // It must work in a paused game.
    }

    Ref<DebugMain> console;
};

TEST_F(Console, OpensAndClosesByKeysAndGestures) {
    // Each step starts from the state the one before it left. The second Escape finds the console
    // closed and must not open it, one bracket alone is not enough, and a hold closes it only in
    // the corner and only when long enough.
    const std::pair<const char*, bool> steps[] = {
        {"key Backquote", true},
        {"key Escape", false},
        {"key Escape", false},
        {"key LeftBracket", false},
        {"key LeftBracket RightBracket", true},
        {"hold 20 20 1", true},
        {"hold 20 480 2", true},
        {"hold 20 20 3", false},
    };
    for (const auto& [command, isOpen] : steps) {
        Run(command);
        EXPECT_EQ(console->IsVisible(), isOpen) << command;
    }
    // Four fingers held down for a second open it too.
    for (int finger = 0; finger < 4; ++finger)
        Input::QueuePointerDown(finger, {300, 400});
    Run("wait 1");
    EXPECT_TRUE(console->IsVisible());
}

TEST_F(Console, ClosingRestoresOnlyWhatItSwitchedOff) {
    // Both objects have the same name, so a console that remembered by name what it switched off
    // would mix them up.
    const Ref<CanvasGroup> blocking = SceneObject::Create("Same")->AddComponent<CanvasGroup>();
    const Ref<CanvasGroup> open = SceneObject::Create("Same")->AddComponent<CanvasGroup>();
    // This group is already off before the console opens, so closing must not switch it on.
    open->blocksRaycasts = false;
    Run("key Backquote");
    EXPECT_FALSE(blocking->blocksRaycasts);
    Run("key Escape");
    EXPECT_TRUE(blocking->blocksRaycasts);
    EXPECT_FALSE(open->blocksRaycasts);
}

TEST_F(Console, ATapRunsACommandButAHoldOnlyStarsIt) {
    int runs = 0;
    // The folder has to be open, or its command would have no row to tap.
    console->Commands.StartFolder("Account").Opened = true;
    const DebugCommand& reset = console->Commands.AddSimpleCommand("Reset", [&] { ++runs; });
    const CoreLocalSaveData& device = CoreLocalSaveData::Instance();
    Run("key Backquote");
    Run("wait 0.1");

    Run("tap 400 140");
    EXPECT_EQ(runs, 1);
    // The same spot held for 3.2 seconds stars the command. The count stays at 1, so letting go
    // does not run it as well.
    Run("hold 400 140 3.2");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(reset.IsFavorite());
    EXPECT_EQ(device.favoriteCommands.CheatIDs, std::vector<std::string>{"Account.Reset"});
}

TEST_F(Console, TheCommandLineTakesText) {
    // The backquote arrives here as typed text and must not close the console, though the key of
    // that name opens it.
    for (const char* command : {"key Backquote", "wait 0.1", "tap 400 910", "type  hello `", "key Enter"})
        Run(command);
    EXPECT_TRUE(Holds(R"(logged "Pressed Enter : [hello `]")"));
}

/// The desktop's device, reporting itself as a phone, whose keyboard shows on the screen.
class Phone : public Services::DeviceShell {
public:
    explicit Phone(std::shared_ptr<Services::DeviceShell> desktop) : desktop(std::move(desktop)) {
        // Only the platform is set, and the other facts keep their defaults. The calls below are
        // passed on to the desktop's device.
        facts.platform = Services::Platform::Android;
    }

    const Services::DeviceFacts& Facts() const override { return facts; }
    std::string UniqueId() override { return desktop->UniqueId(); }
    void CopyToClipboard(const std::string& text) override { desktop->CopyToClipboard(text); }
    void ShareText(const std::string& text, const std::string& title) override { desktop->ShareText(text, title); }
    bool OpenLink(const std::string& url) override { return desktop->OpenLink(url); }

private:
    std::shared_ptr<Services::DeviceShell> desktop;
    Services::DeviceFacts facts;
};

TEST_F(Console, OnAPhoneClosingTheKeyboardSendsTheCommandLine) {
    // The installed device is kept so that it can be put back. Otherwise the tests that follow in
    // this process would run on the phone.
    const std::shared_ptr<Services::DeviceShell> desktop = Services::Detail::installed<Services::DeviceShell>;
    Services::Install<Services::DeviceShell>(std::make_shared<Phone>(desktop));
    for (const char* command : {"key Backquote", "wait 0.1", "tap 100 910", "type hello", "wait 0.1"})
        Run(command);
    EXPECT_FALSE(Holds(R"(logged "Pressed Enter")"));
    // A tap away from the command line closes the keyboard, and that stands in for the Enter key.
    Run("tap 100 400");
    Run("wait 0.1");
    Services::Install(desktop);
    EXPECT_TRUE(Holds(R"(logged "Keyboard visible!" == 1)"));
    EXPECT_TRUE(Holds(R"(logged "Keyboard just closed!" == 1)"));
    EXPECT_TRUE(Holds(R"(logged "Pressed Enter : [hello]" == 1)"));
}

TEST_F(Console, AnEleventhAlertIsDroppedAndTheOthersFade) {
    // SetUp stopped the game's time, and the alerts have to age during the wait below.
    Time::SetScale(1);
    for (int number = 1; number <= 11; ++number)
        DebugAlert::ShowAlert(ToString(number));
    Run("wait 5");
    // The newest alert is the one dropped when ten are waiting, so "10" remains the last.
    EXPECT_EQ(DebugAlert::Instance().messages.back().Text, "10");
    EXPECT_NEAR(DebugAlert::Instance().messages.front().Color.a, 0.5f, 0.01f);
}

struct AlertScreen {
    Engine::Vector2Int size;
    int notch = 0; ///< Pixels that the safe area leaves out at the top.
};

class AlertPlace : public GameTest, public testing::WithParamInterface<AlertScreen> {};

// The alerts start in the band that every screen leaves clear along its top edge: below a notch, and above all that
// the board's heads-up display shows, which sits as high as a screen's content does. Later alerts stack below.
TEST_P(AlertPlace, TheFirstAlertKeepsToTheBandAboveTheHeadsUpDisplay) {
    // The size, the safe area and the stage are set before the game starts, so that its first
    // layout already uses them.
    options.launch.size = GetParam().size;
    Run("set safe-area 0 " + std::to_string(GetParam().notch) + " 0 0");
    Run("stage veteran");
    Run("start");
    const float screenHeight = static_cast<float>(GetParam().size.y);
    float hudTop = screenHeight; // From the top.
    for (const char* name : {"HudTop", "Settings"}) {
        const Ref<SceneObject> hud = Scenes::FindObject(name);
        ASSERT_TRUE(hud) << name;
        for (const Ref<Transform>& part : hud->GetComponentsInChildren<Transform>()) {
            // The top bar's own rectangle is its band, which reaches past what it shows.
            if (const auto rect = Playtest::RectOnScreen(*part->sceneObject);
                rect && part->sceneObject->name != "HudTop")
                hudTop = std::min(hudTop, screenHeight - rect->y - rect->height);
        }
    }
    const Engine::Rect first = DebugAlert::RowRect(0);
    EXPECT_GE(first.y, static_cast<float>(GetParam().notch));
    EXPECT_GT(first.height, 0);
    EXPECT_LE(first.y + first.height, hudTop);
    EXPECT_GE(DebugAlert::RowRect(1).y, first.y + first.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, AlertPlace,
                         testing::Values(AlertScreen{{540, 960}}, AlertScreen{{1080, 2400}}, AlertScreen{{1200, 1600}},
                                         AlertScreen{{1080, 2400}, 130}),
                         [](const testing::TestParamInfo<AlertScreen>& info) {
                             const AlertScreen& screen = info.param;
                             return std::to_string(screen.size.x) + "x" + std::to_string(screen.size.y) +
                                    (screen.notch ? "Notch" + std::to_string(screen.notch) : "");
                         });

} // namespace
