/*
 * Shows an event's progress towards its current reward tier, and animates the points between
 * consumed and current progress. The shared code reads its state through hooks, which the variants
 * at the end answer from their own schedules. When the doober animation starts, the segments are
 * worked out and input is locked if a tier will fill; when it completes, a coroutine plays the
 * segments in order and redraws. `_animationState` holds back refreshes meanwhile, and
 * `generation` tells a suspended coroutine that a reset has overtaken it.
 */
#include "game/events/adaptor_base_rewards_counter.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/scene/transform.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/events/event_schedule.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/buttons_during_matches.h"
#include "game/sound/core_sound_player.h"

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

REGISTER_COMPONENT(AdaptorEventRewardsCounter);
REGISTER_COMPONENT(AdaptorShieldRushRewardsCounter);
REGISTER_COMPONENT(AdaptorCompetitiveRewardsCounter);
REGISTER_CALLABLE(AdaptorBaseRewardsCounter, RefreshProgressDisplay);
REGISTER_CALLABLE(AdaptorBaseRewardsCounter, InitializeComponent);
REGISTER_CALLABLE(AdaptorBaseRewardsCounter, CompleteAnimation);
REGISTER_CALLABLE(AdaptorBaseRewardsCounter, ResetToCurrentEventState);

namespace {

constexpr const char* TierCompleteSound = "SlotsCollectProgressBarComplete";

// Unscaled, so that the input lock still times out while game time is slowed or stopped.
float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

void ShowObject(const Ref<Label>& label, bool show) {
    if (label)
        label->sceneObject->SetActive(show);
}

} // namespace

// Companions

Task<> AdaptorBaseRewardsCounter::EventProgressBarAnimator::AnimateProgressFill(
    Ref<Image> bar, Ref<Label> text, EventProgressBarTierAnimationSegment segment, float seconds) {
    // An earlier fill is killed first, so that two tweens never pull at the same bar.
    Kill();
    const int threshold = segment.tier ? segment.tier->Threshold : 0;
    const Tween tween = Tweens::Fill(bar, segment.targetFill, seconds)
                            .SetEase(Ease::OutCubic)
                            .OnUpdate(bar, [bar, text, segment, threshold] {
                                // The callback runs on later frames, when either object may have
                                // been destroyed.
                                if (!text || !bar)
                                    return;
                                int shown = 0;
                                // The number follows the bar: for a target fill of 0.6 with 30
                                // points, a bar at 0.3 shows 15. A target of 0 is left at 0
                                // points, which avoids the division.
                                if (segment.targetFill > 0)
                                    shown = static_cast<int>(bar->fillAmount / segment.targetFill *
                                                             static_cast<float>(segment.displayProgress));
                                // A bar that starts above its target would give too high a number,
                                // so it is held at the segment's points. The inner max keeps the
                                // upper bound from falling below 0, which std::clamp does not
                                // allow.
                                shown = std::clamp(shown, 0, std::max(segment.displayProgress, 0));
                                text->SetText(Format("{0}/{1}", shown, threshold));
                            });
    // Stored before the wait, so that Kill can reach the tween while it runs.
    _progressTweener = tween;
    co_await tween;
}

void AdaptorBaseRewardsCounter::EventProgressBarAnimator::Kill() {
    if (_progressTweener)
        _progressTweener->Kill();
    _progressTweener.reset();
}

Task<> AdaptorBaseRewardsCounter::EventProgressBarRewardIconBouncer::AnimateRewardIcons(std::vector<Ref<Image>> icons,
                                                                                        float scale, float seconds,
                                                                                        int vibrato) {
    std::vector<Tween> bounces;
    for (const Ref<Image>& icon : icons) {
        const Ref<Transform> transform = icon->transform;
        // All bounces are made before any is awaited, so they play side by side. The punch is the
        // part above normal size: a scale of 1.2 punches by 0.2. On completion the scale is set to
        // exactly 1.
        bounces.push_back(Tweens::Sequence()
                              .Append(Tweens::PunchScale(transform, Vector3(scale - 1.0f), seconds,
                                                         {.vibrato = vibrato, .elasticity = 0.3f}))
                              .OnComplete(icon, [transform] { transform->SetLocalScale(Vector3(1.0f)); }));
    }
    // Recorded before the wait, so that KillAll can reach bounces that are still playing.
    AppendAll(_activeAnimations, bounces);
    // Waiting for each in turn ends when the last one has finished, whatever their order.
    for (const Tween& bounce : bounces)
        co_await bounce;
}

