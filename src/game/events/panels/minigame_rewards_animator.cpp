/*
 * Runs the presentation of a set of rewards as a chain of timed steps that ends in a callback.
 * PlayRewardsAnimation stores the rewards and the callback, then queues the satchel's animations;
 * the queue's last step starts a routine that swaps the satchel for the detailed list. Closing
 * that list starts a second routine, which hands the stored rewards to the callback. Switched-off
 * stages and missing parts shorten the chain, yet these shortcuts also lead to the callback. The
 * setup methods replace parts, names, timings and sounds, and belong before a presentation starts.
 */
#include "game/events/panels/minigame_rewards_animator.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/award_visuals.h"
#include "game/effects/skeletal_animation_queue.h"
#include "game/menus/button_script.h"
#include "game/objectives/daily_objectives_screen.h"
#include "game/sound/core_sound_player.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(MinigameRewardsAnimator);
REGISTER_COMPONENT(SatchelAnimationPrefab);
REGISTER_CALLABLE(MinigameRewardsAnimator, HideDetailedRewardsPanelAndProceed);

namespace {

// Accepts an unset reference, so content may leave out optional parts without a check at each
// call.
void SetActive(const Ref<SceneObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// An empty id means no sound, and nothing is played while no sound player exists.
void PlaySound(const std::string& soundId) {
    if (!soundId.empty() && CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(soundId);
}

} // namespace

// The animator

void MinigameRewardsAnimator::Awake() {
    // Hides the parts whatever state the content was saved in, so nothing shows before a
    // presentation begins.
    SetActive(spineAnimationContainer, false);
    SetActive(spineRewardCountPanel, false);
    if (spineAnimationBackground)
        spineAnimationBackground->sceneObject->SetActive(false);
    SetActive(detailedRewardsPanel, false);
    AttachCloseButton();
}

void MinigameRewardsAnimator::OnDestroy() {
    // Without this the button would keep a listener bound to a destroyed object.
    if (detailedRewardsCloseButton)
        detailedRewardsCloseButton->OnSuccess.RemoveAll(this);
}

void MinigameRewardsAnimator::AttachCloseButton() {
    if (!detailedRewardsCloseButton)
        return;
    // Removing first keeps a single listener however often this runs; with two, one press would
    // call the handler twice.
    detailedRewardsCloseButton->OnSuccess.RemoveAll(this);
    detailedRewardsCloseButton->OnSuccess.Add(this, &MinigameRewardsAnimator::HideDetailedRewardsPanelAndProceed);
}

// Ends in one of four ways: satchel switched off, no rewards, satchel parts missing, or the full
// sequence. The first two call onComplete before this method returns, so the caller's state must
// be ready beforehand.
void MinigameRewardsAnimator::PlayRewardsAnimation(std::optional<AwardSet> rewards, Callback onComplete) {
    if (!showSpineAnimation) {
        if (onComplete)
            onComplete(rewards ? *rewards : AwardSet());
        return;
    }
    // Kept in a member because both the queued callback and the close button read it later.
    currentRewardsToDisplay = rewards;
    if (!rewards || rewards->Count() == 0) {
        Log::Warning("[MinigameRewardsAnimator] No rewards to display");
        if (onComplete)
            onComplete(rewards ? *rewards : AwardSet());
        return;
    }
    if (!spineAnimationContainer || !satchelSpineAnimation) {
        Log::Warning(
            "[MinigameRewardsAnimator] Spine animation components not set up. Showing detailed panel directly.");
        // Without a satchel the callback is still stored, since closing the detailed panel is what
        // will run it.
        onAllRewardsPresentedCallback = std::move(onComplete);
        StartRoutine(ShowDirectly(rewards));
        return;
    }
    onAllRewardsPresentedCallback = std::move(onComplete);
    spineAnimationContainer->SetActive(true);
    if (spineAnimationBackground)
        spineAnimationBackground->sceneObject->SetActive(true);
    SetActive(spineRewardCountPanel, false);
    // A set whose Count() is 3 reads "x3".
    if (spineRewardCountText)
        spineRewardCountText->SetText(Format("x{0}", rewards->Count()));
    SkeletalAnimationQueue& queue = *satchelSpineAnimation;
    // Drops steps left over from an earlier presentation; they would otherwise run ahead of the
    // new ones.
    queue.ClearQueue();
    if (!appearSoundId.empty())
        queue.QueueSound(appearSoundId);
    queue.QueueAnimation(appearAnimationName, false);
    // Separates the appearance from the opening sound and animation, by 0.3 seconds unless
    // configured otherwise.
    queue.QueueWaitForSeconds(appearDelay);
    if (!openSoundId.empty())
        queue.QueueSound(openSoundId);
    // The queue runs this later, when the animator may already be gone. The captured Ref can be
    // tested for that, which a raw this could not.
    queue.QueueAnimation(openAnimationName, false, [self = Ref<MinigameRewardsAnimator>(this)] {
        if (!self)
            return;
        SetActive(self->spineRewardCountPanel, true);
        // Transition waits delayBeforeDetailedPanel before it hides the count, so by default the
        // number stays visible for about 0.2 seconds.
        self->StartRoutine(self->Transition(self->currentRewardsToDisplay));
    });
}

// The co_await is what makes this a coroutine that StartRoutine can take; no work follows it.
Routine MinigameRewardsAnimator::ShowDirectly(std::optional<AwardSet> rewards) {
    ShowDetailedRewardsPanel(rewards);
    co_await NextFrame();
}

// The rewards are taken by value, so the coroutine's frame owns a copy that outlives a reset of
// the member during the wait.
Routine MinigameRewardsAnimator::Transition(std::optional<AwardSet> rewards) {
    co_await Seconds(delayBeforeDetailedPanel);
    SetActive(spineRewardCountPanel, false);
    SetActive(spineAnimationContainer, false);
    if (spineAnimationBackground)
        spineAnimationBackground->sceneObject->SetActive(false);
    ShowDetailedRewardsPanel(rewards);
}

// Draws the given rewards without storing them: the close button later passes on
// currentRewardsToDisplay, not this argument.
void MinigameRewardsAnimator::ShowDetailedRewardsPanel(std::optional<AwardSet> rewards) {
    // With the panel disabled, which is the default, or a part missing, there is no close button
    // to wait for, so the callback gets the rewards at once.
    if (!detailedRewardsPanel || !detailedRewardsContainer || !rewardViewPrefab || !showDetailedRewardsPanel) {
        ProceedWithCallback(rewards);
        return;
    }
    SetActive(detailedRewardsFinalClaimBG, true);
    detailedRewardsPanel->SetActive(true);
    PlaySound(detailedPanelOpenSoundId);
    // Clears the views of an earlier showing, which would otherwise stay beside the new ones.
    for (const Ref<Transform>& child : detailedRewardsContainer->Children())
        Destroy(child->sceneObject);
    const bool any = rewards && rewards->Count() > 0;
    // The container and the instructions exclude each other: with no rewards the instructions
    // appear, and the panel stays open until it is closed.
    detailedRewardsContainer->sceneObject->SetActive(any);
    SetActive(detailedRewardsInstructions, !any);
    if (!any)
        return;
    for (const std::shared_ptr<Award>& award : rewards->Awards) {
        // Null entries get no view, so the list can be shorter than the set.
        if (!award)
            continue;
        const Ref<SceneObject> created =
            Instantiate(rewardViewPrefab, {.parent = detailedRewardsContainer, .active = true});
        // A template without this component is still instantiated, but its icon and amount are not
        // filled in.
        if (const Ref<ObjectiveRewardView> view = created->GetComponent<ObjectiveRewardView>())
            view->Setup(AwardVisualConversionHelpers::GetIcon(*award),
                        AwardVisualConversionHelpers::GetAmountText(*award));
    }
}

void MinigameRewardsAnimator::HideDetailedRewardsPanelAndProceed() {
    // A second press of the close button, before the panel is gone, must not finish the presentation twice.
    if (detailedRewardsPanel && !detailedRewardsPanel->IsActiveSelf())
        return;
    // Hidden before the delayed finish starts, because the check above reads this flag to turn
    // away a second press during the wait.
    SetActive(detailedRewardsPanel, false);
    SetActive(detailedRewardsFinalClaimBG, false);
    PlaySound(detailedPanelCloseSoundId);
    StartRoutine(Finish(currentRewardsToDisplay));
}

Routine MinigameRewardsAnimator::Finish(std::optional<AwardSet> rewards) {
    // Leaves a pause, 0.3 seconds by default, between the panel's disappearance and the callback.
    co_await Seconds(finalDelayAfterDetailedPanel);
    ProceedWithCallback(rewards);
}

// Turns a missing optional into an empty set, so the callback receives a valid reference either
// way.
void MinigameRewardsAnimator::ProceedWithCallback(std::optional<AwardSet> rewards) {
    if (onAllRewardsPresentedCallback)
        onAllRewardsPresentedCallback(rewards ? *rewards : AwardSet());
    currentRewardsToDisplay.reset();
}

void MinigameRewardsAnimator::SetupSpineAnimation(Ref<SceneObject> container, Ref<SkeletalAnimationQueue> animation,
                                                  Ref<SceneObject> countPanel, Ref<Label> countText,
                                                  Ref<Image> background) {
    spineAnimationContainer = std::move(container);
    satchelSpineAnimation = std::move(animation);
    spineRewardCountPanel = std::move(countPanel);
    spineRewardCountText = std::move(countText);
    spineAnimationBackground = std::move(background);
    // Parts handed over after Awake have missed its hiding, so the container and the count panel
    // are hidden here.
    SetActive(spineAnimationContainer, false);
    SetActive(spineRewardCountPanel, false);
}

void MinigameRewardsAnimator::SetupDetailedRewardsPanel(Ref<SceneObject> panel, Ref<RectTransform> container,
                                                        Ref<SceneObject> instructions, Ref<Template> rewardView,
                                                        Ref<ButtonScript> closeButton) {
    detailedRewardsPanel = std::move(panel);
    detailedRewardsContainer = std::move(container);
    detailedRewardsInstructions = std::move(instructions);
    rewardViewPrefab = std::move(rewardView);
    detailedRewardsCloseButton = std::move(closeButton);
    SetActive(detailedRewardsPanel, false);
    if (detailedRewardsCloseButton && !detailedRewardsCloseButton->OnSuccess.HasListeners())
        AttachCloseButton();
}

// The appear and open names are read when a presentation is queued, so a change during one takes
// effect at the next.
void MinigameRewardsAnimator::SetAnimationNames(std::string appear, std::string open, std::string close) {
    appearAnimationName = std::move(appear);
    openAnimationName = std::move(open);
    closeAnimationName = std::move(close);
}

// All six arguments are floats, so swapped ones compile silently. The first three are the waits
// used above, in seconds.
void MinigameRewardsAnimator::SetAnimationTimings(float appear, float beforeDetailedPanel, float afterDetailedPanel,
                                                  float open, float rewardDisplay, float close) {
    appearDelay = appear;
    delayBeforeDetailedPanel = beforeDetailedPanel;
    finalDelayAfterDetailedPanel = afterDetailedPanel;
    openDuration = open;
    rewardDisplayDuration = rewardDisplay;
    closeDuration = close;
}

void MinigameRewardsAnimator::SetSoundEffects(std::string appear, std::string open, std::string close,
                                              std::string panelOpen, std::string panelClose) {
    appearSoundId = std::move(appear);
    openSoundId = std::move(open);
    closeSoundId = std::move(close);
    detailedPanelOpenSoundId = std::move(panelOpen);
    detailedPanelCloseSoundId = std::move(panelClose);
}

// The satchel's parts

void SatchelAnimationPrefab::Awake() {
    if (rewardCountPanel)
        rewardCountPanel->SetActive(false);
    // Replaces a nearly opaque background with black at 0.7 so the scene behind stays visible. An
    // alpha of 1.0 becomes 0.7, while 0.5 keeps both its alpha and its colour.
    if (animationBackground && animationBackground->color.a > 0.9f)
        animationBackground->color = Color(0, 0, 0, 0.7f);
}

} // namespace Tarv::BQY
