/*
 * Declares the daily-objectives interface: a week of cards sorted by day into tabs, a bar of
 * tiered rewards, and a sticker for the heads-up display. The screen component holds one
 * controller for the tabs and one for the bar, and both work from a shared
 * `ObjectivesScheduleElement`. Data goes down to the views as plain structs and arguments of
 * icons, texts and counts. Collection comes back up through an event that carries an objective id,
 * or through a callback stored with a tier. The two controllers hold no reference to each other,
 * so whoever owns both has to connect them.
 */
#pragma once

#include "engine/tween/tween.h"
#include "game/binding/adaptor_dynamic_base.h"
#include "game/binding/enum_enablers.h"
#include "game/menus/widgets/sectioned_progress_bar.h"
#include "game/menus/widgets/tabs.h"
#include "game/objectives/player_objectives_data.h"

namespace Engine {
// Named here just as targets of `Ref`, which spares this header their definitions. A source file
// that calls their members must include the real headers.
class FillBar;
class Image;
class Label;
class LayoutElement;
} // namespace Engine

namespace Tarv {
class ButtonScript;
}

namespace Tarv::BQY {

/// An icon and a value: one reward of a card, or of the bar.
class ObjectiveRewardView : public Component {
    FIELDS(_rewardIcon, _rewardValue)

public:
    void Setup(Ref<Sprite> icon, const std::string& value);

    Ref<Image> _rewardIcon;
    Ref<Label> _rewardValue;
};

/// One tier's reward on the progression bar.
class DailyObjectiveProgressRewardView : public ObjectiveRewardView {
    // Lists what this class adds to the icon and value of its base. The callback, the current
    // state and the routine handle are runtime data and stay out of the list.
    DERIVED_FIELDS(ObjectiveRewardView, _collectButton, _collectedIcon, _collectibleGlow, _dooberOriginTransform,
                   _moreRewards, _moreRewardPrefab)

public:
    NESTED_ENUM(ViewState, Idle, Collectible, Collected);

    // Hides the base's two-argument `Setup`, as a same-named method in a derived class does in
    // C++. A call through this type must therefore give a state and a callback too.
    void Setup(Ref<Sprite> icon, const std::string& value, ViewState state, std::function<void()> onCollect);
    // Takes the state alone, so a tier can go from Collectible to Collected without its icon,
    // value or callback being handed over again.
    void SetViewState(ViewState state);
    /// What the tier pays besides its first award, an icon and an amount each, under the tier's value.
    void ShowMoreRewards(const std::vector<std::pair<Ref<Sprite>, std::string>>& rewards);
    ViewState CurrentState() const { return _currentState; }
    Ref<RectTransform> DooberArrivalTransform() const;

    Ref<ButtonScript> _collectButton;
    Ref<Image> _collectedIcon, _collectibleGlow;
    Ref<RectTransform> _dooberOriginTransform;
    Ref<RectTransform> _moreRewards; ///< May be empty: then only the first award shows.
    Ref<Template> _moreRewardPrefab; ///< An `ObjectiveRewardView`.

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnClicked();

    // Starts empty, and calling an empty `std::function` throws, so it needs a test before the
    // call.
    std::function<void()> _onCollectCallback;
    // Idle from construction, so a view that has not been set up does not report itself as
    // collectible.
    ViewState _currentState = ViewState::Idle;
    RoutineHandle _celebration;
};

// Mirrors what a tier's view takes: four of the members match the arguments of its `Setup`, and
// `MoreRewards` matches `ShowMoreRewards`. `Value` is finished text, so any number formatting
// happens before the data gets here.
struct DailyObjectivesProgressRewardData {
    Ref<Sprite> Icon;
    std::string Value;
    /// The tier's other awards, after the first that `Icon` and `Value` show.
    std::vector<std::pair<Ref<Sprite>, std::string>> MoreRewards;
    DailyObjectiveProgressRewardView::ViewState State = DailyObjectiveProgressRewardView::ViewState::Idle;
    std::function<void()> OnCollectCallback;
};

struct DailyObjectivesProgressBarData {
    std::vector<DailyObjectivesProgressRewardData> Rewards;
    float CurrentProgress = 0;
};

class DailyObjectivesProgressBar : public SectionedProgressBarWithRewards {
    DERIVED_FIELDS(SectionedProgressBarWithRewards, _rewardPrefab)

public:
    // Takes the data by value, so the bar works on a copy. A later change to the controller's own
    // `_progressBarData` does not reach the bar by itself.
    void Setup(DailyObjectivesProgressBarData data);
    Ref<DailyObjectiveProgressRewardView> GetRewardView(int index) const;

