#pragma once

#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Tarv {

class SceneLoader;
struct GameIntegrationSettings;

/// Reloads the game behind the loading screen when the player comes back after a long absence.
class SessionRestartManager : public Object {
public:
    static constexpr const char* SESSION_RESTART_THRESHOLD_KEY = "SessionRestartThresholdSeconds";
    static constexpr const char* LAST_BACKGROUND_TIME_KEY = "LastBackgroundTime";
    static constexpr double DEFAULT_SESSION_RESTART_THRESHOLD = 900;
    static constexpr double TEST_SESSION_RESTART_THRESHOLD = 30;

    explicit SessionRestartManager(Container& container);

    void Initialize();
    void OnApplicationBackgrounded();
    /// True if it restarted the session.
    Task<bool> OnApplicationForegrounded();
    /// Does nothing while a restart is under way. A failure is logged.
    Task<> RestartSession();

    // For the debug console.
    void SetSessionRestartThreshold(double thresholdSeconds);
    void SetSessionRestartEnabled(bool enabled);
    Task<> ForceSessionRestart();
    std::string GetSessionRestartStatus() const;
    void SimulateBackground(double secondsAgo);

private:
    Task<> LoadSwitchedAccount();
    void CleanupServices();
    Task<> ReloadGameScene();
    Task<> UnloadGameScenes();
    void SetLastBackgroundTime(DateTime time);
    double SecondsInBackground() const;

    SceneLoader& _sceneLoader;
    const GameIntegrationSettings& _gameIntegrationSettings;
    double _sessionRestartThreshold = DEFAULT_SESSION_RESTART_THRESHOLD;
    DateTime _lastBackgroundTime; ///< Local; the minimum stands for none.
    bool _sessionRestartEnabled = true;
    bool isRestarting = false;
};

} // namespace Tarv
