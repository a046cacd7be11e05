/*
 * Tests three separate things: the ids and order of the built-in console rows, how typed network
 * arguments are read, and what a wipe of the data folder leaves behind. The first two run in a
 * started game, one through the console's live catalog and the other through static commands whose
 * result is read back from the shared performance monitor. The wipe test needs no game and works
 * on real files in a temporary folder.
 */
#include "game/debug/core_debug_commands.h"
#include "game/debug/debug_main.h"
#include "game/game_test.h"
#include "game/online/service_performance_monitor.h"
#include "services/local/device/local_files.h"

#include <filesystem>
#include <fstream>

using namespace Tarv;

namespace {

#if BRISQUAY_DEBUG

class FrameworkCheats : public GameTest {};

TEST_F(FrameworkCheats, IdsNameTheInnermostFolderFirstAndTheTreeKeepsItsOrder) {
    Run("start");
    DebugCommandCatalog& catalog = DebugMain::Instance()->Commands;
    const DebugCommandBase* logs = catalog.FindCommand("Core.Logs");
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(logs->GetName(), "Logs");
    // An id lists the folders from the innermost outwards and then the row: Add Time.Server
    // Time.Core.+1 Day is the row +1 Day at Core/Server Time/Add Time.
    for (const char* id :
         {"Logs.Core.Copy All", "Orvane.Logs.Core.Orvane Log", "Audio.Logs.Core.Audio", "Logs.Core.Audio",
          "Add Time.Server Time.Core.+1 Day", "Reset.Account.Core.Reset Player",
          "Network Simulation.System.Core.Enable Network Failures (100%)", "Automation.System.Core.Run",
          "Debug Info.Surveys.Core.Survey States", "Session Time.Server Time.Core.Current Session Time"})
        EXPECT_NE(catalog.FindCommand(id), nullptr) << id;

    const auto core =
        std::ranges::find_if(catalog.GetChildren(), [](const auto& row) { return row->GetName() == "Core"; });
    ASSERT_NE(core, catalog.GetChildren().end());
    EXPECT_EQ((*core)->GetID(), std::nullopt);
    std::vector<std::string> folders;
    for (const auto& child : static_cast<DebugCommandFolder&>(**core).GetChildren())
        folders.push_back(child->GetName());
    EXPECT_EQ(folders,
              (std::vector<std::string>{"Logs", "Account", "Ads", "Languages", "Local Interstitials", "Local Notes",
                                        "Objectives", "Purchasing", "Server Time", "System", "Surveys", "Triggers"}));
    // The folder stack is empty again: a later row lands at the root, without an id.
    EXPECT_EQ(catalog.AddSimpleCommand("Later", nullptr).GetID(), std::nullopt);
}

TEST_F(FrameworkCheats, TypedNetworkArgumentsFallBackAndClamp) {
    Run("start");
    ServicePerformanceMonitor& monitor = ServicePerformanceMonitor::Instance();
    struct Case {
        std::vector<std::string> args;
        bool on;
        float rate;
    };
    // Off still stores its rate of 0.9; ON counts as on whatever its case, and 2 is cut to 1; no
    // arguments give on and 0.5; a rate that is no number gives 0.5.
    for (const Case& c : std::vector<Case>{
             {{"off", "0.9"}, false, 0.9f}, {{"ON", "2"}, true, 1}, {{}, true, 0.5f}, {{"on", "lots"}, true, 0.5f}}) {
        CoreDebugCommands::ToggleNetworkSimulation(c.args);
        EXPECT_EQ(monitor.IsSimulationEnabled(), c.on);
        EXPECT_FLOAT_EQ(monitor.GetFailureRate(), c.rate);
    }
    CoreDebugCommands::SetNetworkLatency({"-5"});
    EXPECT_EQ(monitor.GetSimulatedLatency(), 0);
    EXPECT_TRUE(Holds("logged \"Network latency simulation DISABLED\""));
    CoreDebugCommands::SetNetworkLatency({"250"});
    EXPECT_EQ(monitor.GetSimulatedLatency(), 250);
    // Text with a number at its start is not taken as 12; after 250, the 0 shows a real change.
    CoreDebugCommands::SetNetworkLatency({"12abc"});
    EXPECT_EQ(monitor.GetSimulatedLatency(), 0);
    // The monitor is shared, so failures left on would reach later tests.
    CoreDebugCommands::ToggleNetworkSimulation({"off"});
}

#endif

TEST(DataFolderWipe, SparesTheBackEndsDatabaseAndFollowsNoLink) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("wipe-" + std::to_string(::getpid()));
    const fs::path folder = root / "data", outside = root / "outside";
    fs::create_directories(folder / "avatars");
    fs::create_directories(outside);
    for (const fs::path& file : {folder / "cloud.sqlite", folder / "cloud.sqlite-wal", folder / "game_save.json",
                                 folder / "avatars" / "a.png", outside / "keep.txt"})
        std::ofstream(file) << "x";
    // The link lies inside the wiped folder and points out of it, so a wipe that followed it would
    // delete keep.txt.
    fs::create_directory_symlink(outside, folder / "link");

    Services::LocalFiles files(folder);
    // Naming the database is enough to keep its -wal companion too.
    files.Spare(folder / "cloud.sqlite");
    files.WriteNow("pending.json", "{}");
    files.DeleteAll();

    EXPECT_TRUE(fs::exists(folder / "cloud.sqlite"));
    EXPECT_TRUE(fs::exists(folder / "cloud.sqlite-wal"));
    EXPECT_FALSE(fs::exists(folder / "game_save.json"));
    EXPECT_FALSE(fs::exists(folder / "avatars"));
    EXPECT_FALSE(fs::exists(folder / "pending.json"));
    // is_symlink looks at the link itself, where exists would look at its target.
    EXPECT_FALSE(fs::is_symlink(folder / "link"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    EXPECT_FALSE(files.Exists("pending.json"));
    fs::remove_all(root);
}

} // namespace