    Ref<Template> _rewardPrefab;

protected:
    // Fills in a hook of the sectioned bar: the base names the section by index and supplies the
    // container that the reward goes into.
    void CreateRewardContent(int index, Ref<RectTransform> container) override;

private:
    DailyObjectivesProgressBarData _currentData;
    std::vector<Ref<DailyObjectiveProgressRewardView>> _rewardViews;
};

/// Fills the bar with the week's progression points and pays its tiers.
class DailyObjectivesProgressBarController : public Component {
    FIELDS(_progressBarView)

public:
    using ViewState = DailyObjectiveProgressRewardView::ViewState;

    // Shares ownership of the schedule, where `UpdateState` merely borrows it for the length of
    // the call. Code that keeps the schedule for later, such as a collect callback, needs the
    // shared pointer.
    void Setup(std::shared_ptr<ObjectivesScheduleElement> schedule);
    void UpdateState(const ObjectivesScheduleElement& schedule);
    /// Pays every tier that is reached and not yet paid.
    void ProcessRewardCollection(std::shared_ptr<ObjectivesScheduleElement> schedule);
    // Leaves the controller unchanged. The returned pointers share ownership of the tiers, so they
    // stay valid even if the schedule is dropped while they are being paid.
    std::vector<std::shared_ptr<TieredAward>> GetEligibleAwards(const ObjectivesScheduleElement& schedule) const;
    /// Without Moves, which their fly-ins credit.
    static AwardSet CreateFilteredAwardSet(const AwardSet& awardSet);

    Ref<DailyObjectivesProgressBar> _progressBarView;
    // Carries no data, so a listener that wants the new state has to read it from the schedule.
    Event<> OnRewardCollected;

private:
    DailyObjectivesProgressBarData CreateProgressBarDataModel(std::shared_ptr<ObjectivesScheduleElement> schedule);
    /// `pointsNeeded` is the tier's end: the thresholds of the tiers up to it, summed.
    DailyObjectivesProgressRewardData CreateRewardData(const TieredAward& tier, int pointsNeeded,
                                                       std::shared_ptr<ObjectivesScheduleElement> schedule);
    /// The icon of the tier's first award, or that of the progression points.
    static Ref<Sprite> GetRewardIcon(const TieredAward& tier);
    // `pointsNeeded` is a running sum here as well, not the tier's own threshold. With thresholds
    // of 10, 20 and 30, the tiers end at 10, 30 and 60, so the third is judged against 60.
    ViewState GetRewardState(const ObjectivesScheduleElement& schedule, int pointsNeeded) const;
    void UpdateRewardStates(const ObjectivesScheduleElement& schedule);
    void UpdateSingleRewardViewState(int index, ViewState state);
    /// The end of the last tier.
    static int CalculateTotalThresholdPoints(const ObjectivesScheduleElement& schedule);
    float CalculateProgressPercentage(const ObjectivesScheduleElement& schedule) const;
    /// One grant for each tier; its fly-ins leave from its view, if it has one.
    void GrantAllEligibleAwards(const std::vector<std::shared_ptr<TieredAward>>& tiers,
                                const ObjectivesScheduleElement& schedule);
    // Leads from a tier back to an index, the key that `GetRewardView` and
    // `UpdateSingleRewardViewState` take.
    static int GetRewardIndexForThreshold(const ObjectivesScheduleElement& schedule,
                                          const std::shared_ptr<TieredAward>& tier);
    /// Coins and Moves fly from the tier's view.
    static void ShowVisualFeedback(const AwardSet& awardSet, Ref<RectTransform> source);
    /// `tier` names the schedule, its week and the tier in the credit's announcement.
    static void GrantFilteredReward(const AwardSet& awardSet, const MetricsFieldsPassthrough& tier);

    // Each tier's view holds a state of its own too, so a change made in this list alone would not
    // show on the bar.
    std::vector<ViewState> _rewardStates;
    float _currentProgress = 0;
    int _totalThresholdPoints = 0;
    DailyObjectivesProgressBarData _progressBarData;
};

class DailyObjectivesObjectiveDataView : public Component {
    FIELDS(_objectiveTitle, _objectiveProgressLabel, _objectiveIcon, _objectiveProgressBar)

public:
    void Setup(Ref<Sprite> icon, const std::string& title, int current, int total);
    void UpdateProgress(int current);

    Ref<Label> _objectiveTitle, _objectiveProgressLabel;
    Ref<Image> _objectiveIcon;
    Ref<FillBar> _objectiveProgressBar;

private:
    int _currentProgress = 0;
    // Kept because `UpdateProgress` brings just the current count: with a total of 5 stored, a
    // call with 3 can be shown as 3 of 5. It is zero until a total is set, so no ratio may be
    // formed from it before then.
    int _totalRequiredProgress = 0;
};

struct ObjectiveRewardViewData {
    Ref<Sprite> Icon;
    std::string Value;
};

struct DailyObjectivesRewardsViewData {
    std::vector<ObjectiveRewardViewData> Rewards;
};

// Makes its content at run time from two templates. `_activeRewardViews` can hold reward views but
// not spacers, so clearing has to find the spacers some other way.
class DailyObjectivesObjectiveRewardView : public Component {
    FIELDS(_rewardPrefab, _spacePrefab)

public:
    void Setup(const DailyObjectivesRewardsViewData& data);
    void CreateRewardView(const ObjectiveRewardViewData& entry);
    void CreateSpaceElement();
    void ClearExistingRewards();

