#pragma once

#include "engine/tween/tween.h"
#include "game/account/awards.h"
#include "game/events/event_manager.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
} // namespace Engine

namespace Tarv {
class AdaptorList;
}

namespace Velvorn::Game::Common {

/// An event's sticker with a bar toward its next tier. On request it fills the bar from the paid progress to the
/// progress, tier by tier, bouncing the tier's reward icons at each one completed and holding the board's input
/// meanwhile. It only shows: it pays nothing and changes no progress.
class AdaptorStickerProgression : public Engine::Component {
    FIELDS(eventName, progressBarFill, progressBarFillParent, progressCurrentTierAwards, progressBarCanvasGroup,
           progressBarFadeDuration, rewardClaimDelay)

public:
    static constexpr float PROGRESS_ANIMATION_DURATION = 2.0f;
    static constexpr float INPUT_LOCK_SAFETY_TIMEOUT = 10.0f;

    NESTED_ENUM(AnimationState, Idle, WaitingForDooberCompletion, AnimatingProgress);

    struct EventProgressState {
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

    /// Owns the running fill tween.
    class EventProgressBarAnimator {
    public:
        Task<> FillTo(Ref<Engine::Image> bar, float target, float seconds);
        void Kill();

    private:
        std::optional<Tween> _progressTweener;
    };

    /// Owns the running icon bounces.
    class EventProgressBarRewardIconBouncer {
    public:
        Task<> BounceAll(std::vector<Ref<SceneObject>> icons);
        void KillAll();

    private:
        std::vector<Tween> _activeAnimations;
    };

    /// Takes and releases the locks on the board, its buttons and the event-award popups.
    class EventProgressBarInputLocker {
    public:
        void Lock();
        void Unlock(bool hadInputLock);
    };

    void OnDooberAnimationStarted();
    void OnDooberAnimationCompleted();
    void RefreshProgressDisplay();
    void ResetToCurrentEventState();
    /// Starts the run and returns at once.
    void UpdateProgression();
    void EnsureEventData();
    void CleanupResources();
    std::vector<EventProgressBarTierAnimationSegment> CreateAnimationSequence() const;
    AnimationState GetAnimationState() const { return _animationState; }
    bool HasInputLock() const { return _progressState.hasInputLock; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    std::string eventName;
    Ref<Engine::Image> progressBarFill;
    Ref<Engine::RectTransform> progressBarFillParent;
    Ref<Tarv::AdaptorList> progressCurrentTierAwards;
    Ref<Engine::CanvasGroup> progressBarCanvasGroup;
    float progressBarFadeDuration = 0.25f;
    float rewardClaimDelay = 0.5f;

private:
    const Tarv::TieredAwards* Tiers() const;
    std::optional<EventProgressBarTierAnimationSegment> CreateAnimationSegment(int& working, int& remaining) const;
    void UpdateDisplayToCurrentTier();
    void ShowTierAwards(const std::shared_ptr<Tarv::TieredAward>& tier);
    void BlockUserInput();
    void UnblockUserInput();
    static Task<> RunProgression(Ref<AdaptorStickerProgression> self);
    Task<> Progression();
    Task<> Fade(bool in);
    std::vector<Ref<SceneObject>> ActiveIcons() const;
    Routine WaitForPopupsThenUnblock();

    std::shared_ptr<Tarv::IEventSchedule> _eventSchedule;
    std::shared_ptr<Tarv::IProgressionEvent> _progressionEvent;
    AnimationState _animationState = AnimationState::Idle;
    EventProgressState _progressState;
    std::optional<std::vector<EventProgressBarTierAnimationSegment>> _pendingAnimationSequence;
    EventProgressBarAnimator _progressBarAnimator;
    EventProgressBarRewardIconBouncer _rewardIconBouncer;
    EventProgressBarInputLocker _inputLocker;
    RoutineHandle deferredRelease;
};

} // namespace Velvorn::Game::Common