void AdaptorBaseRewardsCounter::EventProgressBarRewardIconBouncer::KillAll() {
    for (const Tween& bounce : _activeAnimations)
        bounce.Kill();
    _activeAnimations.clear();
}

// Holds back popups, moves on the board and the buttons used during matches. Each of the three may
// be absent and is then skipped. UnblockInput has to undo the same three.
void AdaptorBaseRewardsCounter::EventProgressBarInputLocker::BlockInput() {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->IsProgressAnimationBlockingPopups = true;
    if (const Ref<GameBoard> board = BoardScene::Board())
        board->SetInputLock(InputLockState::ProgressAnimationInProgress, true);
    if (HapticsButtonDisableDuringMatchesManager::Exists())
        HapticsButtonDisableDuringMatchesManager::Instance()->DisableButtonsForProgressAnimation();
}

void AdaptorBaseRewardsCounter::EventProgressBarInputLocker::UnblockInput(bool hasInputLock) {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->IsProgressAnimationBlockingPopups = false;
    // The popup flag is cleared in any case, but the board and the buttons are given back only if
    // this counter had locked them.
    if (!hasInputLock)
        return;
    if (const Ref<GameBoard> board = BoardScene::Board())
        board->SetInputLock(InputLockState::ProgressAnimationInProgress, false);
    if (HapticsButtonDisableDuringMatchesManager::Exists())
        HapticsButtonDisableDuringMatchesManager::Instance()->RestoreButtonsFromProgressAnimation();
}

void AdaptorBaseRewardsCounter::EventProgressBarInputLocker::UnblockPopupSystemManager() {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance()) {
        // The flag that holds popups back is cleared before the next popup is asked for.
        popups->IsProgressAnimationBlockingPopups = false;
        popups->ShowNextPopup();
    }
}

// Life

void AdaptorBaseRewardsCounter::Start() {
    InitializeComponent();
}

void AdaptorBaseRewardsCounter::InitializeComponent() {
    if (!ValidateRequiredReferences())
        return;
    _animationState = AnimationState::Idle;
    EnsureCurrentEventState();
}

// The progress bar is the one reference that the counter cannot do without; a counter that lacks
// it is switched off. The texts, reward displays and sticker may be unset and are checked where
// they are used.
bool AdaptorBaseRewardsCounter::ValidateRequiredReferences() {
    if (progressBarFill)
        return true;
    // The typeid of the dereferenced object names the actual variant and not this base class.
    Log::Error("{0} on {1} has no progress bar", SimpleTypeName(typeid(*this)), sceneObject->name);
    SetEnabled(false);
    return false;
}

void AdaptorBaseRewardsCounter::OnEnable() {
    RegisterEventListeners();
}

void AdaptorBaseRewardsCounter::OnDisable() {
    UnregisterEventListeners();
}

void AdaptorBaseRewardsCounter::OnDestroy() {
    CleanupResources();
}

void AdaptorBaseRewardsCounter::Update() {
    CheckInputLockSafetyTimeout();
}

void AdaptorBaseRewardsCounter::RegisterEventListeners() {
    // The event may have changed while the counter was disabled and not listening, so the display
    // is brought up to date first.
    EnsureCurrentEventState();
    GlobalEvents::Instance().onScheduledEventAction.Add(
        this, [this](const GlobalEvents::TimedEventData& data) { OnScheduledEventAction(data); });
}

void AdaptorBaseRewardsCounter::UnregisterEventListeners() {
    CleanupResources();
    // At shutdown the events object may already be gone, and there is then nothing to unsubscribe
    // from.
    if (GlobalEvents::Exists())
        GlobalEvents::Instance().onScheduledEventAction.RemoveAll(this);
}

void AdaptorBaseRewardsCounter::CleanupResources() {
    // Raised before the tweens are killed, so a coroutine that resumes because of the kill already
    // finds itself out of date and stops.
    ++generation;
    _progressBarAnimator.Kill();
    _rewardIconBouncer.KillAll();
}

