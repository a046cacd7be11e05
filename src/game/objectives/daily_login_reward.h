#pragma once

#include "engine/tween/tween.h"
#include "game/account/awards.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/list_enabler.h"

namespace Engine {
class Button;
class CanvasGroup;
class Image;
} // namespace Engine

namespace Tarv {
class AdaptorAward;
class AdaptorAwardSet;
class ButtonScript;
class StoreSubscriptionElement;
} // namespace Tarv

namespace Velvorn::Game::Common {

using Tarv::AwardSet;
using Tarv::TieredAward;

/// One reward day of the daily login popup.
class DailyRewardItem : public Component {
    FIELDS(awardAdaptor, collectedIcon, awardHolder, _collectButton, _backgroundImage, _borderImage,
           _notificationObject, _availableColor, _collectedColor)

public:
    NESTED_ENUM(State, Available, Collected, Locked);

    void Initialize(const AwardSet& awardSet, std::function<void()> onCollect);
    void SetState(State state);
    State GetState() const { return _state; }
    void PlayClaimAnimation();
    void StopAnimation();
    const AwardSet& GetRewardData() const { return _rewardData; }

    Ref<Tarv::AdaptorAwardSet> awardAdaptor;
    Ref<SceneObject> collectedIcon, awardHolder;
    Ref<Button> _collectButton;
    Ref<Image> _backgroundImage, _borderImage;
    Ref<SceneObject> _notificationObject;
    Color _availableColor = Color::White;
    Color _collectedColor{0.5f, 0.5f, 0.5f, 1};

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { StopAnimation(); }
    void OnClicked();

    AwardSet _rewardData;
    Tween _animationTween, _borderAnimationTween;
    std::function<void()> _onCollect;
    float _currentRotation = 0;
    State _state = State::Locked;
};

/// One milestone of the login progression bar.
class DailyRewardMilestoneItem : public Component {
    FIELDS(milestoneIndicator, collectIndicator, claimButton, rewardAdaptor)

public:
    using ClaimCallback = std::function<void(int, const std::shared_ptr<TieredAward>&)>;

    void Initialize(int index, std::shared_ptr<TieredAward> tier, ClaimCallback onClaim);
    void UpdateState(bool isCollectable, bool isCollected);
    void StopAnimation();
    bool IsCollectable() const { return _collectable; }

    Ref<SceneObject> milestoneIndicator, collectIndicator;
    Ref<Tarv::ButtonScript> claimButton;
    Ref<Tarv::AdaptorAward> rewardAdaptor;

private:
    void OnDestroy() override;

    Tween _animationTween;
    ClaimCallback _onClaimCallback;
    int _index = 0;
    std::shared_ptr<TieredAward> _milestone;
    bool _collectable = false;
};

/// The milestone bar: login points against the tiers' cumulative ends.
class AdaptorDailyRewardMilestones : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, progressionBarRectTransform, progressionBarCanvasGroup, Target_Fill_Bar,
                   milestoneItems)

public:
    void Adapt(const Tarv::DataPointer& element) override;
    void InitializeMilestoneItems();
    void UpdateUI();
    void ForceUpdate() { UpdateUI(); }
    void UpdateProgressBar();
    void UpdateMilestones();
    int GetMaxProgressValue() const;
    void OnMilestoneItemClicked(int index, const std::shared_ptr<TieredAward>& tier);
    void ConsumeProgress(int tierEnd);
    void SetupAnimationElements();
    Tween AnimateProgressBar();
    Ref<RectTransform> GetProgressionBarTransform() const { return progressionBarRectTransform; }
    /// Each tier's end: a tier's threshold counts beyond the one before.
    std::vector<int> TierEnds() const;

    Event<const AwardSet&, Ref<RectTransform>> MilestoneItemClaimed;
    Ref<RectTransform> progressionBarRectTransform;
    Ref<CanvasGroup> progressionBarCanvasGroup;
    Ref<Image> Target_Fill_Bar;
    std::vector<Ref<DailyRewardMilestoneItem>> milestoneItems;

private:
    std::shared_ptr<Tarv::StoreSubscriptionElement> _subscription;
    bool _initialized = false;
};

/// The daily login popup: a reward a day, collected once a day, and the milestone bar.
class AdaptorDailyRewardPopup : public Tarv::AdaptorDynamicBase {
    DERIVED_FIELDS(Tarv::AdaptorDynamicBase, panelRectTransform, panelCanvasGroup, headerRectTransform, headerMask,
                   bannerRectTransform, bannerCanvasGroup, rewardItems, subscriptionKey, milestonesAdaptor, closeButton)

public:
    void InitializeRewardsData();
    void UpdateSubscriptionData();
    void UpdateRewardsUI();
    void UpdateRewardItems();
    void UpdateCloseButtonState();
    void CollectDailyReward();
    void OnMilestoneItemClaimed(const AwardSet& awardSet, Ref<RectTransform> source);
    void Adapt(const Tarv::DataPointer& element) override;
    /// Reward day shown as today: the award index within the items.
    int CurrentDay() const { return _currentDay; }

    Ref<RectTransform> panelRectTransform;
    Ref<CanvasGroup> panelCanvasGroup;
    Ref<RectTransform> headerRectTransform;
    Ref<Image> headerMask;
    Ref<RectTransform> bannerRectTransform;
    Ref<CanvasGroup> bannerCanvasGroup;
    std::vector<Ref<DailyRewardItem>> rewardItems;
    std::string subscriptionKey = "Daily_Awards";
    Ref<AdaptorDailyRewardMilestones> milestonesAdaptor;
    Ref<SceneObject> closeButton;

private:
    void OnEnable() override;
    void OnDisable() override;
    Routine PlayIntroSequence();
    void PrepareAnimationElements();
    Tween AnimateIntro();
    /// The panel from 0 s, the header from 0.35 s.
    void AnimatePanelAndHeader(const Sequence& sequence);
    /// The banner from 0.2 s.
    void AnimateBannerWithDelay(const Sequence& sequence);
    void SpawnAwardDoobers();
    void SpawnProgressionPointsDoobers();

    bool _isAnimating = false;
    Vector2 _panelStartPosition{}, _bannerStartPosition{};
    std::shared_ptr<Tarv::StoreSubscriptionElement> _subscription;
    std::vector<AwardSet> _rewardSets;
    int _currentDay = 0;
    RoutineHandle _intro;
};

/// Fly-ins of an award set's coins and Moves from a source; the Moves fly-ins credit the Moves.
void SpawnAwardDoobersForReward(const AwardSet& awardSet, Ref<RectTransform> source);
/// The set without its Moves.
AwardSet WithoutMoves(const AwardSet& awardSet);

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

/// The heads-up sticker of the daily login reward: it starts the reward once unlocked and opens the popup when due.
class AdaptorDailyRewardsSticker : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, subscriptionKey, unlockablesKey, _enableIfActive)

public:
    void Adapt(const DataPointer& data) override;

    std::string subscriptionKey = "Daily_Awards";
    std::string unlockablesKey = "StoreSubscription_DailyAwards";
    AdaptorHelperListEnabler _enableIfActive;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnPrefabStateReady(const std::string& state, Ref<SceneObject> object);

    bool _isEnabled = false;
    bool _isQueued = false;
};

} // namespace Tarv::BQY
