#pragma once

#include "engine/scene/container.h"
#include "game/core/localized_string.h"
#include "game/core/singleton.h"

namespace Engine {
class Label;
class Slider;
} // namespace Engine

namespace Tarv {

class NetworkUtils;
class SceneLoader;

/// The screen behind which the game starts and reloads: one bar for all progress sequences, and tips. Because it lasts
/// as long as the process, it also measures the time that the app spends in the background.
class LoadingScreen : public SingletonComponent<LoadingScreen>, public Injectable {
    FIELDS(LoadingScreenObject, TargetFrameRateMenu, TimeToCycleTips, ProgressContainer, ProgressSlider, ProgressText,
           LoadingTipsText, LoadingTips)

public:
    /// After a `Hide` it starts afresh, with no progress.
    void Show();
    void Hide();
    bool IsVisible() const { return LoadingScreenObject->IsActiveSelf(); }
    /// Whether any of it is still drawn: the screen, or after a `Hide` its scenery until that has faded.
    bool IsOnScreen() const;

    /// Eases the bar to a share of the whole.
    void SetProgress(float targetValue);
    void UpdateSlider(float percent);
    /// -1 while the server's time is unknown.
    int CalcMinutesSinceLastSessionStart() const;

    void Inject(Container& container) override;
    void Awake() override;
    void OnPause(bool paused) override;

    Ref<SceneObject> LoadingScreenObject;
    int TargetFrameRateMenu = 30; ///< Below 1 means the display's rate.
    int TimeToCycleTips = 6;      ///< Seconds.
    Ref<SceneObject> ProgressContainer;
    Ref<Slider> ProgressSlider;
    Ref<Label> ProgressText;
    Ref<Label> LoadingTipsText;
    std::vector<SerializableLocalizedString> LoadingTips;

private:
    struct SequenceProgress {
        float current = 0;
        float total = 0;
    };

    void OnSequenceProgress(const std::string& sequence, const std::string& stepKey, int current, int total);
    Task<> OnSdksPermissionsReady();
    Task<> UpdateSessionTimers();
    float ShownProgress() const;
    Routine CycleTips();
    Routine AnimateBar(float target);
    Routine CreepForward();

    SceneLoader* sceneLoader = nullptr;
    NetworkUtils* networkUtils = nullptr;

    DateTime thisSessionTimeCheckpoint;
    int64_t _lastSessionMetricsSendRequestTime = 0; ///< Ticks.
    bool _wasLoadingScreenHidden = false;
    OrderedMap<std::string, SequenceProgress> _progress;
    float _currentTotal = 0; ///< Steps of all sequences together.
    std::vector<SerializableLocalizedString> _loadingTipsRandomized;
    int _currentTipIndex = 0;
    RoutineHandle tipRoutine;
    RoutineHandle _currentLerpRoutine;
    RoutineHandle incrementalProgressCoroutine;
};

} // namespace Tarv