void AdaptorBaseRewardsCounter::CheckInputLockSafetyTimeout() {
    // Keeps a stalled animation from locking the player out. Only the lock is given up: the
    // animation itself goes on, and the time counts from the latest BlockUserInput.
    if (_progressState.hasInputLock && Now() - _progressState.inputLockStartTime > INPUT_LOCK_SAFETY_TIMEOUT)
        UnblockUserInput();
}

void AdaptorBaseRewardsCounter::OnScheduledEventAction(const GlobalEvents::TimedEventData& data) {
    if (!ShouldHandleScheduledEvent(data))
        return;
    // A newly started event is read at once, even during an animation. The other event actions let
    // through reset the counter only when it is idle, so they do not cut a running animation
    // short.
    if (data.Source == "StartNextEvent")
        EnsureCurrentEventState();
    else if (_animationState == AnimationState::Idle)
        ResetToCurrentEventState();
}

void AdaptorBaseRewardsCounter::ResetToCurrentEventState() {
    // Comes first, as it makes running coroutines outdated; they then leave the state and sequence
    // set below alone. The input lock is not released here but by the outdated coroutine or the
    // timeout.
    CleanupResources();
    _animationState = AnimationState::Idle;
    _pendingAnimationSequence.reset();
    EnsureCurrentEventState();
}

// Display

void AdaptorBaseRewardsCounter::EnsureCurrentEventState() {
    // More than a question: for the schedules used here it can start the next event, see
    // IsScheduleDataAvailable. Without data the display stays as it was.
    if (!IsEventDataAvailable())
        return;
    RefreshEventState();
    UpdateThemeElements();
    RefreshDisplay(false);
}

void AdaptorBaseRewardsCounter::RefreshEventState() {
    FetchEventState(_progressState.tieredAwards, _progressState.isEventCompleted);
}

void AdaptorBaseRewardsCounter::RefreshProgressDisplay() {
    // Content can call this at any time; during an animation it would make the bar jump to a state
    // that the segments have not reached.
    if (_animationState == AnimationState::Idle)
        RefreshDisplay(false);
}

void AdaptorBaseRewardsCounter::RefreshDisplay(bool isAnimationComplete) {
    RefreshEventState();
    // The order of the cases matters: a completed event has its own look whether or not a tier is
    // still found, and only then does a missing tier empty the display.
    if (_progressState.isEventCompleted)
        return DisplayCompletedState();
    int start = 0;
    const auto tier = _progressState.tieredAwards
                          ? _progressState.tieredAwards->GetCurrentTier(GetConsumedProgress(), start)
                          : nullptr;
    if (!tier)
        return ClearDisplay();
    // The animation has already left the bar and the rewards in their final state, so only the
    // text's visibility is restored.
    if (isAnimationComplete)
        return ShowObject(progressBarText, true);
    UpdateDisplayForCurrentTier(tier);
}

void AdaptorBaseRewardsCounter::UpdateDisplayForCurrentTier(const std::shared_ptr<TieredAward>& tier) {
    int start = 0;
    if (_progressState.tieredAwards)
        _progressState.tieredAwards->GetCurrentTier(GetConsumedProgress(), start);
    const int threshold = tier->Threshold;
    // The tier is chosen by consumed points, and `start` is where it begins. With 120 consumed, a
    // tier of 50 that starts at 100 and a progress of 130, this shows 30/50 and fills the bar to
    // 0.6. A progress of 170 stays at 50/50 until the points are consumed.
    const int shown = std::clamp(GetCurrentProgress() - start, 0, std::max(threshold, 0));
    UpdateRewardDisplays(tier);
    SetProgressText(shown, threshold);
    if (progressBarFill)
        progressBarFill->fillAmount =
            threshold > 0 ? std::clamp(static_cast<float>(shown) / static_cast<float>(threshold), 0.0f, 1.0f) : 0.0f;
}

void AdaptorBaseRewardsCounter::SetProgressText(int shown, int threshold) {
    if (!progressBarText)
        return;
    ShowObject(progressBarText, true);
    progressBarText->SetText(Format("{0}/{1}", shown, threshold));
}

