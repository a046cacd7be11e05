#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::UI {
class AdaptorButtonGameboardLevelSource;
}

namespace Tarv::BQY {

/// The level menu's area progress: the title, "completed/total" and a bar for the area that the player is working on.
/// Once every level of an area is done it pays the area's reward, once: the area-complete popup, the claim popup, the
/// credit, and the reveal of the next area on the tower. While the bar moves, the play button is hidden.
class AdaptorGameboardLevelsAreaProgress : public Component {
public:
    FIELDS(enableDebugLogs, progressText, progressBar, areaTitleText, maxLevels, textFormat, animateProgressBar,
           animationDuration, useTween, useUnscaledTime, onProgressAnimationStart)

    static constexpr int MAX_AREA_LEVELS_SCAN = 50;

    bool waitForPurchaseConfirmationPopup = false;
    Ref<SceneObject> _gameboardLevelsTowerCanvas;
    Ref<Velvorn::Game::UI::AdaptorButtonGameboardLevelSource> _adaptorButtonGameboardLevelSource;
    bool waitForGameboardLevelsAreaCompletePopup = false;
    bool enableDebugLogs = true;
    Ref<Label> progressText;
    Ref<Image> progressBar;
    Ref<Label> areaTitleText;
    int maxLevels = 3;
    /// {0} completed levels, {1} the area's levels.
    std::string textFormat = "{0}/{1}";
    bool animateProgressBar = true;
    float animationDuration = 0.5f;
    bool useTween = true;
    bool useUnscaledTime = true;
    Event<> onProgressAnimationStart;
    int currentLevel = 0;
    int lastDisplayedLevel = -1;

    /// Whether a grant waits for the area-complete popup to close.
    static bool IsWaitingForAreaCompletePopup();
    /// Whether a grant for the area is under way.
    static bool IsGrantInFlight(const std::string& areaKey);

    void ManualUpdateDisplayFTUE() { UpdateDisplayFTUE(); }
    void TestForceUpdateDisplay() { UpdateDisplayGeneric(); }
    void UpdateDisplayFTUE();
    void UpdateDisplayGeneric();

    int GetCurrentLevel() const { return currentLevel; }
    int GetMaxLevels() const { return maxLevels; }
    float GetProgressPercentage() const;
    bool IsProgressComplete() const { return currentLevel >= maxLevels; }
    int GetCurrentGameboardLevel() const;
    bool TryGetPendingAreaReward(std::string& areaKey, int& totalLevels) const;

    // Test helpers.
    void TestProgressLevels();
    void TestAnimationManually();
    void TestGrantDuvuvoZezeviRewardOnce() { TryGrantDuvuvoZezeviAreaReward(true, false); }
    void TestGrantDuvuvoZezeviRewardBypass() { TryGrantDuvuvoZezeviAreaReward(false, true); }
    void TryGrantDuvuvoZezeviAreaReward(bool requireCompletion, bool bypassGate);
    void TestVoreDadoziGenericPattern() { (void)DescribeFirstArea(); }
    void LogCurrentState() { (void)DescribeState(); }
    /// The first casino's key, name, unlock state, and its area's levels with their completion.
    std::string DescribeFirstArea() const;
    /// The display's own state.
    std::string DescribeState() const;

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Subscribe();
    void OnLevelGoalsLoaded();
    void OnVictoryStart();

    void DisplayNextUnlockedIncompleteAreaProgress();
    void DisplayLastCompletedAreaProgress();
    void DisplayAreaProgress(const std::string& areaKey, int completedLevels, int totalLevels);
    void SetMainMenuBackground(const std::string& areaKey);
    void SetTitle(const std::string& areaKey);
    void UpdateProgressText(int displayLevel);
    void UpdateProgressBar(int completedLevels, bool changed);
    void AnimateProgressBar(float target, bool changed);
    void AnimateProgressBarWithTween(float target, bool invokeEvents);
    Routine ProgressBarAnimationCoroutine(float target, bool invokeEvents);
    void StopFillAnimations();
    void RaiseEnd(float target);
    void StartGrant(const std::string& areaKey);
    Routine TryGrantAreaCompletionRewardIfNeeded(std::string areaKey);
    Routine TestProgressLevelsRoutine();

    RoutineHandle progressBarAnimation;
    Tween progressBarTween;
};

/// Hides the bottom panel's spacer at the first levels and again after the third.
class AdaptorGameboardLevelsBottomPanelSpacer : public Component {
    void Awake() override;
    void OnEnable() override;
};

} // namespace Tarv::BQY