    Ref<Template> _rewardPrefab, _spacePrefab;

private:
    std::vector<Ref<ObjectiveRewardView>> _activeRewardViews;
};

/// Carries the id of the objective whose reward was collected.
using ObjectiveRewardCollectEvent = Event<const std::string&>;

class DailyObjectivesRewardPanelView : public Component {
    FIELDS(_collectButton, _stateEnabler)

public:
    NESTED_ENUM(DailyObjectiveRewardViewState, Null, ShowReward, CollectReward, RewardCollected);

    // Must be called before the button can be pressed. The id starts empty, and it is the one
    // thing the collect event gives a listener to find the card by.
    void Setup(std::string id) { _objectiveViewId = std::move(id); }
    void UpdateState(DailyObjectiveRewardViewState state);

    Ref<ButtonScript> _collectButton;
    AdaptorHelperEnumStateEnabler<DailyObjectiveRewardViewState> _stateEnabler;
    ObjectiveRewardCollectEvent OnRewardCollect;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnCollectPressed();

    std::string _objectiveViewId;
};

/// One objective's card.
class DailyObjectivesObjectiveView : public Component {
    FIELDS(_overlay, _dataView, _rewardView, _rewardPanelView, _dooberArrivalTransform)

public:
    NESTED_ENUM(DailyObjectiveViewState, Null, ShowObjective, ObjectiveCollected);

    void UpdateState(DailyObjectiveViewState state);
    void SetupDataView(Ref<Sprite> icon, const std::string& title, int progress, int end);
    void SetupRewardView(const DailyObjectivesRewardsViewData& data);
    void UpdateProgress(int progress);
    void UpdateRewardPanelState(bool isComplete, bool isCollected);
    Ref<DailyObjectivesRewardPanelView> RewardPanel() const { return _rewardPanelView; }
    Ref<RectTransform> DooberArrivalTransform() const { return _dooberArrivalTransform; }

    Ref<SceneObject> _overlay;
    Ref<DailyObjectivesObjectiveDataView> _dataView;
    Ref<DailyObjectivesObjectiveRewardView> _rewardView;
    Ref<DailyObjectivesRewardPanelView> _rewardPanelView;
    Ref<RectTransform> _dooberArrivalTransform;

private:
    // Puts the card into a defined state as soon as it wakes. A state applied before `Awake` runs
    // is overwritten by this one, so real states have to come afterwards.
    void Awake() override { UpdateState(DailyObjectiveViewState::Null); }
};

class DailyObjectivesTabButtonView : public TabButtonView {
    DERIVED_FIELDS(TabButtonView, _layoutElement, _selectedHeight, _deselectedHeight, _animationDuration,
                   _lockContainer, _notificationIcon)

public:
    void SetSelected(bool isSelected) override;
    void SetNotificationIconActive(bool active);
    void SetLockContainerActive(bool active);
    void AnimateHeight(float height);
    bool IsLocked() const;

    Ref<LayoutElement> _layoutElement;
    // With these defaults a selected button stands 25 units taller than a deselected one, 175
    // against 150.
    float _selectedHeight = 175;
    float _deselectedHeight = 150;
    float _animationDuration = 0.2f;
    Ref<SceneObject> _lockContainer;
    Ref<SceneObject> _notificationIcon;

private:
    // Held as a member so that a new height animation can end one still running; two at once would
    // both write the same height.
    Tween _activeTween;
};

class DailyObjectivesTabPageView : public TabPageView {
    DERIVED_FIELDS(TabPageView, Content)

public:
    Ref<Transform> Content;
};

class DailyObjectivesTabViewController : public TabbedViewController {
    DERIVED_FIELDS(TabbedViewController, _objectiveViewPrefab)

public:
    using ObjectivePtr = std::shared_ptr<ObjectiveOwnedElement>;
    using Card = std::pair<Ref<DailyObjectivesObjectiveView>, ObjectivePtr>;

    void Setup(std::shared_ptr<ObjectivesScheduleElement> schedule);
    void ActivateDay(int day);
    void UpdateState(int day);
    void HandleRewardCollect(const std::string& objectiveId);
    /// Without Moves, which their fly-ins credit.
    static AwardSet CreateFilteredAwardSet(const AwardSet& awardSet);
    static std::string ObjectiveId(const ObjectiveOwnedElement& objective);
    // Test the result before use, since a pointer can be null. A `std::map` leaves its entries in
    // place when others are added, so a pointer to a day's list holds until that day's entry is
    // erased.
    const std::vector<Card>* CardsOfDay(int day) const;