void AdaptorBaseRewardsCounter::UpdateRewardDisplays(const std::shared_ptr<TieredAward>& tier) {
    // Without a tier an empty award set is converted, so that the last tier's rewards do not stay
    // on show.
    const AwardSet awards = tier ? tier->Award : AwardSet();
    if (pendingRewardsDisplay)
        pendingRewardsDisplay->Convert(awards);
    if (pendingRewardsDisplay_2)
        pendingRewardsDisplay_2->Convert(awards);
    // A completed bar keeps the gradient that DisplayCompletedState gave it.
    if ((showCompleteBar && _progressState.isEventCompleted) || !progressBarFill)
        return;
    progressBarFill->gradientEffect = tier && tier->isMilestone ? milestoneGradient : normalGradient;
    progressBarFill->SetMeshDirty();
}

void AdaptorBaseRewardsCounter::UpdateDisplayForTier(const EventProgressBarTierAnimationSegment& segment) {
    UpdateRewardDisplays(segment.tier);
    UpdateThemeElements();
}

void AdaptorBaseRewardsCounter::DisplayCompletedState() {
    if (progressBarFill)
        progressBarFill->fillAmount = 1;
    // With `showCompleteBar` the full bar gets its own gradient and text; otherwise the text is
    // hidden, since there is no threshold left to count towards.
    if (showCompleteBar) {
        if (progressBarFill) {
            progressBarFill->gradientEffect = completeGradient;
            progressBarFill->SetMeshDirty();
        }
        if (progressBarText) {
            ShowObject(progressBarText, true);
            progressBarText->SetText(completeText);
            progressBarText->color = completeTextColor;
        }
    } else {
        ShowObject(progressBarText, false);
    }
    if (pendingRewardsDisplay) {
        for (const AwardVisualSetConverter::AwardMap& slot : pendingRewardsDisplay->Awards) {
            // Inactive icons are also passed over by ActiveRewardIcons, so they take no part in a
            // bounce.
            if (slot.Icon)
                slot.Icon->sceneObject->SetActive(false);
        }
    }
}

void AdaptorBaseRewardsCounter::ClearDisplay() {
    if (progressBarText)
        progressBarText->SetText("");
    if (pendingRewardsDisplay)
        pendingRewardsDisplay->Convert(AwardSet());
    if (pendingRewardsDisplay_2)
        pendingRewardsDisplay_2->Convert(AwardSet());
}

// Animation

AdaptorBaseRewardsCounter::Sequence AdaptorBaseRewardsCounter::CalculateAnimationSequence(const TieredAwards& tiers,
                                                                                          int current, int consumed) {
    // Cuts the points gained into one segment for each tier touched. With tiers of 50 and 100
    // points, 30 consumed and 90 current, 60 points remain: the first segment takes 20 and fills
    // its tier (50/50, a rollover), the second takes the other 40 (40/100, fill 0.4). Without a
    // gain the sequence is empty.
    Sequence sequence;
    int working = consumed;
    int remaining = current - consumed;
    while (remaining > 0) {
        int start = 0;
        const auto tier = tiers.GetCurrentTier(working, start);
        if (!tier || tier->Threshold <= 0) // A tier of no points is reported at load; it cannot be filled.
            break;
        const int within = working - start;
        // No step goes past the end of its tier; what is left over is carried into the next turn,
        // which looks up the tier again from the new `working`.
        const int step = std::min(remaining, tier->Threshold - within);
        const int display = within + step;
        remaining -= step;
        working += step;
        sequence.push_back({.tier = tier,
                            .targetFill = static_cast<float>(display) / static_cast<float>(tier->Threshold),
                            .isRollover = display >= tier->Threshold,
                            .displayProgress = display,
                            .startingThreshold = start});
    }
    int start = 0;
    // When the points end exactly on a tier's limit, as from 30 to 50 in a tier of 50, a segment
    // without progress is added for the next tier, so that the animation ends on what comes next.
    // After the last tier there is nothing to add.
    if (!sequence.empty() && sequence.back().isRollover) {
        if (const auto next = tiers.GetCurrentTier(working, start))
            sequence.push_back({.tier = next, .startingThreshold = start});
    }
    return sequence;
}

void AdaptorBaseRewardsCounter::CreateAnimationSequence() {
    // Tiers are read anew, so that the segments are not worked out from those of an earlier event.
    RefreshEventState();
    _pendingAnimationSequence =
        _progressState.tieredAwards
            ? CalculateAnimationSequence(*_progressState.tieredAwards, GetCurrentProgress(), GetConsumedProgress())
            : Sequence();
}

