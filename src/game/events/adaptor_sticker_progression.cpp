/*
 * Plays an event's unconsumed progress as a bar that fills tier by tier. The span from consumed
 * progress to progress is cut into segments; RunProgression refuses a second run while one is
 * playing, locks the input and awaits Progression, which fades the bar in, plays the segments and
 * fades it out. The doober callbacks lead into the same run: the start may lock the input early,
 * and the completion sets the run going. When a run ends, the display goes back to the current
 * tier and a routine waits for popups before it releases the input.
 */
#include "game/events/adaptor_sticker_progression.h"

#include "engine/input/input.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/binding/adaptor_list.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_save_data.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/hub/services/buttons_during_matches.h"

using namespace Tarv;

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(AdaptorStickerProgression);
REGISTER_CALLABLE(AdaptorStickerProgression, OnDooberAnimationStarted);
REGISTER_CALLABLE(AdaptorStickerProgression, OnDooberAnimationCompleted);
REGISTER_CALLABLE(AdaptorStickerProgression, RefreshProgressDisplay);
REGISTER_CALLABLE(AdaptorStickerProgression, ResetToCurrentEventState);
REGISTER_CALLABLE(AdaptorStickerProgression, UpdateProgression);

namespace {

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

Ref<GameBoard> Board() {
    return BoardScene::Board();
}

using Tarv::BQY::HapticsButtonDisableDuringMatchesManager;

} // namespace

// Companions

Task<> AdaptorStickerProgression::EventProgressBarAnimator::FillTo(Ref<Image> bar, float target, float seconds) {
    // The previous tween is ended first, so that two fills do not drive the bar at once.
    Kill();
    _progressTweener = Tweens::Fill(bar, target, seconds).SetEase(Ease::OutCubic);
    co_await *_progressTweener;
}

void AdaptorStickerProgression::EventProgressBarAnimator::Kill() {
    if (_progressTweener)
        _progressTweener->Kill();
    _progressTweener.reset();
}

Task<> AdaptorStickerProgression::EventProgressBarRewardIconBouncer::BounceAll(std::vector<Ref<SceneObject>> icons) {
    std::vector<Tween> bounces;
    for (const Ref<SceneObject>& icon : icons) {
        const Ref<Transform> transform = icon->transform;
        const Vector3 scale = transform->LocalScale();
        // Every bounce is created before the first is awaited, so the icons move together.
        // OnComplete puts back the scale read beforehand, so a finished punch leaves the icon at
        // its starting size.
        bounces.push_back(Tweens::PunchScale(transform, Vector3(0.3f), 0.4f, {.vibrato = 2, .elasticity = 0.3f})
                              .OnComplete(icon, [transform, scale] { transform->SetLocalScale(scale); }));
    }
    AppendAll(_activeAnimations, bounces);
    // The awaits go over the local vector, because KillAll can empty _activeAnimations while this
    // coroutine is suspended.
    for (const Tween& bounce : bounces)
        co_await bounce;
    std::erase_if(_activeAnimations, [](const Tween& tween) { return !tween; });
}

void AdaptorStickerProgression::EventProgressBarRewardIconBouncer::KillAll() {
    for (const Tween& bounce : _activeAnimations)
        bounce.Kill();
    _activeAnimations.clear();
}

void AdaptorStickerProgression::EventProgressBarInputLocker::Lock() {
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->IsProgressAnimationBlockingPopups = true;
    if (const Ref<GameBoard> board = Board())
        board->SetInputLock(InputLockState::ProgressAnimationInProgress, true);
    if (HapticsButtonDisableDuringMatchesManager::Exists())
        HapticsButtonDisableDuringMatchesManager::Instance()->DisableButtonsForProgressAnimation();
}

void AdaptorStickerProgression::EventProgressBarInputLocker::Unlock(bool hadInputLock) {
    // The popup flag is cleared even if no input lock was held; the board and the buttons are
    // restored only if one was.
    if (const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance())
        popups->IsProgressAnimationBlockingPopups = false;
    if (!hadInputLock)
        return;
    if (const Ref<GameBoard> board = Board())
        board->SetInputLock(InputLockState::ProgressAnimationInProgress, false);
    if (HapticsButtonDisableDuringMatchesManager::Exists())
        HapticsButtonDisableDuringMatchesManager::Instance()->RestoreButtonsFromProgressAnimation();
}

