#pragma once

#include "engine/render/image.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/account/awards.h"
#include "game/binding/converters.h"
#include "game/core/global_events.h"
#include "game/events/event_manager.h"

namespace Engine {
class CanvasGroup;
class Image;
class Label;
class RectTransform;
} // namespace Engine

namespace Tarv {
class AdaptorDynamicBase;
class EventImageSetBase;
} // namespace Tarv

/// An event's bar on the heads-up display toward its next tier: the points reached in the tier over its threshold,
/// the tier's awards and the event's sticker. When fly-ins carrying event points start toward it, it works out how
/// the bar must move, tier by tier; when they arrive, it fills the bar, bouncing the reward icons and playing a sound
/// at each tier completed, and holds the board's input while a tier completes. It only shows: it pays nothing and
/// changes no progress, but asking it whether its event has data can start the next event.
class AdaptorBaseRewardsCounter : public Component {
    FIELDS(showCompleteBar, completeGradient, completeText, completeTextColor, progressBarFill, progressBarText,
           stickerImage, normalGradient, milestoneGradient, pendingRewardsDisplay, pendingRewardsDisplay_2,
           rewardIconBounceScale, rewardIconBounceDuration, rewardIconBounceVibrato)

public:
    static constexpr float PROGRESS_ANIMATION_DURATION = 2.0f;
    static constexpr float INPUT_LOCK_SAFETY_TIMEOUT = 10.0f;

    NESTED_ENUM(AnimationState, Idle = 0, WaitingForDooberCompletion = 1, AnimatingProgress = 2);

    struct EventProgressState {
        std::shared_ptr<const Tarv::TieredAwards> tieredAwards;
        bool isEventCompleted = false;
        bool hasInputLock = false;
        float inputLockStartTime = 0;
    };

    struct EventProgressBarTierAnimationSegment {
        std::shared_ptr<Tarv::TieredAward> tier;
        float targetFill = 0;
        bool isRollover = false;
        int displayProgress = 0;
        int startingThreshold = 0;
    };
    using Sequence = std::vector<EventProgressBarTierAnimationSegment>;

    /// Owns the running fill tween.
    class EventProgressBarAnimator {
    public:
        /// Fills the bar to the segment's fill, counting the text up with it.
        Task<> AnimateProgressFill(Ref<Engine::Image> bar, Ref<Engine::Label> text,
                                   EventProgressBarTierAnimationSegment segment, float seconds);
        void Kill();

    private:
        std::optional<Tween> _progressTweener;
    };

    /// Owns the running icon bounces.
    class EventProgressBarRewardIconBouncer {
    public:
        Task<> AnimateRewardIcons(std::vector<Ref<Engine::Image>> icons, float scale, float seconds, int vibrato);
        void KillAll();

    private:
        std::vector<Tween> _activeAnimations;
    };

    /// Takes and releases the locks on the board, its buttons and the event-award popups.
    class EventProgressBarInputLocker {
    public:
        void BlockInput();
        void UnblockInput(bool hasInputLock);
        void UnblockPopupSystemManager();
    };

    /// Fly-ins carrying this event's points start toward the counter.
    void OnDooberAnimationStarted();
    /// They have arrived.
    void OnDooberAnimationCompleted();
    /// The popup manager's queue ran empty.
    void UnblockInputForPopupSystem();
    void ResetToCurrentEventState();
    void RefreshProgressDisplay();
    void InitializeComponent();
    void CompleteAnimation();
    void UpdateDisplayForTier(const EventProgressBarTierAnimationSegment& segment);
    bool IsAnimationSequenceEmpty() const;
    void WaitForEventDataToBecomeAvailable() {}

    /// The segments that lead the bar from the consumed progress to the progress.
    static Sequence CalculateAnimationSequence(const Tarv::TieredAwards& tiers, int current, int consumed);