bool AdaptorBaseRewardsCounter::WillCompleteTier() const {
    // Each segment is looked at, since the last one is usually a partial tier that follows the
    // filled ones.
    return _pendingAnimationSequence &&
           std::ranges::any_of(*_pendingAnimationSequence, &EventProgressBarTierAnimationSegment::isRollover);
}

bool AdaptorBaseRewardsCounter::IsAnimationSequenceEmpty() const {
    return !_pendingAnimationSequence || _pendingAnimationSequence->empty();
}

void AdaptorBaseRewardsCounter::OnDooberAnimationStarted() {
    _animationState = AnimationState::WaitingForDooberCompletion;
    // Worked out now and not on completion, because the answer decides whether input has to be
    // locked while the doobers are still on their way.
    CreateAnimationSequence();
    if (WillCompleteTier())
        BlockUserInput();
}

void AdaptorBaseRewardsCounter::OnDooberAnimationCompleted() {
    // A completion without a start is ignored, and so is one that arrives after a reset, which has
    // set the state to Idle. The task is not awaited: the caller goes on while the animation
    // plays.
    if (_animationState == AnimationState::WaitingForDooberCompletion)
        RunProgressAnimation(Ref<AdaptorBaseRewardsCounter>(this));
}

void AdaptorBaseRewardsCounter::CompleteAnimation() {
    _animationState = AnimationState::Idle;
    UnblockUserInput();
    RefreshDisplay(true);
}

void AdaptorBaseRewardsCounter::UnblockInputForPopupSystem() {
    // Asked first, because UnblockUserInput clears the popup flag even when this counter holds no
    // lock.
    if (_progressState.hasInputLock)
        UnblockUserInput();
}

void AdaptorBaseRewardsCounter::BlockUserInput() {
    _inputLocker.BlockInput();
    _progressState.hasInputLock = true;
    // A repeated call starts the timeout afresh.
    _progressState.inputLockStartTime = Now();
}

void AdaptorBaseRewardsCounter::UnblockUserInput() {
    // The flag is passed on before it is cleared, as UnblockInput needs it to know what to give
    // back.
    _inputLocker.UnblockInput(_progressState.hasInputLock);
    _progressState.hasInputLock = false;
}

Task<> AdaptorBaseRewardsCounter::RunProgressAnimation(Ref<AdaptorBaseRewardsCounter> self) {
    co_await self->ExecuteProgressAnimation();
}

Task<> AdaptorBaseRewardsCounter::ExecuteProgressAnimation() {
    _animationState = AnimationState::AnimatingProgress;
    // Asked a second time in the same run: the timeout may have released the lock while the
    // doobers were moving, and the animation should have the full time again.
    if (WillCompleteTier())
        BlockUserInput();
    if (!IsAnimationSequenceEmpty()) {
        // The component can be destroyed during the wait, so members may be touched only after
        // `self` has been checked.
        const Ref<AdaptorBaseRewardsCounter> self(this);
        const int started = generation;
        // The sequence is passed by value, so a reset can drop `_pendingAnimationSequence` while
        // the copy is being played.
        co_await ExecuteAnimationSequence(*_pendingAnimationSequence);
        if (!self)
            co_return;
        if (generation != started) { // Reset meanwhile: the reset has shown the event's state already.
            // The reset did not release the lock, so that is done here. State and sequence are
            // left alone, as they may already belong to a newer run.
            UnblockUserInput();
            co_return;
        }
    }
    _pendingAnimationSequence.reset();
    _animationState = AnimationState::Idle;
    UnblockUserInput();
    RefreshDisplay(true);
}

Task<> AdaptorBaseRewardsCounter::ExecuteAnimationSequence(Sequence sequence) {
    const Ref<AdaptorBaseRewardsCounter> self(this);
    const int started = generation;
    // The whole fill time is shared out, so four segments get a quarter each; the intro, bounces
    // and outro come on top. The sequence must not be empty, which the caller has checked.
    const float seconds = PROGRESS_ANIMATION_DURATION / static_cast<float>(sequence.size());
    co_await PlayIntroAnimation();
    for (size_t index = 0; index < sequence.size(); ++index) {
        // Repeated after every wait, since each is a point where the counter can be destroyed or
        // reset. Here it covers the intro and the previous tier's completion.
        if (!self || generation != started)
            co_return;
        co_await AnimateSegment(sequence[index], seconds);
        if (!self || generation != started)
            co_return;
        if (sequence[index].isRollover)
            co_await HandleTierCompletion(sequence, index);
    }
    if (self && generation == started)
        co_await PlayOutroAnimation();
}

