// The game cheats in the console of the running game.

#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "game/account/core_local_save_data.h"
#include "game/debug/debug_main.h"
#include "game/debug/game_cheats_commands.h"
#include "game/effects/materials/rainbow_preset_controller.h"
#include "game/game_test.h"
#include "game/hub/game_manager.h"

using namespace Tarv;

namespace {

// A release build holds no console.
#if BRISQUAY_DEBUG

using Preset = RainbowPresetType;
using Announced = std::vector<std::pair<Preset, float>>;

// Gives each test a started game at the veteran stage, so the cheats act on the console and scene
// that the game itself built.
class GameCheatsInGame : public GameTest {
protected:
    void SetUp() override {
        if (!DebugMain::AllowDebugMain())
            GTEST_SKIP() << "A release build has no console.";
        Run("stage veteran");
        Run("start");
    }

    static std::vector<std::string> RootNames() {
        return Mapped(DebugMain::Instance()->Commands.GetChildren(),
                      [](const auto& child) { return child->GetName(); });
    }

    // Walks the tree depth first and notes folders as well as rows. A row at the root has no id,
    // so its name stands in.
    static void CollectStarred(const DebugCommandBase& command, std::vector<std::string>& starred) {
        if (command.IsFavorite())
            starred.push_back(command.GetID().value_or(command.GetName()));
        if (const auto* folder = dynamic_cast<const DebugCommandFolder*>(&command)) {
            // The favourites' own folder lists the starred rows a second time.
            if (folder->GetName() != "Favorite")
                for (const auto& child : folder->GetChildren())
                    CollectStarred(*child, starred);
        }
    }

    /// Keeps every preset announcement from now on, but the idle look that a quiet board takes by itself.
    void Record() {
        GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Add(&recorder, [this](Preset preset, float seconds) {
            if (preset != Preset::IdleGameboardState)
                announced.emplace_back(preset, seconds);
        });
    }

