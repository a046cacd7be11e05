#include "game/startup/loading_screen.h"

#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "game/account/core_local_save_data.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/core/random_extensions.h"
#include "game/online/ads.h"
#include "game/online/network_utils.h"
#include "game/online/server_time.h"
#include "game/startup/bootstrap.h"
#include "game/startup/login_controller.h"
#include "game/startup/scene_loader.h"

namespace Tarv {

namespace {

constexpr float LerpDuration = 0.25f;
constexpr float CreepLimit = 0.95f;
constexpr float CreepStep = 0.01f;
constexpr float CreepInterval = 0.5f;
constexpr int64_t ResumeGapTicks = 100;

DateTime ServerNow() {
    return ServerTime::Instance().GetServerTime();
}

/// Keeps the loading screen's scenery a moment longer than the screen, so that what is behind it fades in. The screen
/// goes as soon as the last step is reported, before its bar has eased there; so a copy of the bar in the scenery fills
/// up from where the bar was last seen, and only then does the scenery fade, with the tip that it holds.
class LoadingScenery : public Component {
    FIELDS(screen, fadeSeconds, bar, finishedBar, finishedText, fillSeconds, ownArt)

public:
    bool IsShowing() const { return GetComponent<CanvasGroup>()->alpha > 0; }

    void LateUpdate() override {
        const bool screenShown = screen->IsActive();
        // Once faded out with its children hidden, the scenery waits for the screen to come back.
        if (faded && !screenShown)
            return;
        const Ref<CanvasGroup> group = GetComponent<CanvasGroup>();
        if (screenShown) {
            group->alpha = 1;
            lastSeen = bar && bar->sceneObject->IsActive() ? bar->Value() : NotSeen;
            if (ShowsFinishedBar() && finishedBar->Value() != lastSeen)
                ShowFinished(lastSeen);
        } else if (ShowsFinishedBar() && finishedBar->Value() < 1) {
            // The frames are long while the scene behind starts, and would skip the filling.
            const float seconds = std::min(Time::UnscaledDelta(), LongestFillStep);
            ShowFinished(MoveTowards(finishedBar->Value(), 1, (1 - lastSeen) * seconds / fillSeconds));
        } else {
            group->alpha = MoveTowards(group->alpha, 0, Time::UnscaledDelta() / fadeSeconds);
        }
        for (const Transform* child : transform->ChildList()) {
            const bool isFinishedBar = finishedBar && finishedBar->sceneObject == child->sceneObject;
            child->sceneObject->SetActive(group->alpha > 0 && (!isFinishedBar || (!screenShown && ShowsFinishedBar())));
        }
        const bool wasFaded = std::exchange(faded, !screenShown && group->alpha == 0 &&
                                                       !(ShowsFinishedBar() && finishedBar->Value() < 1));
        if (faded && !wasFaded)
            LetOwnArtGo();
    }

    Ref<SceneObject> screen;
    float fadeSeconds = 0.3f;
    Ref<Slider> bar;         ///< The screen's own.
    Ref<Slider> finishedBar; ///< A child of this object that looks like the screen's bar.
    Ref<Label> finishedText;
    float fillSeconds = 0.2f; ///< From where it was seen to full.
    /// What only the scenery shows, large pages that nothing else draws for as long as the screen stays away: they go
    /// from the graphics card as soon as the scenery has faded.
    std::vector<Ref<Image>> ownArt;

private:
    static constexpr float NotSeen = -1;
    static constexpr float LongestFillStep = 1 / 20.f;

    bool ShowsFinishedBar() const { return finishedBar && lastSeen != NotSeen; }

    void LetOwnArtGo() {
        for (const Ref<Image>& image : ownArt) {
            if (image && image->sprite && image->sprite->page)
                image->sprite->page->LetCopyGo();
        }
    }

    void ShowFinished(float value) {
        finishedBar->SetValue(value, Notify::No);
        if (finishedText)
            finishedText->SetText(Format("{0}%", static_cast<int>(finishedBar->Value() * 100)));
    }