Task<> AdaptorBaseRewardsCounter::AnimateSegment(EventProgressBarTierAnimationSegment segment, float seconds) {
    // The rewards and gradient of the tier are shown before its bar begins to move.
    UpdateDisplayForTier(segment);
    co_await _progressBarAnimator.AnimateProgressFill(progressBarFill, progressBarText, segment, seconds);
}

Task<> AdaptorBaseRewardsCounter::HandleTierCompletion(Sequence sequence, size_t index) {
    const Ref<AdaptorBaseRewardsCounter> self(this);
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(TierCompleteSound, CoreSoundPlayer::SoundTarget::Main, false, 0, false,
                                               {}, 1.0f);
    co_await _rewardIconBouncer.AnimateRewardIcons(ActiveRewardIcons(), rewardIconBounceScale, rewardIconBounceDuration,
                                                   rewardIconBounceVibrato);
    // Leaves the full bar on screen for another frame before it is emptied.
    co_await NextFrame();
    if (!self)
        co_return;
    if (progressBarFill)
        progressBarFill->fillAmount = 0;
    if (index + 1 < sequence.size()) {
        // Shows the next tier's rewards and a text such as 0/100 at once, so that the empty bar is
        // not seen with the old tier's numbers.
        const EventProgressBarTierAnimationSegment& next = sequence[index + 1];
        UpdateRewardDisplays(next.tier);
        if (progressBarText && next.tier)
            progressBarText->SetText(Format("0/{0}", next.tier->Threshold));
    }
}

std::vector<Ref<Image>> AdaptorBaseRewardsCounter::ActiveRewardIcons() const {
    std::vector<Ref<Image>> icons;
    for (const auto* display : {&pendingRewardsDisplay, &pendingRewardsDisplay_2}) {
        if (!*display)
            continue;
        for (const AwardVisualSetConverter::AwardMap& slot : (*display)->Awards) {
            // AnimateRewardIcons uses every icon without a check, so null ones have to be left out
            // here. Hidden ones would bounce unseen.
            if (slot.Icon && slot.Icon->sceneObject->IsActive())
                icons.push_back(slot.Icon);
        }
    }
    return icons;
}

// The plain counter has no intro or outro. Both end at once, so ExecuteAnimationSequence can await
// them without asking; AdaptorSlidingRewardsCounter has versions that move.
Task<> AdaptorBaseRewardsCounter::PlayIntroAnimation() {
    co_return;
}

Task<> AdaptorBaseRewardsCounter::PlayOutroAnimation() {
    co_return;
}

// What the variants share

bool AdaptorBaseRewardsCounter::IsStartOrClear(const GlobalEvents::TimedEventData& data, const char* eventName) {
    // The source matters as well as the name: other actions of the same event are ignored, and
    // OnScheduledEventAction tells these two apart.
    return data.EventName == eventName && (data.Source == "StartNextEvent" || data.Source == "ClearEvent");
}

std::shared_ptr<IProgressionEvent> AdaptorBaseRewardsCounter::ProgressOf(IEventSchedule* schedule) {
    if (!schedule)
        return nullptr;
    // Gives null when there is no save data or it does not track progress; ProgressOrZero turns
    // that into 0.
    return std::dynamic_pointer_cast<IProgressionEvent>(schedule->GetSaveData());
}

bool AdaptorBaseRewardsCounter::IsScheduleDataAvailable(IEventSchedule* schedule) {
    if (!schedule)
        return false;
    // An event that is due is started here, so that its definition and save data exist when they
    // are asked for below. Callers must expect this from what looks like a query.
    if (schedule->GetCurrentScheduleStatus() == ScheduleStatus::CanStart) {
        schedule->StartNextEvent();
        schedule->GetCurrentScheduleStatus();
    }
    const auto definition = schedule->GetCurrentDefinition();
    return schedule->GetSaveData() && definition && definition->ProgressTieredAwards();
}

