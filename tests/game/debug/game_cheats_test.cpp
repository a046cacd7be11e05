/*
 * Builds the tree of game cheats into a catalog of its own and checks it without the running game.
 * The fixture loads a gallery scene, adds the cheats component to a new object and offers Build()
 * to fill the catalog and Tap() to run a row by its folders and name; Build() has to come before
 * Tap(). One test fixes the order, ids and closing of the folders, another the warnings that rows
 * give when the game scene's parts are absent. The sample awards are tested last, outside the
 * fixture.
 */
#include "game/account/awards.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"
#include "game/debug/fixtures_debug.h"
#include "game/debug/game_cheats_commands.h"
#include "game/game_test.h"

using namespace Tarv;
using Velvorn::Game::Common::Zevod3DebugCommands;

namespace {

// A release build holds no game cheats, so it has nothing here to test.
#if BRISQUAY_DEBUG

std::vector<std::string> NamesIn(const DebugCommandFolder& folder) {
    return Mapped(folder.GetChildren(), [](const auto& child) { return child->GetName(); });
}

// Takes the folders outermost first, the reverse of an id; an empty path gives the root. Each name
// must be an existing folder, because the result is dereferenced.
const DebugCommandFolder& FolderAt(const DebugCommandFolder& root, const std::vector<std::string>& path) {
    const DebugCommandFolder* folder = &root;
    for (const std::string& name : path) {
        const auto& children = folder->GetChildren();
        const auto found = std::ranges::find_if(children, [&](const auto& child) { return child->GetName() == name; });
        EXPECT_NE(found, children.end()) << name;
        folder = dynamic_cast<const DebugCommandFolder*>(found->get());
    }
    return *folder;
}

class GameCheats : public GameTest {
protected:
    void SetUp() override {
        if (!DebugMain::AllowDebugMain())
            GTEST_SKIP() << "A release build has no cheats.";
        // This scene has no game manager, board or score keeper, which is what the warning test
        // relies on.
        Run("scene KitGallery");
        cheats = SceneObject::Create("Cheats")->AddComponent<Zevod3DebugCommands>();
    }

    void Build() { cheats->AddCommands(catalog); }
    void Tap(const std::vector<std::string>& folders, const std::string& command) {
        const DebugCommandFolder& folder = FolderAt(catalog, folders);
        const auto& children = folder.GetChildren();
        const auto found =
            std::ranges::find_if(children, [&](const auto& child) { return child->GetName() == command; });
        // An assertion in a helper leaves only the helper: the test is marked as failed but goes
        // on after Tap().
        ASSERT_NE(found, children.end()) << command;
        (*found)->DoCommand();
    }