// The sticker

void AdaptorStickerProgression::OnEnable() {
    EnsureEventData();
}

void AdaptorStickerProgression::OnDisable() {
    CleanupResources();
}

void AdaptorStickerProgression::LateUpdate() {
    // Replays the run, for tuning; in what players get, a keyboard does nothing here.
    if (Lifecycle::IsDebugBuild && Input::WasKeyReleased(Key::R))
        UpdateProgression();
    // The limit counts from the latest BlockUserInput, in unscaled time, so that a stalled run
    // does not hold the board for good.
    if (_progressState.hasInputLock && Now() - _progressState.inputLockStartTime > INPUT_LOCK_SAFETY_TIMEOUT)
        UnblockUserInput();
}

void AdaptorStickerProgression::EnsureEventData() {
    _eventSchedule = EventDefinitionHelper::GetEventScheduleByName(eventName);
    // Both pointers are replaced together. A failed lookup clears the progression too, and the
    // methods that test the two then return early.
    _progressionEvent = _eventSchedule ? EventScheduleExtensions::GetProgressionData(_eventSchedule.get()) : nullptr;
}

const TieredAwards* AdaptorStickerProgression::Tiers() const {
    const auto definition = _eventSchedule ? _eventSchedule->GetCurrentDefinition() : nullptr;
    return definition ? definition->ProgressTieredAwards() : nullptr;
}

// Cuts the next piece of progress out of one tier and moves both counters past it. Threshold is
// the tier's own length, not a running total. For a tier that starts at 100 with a Threshold of
// 50, working 120 and remaining 60 give inTier 20 and added 30: the segment fills to 50 / 50 = 1
// and rolls over, and the counters leave as 150 and 30. A missing tier, or one without a positive
// length, yields nothing, which ends the caller's loop and keeps the division valid.
std::optional<AdaptorStickerProgression::EventProgressBarTierAnimationSegment>
AdaptorStickerProgression::CreateAnimationSegment(int& working, int& remaining) const {
    const TieredAwards* tiers = Tiers();
    int start = 0;
    const auto tier = tiers ? tiers->GetCurrentTier(working, start) : nullptr;
    if (!tier || tier->Threshold <= 0)
        return std::nullopt;
    const int inTier = working - start;
    const int added = std::min(remaining, tier->Threshold - inTier);
    remaining -= added;
    working += added;
    EventProgressBarTierAnimationSegment segment{.tier = tier, .startingThreshold = start};
    segment.displayProgress = inTier + added;
    segment.targetFill = static_cast<float>(segment.displayProgress) / static_cast<float>(tier->Threshold);
    segment.isRollover = segment.displayProgress >= tier->Threshold;
    return segment;
}

std::vector<AdaptorStickerProgression::EventProgressBarTierAnimationSegment>
AdaptorStickerProgression::CreateAnimationSequence() const {
    std::vector<EventProgressBarTierAnimationSegment> segments;
    if (!_eventSchedule || !_progressionEvent)
        return segments;
    int working = _progressionEvent->GetConsumedProgress();
    int remaining = _progressionEvent->GetProgress() - working;
    // Each segment has to take something from remaining for the loop to end. That relies on
    // GetCurrentTier giving the following tier, or none, once working stands exactly at the end of
    // a tier.
    while (remaining > 0) {
        const auto segment = CreateAnimationSegment(working, remaining);
        if (!segment)
            break;
        segments.push_back(*segment);
    }
    const TieredAwards* tiers = Tiers();
    int start = 0;
    // When the last segment completes its tier, an empty one for the following tier is added, with
    // a target fill of 0 and no rollover, so the run ends on that tier's awards. After the last
    // tier there is nothing to add.
    if (!segments.empty() && segments.back().isRollover && tiers) {
        if (const auto next = tiers->GetCurrentTier(working, start))
            segments.push_back({.tier = next, .startingThreshold = start});
    }
    return segments;
}