void AdaptorBaseRewardsCounter::FetchScheduleState(IEventSchedule* schedule,
                                                   std::shared_ptr<const TieredAwards>& tieredAwards,
                                                   bool& isCompleted) {
    // Both results are cleared first, so a missing schedule or definition does not leave the last
    // event's tiers behind.
    tieredAwards.reset();
    isCompleted = false;
    if (!schedule)
        return;
    if (const auto definition = schedule->GetCurrentDefinition()) {
        if (const TieredAwards* tiers = definition->ProgressTieredAwards())
            tieredAwards = std::shared_ptr<const TieredAwards>(definition, tiers);
    }
    const ScheduleStatus status = schedule->GetCurrentScheduleStatus();
    // An event whose final reward is still to be collected has no progress left to show and counts
    // as completed too.
    isCompleted = status == ScheduleStatus::Completed || status == ScheduleStatus::Completed_NeedFinalCollect;
}

void AdaptorBaseRewardsCounter::ShowTheme(const Ref<AdaptorDynamicBase>& themeAdaptor,
                                          const std::shared_ptr<EventImageSetBase>& images, Ref<Sprite> sticker) {
    // Theme and sticker are independent: either can be missing from the scene without holding back
    // the other.
    if (themeAdaptor && images)
        themeAdaptor->SetDynamicData(images);
    if (stickerImage)
        AdaptorBase::SendSprite(stickerImage->sceneObject, sticker);
}

// Sliding in and out

Task<> AdaptorSlidingRewardsCounter::PlayIntroAnimation() {
    if (!animatedRoot || !animatedCanvasGroup)
        co_return;
    // The resting position is read once only. A later intro may begin while the root is still
    // displaced, and reading it again would shift the resting place by that much each time.
    if (!_initializedIntroState) {
        _initialAnchoredPos = animatedRoot->AnchoredPosition();
        _initializedIntroState = true;
    }
    animatedRoot->SetAnchoredPosition(_initialAnchoredPos + introOffset);
    animatedCanvasGroup->alpha = 0;
    // Both tweens are started before the first wait, so the root moves and fades in at the same
    // time.
    const Tween move = Tweens::AnchoredMove(animatedRoot, _initialAnchoredPos, introDuration).SetEase(introEase);
    const Tween fade = Tweens::Fade(animatedCanvasGroup, 1, introDuration);
    co_await move;
    co_await fade;
}

Task<> AdaptorSlidingRewardsCounter::PlayOutroAnimation() {
    if (!animatedRoot || !animatedCanvasGroup)
        co_return;
    // A local reference, to be checked again after the waits, when the root may be gone.
    const Ref<RectTransform> root = animatedRoot;
    const Tween move = Tweens::AnchoredMove(root, _initialAnchoredPos + introOffset, outroDuration).SetEase(outroEase);
    const Tween fade = Tweens::Fade(animatedCanvasGroup, 0, outroDuration);
    co_await move;
    co_await fade;
    if (root)
        root->SetAnchoredPosition(_initialAnchoredPos);
}

// The variants

namespace {

// The schedule is looked up on each call and not kept, so a change of the current one is noticed.
// The result can be null, which the callers check.
IEventSchedule* SlotsCollect() {
    return ZevodGameConfig::Instance()->SlotsCollectEvent.Current().Get();
}
IEventSchedule* ShieldRush() {
    return ZevodGameConfig::Instance()->ShieldRushEvent.Current().Get();
}
IEventSchedule* Competitive() {
    return ZevodGameConfig::Instance()->CompetitiveEvent.Current().Get();
}

/// The sprite that the slot reels show for a theme's reel key.
Ref<Sprite> ReelSpriteOf(const std::string& key) {
    return SlotsReelImageDatabase::Exists() ? SlotsReelImageDatabase::Instance()->FindSprite(key) : nullptr;
}

int ProgressOrZero(const std::shared_ptr<IProgressionEvent>& progress, bool consumed) {
    // No progress data reads as 0 for both values. They are then equal, and
    // CalculateAnimationSequence finds nothing to animate.
    if (!progress)
        return 0;
    return consumed ? progress->GetConsumedProgress() : progress->GetProgress();
}

} // namespace