    AnimationState GetAnimationState() const { return _animationState; }
    bool HasInputLock() const { return _progressState.hasInputLock; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    bool showCompleteBar = false;
    Engine::GradientEffect completeGradient;
    std::string completeText = "Complete";
    Color completeTextColor = Color(1, 1, 1, 1);
    Ref<Engine::Image> progressBarFill;
    Ref<Engine::Label> progressBarText;
    Ref<Engine::Image> stickerImage;
    Engine::GradientEffect normalGradient;
    Engine::GradientEffect milestoneGradient;
    std::optional<Tarv::AwardVisualSetConverter> pendingRewardsDisplay;
    std::optional<Tarv::AwardVisualSetConverter> pendingRewardsDisplay_2;
    float rewardIconBounceScale = 1.3f;
    float rewardIconBounceDuration = 0.6f;
    int rewardIconBounceVibrato = 2;

protected:
    virtual bool ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const = 0;
    virtual bool IsEventDataAvailable() = 0;
    virtual Task<> PlayIntroAnimation();
    virtual Task<> PlayOutroAnimation();
    virtual void FetchEventState(std::shared_ptr<const Tarv::TieredAwards>& tieredAwards, bool& isCompleted) = 0;
    virtual void UpdateThemeElements() = 0;
    virtual int GetCurrentProgress() = 0;
    virtual int GetConsumedProgress() = 0;

    // What the three variants share: each binds one schedule of the game configuration.
    bool IsScheduleDataAvailable(Tarv::IEventSchedule* schedule);
    void FetchScheduleState(Tarv::IEventSchedule* schedule, std::shared_ptr<const Tarv::TieredAwards>& tieredAwards,
                            bool& isCompleted);
    static bool IsStartOrClear(const GlobalEvents::TimedEventData& data, const char* eventName);
    static std::shared_ptr<Tarv::IProgressionEvent> ProgressOf(Tarv::IEventSchedule* schedule);
    /// Binds the theme set to the theme adaptor and shows the sticker.
    void ShowTheme(const Ref<Tarv::AdaptorDynamicBase>& themeAdaptor,
                   const std::shared_ptr<Tarv::EventImageSetBase>& images, Ref<Sprite> sticker);

private:
    bool ValidateRequiredReferences();
    void RegisterEventListeners();
    void UnregisterEventListeners();
    void CleanupResources();
    void CheckInputLockSafetyTimeout();
    void OnScheduledEventAction(const GlobalEvents::TimedEventData& data);
    void EnsureCurrentEventState();
    void RefreshEventState();
    void RefreshDisplay(bool isAnimationComplete);
    void UpdateDisplayForCurrentTier(const std::shared_ptr<Tarv::TieredAward>& tier);
    void UpdateRewardDisplays(const std::shared_ptr<Tarv::TieredAward>& tier);
    void DisplayCompletedState();
    void ClearDisplay();
    void SetProgressText(int shown, int threshold);
    void CreateAnimationSequence();
    bool WillCompleteTier() const;
    void BlockUserInput();
    void UnblockUserInput();
    std::vector<Ref<Engine::Image>> ActiveRewardIcons() const;
    static Task<> RunProgressAnimation(Ref<AdaptorBaseRewardsCounter> self);
    Task<> ExecuteProgressAnimation();
    Task<> ExecuteAnimationSequence(Sequence sequence);
    Task<> AnimateSegment(EventProgressBarTierAnimationSegment segment, float seconds);
    Task<> HandleTierCompletion(Sequence sequence, size_t index);

    EventProgressState _progressState;
    AnimationState _animationState = AnimationState::Idle;
    std::optional<Sequence> _pendingAnimationSequence;
    EventProgressBarAnimator _progressBarAnimator;
    EventProgressBarRewardIconBouncer _rewardIconBouncer;
    EventProgressBarInputLocker _inputLocker;
    /// Bumped by every reset, so that an animation cut short by one ends without touching the display.
    int generation = 0;
};

/// A counter whose event slides and fades in before its bar moves, and out after.
class AdaptorSlidingRewardsCounter : public AdaptorBaseRewardsCounter {
    DERIVED_FIELDS(AdaptorBaseRewardsCounter, themeAdaptor, animatedRoot, animatedCanvasGroup, introOffset,
                   introDuration, outroDuration, introEase, outroEase)

public:
    Ref<Tarv::AdaptorDynamicBase> themeAdaptor;
    Ref<Engine::RectTransform> animatedRoot;
    Ref<Engine::CanvasGroup> animatedCanvasGroup;
    Vector2 introOffset = Vector2(0, -60);
    float introDuration = 0.25f;
    float outroDuration = 0.2f;
    Ease introEase = Ease::OutCubic;
    Ease outroEase = Ease::InCubic;

protected:
    Task<> PlayIntroAnimation() override;
    Task<> PlayOutroAnimation() override;

private:
    Vector2 _initialAnchoredPos = Vector2(0, 0);
    bool _initializedIntroState = false;
};

/// The slots-collect event's counter.
class AdaptorEventRewardsCounter : public AdaptorBaseRewardsCounter {
    DERIVED_FIELDS(AdaptorBaseRewardsCounter, themeAdaptor)

public:
    Ref<Tarv::AdaptorDynamicBase> themeAdaptor;

protected:
    bool ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const override;
    bool IsEventDataAvailable() override;
    void FetchEventState(std::shared_ptr<const Tarv::TieredAwards>& tieredAwards, bool& isCompleted) override;
    void UpdateThemeElements() override;
    int GetCurrentProgress() override;
    int GetConsumedProgress() override;
};

/// The shield rush's counter.
class AdaptorShieldRushRewardsCounter : public AdaptorSlidingRewardsCounter {
protected:
    bool ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const override;
    bool IsEventDataAvailable() override;
    void FetchEventState(std::shared_ptr<const Tarv::TieredAwards>& tieredAwards, bool& isCompleted) override;
    void UpdateThemeElements() override;
    int GetCurrentProgress() override;
    int GetConsumedProgress() override;
};

/// The competitive event's counter.
class AdaptorCompetitiveRewardsCounter : public AdaptorSlidingRewardsCounter {
protected:
    bool ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const override;
    bool IsEventDataAvailable() override;
    void FetchEventState(std::shared_ptr<const Tarv::TieredAwards>& tieredAwards, bool& isCompleted) override;
    void UpdateThemeElements() override;
    int GetCurrentProgress() override;
    int GetConsumedProgress() override;
};