void AdaptorStickerProgression::ShowTierAwards(const std::shared_ptr<TieredAward>& tier) {
    if (progressCurrentTierAwards)
        progressCurrentTierAwards->SetFloatingData(tier ? tier->Award.Children() : DataList{});
}

void AdaptorStickerProgression::UpdateDisplayToCurrentTier() {
    if (!_eventSchedule || !_progressionEvent || !progressBarFill)
        return;
    const TieredAwards* tiers = Tiers();
    int start = 0;
    const auto tier = tiers ? tiers->GetCurrentTier(_progressionEvent->GetConsumedProgress(), start) : nullptr;
    ShowTierAwards(tier);
    // The tier is chosen by consumed progress but the fill by total progress, so the ratio can
    // exceed 1. With start 100, Threshold 50 and progress 180, 80 / 50 = 1.6 is clamped to a full
    // bar.
    progressBarFill->fillAmount =
        tier && tier->Threshold > 0
            ? std::clamp(static_cast<float>(_progressionEvent->GetProgress() - start) / tier->Threshold, 0.0f, 1.0f)
            : 0.0f;
}

void AdaptorStickerProgression::OnDooberAnimationStarted() {
    if (!_eventSchedule || !_progressionEvent)
        return;
    _animationState = AnimationState::WaitingForDooberCompletion;
    _pendingAnimationSequence = CreateAnimationSequence();
    // Input is locked ahead of the run only if a tier will be completed. The sequence serves just
    // this test here, as RunProgression builds it anew.
    if (std::ranges::any_of(*_pendingAnimationSequence, &EventProgressBarTierAnimationSegment::isRollover))
        BlockUserInput();
}

void AdaptorStickerProgression::OnDooberAnimationCompleted() {
    // A completion with no start before it is ignored.
    if (_animationState == AnimationState::WaitingForDooberCompletion)
        UpdateProgression();
}

void AdaptorStickerProgression::RefreshProgressDisplay() {
    // Outside Idle the bar is left alone, since a refresh would jump ahead of the fill still to be
    // shown.
    if (_animationState == AnimationState::Idle)
        UpdateDisplayToCurrentTier();
}

void AdaptorStickerProgression::ResetToCurrentEventState() {
    // Tweens are stopped first, because a fill still running would write over the amount set by
    // the last step.
    CleanupResources();
    _animationState = AnimationState::Idle;
    _pendingAnimationSequence.reset();
    EnsureEventData();
    UpdateDisplayToCurrentTier();
}

void AdaptorStickerProgression::CleanupResources() {
    _progressBarAnimator.Kill();
    _rewardIconBouncer.KillAll();
}

void AdaptorStickerProgression::UpdateProgression() {
    RunProgression(Ref<AdaptorStickerProgression>(this));
}

// The handle is taken by value, so the coroutine has its own copy and can test at the end whether
// the component still exists. The early returns stand before the clean-up is set up, so a refused
// run neither locks the input nor starts a release.
Task<> AdaptorStickerProgression::RunProgression(Ref<AdaptorStickerProgression> self) {
    if (self->_animationState == AnimationState::AnimatingProgress)
        co_return;
    if (!self->_eventSchedule || !self->_progressionEvent)
        self->EnsureEventData();
    if (!self->_eventSchedule || !self->_progressionEvent)
        co_return;
    if (self->_progressionEvent->GetConsumedProgress() >= self->_progressionEvent->GetProgress())
        co_return;
    self->_pendingAnimationSequence = self->CreateAnimationSequence();
    // Runs on every way out from here, an exception included. The earlier release routine is
    // stopped before its handle is replaced, so two do not wait side by side.
    Finally done([self] {
        if (!self)
            return;
        self->_animationState = AnimationState::Idle;
        self->deferredRelease.Stop();
        self->deferredRelease = self->StartRoutine(self->WaitForPopupsThenUnblock());
        self->UpdateDisplayToCurrentTier();
    });
    self->_animationState = AnimationState::AnimatingProgress;
    // If OnDooberAnimationStarted has already locked the input, locking again restarts the timeout
    // count for the run itself.
    self->BlockUserInput();
    co_await self->Progression();
}

