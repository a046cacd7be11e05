// The folders "Account" and "Server Time" of the framework's commands.

#include "game/debug/core_debug_commands.h"

#if BRISQUAY_DEBUG

#include "engine/base/random.h"
#include "game/account/coin_history/debug_commands.h"
#include "game/account/core_local_save_data.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_alert.h"
#include "game/online/cloud_login.h"
#include "game/online/server_time.h"
#include "game/startup/bootstrap.h"
#include "game/startup/lifetime_scopes.h"
#include "game/startup/scene_loader.h"
#include "game/startup/settings.h"
#include "game/tutorials/tutorial_manager.h"
#include "services/cloud/analytics.h"
#include "services/device/storage.h"

namespace Tarv {

namespace {

constexpr std::string_view SessionTimeLog = "SessionTime";

// Polled by the "Time" display, which shows "None" for as long as the clock has no server time.
std::string TimeOrNone() {
    const ServerTime& clock = ServerTime::Instance();
    return clock.HasServerTime() ? clock.GetServerTime().ToString() : "None";
}

std::string WithLocal(DateTime time) {
    return Format("{0} UTC ({1} Local)", time.ToString("yyyy-MM-dd HH:mm:ss"),
                  time.ToLocalTime().ToString("yyyy-MM-dd HH:mm:ss"));
}

std::string_view KindName(DateTime time) {
    switch (time.Kind()) {
    case DateTimeKind::Utc: return "Utc";
    case DateTimeKind::Local: return "Local";
    default: return "Unspecified";
    }
}

// Builds a random version 4 UUID in lower case: 32 hex digits, cut into groups of 8, 4, 4, 4 and
// 12. The picks rely on Range leaving out its upper bound, since index 16 would be the string's
// terminating zero.
std::string NewUuid() {
    std::string hex;
    for (int i = 0; i < 32; ++i)
        hex += "0123456789abcdef"[Random::Range(0, 16)];
    // Digit 12 opens the third group and holds the version; digit 16 opens the fourth and holds
    // the variant, which must be 8, 9, a or b. Both are overwritten before the dashes go in, while
    // the indexes still count digits only.
    hex[12] = '4';
    hex[16] = "89ab"[Random::Range(0, 4)];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

} // namespace

// Folders nest by call order, so each StartFolder needs its EndFolder: "Reset" sits inside
// "Account", and the two commands after it belong to "Account" itself. The reset commands capture
// this, so this object must outlive the catalog's use of them.
void CoreDebugCommands::AddAccountFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Account");
    catalog.StartFolder("Reset");
    catalog.AddSimpleCommand("Reset Player", [this] { ResetToStart(); });
    catalog.AddSimpleCommand("Set UTC Time to Problem Window", [this] { SetUtcTimeToProblemWindow(*this); });
    catalog.AddSimpleCommand("Clear user set Analytics ID", &ClearAnalyticsId);
    catalog.AddSimpleCommand("New User Set Analytics ID", &NewAnalyticsId);
    catalog.EndFolder();
    catalog.AddSimpleCommand("Clear Login Provider", [] { CloudLogin::ClearLoginProvider(); });
    catalog.AddSimpleCommand("Clear First Install Pref",
                             [] { Services::Prefs().DeleteKey(BootstrapInitiator::FirstInstallPrefKey); });
    catalog.EndFolder();
}

void CoreDebugCommands::AddServerTimeFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("Server Time");
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Time")).SetUpdateFunction(&TimeOrNone);

    catalog.StartFolder("Add Time");
    static constexpr std::pair<const char*, float> Offsets[] = {
        {"+1 Day", 86400},    {"+1 Week", 604800}, {"+1 Hour", 3600}, {"-1 Day", -86400},
        {"-1 Week", -604800}, {"-1 Hour", -3600},  {"+1 Minute", 60}, {"-1 Minute", -60}};
    // The lambda copies its seconds, so each button keeps its own offset after the loop has moved
    // on.
    for (const auto& [label, seconds] : Offsets)
        catalog.AddSimpleCommand(label, [seconds] { ServerTime::Instance().CheatAddTime(seconds); });
    catalog.AddSimpleCommand("Force Update Session Times", [] { CoreLocalSaveData::Instance().CheatForceInit(); });
    catalog.AddSimpleCommand("Clear Prefs (Session Time Saves)",
                             [] { CoreLocalSaveData::Instance().CheatDeleteAll(); });
    catalog.EndFolder();

    BQY::AddSessionTimeDebugCommands(catalog);