    Object recorder;
    // Holds the presets in the order they were announced; the test clears it between steps, so
    // each comparison covers only the taps since then.
    Announced announced;
};

TEST_F(GameCheatsInGame, TheGameTreeEndsWithTheReportRowsAndAStarMarksOneRowOnly) {
    const std::vector<std::string> root = RootNames();
    // Rows of the framework, such as Core, share this root, so the order is read from the first
    // game row on.
    const auto first = std::ranges::find(root, "Play Test Sound");
    ASSERT_NE(first, root.end());
    EXPECT_EQ(std::vector<std::string>(first, std::min(first + 11, root.end())),
              (std::vector<std::string>{"Play Test Sound", "Building", "Cards", "Events", "Zevod", "GameboardLevels",
                                        "Menu Tests", "Game Logs", "Profile", "Slack Report", "Take Screenshot"}));
    // Counted over the whole root, so a second one outside the eleven rows above would show.
    EXPECT_EQ(std::ranges::count(root, "Slack Report"), 1);

    // A path runs from the outermost folder with slashes, an id from the innermost with dots.
    // Several folders have a Clear Event row, so a star kept by name alone would mark them all;
    // the id must reach both the tree and the saved favourites.
    Run("hold-cheat Cards/Seasonal Collections/Clear Event");
    std::vector<std::string> starred;
    CollectStarred(DebugMain::Instance()->Commands, starred);
    EXPECT_EQ(starred, std::vector<std::string>{"Seasonal Collections.Cards.Clear Event"});
    EXPECT_EQ(CoreLocalSaveData::Instance().favoriteCommands.CheatIDs,
              std::vector<std::string>{"Seasonal Collections.Cards.Clear Event"});
}

TEST_F(GameCheatsInGame, PresetsBlendAsChosenAndARestartWithoutTheControllerSendsOcean) {
    Record();
    for (int step = 0; step < 8; ++step)
        Run("cheat Zevod/Rainbow Presets/Cycle Next Preset");
    ASSERT_EQ(announced.size(), 8u);
    // 3 seconds is the blend in force until a Transition Duration row is tapped.
    EXPECT_EQ(announced.front(), std::pair(Preset::Fire, 3.0f));
    EXPECT_EQ(announced.back(), std::pair(Preset::VaultHeist, 3.0f));

    announced.clear();
    Run("cheat Zevod/Rainbow Presets/Transition Duration/0.5s");
    Run("cheat Zevod/Rainbow Presets/Restart as Fire");
    Run("cheat Zevod/Rainbow Presets/Standard Presets/Neon");
    // With the controller in the scene a restart sends the preset that the cycle stands at: Fire, since the restart.
    Run("cheat Zevod/Rainbow Presets/Restart Animation");
    // Both restarts blend in 0.1 s, whatever duration is chosen, so only Neon takes the 0.5 s. A
    // preset picked by name leaves the cycle where it was, which is why Fire comes back and not
    // Neon.
    EXPECT_EQ(announced, (Announced{{Preset::Fire, 0.1f}, {Preset::Neon, 0.5f}, {Preset::Fire, 0.1f}}));

    announced.clear();
    const Ref<RainbowPresetController> controller = Scenes::FindComponent<RainbowPresetController>();
    ASSERT_TRUE(controller);
    Destroy(controller->sceneObject);
    // Gives the destroyed controller time to leave the scene, so the restart no longer finds it
    // and falls back to Ocean.
    Run("wait 0.1");
    Run("cheat Zevod/Rainbow Presets/Restart Animation");
    EXPECT_EQ(announced, (Announced{{Preset::Ocean, 0.1f}}));
    // The restart leaves the chosen blend for the next switch.
    Run("cheat Zevod/Rainbow Presets/Rainbow Colors/Teal");
    EXPECT_EQ(announced.back(), std::pair(Preset::RainbowTeal, 0.5f));
}

TEST_F(GameCheatsInGame, TestAwardsShowEveryGroupTheFirstWithItsCurrencies) {
    const auto shownGroups = [&](const std::string& command) {
        Run("cheat Menu Tests/" + command);
        Run("key backquote");
        Run(R"(until menus.current == "PopupAwardResults" within 3)");
        Run("wait 1");
        const Ref<SceneObject> results = Scenes::FindObject("PopupAwardResults/Body/Results");
        std::vector<std::vector<std::string>> groups;
        // A missing results object gives an empty list, so the test fails on the count of groups
        // and not on a null object.
        for (const Ref<Transform>& row : results ? results->transform->Children() : std::vector<Ref<Transform>>{}) {
            // Switched-off rows are not on show and must not count as groups.
            if (!row->sceneObject->IsActive())
                continue;
            std::vector<std::string>& awards = groups.emplace_back();
            for (const Ref<Transform>& award : row->Find("Awards")->Children())
                awards.push_back(award->Find("Amount")->sceneObject->GetComponent<Label>()->Text() + " " +
                                 award->Find("Type")->sceneObject->GetComponent<Label>()->Text());
        }
        // Takes the popup away; left open, it would satisfy the wait of the next call before the
        // new awards are shown.
        Run("tap Collect");
        Run("wait 1");
        return groups;
    };
    const auto three = shownGroups("Test Awards (3 Groups)");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.front(), (std::vector<std::string>{"10,000 Coins", "5 Moves", "3 Lives"}));
    EXPECT_EQ(three.back().front(), "5,000 Coins");
    EXPECT_EQ(shownGroups("Test Awards (1 Group)").size(), 1u);
}

TEST_F(GameCheatsInGame, TheAttackMinigameOpensTheVaultHeistAndClosesTheConsole) {
    // Opens the console first; otherwise the last check would hold without the cheat closing
    // anything.
    Run("key backquote");
    const auto cheats = Scenes::FindComponent<Velvorn::Game::Common::Zevod3DebugCommands>(Include::Inactive);
    ASSERT_TRUE(cheats);
    cheats->StartAttackMiniGame();
    Run("wait 1");
    EXPECT_TRUE(Holds(R"(menus.current == "AttackMiniGame")"));
    EXPECT_TRUE(Holds("shown VaultHeistPopup"));
    EXPECT_FALSE(DebugMain::Instance()->IsVisible());
}

