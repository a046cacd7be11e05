/*
 * Decides on return from the background whether the session is too old, and if so tears down and
 * reloads the game scenes. `OnApplicationBackgrounded` stamps the time,
 * `OnApplicationForegrounded` measures against it, and `RestartSession` cleans up the services and
 * calls `ReloadGameScene`. An account switch takes a similar path but ends in the login scene.
 * `isRestarting` keeps the two from overlapping, and the stamp and the threshold are also stored
 * in the preferences so that they survive the process.
 */
#include "game/startup/session_restart_manager.h"

#include "game/account/player_account_data.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/minigames/social_attack_services.h"
#include "game/online/cloud_login.h"
#include "game/online/server_time.h"
#include "game/social/friends_service.h"
#include "game/startup/loading_screen.h"
#include "game/startup/login_controller.h"
#include "game/startup/scene_loader.h"
#include "game/startup/settings.h"
#include "game/tutorials/unlockables_database.h"
#include "services/device/storage.h"

namespace Tarv {

namespace {

constexpr std::string_view Category = "Session";
constexpr int ReloadSteps = 5;

void ReportProgress(const std::string& stepKey, int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke("SessionRestart", stepKey, step, ReloadSteps);
}

} // namespace

SessionRestartManager::SessionRestartManager(Container& container)
    : _sceneLoader(container.Resolve<SceneLoader>()),
      _gameIntegrationSettings(container.Resolve<GameIntegrationSettings>()) {
    container.Resolve<CloudLogin>().onAccountSwitched.Add(this, &SessionRestartManager::LoadSwitchedAccount);
}

void SessionRestartManager::Initialize() {
    _sessionRestartThreshold =
        Services::Prefs().GetFloat(SESSION_RESTART_THRESHOLD_KEY, DEFAULT_SESSION_RESTART_THRESHOLD);
    // A text that is missing or cannot be parsed leaves the field as it was. `DateTime::MinValue`
    // stands for no known background time.
    if (const auto stored = DateTime::Parse(Services::Prefs().GetString(LAST_BACKGROUND_TIME_KEY)))
        _lastBackgroundTime = *stored;
    DebugLogs::Add(Category, "Session restart manager initialized - Threshold: {0}s, Last background: {1}",
                   _sessionRestartThreshold, _lastBackgroundTime);
}

void SessionRestartManager::OnApplicationBackgrounded() {
    SetLastBackgroundTime(Clock::LocalNow());
    DebugLogs::Add(Category, "App backgrounded at {0}", _lastBackgroundTime);
}

// Returns true once a restart has been run, even if it failed, since `RestartSession` handles its
// own errors. The checks go from the tutorial state to the switch and the stamp, and only then to
// the time away.
Task<bool> SessionRestartManager::OnApplicationForegrounded() {
    if (!PlayerAccountData::Instance().HasCompletedFtueFirstCasino()) {
        DebugLogs::Add(Category, "FTUE first casino not completed - skipping session restart");
        co_return false;
    }
    if (!_sessionRestartEnabled || _lastBackgroundTime == DateTime::MinValue)
        co_return false;

    const double secondsAway = SecondsInBackground();
    DebugLogs::Add(Category, "App resumed after {0:F1}s in background (threshold: {1}s)", secondsAway,
                   _sessionRestartThreshold);
    // Reaching the threshold is enough: with a threshold of 300, 299.9 seconds away changes
    // nothing and 300 restarts.
    if (secondsAway < _sessionRestartThreshold || isRestarting)
        co_return false;
    DebugLogs::Add(Category, "Session restart threshold exceeded ({0:F1}s >= {1}s) - restarting session", secondsAway,
                   _sessionRestartThreshold);
    co_await RestartSession();
    co_return true;
}

Task<> SessionRestartManager::RestartSession() {
    // A second call returns at once without waiting for the first. The guard that clears the flag
    // is created after this check, or the second call would clear it under the running restart.
    if (std::exchange(isRestarting, true))
        co_return;
    const Finally done([this] { isRestarting = false; });
    GlobalEvents& events = GlobalEvents::Instance();
    try {
        DebugLogs::Add(Category, "Starting session restart process");
        events.onSessionRestart.Invoke();
        DebugLogs::Add(Category, "Triggered onSessionRestart event for service cleanup");
        CleanupServices();
        co_await RealSeconds(1);

        if (ServerTime::Exists())
            ServerTime::Instance().ResetCurrentSessionTime();
        // Cleared in memory and in the preferences before the reload, so that the same absence
        // cannot cause another restart, even if the reload fails.
        _lastBackgroundTime = DateTime::MinValue;
        Services::Prefs().DeleteKey(LAST_BACKGROUND_TIME_KEY);
        co_await ReloadGameScene();

        events.onSessionRestartComplete.Invoke();
        DebugLogs::Add(Category, "Triggered onSessionRestartComplete event");
        DebugLogs::Add(Category, "Session restart completed successfully");
    } catch (const std::exception& error) {
        DebugLogs::AddError(Category, "Session restart failed: {0}", error);
        // Raised after a failure too, so listeners waiting for the end are released; the event
        // alone does not mean success.
        events.onSessionRestartComplete.Invoke();
        DebugLogs::Add(Category, "Triggered onSessionRestartComplete event after restart error");
    }
}

/// The device is now signed in as another player, whose account only the login can load.
Task<> SessionRestartManager::LoadSwitchedAccount() {
    // Waits where `RestartSession` would return, because an account switch must not be dropped
    // when a restart is under way.
    co_await While([this] { return isRestarting; });
    isRestarting = true;
    const Finally done([this] { isRestarting = false; });
    // Nothing here hides the screen again. The login scene takes it over, and hides it if it has
    // to show its buttons.
    LoadingScreen::Instance()->Show();
    CleanupServices();
    co_await UnloadGameScenes();
    // The login registers the account's unlock checker as it sets up, as at launch.
    UnlockablesDatabase::UnregisterUnlockChecker(&PlayerAccountData::Instance());
    co_await _sceneLoader.LoadSceneAsync(LoginController::SceneName);
}

// One `try` spans all the steps: if one throws, those after it are skipped, but the caller still
// goes on to reload.
void SessionRestartManager::CleanupServices() {
    try {
        DebugLogs::Add(Category, "Starting service cleanup for session restart");
        FriendsServiceUtil::ResetFriendsServiceState();
        DebugLogs::Add(Category, "Reset FriendsServiceUtil state");
        if (BQY::PlayerXPLeaderboardService::Exists()) {
            BQY::PlayerXPLeaderboardService::Instance().Cleanup();
            DebugLogs::Add(Category, "Cleaned up PlayerXPLeaderboardService");
        }
        if (ActivePlayersService::Exists()) {
            ActivePlayersService::Instance().InvalidateCache();
            DebugLogs::Add(Category, "Invalidated ActivePlayersService cache");
        }
        DebugLogs::Add(Category, "Service cleanup completed");
    } catch (const std::exception& error) {
        DebugLogs::AddError(Category, "Service cleanup failed: {0}", error);
    }
}

// The waits are in real time: a popup may be holding the game clock.
Task<> SessionRestartManager::ReloadGameScene() {
    // Reports steps 1, 3, 4 and 5; step 2 comes from `UnloadGameScenes`.
    DebugLogs::Add(Category, "Reloading game scene");
    if (!LoadingScreen::Exists()) {
        DebugLogs::AddError(Category, "LoadingScreen not found - cannot show loading progress");
        co_return;
    }
    const Ref<LoadingScreen> screen = LoadingScreen::Instance();
    try {
        screen->Show();
        ReportProgress("Starting Scene Reload", 1);
        DebugLogs::Add(Category, "Loading screen shown - starting scene reload");
        co_await RealSeconds(0.1);

        co_await UnloadGameScenes();

        const std::string startScene = _gameIntegrationSettings.GameStartSceneName;
        ReportProgress("Loading Game Scene", 3);
        DebugLogs::Add(Category, "All scenes unloaded, loading game start scene");
        co_await _sceneLoader.LoadSceneAsync(startScene);
        // Or else what the game makes from now on would go to the bootstrap scene, and outlive the next restart.
        Scenes::SetActive(Scenes::Find(startScene));

        ReportProgress("Finalizing", 4);
        DebugLogs::Add(Category, "Loaded game start scene: {0}", startScene);
        co_await RealSeconds(0.5);
        ReportProgress("Complete", 5);
        co_await RealSeconds(0.3);

        screen->Hide();
        DebugLogs::Add(Category, "Scene reload completed - loading screen hidden");
    } catch (const std::exception& error) {
        DebugLogs::AddError(Category, "Failed to reload game scene: {0}", error);
        // The screen may have gone during the waits, so the reference is checked again. Rethrowing
        // lets `RestartSession` log the failure and raise the completion event.
        if (screen)
            screen->Hide();
        throw;
    }
}

Task<> SessionRestartManager::UnloadGameScenes() {
    // A reference held across the waits, so the list must not change while scenes are unloading.
    const std::vector<std::string>& names = _gameIntegrationSettings.GameScenes;
    int unloaded = 0;
    for (const std::string& name : names) {
        // Each scene has its own `try`, so one failure does not keep the rest loaded. `unloaded`
        // counts successes only: if the second of three scenes fails, the steps read 1/3 and 2/3.
        // A scene that was not loaded counts as a success.
        try {
            co_await _sceneLoader.UnloadSceneAsync(name);
            ReportProgress(Format("Unloading Scene {0}/{1}", ++unloaded, names.size()), 2);
            DebugLogs::Add(Category, "Unloaded scene: {0} ({1}/{2})", name, unloaded, names.size());
        } catch (const std::exception& error) {
            DebugLogs::AddError(Category, "Failed to unload scene {0}: {1}", name, error);
        }
    }
}

void SessionRestartManager::SetSessionRestartThreshold(double thresholdSeconds) {
    _sessionRestartThreshold = thresholdSeconds;
    // Stored as a float, so after the next start the value may differ slightly from the double
    // used until then.
    Services::Prefs().SetFloat(SESSION_RESTART_THRESHOLD_KEY, static_cast<float>(thresholdSeconds));
    DebugLogs::Add(Category, "Session restart threshold set to {0}s", thresholdSeconds);
}

void SessionRestartManager::SetSessionRestartEnabled(bool enabled) {
    // Held in memory only, unlike the threshold, so the choice does not outlast the process.
    _sessionRestartEnabled = enabled;
    DebugLogs::Add(Category, "Session restart {0}", enabled ? "enabled" : "disabled");
}

// Skips the checks for tutorial, switch and time away, but not `isRestarting`: during a running
// restart it does nothing.
Task<> SessionRestartManager::ForceSessionRestart() {
    DebugLogs::Add(Category, "Force session restart requested");
    return RestartSession();
}

std::string SessionRestartManager::GetSessionRestartStatus() const {
    return Format("Enabled: {0}, Threshold: {1}s, Last Background: {2}, Time in Background: {3:F1}s",
                  _sessionRestartEnabled, _sessionRestartThreshold, _lastBackgroundTime, SecondsInBackground());
}

// Only moves the stamp: 600 makes it ten minutes old. The restart itself still waits for the next
// `OnApplicationForegrounded`.
void SessionRestartManager::SimulateBackground(double secondsAgo) {
    SetLastBackgroundTime(Clock::LocalNow().AddSeconds(-secondsAgo));
    DebugLogs::Add(Category, "Simulated background time: {0}", _lastBackgroundTime);
}

// Both copies are written together, as `Initialize` restores the field from the stored one after
// the process has been killed in the background.
void SessionRestartManager::SetLastBackgroundTime(DateTime time) {
    _lastBackgroundTime = time;
    Services::Prefs().SetString(LAST_BACKGROUND_TIME_KEY, time.ToString());
}

// Uses the wall clock, so time during which the process was not running counts as well. Without a
// stamp the answer is 0.
double SessionRestartManager::SecondsInBackground() const {
    return _lastBackgroundTime == DateTime::MinValue ? 0 : (Clock::LocalNow() - _lastBackgroundTime).TotalSeconds();
}

} // namespace Tarv