    catalog.StartFolder("Session Restart");
    // The two helpers are captured by value in the commands below. They are locals of this
    // function, and a capture by reference would dangle by the time a button is pressed.
    const auto line = [](std::string_view text) {
        DebugLogs::Add(SessionTimeLog, text, DebugLogs::ShouldLogToCrashReporter::No);
    };
    // Resolves the monitor at each press, so the menu can be built before a SaveMonitor is
    // available and no command holds on to an old one.
    const auto monitor = [] { return &GLifetimeScope::Resolve<SaveMonitor>(); };
    catalog.AddSimpleCommand("Set 30s Test Threshold", [=] {
        monitor()->SetSessionRestartThreshold(30);
        line("Session restart threshold set to 30 seconds for testing");
    });
    catalog.AddSimpleCommand("Set 15min Production Threshold", [=] {
        // The threshold is in seconds: 15 * 60 = 900. The log text is written by hand, so both
        // must change together.
        monitor()->SetSessionRestartThreshold(900);
        line("Session restart threshold set to 15 minutes for production");
    });
    catalog.AddSimpleCommand("Enable Session Restart", [=] {
        monitor()->SetSessionRestartEnabled(true);
        line("Session restart enabled");
    });
    catalog.AddSimpleCommand("Disable Session Restart", [=] {
        monitor()->SetSessionRestartEnabled(false);
        line("Session restart disabled");
    });
    catalog.AddSimpleCommand("Force Session Restart", [=] {
        // Logged first, so that the request is on record before the restart begins.
        line("Force session restart requested");
        monitor()->ForceSessionRestart();
    });
    catalog.AddSimpleCommand("Show Session Restart Status",
                             [=] { line("Session Restart Status: " + monitor()->GetSessionRestartStatus()); });
    catalog.EndFolder();
    catalog.EndFolder();
}

// Refuses a second reset while one runs, as two would pause and resume saving under each other.
// The task is not awaited, so the caller goes on before the reset is complete and gets no result
// from it.
void CoreDebugCommands::ResetToStart() {
    if (resetRunning) {
        Log::Warning("A reset of the player is already running");
        return;
    }
    RunReset();
}

