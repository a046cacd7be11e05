/*
 * Follows the back end's start-up through its events and its log, when it succeeds, when it fails
 * and when the crash reporter cannot start. The fixture records each event together with the log
 * as it stood at that moment, so a test can tell which log lines came before an event and which
 * came after. In all three cases start-up must end in the ready event, because the rest of the
 * bootstrap waits for it.
 */
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_alert.h"
#include "game/game_test.h"
#include "game/online/cloud_startup.h"
#include "services/device/device.h"
#include "support/debug_build.h"

using namespace Tarv;

namespace {

/// The back end comes up before the player signs in, once, and start-up goes on whether or not it did.
class CloudStartup : public GameTest, public Object {
protected:
    // Subscribes before a test body issues its first command, so early events are not missed. The
    // fixture is itself an Object so that it can be the owner of these handlers.
    CloudStartup() {
        GlobalEvents& events = GlobalEvents::Instance();
        events.onVantelInitialized.Add(this, [this] { Heard("initialized"); });
        events.onVantelInitFailed.Add(this, [this](const std::string& message) {
            Heard("failed");
            failure = message;
        });
        events.onOrvaneServicesReady.Add(this, [this] {
            Heard("ready");
            readyWhileInitialised.push_back(InitializeOrvaneServices::IsInitialised);
            // Looked up during the event because alerts run out; by the end of the test this one
            // might no longer count.
            alertedBeforeReady = Alerted("Dev Environment V." + Services::Device().Facts().appVersion);
        });
    }

    /// Each event is kept with the start-up log as it stood when the event was raised.
    void Heard(const std::string& event) {
        raised.push_back(event);
        logWhenRaised.push_back(DebugLogs::Instance().Get("Startup"));
    }

    static bool Has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

    static bool Alerted(const std::string& text) {
        return std::ranges::any_of(DebugAlert::Instance().messages, [&](const DebugAlert::DebugMessage& message) {
            // An alert that has run out is ignored even if it is still in the list, and the text
            // must match in full.
            return message.TimeRemaining > 0 && message.Text == text;
        });
    }

    /// Where each line first stands in the start-up log; the lines must be there, in this order.
    static void ExpectInOrder(const std::vector<std::string>& lines) {
        const std::string log = DebugLogs::Instance().Get("Startup");
        size_t from = 0;
        for (const std::string& line : lines) {
            const size_t at = log.find(line, from);
            // A fatal assertion leaves just this helper; the calling test carries on with its next
            // statement.
            ASSERT_NE(at, std::string::npos) << "'" << line << "' after the one before";
            // The search goes on behind the line just found, so a line listed twice would have to
            // be in the log twice.
            from = at + line.size();
        }
    }

    static int Occurrences(const std::string& line) {
        const std::string log = DebugLogs::Instance().Get("Startup");
        int count = 0;
        // Steps over each match by its length, so matches do not overlap. The line must not be
        // empty, or the search would never advance.
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size()))
            ++count;
        return count;
    }

    std::vector<std::string> raised;
    std::vector<std::string> logWhenRaised;
    // A list, because the ready event can be raised more than once.
    std::vector<bool> readyWhileInitialised;
    std::string failure;
    bool alertedBeforeReady = false;
};