    Ref<Template> _objectiveViewPrefab;
    // The outlet to the bar, which this class does not know. It carries no amount, so a listener
    // must look up the new total itself.
    Event<> OnProgressionPointsAwarded;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SetupDayPage(int day);
    void CreateObjectivesForDay(int day, Ref<DailyObjectivesTabPageView> page);
    std::vector<ObjectivePtr> GetObjectivesForDay(int day) const;
    void InstantiateAndSetupObjectiveView(int day, const ObjectivePtr& objective, Ref<Transform> parent);
    /// `id` tells the card apart from every other card of the screen.
    void SetupObjectiveView(DailyObjectivesObjectiveView& view, const ObjectivePtr& objective,
                            const std::shared_ptr<ObjectivesElement>& definition, const std::string& id);
    static Ref<Sprite> GetObjectiveIcon(const std::string& objectiveKey);
    // Progression points come as a number beside the award list, not as an entry in it, so they
    // need an icon and a text of their own.
    static DailyObjectivesRewardsViewData CreateRewardsViewData(const AwardSet::List& awards, int progressionPoints);
    void SetupTabButtonNotificationIcon(int day, const std::vector<ObjectivePtr>& objectives);
    void SetupTabButtonLockState(int day, const std::vector<ObjectivePtr>& objectives);
    void UpdateObjectivesForDay(int day);
    static void UpdateObjectiveViewBasedOnProgress(DailyObjectivesObjectiveView& view, int progress, bool isComplete,
                                                   bool isCollected);
    // Gets a tab index, while the methods around it speak of days: index 0 is day 1 and index 6 is
    // day 7.
    void HandleTabSelected(int tabIndex);
    void AwardProgressionPoints(const ObjectiveOwnedElement& objective);
    Ref<DailyObjectivesTabPageView> Page(int day) const;
    Ref<DailyObjectivesTabButtonView> DayButton(int day) const;

    /// The tab pages and buttons, as days: page k shows day k + 1.
    std::vector<Ref<DailyObjectivesTabPageView>> _dayPageViews;
    std::vector<Ref<DailyObjectivesTabButtonView>> _dayPageButtons;
    std::shared_ptr<ObjectivesScheduleElement> _weeklySchedule;
    std::map<int, std::vector<Card>> _objectiveViewsAndDataByDay;
    // A second way to the cards filed by day, suited to a collect event that knows just an id.
    // Both maps must be filled and emptied together. A map has one entry for a key, so two cards
    // with the same id could not both be found here.
    std::map<std::string, Card> _objectiveViewAndDataByUniqueObjectiveId;
};

/// The daily-objectives screen: seven days of cards and the week's bar.
class DailyObjectivesViewController : public Component {
    FIELDS(_tabViewController, _progressBarController)

public:
    static std::shared_ptr<ObjectivesScheduleElement> GetWeeklySchedule();
    int GetCurrentActiveDay() const;
    void UpdateProgressState();

    Ref<DailyObjectivesTabViewController> _tabViewController;
    Ref<DailyObjectivesProgressBarController> _progressBarController;

private:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    Routine Setup();
    // Takes its own share of the schedule. A coroutine keeps its by-value parameters until it
    // ends, so the schedule outlives each wait even if `_weeklySchedule` is replaced meanwhile.
    Routine SetupPages(std::shared_ptr<ObjectivesScheduleElement> schedule);

    std::shared_ptr<ObjectivesScheduleElement> _weeklySchedule;
    // `Setup` is a routine and can stretch over several frames, so other methods may run before it
    // is done. This flag lets them tell.
    bool _isInitialized = false;
};

/// The heads-up sticker: shown while daily objectives run, with a badge while one is ready.
class AdaptorDailyObjectivesSticker : public AdaptorDynamicBase {
    DERIVED_FIELDS(AdaptorDynamicBase, _notificationIcon, _unlockableKey, _enableIfActive)

public:
    bool IsWeeklyScheduleActive() const;
    // Not const, unlike the two queries beside it, so a call may change the component, for example
    // the stored `_isScheduleActive`.
    bool ShouldShowSticker();
    bool HasCollectableObjectives() const;
    void UpdateStickerState();
    void Adapt(const DataPointer& data) override;

    Ref<SceneObject> _notificationIcon;
    std::string _unlockableKey = "daily-objectives";
    AdaptorHelperListEnabler _enableIfActive;

private:
    void OnEnable() override;
    void Start() override;

    bool _isScheduleActive = false;
};

} // namespace Tarv::BQY