Task<> CoreDebugCommands::RunReset() {
    resetRunning = true;
    // Clears the flag on every way out, including the early co_return; otherwise one failed reset
    // would block later ones.
    Finally done([this] { resetRunning = false; });
    SaveMonitor& monitor = GLifetimeScope::Resolve<SaveMonitor>();
    const GameIntegrationSettings settings = GLifetimeScope::Resolve<GameIntegrationSettings>();
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and the recovery below has to await a scene load.
    std::exception_ptr failure;
    try {
        co_await DeletePlayerAccount();
        co_await DeletePlayerAccountFinalizing();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A failed step must not leave saving stopped for the rest of the run, nor the player without a scene.
    Log::Exception("Reset Player", failure);
    DebugAlert::ShowAlert("Reset Player failed: " + ExceptionMessage(failure));
    monitor.CheatPaused = false;
    // The start scene is unloaded partway through the reset, so whether it is still there depends
    // on the step that failed. It is loaded only when missing, to avoid a second copy.
    if (!Scenes::Find(settings.GameStartSceneName)) {
        try {
            co_await GLifetimeScope::Resolve<SceneLoader>().LoadSceneAsync(settings.GameStartSceneName);
        } catch (...) {
            // A second failure is only logged, since nobody awaits this task to receive it.
            Log::Exception("Reset Player", std::current_exception());
        }
    }
}

// Replaces the account with a fresh guest account. It returns with saving still paused:
// DeletePlayerAccountFinalizing lifts the pause, or RunReset does when a step throws.
Task<> CoreDebugCommands::DeletePlayerAccount() {
    SaveMonitor& monitor = GLifetimeScope::Resolve<SaveMonitor>();
    SceneLoader& loader = GLifetimeScope::Resolve<SceneLoader>();
    const std::string startScene = GLifetimeScope::Resolve<GameIntegrationSettings>().GameStartSceneName;
    CloudLogin& login = CloudLogin::Instance();

    // Paused before anything is deleted, so that the old account is not saved again halfway
    // through. The event comes next, while its listeners can still reach the old data.
    monitor.CheatPaused = true;
    GlobalEvents::Instance().onPlayerGoingToReset.Invoke();
    co_await login.DeleteCloudAccount();
    // Removes all stored preferences, not just those of the account; an analytics ID set by
    // NewAnalyticsId goes as well.
    Services::Prefs().DeleteAll();
    Singleton<PlayerAccountData>::ForceDestroyIKnowWhatIAmDoing();
    login.CheatInitialize();
    co_await loader.UnloadSceneAsync(startScene);
    co_await login.AutoLogin(LoginType::Guest);
    // Fetched only now, because the previous instance was destroyed above and a reference taken
    // before that would dangle.
    PlayerAccountData& account = PlayerAccountData::Instance();
    co_await account.LoadCloudSave();
    co_await account.ResetPlayer();
    account.PerformMigrationChecks(); // As the login does after a load: the fresh account is then ready.
    account.SetIsDeveloper(true);
    if (TutorialManager::Exists())
        TutorialManager::Instance()->CheatClear();
    GlobalEvents::Instance().onPlayerReset.Invoke();
}

// Writes the fresh account and then starts again from the start scene. Saving must be resumed
// first, and the save is awaited before the listeners are told and the scenes go, so that they do
// not run ahead of it.
Task<> CoreDebugCommands::DeletePlayerAccountFinalizing() {
    SaveMonitor& monitor = GLifetimeScope::Resolve<SaveMonitor>();
    SceneLoader& loader = GLifetimeScope::Resolve<SceneLoader>();
    const GameIntegrationSettings settings = GLifetimeScope::Resolve<GameIntegrationSettings>();

    monitor.CheatPaused = false;
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.CheatMarkDirtyForSave();
    account.Save();
    co_await monitor.AwaitableSave();
    GlobalEvents::Instance().onPlayerResetFinalize.Invoke();
    co_await loader.UnloadSceneAsync(settings.GameStartSceneName);
    // The settings are a local copy, so the list being walked stays valid while the loop is
    // suspended at each unload.
    for (const std::string& scene : settings.GameScenes)
        co_await loader.UnloadSceneAsync(scene);
    co_await loader.LoadSceneAsync(settings.GameStartSceneName);
}

void CoreDebugCommands::SetUtcTimeToProblemWindow(CoreDebugCommands& self) {
    constexpr std::string_view Objectives = "Objectives";
    DebugLogs::Add(Objectives, "===> Setting UTC Time to Problem Window", DebugLogs::ShouldLogToCrashReporter::No);
    // Taking seven hours off 00:15:02 puts the target at 17:15:02 UTC on the day before.
    const DateTime target = DateTime(2025, 5, 22, 0, 15, 2, DateTimeKind::Utc) - TimeSpan::FromHours(7);
    ServerTime& clock = ServerTime::Instance();
    const DateTime current = clock.GetServerTime();
    // The clock is moved by a difference, not set to a time: if it stands exactly one day before
    // the target, 86400 seconds are added; if it is past the target, the amount is negative.
    const double seconds = (target - current).TotalSeconds();
    clock.CheatAddTime(float(seconds));
    // Read back from the clock, so the log shows where it really ended up beside the target.
    const DateTime now = clock.GetServerTime();
    const DateTime nowUtc = clock.GetServerTimeUTC();
    const auto add = [&](std::string_view line) {
        DebugLogs::Add(Objectives, line, DebugLogs::ShouldLogToCrashReporter::No);
    };
    add("Time adjustment:");
    add("  Current time: " + WithLocal(current));
    add(Format("  Current time kind: {0}", KindName(current)));
    add("  Target time: " + WithLocal(target));
    add(Format("  Target time kind: {0}", KindName(target)));
    add("  New time: " + WithLocal(now));
    add(Format("  New time kind: {0}", KindName(now)));
    add("  New time UTC: " + WithLocal(nowUtc));
    add(Format("  New time UTC kind: {0}", KindName(nowUtc)));
    add(Format("  Seconds added: {0:F2}", seconds));
    // Comes after the shift, so the new account is created under the moved clock. If a reset is
    // already running, this only logs a warning and the clock stays moved.
    self.ResetToStart();
}

// The ID lives both in the analytics service and in the preferences, and both are cleared so that
// the stored one cannot outlast the other. The log line is built afterwards and so shows the ID
// now in use.
void CoreDebugCommands::ClearAnalyticsId() {
    Services::CloudAnalytics().externalUserId.clear();
    Services::Prefs().DeleteKey("externalUserId");
    const std::string line = "Cleared user set Analytics ID: " + Services::CloudAnalytics().UserId();
    Log::Info("{0}", line);
    DebugLogs::Add("Analytics", line, DebugLogs::ShouldLogToCrashReporter::No);
}

void CoreDebugCommands::NewAnalyticsId() {
    const std::string id = NewUuid();
    Services::CloudAnalytics().externalUserId = id;
    // Stored under the same key that ClearAnalyticsId deletes; the two must stay alike.
    Services::Prefs().SetString("externalUserId", id);
    const std::string line = "New User Set Analytics ID: " + Services::CloudAnalytics().UserId();
    Log::Info("{0}", line);
    DebugLogs::Add("Analytics", line, DebugLogs::ShouldLogToCrashReporter::No);
}

} // namespace Tarv

#endif