TEST_F(CloudStartup, BringsTheBackEndUpOnceAndThenLetsTheBootstrapGoOn) {
    SKIP_UNLESS_DEBUG_BUILD();
    // Checked before the start command, so the value seen afterwards must have been set by
    // start-up.
    EXPECT_EQ(InitializeOrvaneServices::environmentSet, "unset");
    Run("start");

    EXPECT_EQ(raised, (std::vector<std::string>{"initialized", "ready"}));
    EXPECT_EQ(InitializeOrvaneServices::environmentSet, "dev") << "a debug build";
    EXPECT_TRUE(InitializeOrvaneServices::IsInitialised);
    ExpectInOrder({"Orvane Services Init Environment [dev]", "Orvane Services Init Done", " : dev Environment V.",
                   "Initialize Orvane Services Done"});
    EXPECT_TRUE(CrashReporterLoader::IsCrashReporterInitialized);
    // The back end is up between its two lines; the bootstrap goes on only once all is said and done.
    ASSERT_EQ(logWhenRaised.size(), 2u);
    EXPECT_TRUE(Has(logWhenRaised[0], "Orvane Services Init Environment [dev]"));
    EXPECT_FALSE(Has(logWhenRaised[0], "Orvane Services Init Done"));
    EXPECT_TRUE(Has(logWhenRaised[1], " : dev Environment V."));
    EXPECT_FALSE(Has(logWhenRaised[1], "Initialize Orvane Services Done"));
    EXPECT_EQ(readyWhileInitialised, std::vector<bool>{true});
    EXPECT_TRUE(alertedBeforeReady) << "a debug build tells its developer which back end it uses";

    // The bootstrap's own call does nothing while the call on waking does the work.
    const Ref<InitializeOrvaneServices> services = InitializeOrvaneServices::Instance();
    // The calls below go through this reference, so the test stops here if there is no instance.
    ASSERT_TRUE(services);
    EXPECT_TRUE(services->StartAsync(true).IsDone());
    EXPECT_EQ(raised.size(), 2u);

    // A further working call raises the ready event again, but starts no second back end.
    Run("wait 0.1");
    EXPECT_TRUE(services->StartAsync(false).IsDone());
    EXPECT_EQ(raised, (std::vector<std::string>{"initialized", "ready", "ready"}));
    // The search text leaves out the environment's name, so a start with any environment would be
    // counted. The closing line is logged by each of the two working calls, which makes 2 there
    // against 1 here.
    EXPECT_EQ(Occurrences("Orvane Services Init Environment"), 1);
    EXPECT_EQ(Occurrences("Initialize Orvane Services Done"), 2);
}

TEST_F(CloudStartup, ABackEndThatFailsToStartStillEndsInTheReadyEvent) {
    SKIP_UNLESS_DEBUG_BUILD();
    // The fault must be in place before the back end starts, so this comes ahead of the wait that
    // lets it start.
    Run("fail init error");
    // The exception is expected here, so it is allowed before it can be logged.
    Run(R"(allow "Orvane Services Init Exception")");
    Run("wait 3");

    EXPECT_EQ(raised, (std::vector<std::string>{"failed", "ready"}));
    // True even after a failure: the flag says that the attempt is over, not that it succeeded.
    EXPECT_TRUE(InitializeOrvaneServices::IsInitialised);
    // An empty message would let the search for the exception line below match whatever text
    // followed it.
    ASSERT_FALSE(failure.empty()) << "the failure carries the back end's message";
    ExpectInOrder({"Orvane Services Init Environment [dev]", "Orvane Services Init Exception: " + failure,
                   "Orvane Services Init Done", " : dev Environment V.", "Initialize Orvane Services Done"});
    ASSERT_EQ(logWhenRaised.size(), 2u);
    EXPECT_TRUE(Has(logWhenRaised[0], "Orvane Services Init Exception: " + failure));
    // The failure is raised between the exception line and the closing line, so a listener runs
    // before the attempt counts as done.
    EXPECT_FALSE(Has(logWhenRaised[0], "Orvane Services Init Done"));
    EXPECT_TRUE(Has(logWhenRaised[1], " : dev Environment V."));
    EXPECT_EQ(readyWhileInitialised, std::vector<bool>{true});
}

TEST_F(CloudStartup, ACrashReporterWithoutItsDependenciesStaysOffButItsStartUpIsStillLogged) {
    SKIP_UNLESS_DEBUG_BUILD();
    // The fault is limited to the crash reporter, so the back end's events must be the same as in
    // a normal start.
    Run("fail crash error");
    Run("wait 3");

    EXPECT_EQ(raised, (std::vector<std::string>{"initialized", "ready"})) << "the back end comes up regardless";
    EXPECT_FALSE(CrashReporterLoader::IsCrashReporterInitialized);
    // The line tells that start-up has ended, not that the reporter works; the flag above tells
    // that.
    EXPECT_TRUE(Has(DebugLogs::Instance().Get("Startup"), "Crash reporter start-up finished"));
}

} // namespace
