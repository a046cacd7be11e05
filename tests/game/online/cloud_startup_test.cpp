#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/game_test.h"
#include "game/online/cloud_startup.h"

using namespace Tarv;

namespace {

/// The back end comes up before the player signs in, once, and start-up goes on whether or not it did.
class CloudStartup : public GameTest, public Object {
protected:
    CloudStartup() {
        GlobalEvents& events = GlobalEvents::Instance();
        events.onVantelInitialized.Add(this, [this] { raised.push_back("initialized"); });
        events.onVantelInitFailed.Add(this, [this](const std::string&) { raised.push_back("failed"); });
        events.onOrvaneServicesReady.Add(this, [this] { raised.push_back("ready"); });
    }

    /// Where each line first stands in the start-up log; the lines must be there, in this order.
    static void ExpectInOrder(const std::vector<std::string>& lines) {
        const std::string log = DebugLogs::Instance().Get("Startup");
        size_t from = 0;
        for (const std::string& line : lines) {
            const size_t at = log.find(line, from);
            ASSERT_NE(at, std::string::npos) << "'" << line << "' after the one before";
            from = at + line.size();
        }
    }

    static int Occurrences(const std::string& line) {
        const std::string log = DebugLogs::Instance().Get("Startup");
        int count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
            ++count;
        return count;
    }

    std::vector<std::string> raised;
};

TEST_F(CloudStartup, BringsTheBackEndUpOnceAndThenLetsTheBootstrapGoOn) {
    EXPECT_EQ(InitializeOrvaneServices::environmentSet, "unset");
    Run("start");

    EXPECT_EQ(raised, (std::vector<std::string>{"initialized", "ready"}));
    EXPECT_EQ(InitializeOrvaneServices::environmentSet, "dev") << "a debug build";
    EXPECT_TRUE(InitializeOrvaneServices::IsInitialised);
    ExpectInOrder({"Orvane Services Init Environment [dev]", "Orvane Services Init Done", " : dev Environment V.",
                   "Initialize Orvane Services Done"});
    EXPECT_TRUE(CrashReporterLoader::IsCrashReporterInitialized);

    // The bootstrap's own call does nothing while the call on waking does the work.
    const Ref<InitializeOrvaneServices> services = InitializeOrvaneServices::Instance();
    ASSERT_TRUE(services);
    EXPECT_TRUE(services->StartAsync(true).IsDone());
    EXPECT_EQ(raised.size(), 2u);

    // A further working call raises the ready event again, but starts no second back end.
    Run("wait 0.1");
    EXPECT_TRUE(services->StartAsync(false).IsDone());
    EXPECT_EQ(raised, (std::vector<std::string>{"initialized", "ready", "ready"}));
    EXPECT_EQ(Occurrences("Orvane Services Init Environment"), 1);
    EXPECT_EQ(Occurrences("Initialize Orvane Services Done"), 2);
}

TEST_F(CloudStartup, ABackEndThatFailsToStartStillEndsInTheReadyEvent) {
    Run("fail init error");
    Run(R"(allow "Orvane Services Init Exception")");
    Run("wait 3");

    EXPECT_EQ(raised, (std::vector<std::string>{"failed", "ready"}));
    EXPECT_TRUE(InitializeOrvaneServices::IsInitialised);
    ExpectInOrder({"Orvane Services Init Environment [dev]", "Orvane Services Init Exception: ",
                   "Orvane Services Init Done", " : dev Environment V.", "Initialize Orvane Services Done"});
}

} // namespace