bool AdaptorEventRewardsCounter::ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const {
    // The name has to equal the event name that is sent, or the counter misses the start and end
    // of its event.
    return IsStartOrClear(data, "SlotsCollectEventDefinition");
}
bool AdaptorEventRewardsCounter::IsEventDataAvailable() {
    return IsScheduleDataAvailable(SlotsCollect());
}
void AdaptorEventRewardsCounter::FetchEventState(std::shared_ptr<const TieredAwards>& tieredAwards, bool& isCompleted) {
    FetchScheduleState(SlotsCollect(), tieredAwards, isCompleted);
}
void AdaptorEventRewardsCounter::UpdateThemeElements() {
    IEventSchedule* schedule = SlotsCollect();
    const auto definition = schedule ? schedule->GetCurrentDefinition() : nullptr;
    const auto images =
        definition ? std::dynamic_pointer_cast<SlotsCollectEventImageSet>(definition->GetEventImageSetBase()) : nullptr;
    // Images of another type fail the cast, and the theme already on show is kept.
    if (images)
        ShowTheme(themeAdaptor, images, ReelSpriteOf(images->SlotReelImageKey));
}
int AdaptorEventRewardsCounter::GetCurrentProgress() {
    return ProgressOrZero(ProgressOf(SlotsCollect()), false);
}
int AdaptorEventRewardsCounter::GetConsumedProgress() {
    // The difference between this and GetCurrentProgress is what the animation plays.
    return ProgressOrZero(ProgressOf(SlotsCollect()), true);
}

bool AdaptorShieldRushRewardsCounter::ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const {
    return IsStartOrClear(data, "ShieldRushEventDefinition");
}
bool AdaptorShieldRushRewardsCounter::IsEventDataAvailable() {
    // Apart from the schedule and the image set's type, this variant answers its hooks just as the
    // one above does.
    return IsScheduleDataAvailable(ShieldRush());
}
void AdaptorShieldRushRewardsCounter::FetchEventState(std::shared_ptr<const TieredAwards>& tieredAwards,
                                                      bool& isCompleted) {
    FetchScheduleState(ShieldRush(), tieredAwards, isCompleted);
}
void AdaptorShieldRushRewardsCounter::UpdateThemeElements() {
    IEventSchedule* schedule = ShieldRush();
    const auto definition = schedule ? schedule->GetCurrentDefinition() : nullptr;
    const auto images =
        definition ? std::dynamic_pointer_cast<ShieldRushEventImageSet>(definition->GetEventImageSetBase()) : nullptr;
    // The sticker is looked up by key among the slot reels' sprites; without that database it is
    // null.
    if (images)
        ShowTheme(themeAdaptor, images, ReelSpriteOf(images->SlotReelImageKey));
}
int AdaptorShieldRushRewardsCounter::GetCurrentProgress() {
    return ProgressOrZero(ProgressOf(ShieldRush()), false);
}
int AdaptorShieldRushRewardsCounter::GetConsumedProgress() {
    return ProgressOrZero(ProgressOf(ShieldRush()), true);
}

bool AdaptorCompetitiveRewardsCounter::ShouldHandleScheduledEvent(const GlobalEvents::TimedEventData& data) const {
    return IsStartOrClear(data, "CompetitiveEventDefinition");
}
bool AdaptorCompetitiveRewardsCounter::IsEventDataAvailable() {
    return IsScheduleDataAvailable(Competitive());
}
void AdaptorCompetitiveRewardsCounter::FetchEventState(std::shared_ptr<const TieredAwards>& tieredAwards,
                                                       bool& isCompleted) {
    FetchScheduleState(Competitive(), tieredAwards, isCompleted);
}
void AdaptorCompetitiveRewardsCounter::UpdateThemeElements() {
    IEventSchedule* schedule = Competitive();
    const auto definition = schedule ? schedule->GetCurrentDefinition() : nullptr;
    // No cast is needed here: the sticker is a member of the base image set and not a key to look
    // up.
    const auto images = definition ? definition->GetEventImageSetBase() : nullptr;
    if (images)
        ShowTheme(themeAdaptor, images, images->StickerImage);
}
int AdaptorCompetitiveRewardsCounter::GetCurrentProgress() {
    return ProgressOrZero(ProgressOf(Competitive()), false);
}
int AdaptorCompetitiveRewardsCounter::GetConsumedProgress() {
    return ProgressOrZero(ProgressOf(Competitive()), true);
}