    Ref<Zevod3DebugCommands> cheats;
    // Apart from the console's catalog, so the root holds the game's rows and nothing else.
    DebugCommandCatalog catalog{"Catalog"};
};

TEST_F(GameCheats, TheTreeKeepsItsOrderAndIdsAndClosesEveryFolder) {
    // Time logging goes in as true, so a false after Build() shows that building the tree switches
    // it off.
    DebugLogs::Instance().Init("ZEVOD_LOG", /*timeLoggingActive=*/true, false, true);
    Build();
    EXPECT_FALSE(DebugLogs::Instance().Logs.at("ZEVOD_LOG").LogMessageTime);

    EXPECT_EQ(NamesIn(catalog), (std::vector<std::string>{"Play Test Sound", "Building", "Cards", "Events", "Zevod",
                                                          "GameboardLevels", "Menu Tests", "Game Logs", "Profile"}));
    // Ids are made from the enclosing folders, so a row at the root has none.
    for (const auto& child : catalog.GetChildren())
        EXPECT_EQ(child->GetID(), std::nullopt) << child->GetName();
    EXPECT_EQ(NamesIn(FolderAt(catalog, {"Zevod"})),
              (std::vector<std::string>{"Log Matches", "Log Level Actions", "Clear Board", "Board Save", "Tile Cheats",
                                        "Force Next Payout", "Bonus Games", "Bombarda", "Doobers", "Casino Cash-Out",
                                        "SetSagaLevel", "MiniGames", "FTUE", "Rainbow Presets",
                                        "PopupSystemsManagerCheat", "PopupSystemsManagerCheat2"}));
    EXPECT_EQ(NamesIn(FolderAt(catalog, {"Zevod", "Tile Cheats"})),
              (std::vector<std::string>{"Change to Blue", "Change to Green", "Change to Orange", "Change to Purple",
                                        "Change to Red", "Change to Yellow", "Change to ColorAgnostic",
                                        "Change to None", "Change to VavuzBomb", "Change to VavuzLineBomb",
                                        "Change to VavuzColorEliminator", "Change to VavuzApache"}));
    const auto payouts = NamesIn(FolderAt(catalog, {"Zevod", "Force Next Payout"}));
    EXPECT_EQ(payouts.size(), 23u);
    EXPECT_EQ(payouts.front(), "None");
    // Index 21 of 23 is the last row but one.
    EXPECT_EQ(payouts.at(21), "GreenGem");
    const auto levels = NamesIn(FolderAt(catalog, {"Zevod", "SetSagaLevel"}));
    // Fifty rows that end at Lvl 49 fit a count from 0.
    EXPECT_EQ(levels.size(), 50u);
    EXPECT_EQ(levels.back(), "Lvl 49");
    EXPECT_EQ(NamesIn(FolderAt(catalog, {"Menu Tests"})).at(2), "Social Attacks");
    EXPECT_EQ(NamesIn(FolderAt(catalog, {"Profile", "Coins"})),
              (std::vector<std::string>{"Set to 0", "+10000", "+100000", "+1000000", "+10000000", "+100000000", "-100",
                                        "-1000", "-10000"}));

    // Favourites are ids, innermost folder first: each "Clear Event" has its own.
    EXPECT_NE(catalog.FindCommand("Seasonal Collections.Cards.Clear Event"), nullptr);
    // All four rows are called Clear Event; the folder in front is what keeps their ids apart.
    for (const char* event : {"Evergreen Event", "Competitive Event", "Shield Rush Event", "Minigame Event"})
        EXPECT_NE(catalog.FindCommand(Format("{0}.Events.Clear Event", event)), nullptr) << event;
    EXPECT_NE(catalog.FindCommand("Set Level via XP.Player Level.Profile.Level 4"), nullptr);

    // Nothing is left open: a command added afterwards lands at the root.
    EXPECT_EQ(catalog.AddSimpleCommand("After", nullptr).GetID(), std::nullopt);
}

TEST_F(GameCheats, WithoutTheGameSceneACommandWarnsByNameAndDoesNothing) {
    std::vector<std::string> warnings;
    // Only warnings are kept, as whole lines; warned() then counts them by how they start.
    const int listener = Log::Listen([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    Build();
    Tap({"Zevod"}, "Clear Board");
    Tap({"GameboardLevels"}, "Clear Board");
    Tap({"Zevod", "Bonus Games"}, "Bombarda");
    Tap({"Zevod", "FTUE"}, "Increment FTUE Steps");
    Tap({"Building"}, "Reset All Casinos");
    Tap({"Zevod", "Rainbow Presets"}, "Cycle Next Preset");
    // The listener writes into a local list and must be gone before that list is.
    Log::StopListening(listener);
    const auto warned = [&](std::string_view start) {
        return std::ranges::count_if(warnings, [&](const std::string& line) { return line.starts_with(start); });
    };
    // Two, because the row exists under both Zevod and GameboardLevels and each tap warns for
    // itself.
    EXPECT_EQ(warned("\"Clear Board\" needs the game scene's board"), 2);
    EXPECT_EQ(warned("\"Bombarda\" needs the game scene's board"), 1);
    EXPECT_EQ(warned("\"Increment FTUE Steps\" needs the game scene's score keeper"), 1);
    EXPECT_EQ(warned("\"Reset All Casinos\" needs the game scene's casino manager"), 1);
    EXPECT_EQ(warned("GameManagerVavuzZevod3 not found. Cannot change rainbow preset."), 1);
    // The cycle's place is 1 after the tap, even though no manager was there to take the preset.
    EXPECT_EQ(cheats->currentRainbowPresetIndex, 1);
}

// A plain test, since the awards are made without a scene or the fixture's cheats.
TEST(GameCheatsFixtures, TestAwardsHoldOneToThreeGroups) {
    if (!DebugMain::AllowDebugMain())
        GTEST_SKIP() << "A release build has no cheats.";
    using Tarv::BQY::DebugAwardResultsHelper;
    const auto three = DebugAwardResultsHelper::CreateTestAwardResults(3);
    ASSERT_EQ(three->Results.size(), 3u);
    EXPECT_EQ(three->Results.at(0)->key, "TestCurrencyGroup");
    EXPECT_EQ(three->Results.at(0)->Awards.Count(), 6);
    EXPECT_EQ(three->Results.at(0)->Awards[0]->Currency, "Coins");
    EXPECT_EQ(three->Results.at(0)->Awards[0]->Amount, 10000);
    EXPECT_TRUE(three->Results.at(1)->IsAutoCollect);
    EXPECT_EQ(three->Results.at(1)->Awards[5]->ItemKey, "subscription_6");
    // Counts outside 1 to 3 are pulled to the nearer end: 0 gives one group, 7 gives three.
    EXPECT_EQ(DebugAwardResultsHelper::CreateTestAwardResults(0)->Results.size(), 1u);
    EXPECT_EQ(DebugAwardResultsHelper::CreateTestAwardResults(7)->Results.size(), 3u);
}

#endif

} // namespace