    float lastSeen = NotSeen;
    bool faded = false;
};

} // namespace

REGISTER_COMPONENT(LoadingScreen);
REGISTER_COMPONENT(LoadingScenery);

bool LoadingScreen::IsOnScreen() const {
    if (IsVisible())
        return true;
    const Ref<LoadingScenery> scenery = GetComponentInChildren<LoadingScenery>();
    return scenery && scenery->IsShowing();
}

void LoadingScreen::Inject(Container& container) {
    sceneLoader = &container.Resolve<SceneLoader>();
    networkUtils = &container.Resolve<NetworkUtils>();
}

void LoadingScreen::Awake() {
    SingletonComponent::Awake();
    Lifecycle::targetFrameRate = TargetFrameRateMenu >= 1 ? TargetFrameRateMenu : Screen::refreshRate;
    thisSessionTimeCheckpoint = ServerNow();
    _lastSessionMetricsSendRequestTime = thisSessionTimeCheckpoint.Ticks();

    GlobalEvents& events = GlobalEvents::Instance();
    events.onSequenceProgress.Add(this, &LoadingScreen::OnSequenceProgress);
    RestartRoutine(tipRoutine, CycleTips());

    if (AdsSdkStarter::IsSdkInitialized() || BootstrapInitiator::IsFirstInstall()) {
        OnSdksPermissionsReady();
        return;
    }
    events.onSdksPermissionsReady.Add(this, &LoadingScreen::OnSdksPermissionsReady);
    // The offline first launch starts no SDK, and is only decided after this has woken.
    events.onLoadingScreenLoaded.Add(this, [this] {
        if (BootstrapInitiator::IsFirstInstall())
            OnSdksPermissionsReady();
    });
}

Task<> LoadingScreen::OnSdksPermissionsReady() {
    GlobalEvents::Instance().onSDKsReady.Invoke(static_cast<float>(Time::Real()));
    co_await sceneLoader->LoadSceneAsync(LoginController::SceneName);
}

void LoadingScreen::Show() {
    LoadingScreenObject->SetActive(true);
    if (!std::exchange(_wasLoadingScreenHidden, false))
        return;
    RestartRoutine(tipRoutine, CycleTips());
    _progress.clear();
    UpdateSlider(0);
    RestartRoutine(incrementalProgressCoroutine, CreepForward());
}

void LoadingScreen::Hide() {
    tipRoutine.Stop();
    incrementalProgressCoroutine.Stop();
    _currentLerpRoutine.Stop();
    _wasLoadingScreenHidden = true;
    if (ProgressSlider)
        ProgressSlider->SetValue(1);
    LoadingScreenObject->SetActive(false);
}

Routine LoadingScreen::CycleTips() {
    _loadingTipsRandomized = LoadingTips;
    RandomExtensions::Shuffle(_loadingTipsRandomized);
    for (_currentTipIndex = 0; !_loadingTipsRandomized.empty();
         _currentTipIndex = (_currentTipIndex + 1) % Count(_loadingTipsRandomized)) {
        LoadingTipsText->SetText(_loadingTipsRandomized.at(_currentTipIndex).GetLocalizedString());
        co_await Seconds(TimeToCycleTips);
    }
}

void LoadingScreen::OnSequenceProgress(const std::string& sequence, const std::string& stepKey, int current,
                                       int total) {
    _progress[sequence] = {static_cast<float>(current), static_cast<float>(total)};
    float currentProgress = 0;
    _currentTotal = 0;
    for (const auto& [name, progress] : _progress) {
        currentProgress += progress.current;
        _currentTotal += progress.total;
    }
    DebugLogs::Add("Startup", "Loading Screen Progress: {0}:{1} = {2}/{3}", sequence, stepKey, currentProgress,
                   _currentTotal);
    SetProgress(_currentTotal > 0 ? currentProgress / _currentTotal : 0);
    if (sequence == LoginController::ProgressSequence) {
        const auto secondsSinceStart = static_cast<float>(Time::Real());
        GlobalEvents::Instance().onGameLoadStep.Invoke(current, secondsSinceStart);
    }
}

void LoadingScreen::SetProgress(float targetValue) {
    RestartRoutine(_currentLerpRoutine, AnimateBar(targetValue));
}

Routine LoadingScreen::AnimateBar(float target) {
    const float start = ShownProgress();
    // Counting this frame keeps the bar moving even when a new target arrives in every frame.
    for (float elapsed = Time::UnscaledDelta(); elapsed < LerpDuration; elapsed += Time::UnscaledDelta()) {
        UpdateSlider(Lerp(start, target, elapsed / LerpDuration));
        co_await NextFrame();
    }
    UpdateSlider(target);
}

Routine LoadingScreen::CreepForward() {
    while (true) {
        if (ShownProgress() < CreepLimit)
            UpdateSlider(ShownProgress() + CreepStep);
        co_await Seconds(CreepInterval);
    }
}

float LoadingScreen::ShownProgress() const {
    return ProgressSlider ? ProgressSlider->Value() : 0;
}

void LoadingScreen::UpdateSlider(float percent) {
    if (ProgressSlider) {
        ProgressSlider->SetValue(std::min(percent, 1.f));
        ProgressContainer->SetActive(percent != 0);
    }
    if (ProgressText)
        ProgressText->SetText(Format("{0}%", static_cast<int>(ShownProgress() * 100)));
}

void LoadingScreen::OnPause(bool paused) {
    if (paused) {
        Log::Info("App is in background");
        const DateTime sessionStart = std::exchange(thisSessionTimeCheckpoint, ServerNow());
        // Without a known start, the session would seem to have lasted since year 1.
        const TimeSpan length =
            sessionStart == DateTime() ? ServerTime::Instance().GetCurrentSessionTime() : ServerNow() - sessionStart;
        GlobalEvents::Instance().onSessionExit.Invoke(length.Ticks());
        return;
    }
    Log::Info("App is resumed");
    if (ServerNow().Ticks() - _lastSessionMetricsSendRequestTime > ResumeGapTicks)
        UpdateSessionTimers();
}

Task<> LoadingScreen::UpdateSessionTimers() {
    _lastSessionMetricsSendRequestTime = ServerNow().Ticks();
    if (co_await networkUtils->StartNetworkTestAsync()) {
        if (const int days = CoreLocalSaveData::Instance().CalcAbsoluteDaysSinceLastSessionStart(); days > 0)
            DebugLogs::Add("Startup", "Days since last session: {0}", days);
        const int minutes = CalcMinutesSinceLastSessionStart();
        if (minutes > 0)
            DebugLogs::Add("Startup", "Minutes since last session: {0}", minutes);
        GlobalEvents::Instance().onSessionResume.Invoke(minutes);
    }
    thisSessionTimeCheckpoint = ServerNow();
}

int LoadingScreen::CalcMinutesSinceLastSessionStart() const {
    if (thisSessionTimeCheckpoint == DateTime())
        return 0;
    if (!ServerTime::Instance().HasServerTime())
        return -1;
    return Saturate<int>((ServerNow() - thisSessionTimeCheckpoint).TotalMinutes());
}

} // namespace Tarv
