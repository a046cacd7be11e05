/*
 * Holds the counter's state in three parts: references and settings open to the outside, a
 * snapshot of the bounty on show, and private bookkeeping for the animation, the input actions and
 * waiting colour events. The getters return the snapshot as it stood at the last refresh, while
 * the account keeps the lasting values. Outside code drives the counter through the increment,
 * cycle, refresh and lock methods, most of which depend on the animation state.
 */
#pragma once

#include "engine/input/input_action.h"
#include "engine/tween/tween.h"
#include "game/binding/converters.h"
#include "game/events/bounty_config.h"

#include <deque>
#include <map>

namespace Engine {
// Declared only, since this header does no more than hold Ref handles to them.
class Image;
class Label;
} // namespace Engine

/// The colour bounty's bar on the heads-up display: gems of the current bounty's colour that fly to the bar fill it;
/// a full bar pays the bounty's coins, scaled by the player's difficulty, and the next bounty of the list takes its
/// place. Progress and difficulty are kept in the account per bounty.
class AdaptorBountyRewardsCounter : public Component {
public:
    using BountyReward = Tarv::BQY::BountyReward;
    using BountyConfigData = Tarv::BQY::BountyConfigData;

    static constexpr float PROGRESS_ANIMATION_DURATION = 1.5f;
    // In seconds of unscaled time, counted from the latest lock.
    static constexpr float INPUT_LOCK_SAFETY_TIMEOUT = 0.1f;
    // Seconds for the bar's tween, followed on a completion by RotateSeconds before the next
    // bounty appears: 0.75 + 0.5 = 1.25 s.
    static constexpr float FillSeconds = 0.75f;
    static constexpr float RotateSeconds = 0.5f;

    // Progress is added and bounties are cycled only in Idle; in the other two states colour
    // events go to the queue.
    NESTED_ENUM(AnimationState, Idle = 0, AnimatingProgress = 1, Rotating = 2);

    struct BountyProgressData {
        // A private copy carrying the player's difficulty, unlike the entries of
        // availableBounties, which are as configured. Null when no bounty is active.
        std::shared_ptr<BountyReward> currentBounty;
        std::vector<BountyReward> availableBounties;
        int currentProgress = 0;
        // The goal after scaling by difficulty; it can be 0, which counts as reached.
        int adjustedTargetValue = 0;
        bool isBountyCompleted = false;
        // Only recorded and timed here: no method of this class refuses input because of it. Other
        // code asks HasInputLock.
        bool hasInputLock = false;
        float inputLockStartTime = 0;
        // Does not own the config, see CurrentConfig; it is set again at every refresh.
        std::shared_ptr<const BountyConfigData> configData;
    };

    struct ColorBountyEvent {
        std::string color;
        int amount = 0;
    };

    FIELDS(dooberSpawnPoint, progressBarFill, progressBarText, bountyNameText, bountyDescriptionText, bountyImage,
           rewardsDisplay, rewardsDisplay_2, OnBountyRewardsAwarded, OnBountyCompleted, updateInterval,
           inputActionNames, fallbackKeys, autoCompleteKey, defaultIconCategory, fallbackIconName, enableDebugLogs)

    Ref<SceneObject> dooberSpawnPoint; ///< Unused: the coins rise from the bar.
    Ref<Image> progressBarFill;
    Ref<Label> progressBarText;
    Ref<Label> bountyNameText;
    Ref<Label> bountyDescriptionText;
    Ref<Image> bountyImage;
    // Both show the same adjusted rewards, and either may be left empty.
    std::optional<Tarv::AwardVisualSetConverter> rewardsDisplay, rewardsDisplay_2;
    // Carries the coins paid and fires just before OnBountyCompleted.
    Event<int> OnBountyRewardsAwarded;
    Event<> OnBountyCompleted;
    float updateInterval = 0.1f; ///< Unused.
    // Paired by position with fallbackKeys, so "BountyIncrement2" listens to "N". Each press adds
    // 1.
    std::vector<std::string> inputActionNames = {"BountyIncrement1", "BountyIncrement2", "BountyIncrement3"};
    std::vector<std::string> fallbackKeys = {"B", "N", "M"};
    std::string autoCompleteKey = "C";
    std::string defaultIconCategory = "cartoon";
    std::string fallbackIconName = "Coin_v2_128";
    bool enableDebugLogs = false;

    /// A colour's gems arrived: progress when the current bounty wants that colour.
    void OnColorBountyEventTriggered(const std::string& color, int amount);
    /// None without an active bounty.
    const BountyReward* GetCurrentBounty() const { return _currentBountyData.currentBounty.get(); }
    int GetCurrentBountyProgress() const { return _currentBountyData.currentProgress; }
    // Has no effect during an animation or without a current bounty.
    void IncrementBountyProgress(int amount);
    void CycleToNextBounty();
    void CycleToPreviousBounty();
    void RefreshProgressDisplay();
    void ResetToCurrentBountyState();
    bool WillProgressCompleteBounty();
    float CalculateProgressFill() const;
    void BlockInput();
    void UnblockInput();

    AnimationState GetAnimationState() const { return _animationState; }
    bool HasInputLock() const { return _currentBountyData.hasInputLock; }

private:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void InitializeAdaptor();
    bool ValidateReferences();
    void RefreshBountyData();
    std::shared_ptr<BountyReward> AssignRandomDifficulty(const BountyReward& bounty);
    int GetBountyProgress(const std::string& bountyId);
    void SetBountyProgress(const std::string& bountyId, int progress);
    void RefreshDisplay();
    void UpdateDisplayForCurrentBounty();
    void ClearDisplay();
    void UpdateBountyImage();
    Ref<Sprite> GetBountySprite(const std::string& bountyName);
    void ProcessQueuedColorEvents();
    void ProcessBountyProgressIncrement(int amount);
    Routine PlayProgressAnimation();
    Routine PlayProgressAnimationAndComplete();
    Routine RotateToNextBounty();
    Engine::Tween TweenFillTo(float fill);
    void AwardBountyRewards();
    void SetInputLock(bool locked);
    void SubscribeToColorEvents();
    void UnsubscribeFromColorEvents();
    void SetupInputActions();
    void DisposeInputActions();
    void PollKeyboard();
    void AutoComplete();
    void KillTween();
    template <class... Args>
    void LogDebug(std::string_view format, const Args&... args) const;

    BountyProgressData _currentBountyData;
    AnimationState _animationState = AnimationState::Idle;
    // Kept so that KillTween can stop a running fill; empty when there is none.
    std::optional<Engine::Tween> _progressTweener;
    // Shared by both progress routines, so starting one goes through the handle of the other.
    RoutineHandle _animation;
    // Position in the active list, saved in the account when the player cycles or a bounty is
    // completed.
    int _currentBountyIndex = 0;
    // Id of the bounty that was last copied; a different configured id makes RefreshBountyData
    // copy again.
    std::string _currentBountyId;
    std::vector<std::unique_ptr<Engine::InputAction>> _inputActions;
    // Turns false only when building the input actions throws, and Update then polls the keyboard.
    bool _useInputActions = true;
    std::deque<ColorBountyEvent> _colorEventQueue;
    /// A completion stopped by a disable, finished at the next enable.
    bool _completionInterrupted = false;
};