Task<> AdaptorStickerProgression::Progression() {
    co_await Fade(true);
    const std::vector<EventProgressBarTierAnimationSegment> segments =
        _pendingAnimationSequence.value_or(std::vector<EventProgressBarTierAnimationSegment>());
    // The segments share the 2 seconds, an added empty one included: one completed tier and its
    // follower get 1 second each. Bounces, fades and the claim delay come on top.
    const float seconds = segments.empty() ? 0 : PROGRESS_ANIMATION_DURATION / static_cast<float>(segments.size());
    for (size_t index = 0; index < segments.size(); ++index) {
        const EventProgressBarTierAnimationSegment& segment = segments[index];
        ShowTierAwards(segment.tier);
        if (progressBarFill)
            co_await _progressBarAnimator.FillTo(progressBarFill, segment.targetFill, seconds);
        if (!segment.isRollover)
            continue;
        // The icons are collected while the completed tier's awards are still listed. Only after
        // the bounce is the bar emptied and the next tier shown.
        co_await _rewardIconBouncer.BounceAll(ActiveIcons());
        co_await NextFrame();
        if (progressBarFill)
            progressBarFill->fillAmount = 0;
        if (index + 1 < segments.size())
            ShowTierAwards(segments[index + 1].tier);
    }
    _pendingAnimationSequence.reset();
    co_await RealSeconds(rewardClaimDelay);
    co_await Fade(false);
}

// Slides and fades at the same time, skipping whichever part is not set. The parent's current x is
// taken as its resting place, and the far point lies 1.5 widths to the right: x 10 and width 200
// give 310.
Task<> AdaptorStickerProgression::Fade(bool in) {
    const Ref<RectTransform> rect = progressBarFillParent;
    const float x = rect ? rect->AnchoredPosition().x : 0;
    const float away = rect ? x + 1.5f * rect->Size().x : 0;
    std::vector<Tween> tweens;
    if (in && progressBarCanvasGroup)
        progressBarCanvasGroup->alpha = 0;
    if (rect) {
        if (in)
            rect->SetAnchoredPosition({away, rect->AnchoredPosition().y});
        tweens.push_back(Tweens::AnchoredMoveX(rect, in ? x : away, progressBarFadeDuration).SetUnscaled());
    }
    if (progressBarCanvasGroup)
        tweens.push_back(Tweens::Fade(progressBarCanvasGroup, in ? 1.0f : 0.0f, progressBarFadeDuration).SetUnscaled());
    for (const Tween& tween : tweens)
        co_await tween;
    // The next fade in reads this position as its end point, so the parent must be back at rest;
    // left at 310, it would settle there.
    if (!in && rect)
        rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

std::vector<Ref<SceneObject>> AdaptorStickerProgression::ActiveIcons() const {
    std::vector<Ref<SceneObject>> icons;
    if (!progressCurrentTierAwards)
        return icons;
    for (const Ref<Transform>& child : progressCurrentTierAwards->transform->Children()) {
        if (child->sceneObject->IsActive())
            icons.push_back(child->sceneObject);
    }
    return icons;
}

void AdaptorStickerProgression::BlockUserInput() {
    _inputLocker.Lock();
    _progressState.hasInputLock = true;
    _progressState.inputLockStartTime = Now();
}

void AdaptorStickerProgression::UnblockUserInput() {
    _inputLocker.Unlock(_progressState.hasInputLock);
    _progressState.hasInputLock = false;
}

Routine AdaptorStickerProgression::WaitForPopupsThenUnblock() {
    const float started = Now();
    const auto busy = [] {
        const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
        return popups && (!popups->isPopupQueueEmpty() || popups->HasActiveMinigame());
    };
    // Looks again every 0.05 seconds and gives up after 8, so popups that stay busy cannot put off
    // the release for good. Without a popup manager the wait ends at once.
    while (busy() && Now() - started <= 8.0f)
        co_await RealSeconds(0.05f);
    _inputLocker.Unlock(true);
}

} // namespace Velvorn::Game::Common
