#pragma once

#include "game/account/awards.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv {
class ButtonScript;
class SkeletalAnimationQueue;
} // namespace Tarv

namespace Tarv::BQY {

/// Presents the minigame event's rewards before they are paid: a satchel appears over a dimmed background, opens and
/// shows how many rewards it holds, then a panel lists each reward until the player closes it.
class MinigameRewardsAnimator : public Component {
    FIELDS(showSpineAnimation, spineAnimationContainer, satchelSpineAnimation, spineRewardCountPanel,
           spineRewardCountText, spineAnimationBackground, showDetailedRewardsPanel, detailedRewardsFinalClaimBG,
           detailedRewardsPanel, detailedRewardsContainer, detailedRewardsInstructions, rewardViewPrefab,
           detailedRewardsCloseButton, appearDelay, delayBeforeDetailedPanel, finalDelayAfterDetailedPanel,
           openDuration, rewardDisplayDuration, closeDuration, appearAnimationName, openAnimationName,
           closeAnimationName, appearSoundId, openSoundId, closeSoundId, detailedPanelOpenSoundId,
           detailedPanelCloseSoundId)

public:
    using Callback = std::function<void(const AwardSet&)>;

    void Awake() override;
    void OnDestroy() override;

    /// The whole presentation; `onComplete` gets the rewards at its end.
    void PlayRewardsAnimation(std::optional<AwardSet> rewards, Callback onComplete);
    /// Also alone, as a preview that pays nothing.
    void ShowDetailedRewardsPanel(std::optional<AwardSet> rewards);
    void HideDetailedRewardsPanelAndProceed();
    void ProceedWithCallback(std::optional<AwardSet> rewards);
    void SetupSpineAnimation(Ref<SceneObject> container, Ref<SkeletalAnimationQueue> animation,
                             Ref<SceneObject> countPanel, Ref<Label> countText, Ref<Image> background);
    void SetupDetailedRewardsPanel(Ref<SceneObject> panel, Ref<RectTransform> container, Ref<SceneObject> instructions,
                                   Ref<Template> rewardView, Ref<ButtonScript> closeButton);
    void SetAnimationNames(std::string appear, std::string open, std::string close);
    void SetAnimationTimings(float appear, float beforeDetailedPanel, float afterDetailedPanel, float open,
                             float rewardDisplay, float close);
    void SetSoundEffects(std::string appear, std::string open, std::string close, std::string panelOpen,
                         std::string panelClose);

    bool showSpineAnimation = false;
    Ref<SceneObject> spineAnimationContainer;
    Ref<SkeletalAnimationQueue> satchelSpineAnimation;
    Ref<SceneObject> spineRewardCountPanel;
    Ref<Label> spineRewardCountText;
    Ref<Image> spineAnimationBackground;
    bool showDetailedRewardsPanel = false;
    Ref<SceneObject> detailedRewardsFinalClaimBG;
    Ref<SceneObject> detailedRewardsPanel;
    Ref<RectTransform> detailedRewardsContainer;
    Ref<SceneObject> detailedRewardsInstructions;
    Ref<Template> rewardViewPrefab;
    Ref<ButtonScript> detailedRewardsCloseButton;
    float appearDelay = 0.3f;
    float delayBeforeDetailedPanel = 0.2f;
    float finalDelayAfterDetailedPanel = 0.3f;
    float openDuration = 0.5f, rewardDisplayDuration = 1.0f, closeDuration = 0.5f; // Kept for tools; not read.
    std::string appearAnimationName = "satchel_appear";
    std::string openAnimationName = "satchel_open";
    std::string closeAnimationName = "satchel_close"; // Kept for tools; not read.
    std::string appearSoundId, openSoundId;
    std::string closeSoundId; // Kept for tools; not read.
    std::string detailedPanelOpenSoundId, detailedPanelCloseSoundId;

private:
    void AttachCloseButton();
    Routine Transition(std::optional<AwardSet> rewards);
    Routine Finish(std::optional<AwardSet> rewards);
    Routine ShowDirectly(std::optional<AwardSet> rewards);

    Callback onAllRewardsPresentedCallback;
    std::optional<AwardSet> currentRewardsToDisplay;
};

/// The parts of the satchel's template, wired into the animator by its content.
class SatchelAnimationPrefab : public Component {
    FIELDS(animationContainer, satchelSpineAnimation, rewardCountPanel, rewardCountText, animationBackground,
           appearAnimationName, openAnimationName, closeAnimationName)

public:
    void Awake() override;

    Ref<SceneObject> animationContainer;
    Ref<SkeletalAnimationQueue> satchelSpineAnimation;
    Ref<SceneObject> rewardCountPanel;
    Ref<Label> rewardCountText;
    Ref<Image> animationBackground;
    std::string appearAnimationName = "satchel_appear";
    std::string openAnimationName = "satchel_open";
    std::string closeAnimationName = "satchel_close";
};

} // namespace Tarv::BQY