TEST_F(GameCheatsInGame, ALevelLoadsByItsGroupAndAPersistentOneIsNotRemembered) {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    Run("cheat GameboardLevels/Load Dragon Palace/DuvuvoZezeviLevel2");
    Run("key backquote");
    Run("until shown GameboardLevelsMovesCounter within 10");
    EXPECT_EQ(manager->LastLoadedVariantsGroupName, "DuvuvoZezeviLevel2");
    // The level before this one set a group name, so the last check can tell a cleared name from
    // one that was never set.
    Run("cheat GameboardLevels/Load Persistent Levels/Persistent-Gameboard-9997");
    Run("wait 2");
    EXPECT_EQ(manager->GameboardLevelsLevelIndexRef, "Persistent-Gameboard-9997");
    EXPECT_EQ(manager->LastLoadedVariantsGroupName, "");
}

// Runs each row below the command, depth first; a folder itself is only walked. A standard
// exception becomes a test failure and the walk goes on, so one failing row does not hide the
// next.
void TapAll(DebugCommandBase& command, std::vector<std::string>& tapped) {
    if (auto* folder = dynamic_cast<DebugCommandFolder*>(&command)) {
        for (const auto& child : folder->GetChildren())
            TapAll(*child, tapped);
        return;
    }
    // Noted before the tap, so that the failure message can name the row.
    tapped.push_back(command.GetID().value_or(command.GetName()));
    try {
        command.DoCommand();
    } catch (const std::exception& error) {
        ADD_FAILURE() << tapped.back() << ": " << error.what();
    }
}

// The console outlives the game scene, as in a session restart: every game cheat then warns or does its work without
// the scene, and none uses a part of the scene that is gone.
TEST_F(GameCheatsInGame, WithTheGameSceneUnloadedEveryGameCheatRunsSafely) {
    // Loops over a copy, because unloading changes the list of loaded scenes.
    for (const Ref<Scene>& scene : std::vector(Scenes::Loaded()))
        Scenes::Unload(scene);
    Run("wait 0.5");
    ASSERT_FALSE(GameManagerVavuzZevod3::Exists());
    std::vector<std::string> warnings;
    const int listener = Log::Listen([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    std::vector<std::string> tapped;
    for (const auto& top : DebugMain::Instance()->Commands.GetChildren()) {
        // Only the game's own rows are tapped; Core, with its account reset, is left alone.
        static const std::vector<std::string> game{"Play Test Sound", "Building",   "Cards",     "Events", "Zevod",
                                                   "GameboardLevels", "Menu Tests", "Game Logs", "Profile"};
        if (std::ranges::count(game, top->GetName()))
            TapAll(*top, tapped);
    }
    // Work that a row put off to a later frame still runs while the listener is on.
    Run("wait 1");
    Log::StopListening(listener);
    // An empty or cut tree would raise no failure in the walk, so the count of taps has a floor.
    EXPECT_GT(tapped.size(), 300u);
    const auto warned = [&](std::string_view start) {
        return std::ranges::count_if(warnings, [&](const std::string& line) { return line.starts_with(start); });
    };
    // At least one and not exactly one, since a name can stand in more than one folder: Clear
    // Board is under both Zevod and GameboardLevels.
    for (const char* command : {"Clear Board", "Gold Win", "Bombarda", "Spawn Shield Doobers", "PopupTest",
                                "Increment FTUE Steps", "GameSpeedx2", "PopupSystemsManagerCheat", "Heist P1",
                                "After Raid Minigame", "Player Profile", "PlayerLevelUpFull"})
        EXPECT_GE(warned(Format("\"{0}\" needs the game scene's", command)), 1) << command;
}

#endif

} // namespace
