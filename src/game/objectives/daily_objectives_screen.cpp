/*
 * Builds and drives the weekly objectives screen: day tabs with objective cards, a bar of tiered
 * rewards, and a sticker that signals collectable prizes. The screen fetches the weekly schedule
 * and hands it to the bar controller and the tab controller. Collecting a card pays its prize and
 * adds progression points to that shared schedule, and the event that follows makes the screen
 * refresh the bar, where tiers may become collectible. Both payment paths split an award the same
 * way: FlyCurrencies deals with Moves, and a set without them is granted afterwards.
 */
#include "game/objectives/daily_objectives_screen.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/ui/slider.h"
#include "game/account/award_visuals.h"
#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/effects/scene_links.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/menus/button_script.h"
#include "game/online/metrics_collector.h"
#include "game/tutorials/unlockables_database.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(ObjectiveRewardView);
REGISTER_COMPONENT(DailyObjectiveProgressRewardView);
REGISTER_COMPONENT(DailyObjectivesProgressBar);
REGISTER_COMPONENT(DailyObjectivesProgressBarController);
REGISTER_COMPONENT(DailyObjectivesObjectiveDataView);
REGISTER_COMPONENT(DailyObjectivesObjectiveRewardView);
REGISTER_COMPONENT(DailyObjectivesRewardPanelView);
REGISTER_COMPONENT(DailyObjectivesObjectiveView);
REGISTER_COMPONENT(DailyObjectivesTabButtonView);
REGISTER_COMPONENT(DailyObjectivesTabPageView);
REGISTER_COMPONENT(DailyObjectivesTabViewController);
REGISTER_COMPONENT(DailyObjectivesViewController);
REGISTER_COMPONENT(AdaptorDailyObjectivesSticker);

namespace {

// Serves both as the log category and as an argument of the GrantCombined calls, so changing it
// affects the grants as well as the logs.
constexpr const char* Category = "DailyObjectives";
// Sprite name looked up through CartoonIcon. It marks progression points on cards and in fly-ins,
// and stands in for a tier whose first award has no icon.
constexpr const char* PointsIcon = "objective-progression-points";

// Accepts null, so callers can pass an optional scene object without a check of their own.
void ShowIf(Ref<SceneObject> object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Returns null when there is no manager or no icon database. The views' Setup methods accept that
// and hide the image.
Ref<Sprite> CartoonIcon(const std::string& name) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    return manager && manager->iconsDatabase ? manager->iconsDatabase->GetSprite(name) : nullptr;
}

// Null when there is no manager or it has no doober manager. FlyCurrencies then credits Moves
// directly, and the points fly-in is skipped.
Ref<DooberManagerUISpace> Doobers() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    return manager ? manager->dooberManagerUISpace : nullptr;
}

// Counterpart of FlyCurrencies, which has already taken care of the Moves. Granting the unfiltered
// set after it would pay them twice. The set passed in is left as it is, so the definition's prize
// can be used again.
AwardSet WithoutMoves(const AwardSet& awardSet) {
    AwardSet filtered;
    for (const auto& award : awardSet.Awards) {
        // Both fields must match: a currency other than Moves stays in the set, and so does an
        // award of another type.
        if (award->Type == AwardTypes::Currency && award->Currency == "Moves") {
            DebugLogs::Add(Category, "Filtering out {0} Moves from AwardSet - handled by doobers", award->Amount);
            continue;
        }
        filtered.AddAward(award);
    }
    return filtered;
}

/// Each tier's cumulative end: a tier's threshold counts beyond the one before.
std::vector<int> TierEnds(const ObjectivesScheduleElement& schedule) {
    // Thresholds of 10, 20 and 30 give ends of 10, 30 and 60. A threshold of 0 repeats the end
    // before it, which is why tiers are found by identity and not by their end. Without tiered
    // awards the list is empty.
    std::vector<int> ends;
    if (!schedule.ProgressTieredAwards)
        return ends;
    for (const auto& tier : schedule.ProgressTieredAwards->Awards)
        ends.push_back((ends.empty() ? 0 : ends.back()) + tier->Threshold);
    return ends;
}

/// Coin and Moves fly-ins of a prize; the fly-ins credit the Moves.
void FlyCurrencies(const AwardSet& awards, Ref<RectTransform> source) {
    // May be null, as may the source. Both are tested for each award further down.
    const Ref<DooberManagerUISpace> doobers = Doobers();
    for (int index = 0; index < awards.Count(); ++index) {
        // The try sits inside the loop, so an award that throws is logged and the ones after it
        // are still handled.
        try {
            const Award& award = *awards[index];
            DebugLogs::Add(Category, "[DailyObjectives] Award[{0}] - Type={1}, Amount={2}", index, award.Type,
                           award.Amount);
            DebugLogs::Add(Category, "[DailyObjectives] Award[{0}] Full Details - ToString: {1}", index,
                           award.ToString());
            const std::pair<const char*, std::string> properties[] = {{"Type", award.Type},
                                                                      {"Currency", award.Currency},
                                                                      {"ItemKey", award.ItemKey},
                                                                      {"Amount", ToString(award.Amount)},
                                                                      {"SkipVisual", ToString(award.SkipVisual)}};
            for (const auto& [property, value] : properties)
                DebugLogs::Add(Category, "[DailyObjectives] Award[{0}] Property: {1} = {2}", index, property, value);
            DebugLogs::Add(Category, "[DailyObjectives] Award Key: {0}", award.Key());
            // Awards that are not currencies have no fly-in here and are left to the caller's
            // grant.
            if (!award.IsCurrency())
                continue;
            DebugLogs::Add(Category, "[DailyObjectives] Currency Award - Looking for specific currency type");
            DebugLogs::Add(Category, "[DailyObjectives] Specific Currency Type: {0}", award.Currency);
            DebugLogs::Add(Category, "[DailyObjectives] Specific Currency Type Amount: {0}", award.Amount);
            // A zero or negative amount neither flies nor is credited.
            if (award.Amount <= 0)
                continue;
            // Needs both the manager and a place to fly from. Without them only Moves need a
            // fallback, because the caller's filtered grant covers the other currencies but leaves
            // Moves out.
            if (doobers && source)
                doobers->DailyObjectivesTabViewControllerDoobers(award.Currency, static_cast<int>(award.Amount),
                                                                 source);
            else if (award.Currency == "Moves") // Nothing can fly, so the Moves are credited at once.
                AwardSet(AwardSet::List{award.Copy()}).GrantCombined({}, Category, "ObjectiveReward");
        } catch (const std::exception& error) {
            Log::Warning("[DailyObjectives] Error inspecting award: {0}", error.what());
        }
    }
}

} // namespace

// Reward views

void ObjectiveRewardView::Setup(Ref<Sprite> icon, const std::string& value) {
    if (_rewardIcon) {
        _rewardIcon->sprite = icon;
        // A missing icon hides the image object, so no empty picture is left showing.
        _rewardIcon->sceneObject->SetActive(bool(icon));
    }
    if (_rewardValue)
        _rewardValue->SetText(value);
}

void DailyObjectiveProgressRewardView::Setup(Ref<Sprite> icon, const std::string& value, ViewState state,
                                             std::function<void()> onCollect) {
    ObjectiveRewardView::Setup(icon, value);
    _onCollectCallback = std::move(onCollect);
    // Stored before SetViewState on purpose: that method compares the new state with the stored
    // one, so a reward that is already collectible when the bar is built does not play the punch
    // animation.
    _currentState = state;
    SetViewState(state);
}

// Fills the row for the awards after a tier's first one. Does nothing when the row or the chip
// prefab is not assigned.
void DailyObjectiveProgressRewardView::ShowMoreRewards(
    const std::vector<std::pair<Ref<Sprite>, std::string>>& rewards) {
    if (!_moreRewards || !_moreRewardPrefab)
        return;
    // Clears the chips of an earlier call first, so setting the view up again does not add to the
    // old row.
    for (Transform* shown : _moreRewards->ChildList())
        Destroy(shown->sceneObject);
    for (const auto& [icon, value] : rewards) {
        const Ref<SceneObject> chip = Instantiate(_moreRewardPrefab, {.parent = _moreRewards, .active = true});
        if (const Ref<ObjectiveRewardView> view = chip->GetComponent<ObjectiveRewardView>())
            view->Setup(icon, value);
    }
}

void DailyObjectiveProgressRewardView::SetViewState(ViewState state) {
    // Must be worked out before _currentState is overwritten. Going from Idle to Collectible
    // celebrates, while Collectible to Collectible does not.
    const bool celebrate = state == ViewState::Collectible && _currentState != ViewState::Collectible;
    _currentState = state;
    ShowIf(_collectedIcon ? _collectedIcon->sceneObject : nullptr, state == ViewState::Collected);
    ShowIf(_collectibleGlow ? _collectibleGlow->sceneObject : nullptr, state == ViewState::Collectible);
    // The amounts give way to the collected icon once the tier is paid, and show in both other
    // states.
    ShowIf(_rewardValue ? _rewardValue->sceneObject : nullptr, state != ViewState::Collected);
    ShowIf(_moreRewards ? _moreRewards->sceneObject : nullptr, state != ViewState::Collected);
    // Only a collectible tier can be pressed. An idle or collected one keeps its button but takes
    // no input.
    if (_collectButton)
        _collectButton->SetInteractable(state == ViewState::Collectible);
    // An inactive view skips the tween but still takes on the new state, so the punch is not made
    // up for later.
    if (celebrate && IsActiveAndEnabled())
        Tweens::PunchScale(transform, Vector3(0.25f), 0.4f);
}

// Tries the dedicated origin first, then the collect button, then the view itself. The collection
// code uses the result as the place that fly-ins start from.
Ref<RectTransform> DailyObjectiveProgressRewardView::DooberArrivalTransform() const {
    if (_dooberOriginTransform)
        return _dooberOriginTransform;
    return _collectButton ? _collectButton->transform.As<RectTransform>() : transform.As<RectTransform>();
}

// Paired with OnDisable, so hiding and showing the view again does not stack up handlers and run
// the callback several times for one press.
void DailyObjectiveProgressRewardView::OnEnable() {
    if (_collectButton)
        _collectButton->OnSuccess.Add(this, &DailyObjectiveProgressRewardView::OnClicked);
}

void DailyObjectiveProgressRewardView::OnDisable() {
    if (_collectButton)
        _collectButton->OnSuccess.RemoveAll(this);
}

void DailyObjectiveProgressRewardView::OnClicked() {
    Log::Info("[DailyObjectives] Button clicked on reward view: {0}", sceneObject->name);
    // Empty when Setup was given no callback. Calling an empty std::function would throw.
    if (_onCollectCallback)
        _onCollectCallback();
}

// The progression bar

void DailyObjectivesProgressBar::Setup(DailyObjectivesProgressBarData data) {
    // The data is stored and the old views are dropped before the rewards are laid out, because
    // CreateRewardContent reads _currentData and appends to _rewardViews.
    _currentData = std::move(data);
    _rewardViews.clear();
    SetupWithRewards(Count(_currentData.Rewards), AlternatingRewardPlacement());
    SetProgress(_currentData.CurrentProgress);
}

void DailyObjectivesProgressBar::CreateRewardContent(int index, Ref<RectTransform> container) {
    const Ref<SceneObject> made = Instantiate(_rewardPrefab, {.parent = container, .active = true});
    made->name = Format("Tier_{0}", index + 1);
    const Ref<DailyObjectiveProgressRewardView> view = made->GetComponent<DailyObjectiveProgressRewardView>();
    // at() throws for an index outside the rewards, so the number of slots laid out must not
    // exceed the number of rewards. Setup derives it from the same list.
    const DailyObjectivesProgressRewardData& reward = _currentData.Rewards.at(index);
    view->Setup(reward.Icon, reward.Value, reward.State, reward.OnCollectCallback);
    view->ShowMoreRewards(reward.MoreRewards);
    // GetRewardView finds views by position, so the slots must be created in tier order for an
    // index to lead to the right view.
    _rewardViews.push_back(view);
}

// Null for an index out of range, including the -1 that GetRewardIndexForThreshold can return.
Ref<DailyObjectiveProgressRewardView> DailyObjectivesProgressBar::GetRewardView(int index) const {
    return IsValidIndex(_rewardViews, index) ? _rewardViews[index] : nullptr;
}

// Without a schedule or a bar nothing is built, and the earlier state stays as it was.
void DailyObjectivesProgressBarController::Setup(std::shared_ptr<ObjectivesScheduleElement> schedule) {
    if (!schedule || !_progressBarView)
        return;
    _progressBarData = CreateProgressBarDataModel(schedule);
    _progressBarView->Setup(_progressBarData);
    _totalThresholdPoints = CalculateTotalThresholdPoints(*schedule);
    _currentProgress = CalculateProgressPercentage(*schedule);
    // Emptied so that UpdateRewardStates sees every tier as new and pushes its state to the
    // freshly made view.
    _rewardStates.clear();
    UpdateRewardStates(*schedule);
}

DailyObjectivesProgressBarData
DailyObjectivesProgressBarController::CreateProgressBarDataModel(std::shared_ptr<ObjectivesScheduleElement> schedule) {
    DailyObjectivesProgressBarData data;
    data.CurrentProgress = CalculateProgressPercentage(*schedule);
    const std::vector<int> ends = TierEnds(*schedule);
    // Entry index of the ends belongs to tier index of the awards. With no tiered awards the list
    // is empty, so the pointer inside the loop is not touched.
    for (int index = 0; index < Count(ends); ++index)
        data.Rewards.push_back(CreateRewardData(*schedule->ProgressTieredAwards->Awards[index], ends[index], schedule));
    return data;
}

DailyObjectivesProgressRewardData
DailyObjectivesProgressBarController::CreateRewardData(const TieredAward& tier, int pointsNeeded,
                                                       std::shared_ptr<ObjectivesScheduleElement> schedule) {
    DailyObjectivesProgressRewardData reward;
    reward.Icon = GetRewardIcon(tier);
    // The first award gets the main icon and text. A tier with no awards shows an empty text.
    reward.Value = tier.Award.Count() > 0 ? AwardVisualConversionHelpers::GetAmountText(*tier.Award[0]) : "";
    // A tier may pay more than its first award, and the player sees all that it pays.
    for (int index = 1; index < tier.Award.Count(); ++index)
        reward.MoreRewards.emplace_back(AwardVisualConversionHelpers::GetIcon(*tier.Award[index]),
                                        AwardVisualConversionHelpers::GetAmountText(*tier.Award[index]));
    reward.State = GetRewardState(*schedule, pointsNeeded);
    // Shares ownership of the schedule but holds the controller as a plain pointer, so the
    // controller must outlive any press on these views. The callback does not name a tier:
    // pressing one collects all that are reached and unpaid.
    reward.OnCollectCallback = [this, schedule] { ProcessRewardCollection(schedule); };
    return reward;
}

Ref<Sprite> DailyObjectivesProgressBarController::GetRewardIcon(const TieredAward& tier) {
    const Ref<Sprite> icon = tier.Award.Count() > 0 ? AwardVisualConversionHelpers::GetIcon(*tier.Award[0]) : nullptr;
    // The points icon covers both an empty tier and an award that has no picture.
    return icon ? icon : CartoonIcon(PointsIcon);
}

int DailyObjectivesProgressBarController::CalculateTotalThresholdPoints(const ObjectivesScheduleElement& schedule) {
    const std::vector<int> ends = TierEnds(schedule);
    // The last end is the sum of all thresholds: 10, 20 and 30 give 60.
    return ends.empty() ? 0 : ends.back();
}

// Returns a fraction and not a percentage: 45 points out of 60 give 0.75. It is not capped, so 90
// points give 1.5.
float DailyObjectivesProgressBarController::CalculateProgressPercentage(
    const ObjectivesScheduleElement& schedule) const {
    const std::vector<int> ends = TierEnds(schedule);
    // Guards the division below against having no tiers or a total of zero.
    if (ends.empty() || ends.back() <= 0)
        return 0;
    return static_cast<float>(schedule.GetProgression()) / static_cast<float>(ends.back());
}

// Compares two running counts with the tier's end. With ends of 10, 30 and 60, a progression of 35
// and 10 points consumed, the tiers are Collected, Collectible and Idle in that order.
DailyObjectivesProgressBarController::ViewState
DailyObjectivesProgressBarController::GetRewardState(const ObjectivesScheduleElement& schedule, int tierEnd) const {
    if (schedule.GetProgression() < tierEnd)
        return ViewState::Idle;
    return schedule.GetConsumedProgression() < tierEnd ? ViewState::Collectible : ViewState::Collected;
}

void DailyObjectivesProgressBarController::UpdateState(const ObjectivesScheduleElement& schedule) {
    const float fraction = CalculateProgressPercentage(schedule);
    // Compares with a tolerance, since the fractions are floats. It is 1e-6 up to a fraction of 1
    // and grows in proportion above that, so a recalculated but unchanged value does not set the
    // bar again.
    if (std::abs(fraction - _currentProgress) > 1e-6f * std::max(1.0f, std::abs(fraction))) {
        _currentProgress = fraction;
        if (_progressBarView)
            _progressBarView->SetProgress(fraction);
    }
    // Runs even when the bar did not move: collecting changes only the consumed points, which
    // alter tier states but not the fraction.
    UpdateRewardStates(schedule);
}

void DailyObjectivesProgressBarController::UpdateRewardStates(const ObjectivesScheduleElement& schedule) {
    const std::vector<int> ends = TierEnds(schedule);
    for (int index = 0; index < Count(ends); ++index) {
        const ViewState state = GetRewardState(schedule, ends[index]);
        // Unchanged tiers are skipped, so their views are not touched on each refresh.
        if (index < Count(_rewardStates) && _rewardStates[index] == state)
            continue;
        // Indexes rise by one from 0, so a tier not yet in the list belongs exactly at its end and
        // push_back keeps positions aligned with tiers.
        if (index < Count(_rewardStates))
            _rewardStates[index] = state;
        else
            _rewardStates.push_back(state);
        UpdateSingleRewardViewState(index, state);
    }
}

void DailyObjectivesProgressBarController::UpdateSingleRewardViewState(int index, ViewState state) {
    // The state is already recorded by the caller, so a missing bar or view just means that
    // nothing is drawn.
    if (const auto view = _progressBarView ? _progressBarView->GetRewardView(index) : nullptr)
        view->SetViewState(state);
}

std::vector<std::shared_ptr<TieredAward>>
DailyObjectivesProgressBarController::GetEligibleAwards(const ObjectivesScheduleElement& schedule) const {
    std::vector<std::shared_ptr<TieredAward>> eligible;
    const std::vector<int> ends = TierEnds(schedule);
    for (int index = 0; index < Count(ends); ++index) {
        // Picks tiers whose end lies above the consumed points and at or below the progression.
        // With ends of 10, 30 and 60, 10 consumed and 35 reached, only the second tier qualifies.
        if (ends[index] <= schedule.GetProgression() && ends[index] > schedule.GetConsumedProgression())
            eligible.push_back(schedule.ProgressTieredAwards->Awards[index]);
    }
    return eligible;
}

void DailyObjectivesProgressBarController::ProcessRewardCollection(
    std::shared_ptr<ObjectivesScheduleElement> schedule) {
    // A press that finds nothing to collect ends here without granting, consuming or raising the
    // event.
    if (!schedule || !schedule->HasRewardsAvailable())
        return;
    // Each tier is paid once for the account, under its own key noted in this frame: one that another place of the
    // account collected this week consumes its points and pays nothing here.
    GrantAllEligibleAwards(schedule->NoteReachedTiersPaid(), *schedule);
    // Has to come before the event: the screen answers it with UpdateState, which reads the
    // consumed count to turn the paid tiers to Collected.
    schedule->ConsumeCurrentProgress();
    OnRewardCollected.Invoke();
}

// Pays each listed tier in two halves: ShowVisualFeedback gets the full award and deals with its
// Moves, and GrantFilteredReward pays the rest. Dropping either call would leave part of the prize
// unpaid.
void DailyObjectivesProgressBarController::GrantAllEligibleAwards(
    const std::vector<std::shared_ptr<TieredAward>>& tiers, const ObjectivesScheduleElement& schedule) {
    for (const auto& tier : tiers) {
        const auto view =
            _progressBarView ? _progressBarView->GetRewardView(GetRewardIndexForThreshold(schedule, tier)) : nullptr;
        // The points are consumed for every eligible tier, so one without a view is paid all the same: with nothing
        // to fly from, its Moves are credited at once.
        ShowVisualFeedback(tier->Award, view ? view->DooberArrivalTransform() : nullptr);
        // These fields go along with the grant and tell which schedule, week and tier it came
        // from. The tier number counts from 0.
        GrantFilteredReward(tier->Award, {{"Schedule", schedule.Key()},
                                          {"Week", schedule.GetCurrentWeekName()},
                                          {"Tier", ::ToString(GetRewardIndexForThreshold(schedule, tier))}});
    }
}

int DailyObjectivesProgressBarController::GetRewardIndexForThreshold(const ObjectivesScheduleElement& schedule,
                                                                     const std::shared_ptr<TieredAward>& tier) {
    // By the tier itself: two tiers can end at the same count when one of them adds no points.
    return schedule.ProgressTieredAwards ? IndexOf(schedule.ProgressTieredAwards->Awards, tier) : -1;
}

void DailyObjectivesProgressBarController::ShowVisualFeedback(const AwardSet& awardSet, Ref<RectTransform> source) {
    FlyCurrencies(awardSet, source);
}

void DailyObjectivesProgressBarController::GrantFilteredReward(const AwardSet& awardSet,
                                                               const MetricsFieldsPassthrough& tier) {
    const AwardSet filtered = CreateFilteredAwardSet(awardSet);
    // A tier that pays nothing but Moves leaves an empty set, and no grant is made for it.
    if (filtered.Count() > 0)
        filtered.GrantCombined({}, Category, "ProgressReward", MetricsCollector::CreateMetricsBatchID(), tier);
}

AwardSet DailyObjectivesProgressBarController::CreateFilteredAwardSet(const AwardSet& awardSet) {
    return WithoutMoves(awardSet);
}

// Cards

void DailyObjectivesObjectiveDataView::Setup(Ref<Sprite> icon, const std::string& title, int current, int total) {
    if (_objectiveIcon) {
        _objectiveIcon->sprite = icon;
        _objectiveIcon->sceneObject->SetActive(bool(icon));
    }
    if (_objectiveTitle)
        _objectiveTitle->SetText(title);
    // Set before UpdateProgress, which clamps against it and prints it.
    _totalRequiredProgress = total;
    UpdateProgress(current);
}

void DailyObjectivesObjectiveDataView::UpdateProgress(int current) {
    // Progress beyond the goal is cut off: 7 of 5 reads 5/5. The inner max keeps the upper bound
    // from dropping below the lower one, which std::clamp requires.
    _currentProgress = std::clamp(current, 0, std::max(0, _totalRequiredProgress));
    if (_objectiveProgressLabel)
        _objectiveProgressLabel->SetText(Format("{0}/{1}", _currentProgress, _totalRequiredProgress));
    if (_objectiveProgressBar) {
        _objectiveProgressBar->SetValue(
            _totalRequiredProgress < 1
                ? 0.0f
                : std::clamp(static_cast<float>(_currentProgress) / static_cast<float>(_totalRequiredProgress), 0.0f,
                             1.0f));
    }
}

void DailyObjectivesObjectiveRewardView::Setup(const DailyObjectivesRewardsViewData& data) {
    ClearExistingRewards();
    for (int index = 0; index < Count(data.Rewards); ++index) {
        CreateRewardView(data.Rewards[index]);
        // Spacers go between rewards and not after the last one: three rewards get two.
        if (index < Count(data.Rewards) - 1)
            CreateSpaceElement();
    }
}

void DailyObjectivesObjectiveRewardView::CreateRewardView(const ObjectiveRewardViewData& entry) {
    const Ref<SceneObject> made = Instantiate(_rewardPrefab, {.parent = transform, .active = true});
    const Ref<ObjectiveRewardView> view = made->GetComponent<ObjectiveRewardView>();
    view->Setup(entry.Icon, entry.Value);
    _activeRewardViews.push_back(view);
}

void DailyObjectivesObjectiveRewardView::CreateSpaceElement() {
    if (_spacePrefab)
        Instantiate(_spacePrefab, {.parent = transform, .active = true});
}

void DailyObjectivesObjectiveRewardView::ClearExistingRewards() {
    // The list only: a card's row is set up once.
    _activeRewardViews.clear();
}

void DailyObjectivesRewardPanelView::UpdateState(DailyObjectiveRewardViewState state) {
    // Null means no change, so the panel keeps the state it last showed.
    if (state != DailyObjectiveRewardViewState::Null)
        _stateEnabler.Update(state);
}

// Added on enable and removed on disable, so a card shown again reacts once to a press.
void DailyObjectivesRewardPanelView::OnEnable() {
    if (_collectButton)
        _collectButton->OnSuccess.Add(this, &DailyObjectivesRewardPanelView::OnCollectPressed);
}

void DailyObjectivesRewardPanelView::OnDisable() {
    if (_collectButton)
        _collectButton->OnSuccess.RemoveAll(this);
}

void DailyObjectivesRewardPanelView::OnCollectPressed() {
    // A local copy, so the id passed to the listeners does not depend on the panel's own field
    // while they run.
    const std::string id = _objectiveViewId;
    OnRewardCollect.Invoke(id);
    UpdateState(DailyObjectiveRewardViewState::RewardCollected);
}

void DailyObjectivesObjectiveView::SetupDataView(Ref<Sprite> icon, const std::string& title, int progress, int end) {
    if (_dataView)
        _dataView->Setup(std::move(icon), title, progress, end);
}

void DailyObjectivesObjectiveView::SetupRewardView(const DailyObjectivesRewardsViewData& data) {
    if (_rewardView)
        _rewardView->Setup(data);
}

void DailyObjectivesObjectiveView::UpdateProgress(int progress) {
    if (_dataView)
        _dataView->UpdateProgress(progress);
}

// Completion is tested first. An unfinished objective shows its reward whatever isCollected says,
// and a finished one shows either the collect button or the collected mark.
void DailyObjectivesObjectiveView::UpdateRewardPanelState(bool isComplete, bool isCollected) {
    using PanelState = DailyObjectivesRewardPanelView::DailyObjectiveRewardViewState;
    if (_rewardPanelView)
        _rewardPanelView->UpdateState(!isComplete   ? PanelState::ShowReward
                                      : isCollected ? PanelState::RewardCollected
                                                    : PanelState::CollectReward);
}

void DailyObjectivesObjectiveView::UpdateState(DailyObjectiveViewState state) {
    // Null blanks the card by hiding its direct children. The card object itself stays active.
    if (state == DailyObjectiveViewState::Null) {
        ShowIf(_overlay, false);
        for (const Ref<Transform>& child : transform->Children())
            child->sceneObject->SetActive(false);
        return;
    }
    // Switches on every direct child, which undoes an earlier Null state.
    for (const Ref<Transform>& child : transform->Children())
        child->sceneObject->SetActive(true);
    // Comes after the loop, because an overlay that is a direct child of the card would have just
    // been switched on by it.
    ShowIf(_overlay, state == DailyObjectiveViewState::ObjectiveCollected);
}

// Tabs

void DailyObjectivesTabButtonView::SetSelected(bool isSelected) {
    TabButtonView::SetSelected(isSelected);
    // Only the height animation needs the layout element, so the base selection has already been
    // applied when this returns. AnimateHeight relies on this check.
    if (!_layoutElement)
        return;
    AnimateHeight(isSelected ? _selectedHeight : _deselectedHeight);
}

void DailyObjectivesTabButtonView::AnimateHeight(float height) {
    // Stops a running animation, so two tweens do not write the height at once when tabs change
    // quickly. The new one starts from the height reached so far.
    _activeTween.Kill();
    const float from = _layoutElement->preferredHeight;
    const float to = height;
    const Ref<LayoutElement> element = _layoutElement;
    // The lambda captures the layout element rather than this, and tests it on each step in case
    // it is gone before the tween ends.
    _activeTween = Tweens::Value(this, from, to, _animationDuration, [element](float height) {
                       if (element) {
                           element->preferredHeight = height;
                           // The layout has to be marked after each new height, so that the
                           // neighbouring elements are arranged around it.
                           Layout::MarkDirty(element->transform.As<RectTransform>());
                       }
                   }).SetEase(Ease::OutQuad);
}

void DailyObjectivesTabButtonView::SetNotificationIconActive(bool active) {
    ShowIf(_notificationIcon, active);
}

// Showing the lock also blocks the button, so a locked day cannot be chosen by pressing its tab.
void DailyObjectivesTabButtonView::SetLockContainerActive(bool active) {
    ShowIf(_lockContainer, active);
    if (_button)
        _button->SetInteractable(!active);
}

// Reads the lock object's own active flag, so a parent that is switched off makes no difference. A
// button without a lock object counts as unlocked.
bool DailyObjectivesTabButtonView::IsLocked() const {
    return _lockContainer && _lockContainer->IsActiveSelf();
}

std::string DailyObjectivesTabViewController::ObjectiveId(const ObjectiveOwnedElement& objective) {
    const auto definition = objective.GetDefinition();
    // A reason id of abc on the third day, index 2, gives abc2. Without a definition only the
    // index remains. The result is not always unique, so InstantiateAndSetupObjectiveView settles
    // clashes.
    return (definition ? definition->ReasonId : "") + std::to_string(objective.SubPeriodIndex);
}

// Must run before Setup: SetupDayPage goes by the number of entries in _dayPageViews, and with
// none it creates no cards.
void DailyObjectivesTabViewController::Awake() {
    _dayPageViews.clear();
    _dayPageButtons.clear();
    // One entry per page, in order, so that a day's page sits at index day - 1. The buttons follow
    // the same rule.
    for (const auto& page : _tabPages)
        _dayPageViews.push_back(page.As<DailyObjectivesTabPageView>());
    for (const auto& button : _tabButtons)
        _dayPageButtons.push_back(button.As<DailyObjectivesTabButtonView>());
    OnTabChanged.Add(this, &DailyObjectivesTabViewController::HandleTabSelected);
}

void DailyObjectivesTabViewController::Start() {
    Initialize();
}

void DailyObjectivesTabViewController::OnDestroy() {
    for (const auto& [day, cards] : _objectiveViewsAndDataByDay) {
        for (const Card& card : cards) {
            // The card or its panel may be gone by now, so both are checked before the handler is
            // removed.
            if (card.first && card.first->RewardPanel())
                card.first->RewardPanel()->OnRewardCollect.RemoveAll(this);
        }
    }
    _objectiveViewsAndDataByDay.clear();
    _objectiveViewAndDataByUniqueObjectiveId.clear();
    OnTabChanged.RemoveAll(this);
}

// Days count from 1 and the list from 0, so day 1 is entry 0. A day outside the list gives null.
Ref<DailyObjectivesTabPageView> DailyObjectivesTabViewController::Page(int day) const {
    return IsValidIndex(_dayPageViews, day - 1) ? _dayPageViews[day - 1] : nullptr;
}

Ref<DailyObjectivesTabButtonView> DailyObjectivesTabViewController::DayButton(int day) const {
    return IsValidIndex(_dayPageButtons, day - 1) ? _dayPageButtons[day - 1] : nullptr;
}

void DailyObjectivesTabViewController::Setup(std::shared_ptr<ObjectivesScheduleElement> schedule) {
    // Stored before the loop, since GetObjectivesForDay reads it for each day. A null schedule
    // gives seven empty days, and the tabs of those with a page get locked.
    _weeklySchedule = std::move(schedule);
    for (int day = 1; day <= 7; ++day)
        SetupDayPage(day);
}

void DailyObjectivesTabViewController::SetupDayPage(int day) {
    // With fewer than seven pages, the days beyond the last page get no cards and their buttons
    // are left as they are.
    if (Count(_dayPageViews) >= day)
        CreateObjectivesForDay(day, Page(day));
}

void DailyObjectivesTabViewController::CreateObjectivesForDay(int day, Ref<DailyObjectivesTabPageView> page) {
    // Starts the day with an empty list, which also makes it known to the map when it has no
    // objectives.
    _objectiveViewsAndDataByDay[day] = {};
    const std::vector<ObjectivePtr> objectives = GetObjectivesForDay(day);
    // Cards go into the page's content object if it has one, and directly under the page
    // otherwise.
    for (const ObjectivePtr& objective : objectives)
        InstantiateAndSetupObjectiveView(day, objective, page && page->Content ? page->Content : page->transform);
    SetupTabButtonNotificationIcon(day, objectives);
    // Comes after the notification icon, because a day without objectives is locked and has its
    // icon switched off here.
    SetupTabButtonLockState(day, objectives);
}

void DailyObjectivesTabViewController::InstantiateAndSetupObjectiveView(int day, const ObjectivePtr& objective,
                                                                        Ref<Transform> parent) {
    const Ref<SceneObject> made = Instantiate(_objectiveViewPrefab, {.parent = parent, .active = true});
    const Ref<DailyObjectivesObjectiveView> view = made->GetComponent<DailyObjectivesObjectiveView>();
    // Two objectives of one tracker on one day would share an id; the later one is told apart by its place.
    std::string id = ObjectiveId(*objective);
    // The map covers all days, so the check does too. Three objectives that share abc2 become
    // abc2, abc2#2 and abc2#3.
    for (int repeat = 2; _objectiveViewAndDataByUniqueObjectiveId.contains(id); ++repeat)
        id = ObjectiveId(*objective) + "#" + std::to_string(repeat);
    made->name = "Objective_" + objective->Key();
    _objectiveViewsAndDataByDay[day].emplace_back(view, objective);
    // The same id goes to the card's panel below. The panel sends it back on a press, and
    // HandleRewardCollect finds the card and objective here.
    _objectiveViewAndDataByUniqueObjectiveId[id] = {view, objective};

    SetupObjectiveView(*view, objective, objective->GetDefinition(), id);
}

std::vector<DailyObjectivesTabViewController::ObjectivePtr>
DailyObjectivesTabViewController::GetObjectivesForDay(int day) const {
    // The schedule counts its sub-periods from 0, so day 1 asks for sub-period 0.
    return _weeklySchedule ? _weeklySchedule->GetObjectivesFromSubPeriod(day - 1) : std::vector<ObjectivePtr>{};
}

void DailyObjectivesTabViewController::SetupObjectiveView(DailyObjectivesObjectiveView& view,
                                                          const ObjectivePtr& objective,
                                                          const std::shared_ptr<ObjectivesElement>& definition,
                                                          const std::string& id) {
    const int goal = definition ? definition->Goal : 0;
    std::string title = definition ? definition->Description.GetLocalizedString() : objective->Key();
    // A goal of 5 adds x5 to the title. A goal of 0, as when there is no definition, adds nothing.
    if (goal > 0)
        title += " x" + std::to_string(goal);
    // The card starts at 0 progress. The true count is filled in by UpdateObjectivesForDay when
    // the day is activated.
    view.SetupDataView(GetObjectiveIcon(objective->Key()), title, 0, goal);
    view.SetupRewardView(definition ? CreateRewardsViewData(definition->Prize.Awards, definition->ProgressionPoints)
                                    : DailyObjectivesRewardsViewData());
    if (const auto panel = view.RewardPanel()) {
        // The id is set before the handler is added, so a press cannot report a card without one.
        panel->Setup(id);
        panel->OnRewardCollect.Add(this, &DailyObjectivesTabViewController::HandleRewardCollect);
    }
}

Ref<Sprite> DailyObjectivesTabViewController::GetObjectiveIcon(const std::string& objectiveKey) {
    const auto entry =
        ObjectivesIconDatabase::Exists() ? ObjectivesIconDatabase::Instance()->TryFind(objectiveKey) : nullptr;
    // Null when there is no icon database or no entry for the key, in which case the card hides
    // its icon.
    return entry ? entry->Image : nullptr;
}

DailyObjectivesRewardsViewData DailyObjectivesTabViewController::CreateRewardsViewData(const AwardSet::List& awards,
                                                                                       int progressionPoints) {
    DailyObjectivesRewardsViewData rewards;
    // Points come first in the row, ahead of the awards, and are left out when the objective gives
    // none.
    if (progressionPoints > 0)
        rewards.Rewards.push_back({CartoonIcon(PointsIcon), std::to_string(progressionPoints)});
    for (const auto& award : awards)
        rewards.Rewards.push_back(
            {AwardVisualConversionHelpers::GetIcon(*award), AwardVisualConversionHelpers::GetAmountText(*award)});
    return rewards;
}

void DailyObjectivesTabViewController::SetupTabButtonNotificationIcon(int day,
                                                                      const std::vector<ObjectivePtr>& objectives) {
    if (const auto button = DayButton(day))
        button->SetNotificationIconActive(std::ranges::any_of(
            objectives, [](const ObjectivePtr& objective) { return objective->IsReadyToCollect(); }));
}

void DailyObjectivesTabViewController::SetupTabButtonLockState(int day, const std::vector<ObjectivePtr>& objectives) {
    const auto button = DayButton(day);
    if (!button)
        return;
    // A day counts as locked when the schedule returns no objectives for it. No date is compared
    // here.
    button->SetLockContainerActive(objectives.empty());
    if (objectives.empty())
        button->SetNotificationIconActive(false);
}

void DailyObjectivesTabViewController::HandleTabSelected(int tabIndex) {
    // Tab indexes run from 0 to 6 and days from 1 to 7. Any other index is ignored.
    if (tabIndex >= 0 && tabIndex <= 6)
        ActivateDay(tabIndex + 1);
}

void DailyObjectivesTabViewController::UpdateState(int day) {
    if (day >= 1 && day <= 7)
        ActivateDay(day);
}

// Refreshes the cards of a day and does not switch the visible tab, which SetupPages does through
// SwitchToTab.
void DailyObjectivesTabViewController::ActivateDay(int day) {
    if (day >= 1 && day <= Count(_tabPages))
        UpdateObjectivesForDay(day);
}

void DailyObjectivesTabViewController::UpdateObjectivesForDay(int day) {
    const auto found = _objectiveViewsAndDataByDay.find(day);
    // A day that was never set up, for instance one without a page, has no entry and nothing to
    // refresh.
    if (found == _objectiveViewsAndDataByDay.end())
        return;
    for (const auto& [view, objective] : found->second) {
        const auto definition = objective->GetDefinition();
        if (view)
            UpdateObjectiveViewBasedOnProgress(*view, objective->Progress,
                                               objective->Progress >= (definition ? definition->Goal : 0),
                                               objective->Collected);
    }
}

void DailyObjectivesTabViewController::UpdateObjectiveViewBasedOnProgress(DailyObjectivesObjectiveView& view,
                                                                          int progress, bool isComplete,
                                                                          bool isCollected) {
    using ViewState = DailyObjectivesObjectiveView::DailyObjectiveViewState;
    // Goes first because it switches the card's direct children back on. The progress and the
    // panel's state are then applied to a visible card.
    view.UpdateState(isCollected ? ViewState::ObjectiveCollected : ViewState::ShowObjective);
    view.UpdateProgress(progress);
    view.UpdateRewardPanelState(isComplete, isCollected);
}

// Points into the map, so the result is valid only while the day's entry exists. Null for a day
// that was never set up.
const std::vector<DailyObjectivesTabViewController::Card>* DailyObjectivesTabViewController::CardsOfDay(int day) const {
    const auto found = _objectiveViewsAndDataByDay.find(day);
    return found == _objectiveViewsAndDataByDay.end() ? nullptr : &found->second;
}

void DailyObjectivesTabViewController::HandleRewardCollect(const std::string& objectiveId) {
    Log::Info("[DailyObjectives] HandleRewardCollect called with ID: {0}", objectiveId);
    const auto found = _objectiveViewAndDataByUniqueObjectiveId.find(objectiveId);
    if (found == _objectiveViewAndDataByUniqueObjectiveId.end())
        return;
    // Copies the pair, so the view and objective references stay held here even if a listener
    // changes the map during the collection.
    const auto [view, objective] = found->second;
    const auto definition = objective->GetDefinition();
    // Without a definition neither goal nor prize is known, so nothing is paid.
    if (!view || !definition)
        return;
    Log::Info("[DailyObjectives] View: {0}", view->sceneObject->name);
    Log::Info("[DailyObjectives] View RewardPanel: {0}",
              view->RewardPanel() ? view->RewardPanel()->sceneObject->name : std::string());
    Log::Info("[DailyObjectives] Objective: Key={0}, Progress={1}/{2}, Collected={3}", objective->Key(),
              objective->Progress, definition->Goal, objective->Collected);
    // The objective must still be this player's, finished and unpaid: a card left open across the week's end, or a
    // second press, pays nothing.
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    const bool stillOwned = owned && Contains(owned->Elements, objective);
    if (!stillOwned || objective->Collected || objective->Progress < definition->Goal) {
        // Brings the card in line with the true state. An objective the player no longer owns is
        // drawn as collected, so a finished one offers no collect button.
        UpdateObjectiveViewBasedOnProgress(*view, objective->Progress, objective->Progress >= definition->Goal,
                                           objective->Collected || !stillOwned);
        return;
    }
    Log::Info("[DailyObjectives] Objective Definition: ReasonId={0}, ProgressionPoints={1}", definition->ReasonId,
              definition->ProgressionPoints);
    // The prize is paid once for the account: one that another place of the account collected pays nothing here, nor
    // adds its points again.
    if (!objective->NotePrizePaid()) {
        // Marked without any grant, so this objective too stops being collectable. No points event
        // is raised on this path.
        objective->MarkCollected();
        UpdateObjectiveViewBasedOnProgress(*view, objective->Progress, true, true);
        return;
    }
    const Ref<RectTransform> source = view->DooberArrivalTransform();
    if (definition->ProgressionPoints > 0) {
        // Shows the points flying only. They are added to the schedule by AwardProgressionPoints,
        // so a missing manager or source loses none.
        if (const Ref<DooberManagerUISpace> doobers = Doobers(); doobers && source)
            doobers->SummonDoobersFromButton(DooberManagerUISpace::DooberSummonParams::ForProgressionPoints(
                source, definition->ProgressionPoints, CartoonIcon(PointsIcon)));
    }
    Log::Info("[DailyObjectives] Rewards: {0} awards, {1} progression points", definition->Prize.Count(),
              definition->ProgressionPoints);
    // Gets the whole prize, including the Moves that the next line strips from the grant. Leaving
    // this call out would lose them.
    FlyCurrencies(definition->Prize, source);
    const AwardSet filtered = CreateFilteredAwardSet(definition->Prize);
    // A prize of Moves alone leaves nothing to grant here.
    if (filtered.Count() > 0)
        filtered.GrantCombined({}, Category, "ObjectiveReward", MetricsCollector::CreateMetricsBatchID(),
                               objective->PrizeFields());
    // Set before the points event and the redraw, so the code that runs after it already finds the
    // objective collected.
    objective->MarkCollected();
    Log::Info("[DailyObjectives] After Collect(): Objective.Collected={0}", objective->Collected);
    AwardProgressionPoints(*objective);
    UpdateObjectiveViewBasedOnProgress(*view, objective->Progress, true, true);
    Log::Info("[DailyObjectives] View updated");
    // SubPeriodIndex counts from 0 and the card lists are kept by day from 1.
    const int day = objective->SubPeriodIndex + 1;
    // Asks the whole day again, after the objective was marked, so the tab's icon stays lit only
    // if another card still waits.
    if (const auto* cards = CardsOfDay(day); cards && !cards->empty())
        SetupTabButtonNotificationIcon(day, Mapped(*cards, [](const Card& card) { return card.second; }));
}

void DailyObjectivesTabViewController::AwardProgressionPoints(const ObjectiveOwnedElement& objective) {
    const auto definition = objective.GetDefinition();
    // Objectives without points leave the schedule alone and raise no event.
    if (!definition || definition->ProgressionPoints < 1 || !_weeklySchedule)
        return;
    // Added before the event, because the screen's listener recalculates the bar and the tier
    // states from the schedule's new progression.
    _weeklySchedule->AddProgression(definition->ProgressionPoints);
    OnProgressionPointsAwarded.Invoke();
}

AwardSet DailyObjectivesTabViewController::CreateFilteredAwardSet(const AwardSet& awardSet) {
    return WithoutMoves(awardSet);
}

// The screen

std::shared_ptr<ObjectivesScheduleElement> DailyObjectivesViewController::GetWeeklySchedule() {
    return ObjectivesSchedule::Exists() ? ObjectivesSchedule::Instance()->GetWeekly() : nullptr;
}

// Counts from 1. Without a schedule it falls back to day 1, so the screen still has a tab to open.
int DailyObjectivesViewController::GetCurrentActiveDay() const {
    return _weeklySchedule ? _weeklySchedule->GetCurrentSubPeriodIndex() + 1 : 1;
}

void DailyObjectivesViewController::Start() {
    // Both events lead to the same refresh: a collected tier changes the consumed points, and a
    // collected card changes the progression.
    if (_progressBarController)
        _progressBarController->OnRewardCollected.Add(this, &DailyObjectivesViewController::UpdateProgressState);
    if (_tabViewController)
        _tabViewController->OnProgressionPointsAwarded.Add(this, &DailyObjectivesViewController::UpdateProgressState);
    StartRoutine(Setup());
    // Lets OnEnable do its refresh from now on. Before this the controllers have not been set up.
    _isInitialized = true;
}

Routine DailyObjectivesViewController::Setup() {
    _weeklySchedule = GetWeeklySchedule();
    // Logged but not fatal: the bar ignores a null schedule, and the tabs show days without
    // objectives.
    if (!_weeklySchedule)
        Log::Error("[DailyObjectives] No floating weekly objective schedule is configured");
    if (_progressBarController)
        _progressBarController->Setup(_weeklySchedule);
    // The bar and the pages are given the same schedule object, so points added by a card are seen
    // by the bar at its next update.
    co_await SetupPages(_weeklySchedule);
}

Routine DailyObjectivesViewController::SetupPages(std::shared_ptr<ObjectivesScheduleElement> schedule) {
    if (!_tabViewController)
        co_return;
    _tabViewController->Setup(std::move(schedule));
    const int day = GetCurrentActiveDay();
    // Puts the real progress on today's cards, which were created showing 0.
    _tabViewController->ActivateDay(day);
    // Leaves one frame between creating the cards and switching the tab. SwitchToTab takes an
    // index from 0, so day 3 becomes 2.
    co_await NextFrame();
    _tabViewController->SwitchToTab(day - 1);
}

void DailyObjectivesViewController::OnEnable() {
    // The first showing is handled by Start and its routine. This path serves later ones, when
    // progress may have changed while the screen was hidden.
    if (!_isInitialized)
        return;
    const int day = GetCurrentActiveDay();
    if (_tabViewController && day >= 1 && day <= 7)
        _tabViewController->ActivateDay(day);
    // Called even if the day was out of range, since the bar does not depend on the active day.
    UpdateProgressState();
}

void DailyObjectivesViewController::UpdateProgressState() {
    if (_progressBarController && _weeklySchedule)
        _progressBarController->UpdateState(*_weeklySchedule);
}

// Removes the two handlers that Start added, so the controllers do not call a screen that is gone.
void DailyObjectivesViewController::OnDestroy() {
    if (_progressBarController)
        _progressBarController->OnRewardCollected.RemoveAll(this);
    if (_tabViewController)
        _tabViewController->OnProgressionPointsAwarded.RemoveAll(this);
}

// The sticker

bool AdaptorDailyObjectivesSticker::IsWeeklyScheduleActive() const {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    return owned && owned->CountOfType(ObjectiveScheduleType::FloatingWeekly) > 0;
}

bool AdaptorDailyObjectivesSticker::ShouldShowSticker() {
    // Updated before the unlock test, so the field stays current even while the feature is locked.
    _isScheduleActive = IsWeeklyScheduleActive();
    return UnlockablesDatabase::IsUnlocked(_unlockableKey) && _isScheduleActive;
}

bool AdaptorDailyObjectivesSticker::HasCollectableObjectives() const {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    if (!owned)
        return false;
    // Other schedule types can have objectives ready as well, and those must not light this
    // sticker.
    return std::ranges::any_of(owned->GetReadyToCollectObjectives(), [](const auto& objective) {
        return objective->Type == ObjectiveScheduleType::FloatingWeekly;
    });
}

void AdaptorDailyObjectivesSticker::UpdateStickerState() {
    const bool show = ShouldShowSticker();
    _enableIfActive.Update(show);
    // The icon depends on the sticker as well: a prize that is ready does not show while the
    // sticker is hidden.
    ShowIf(_notificationIcon, show && HasCollectableObjectives());
}

// The data passed in is not read. The state is worked out anew from the player's objectives and
// the unlock each time.
void AdaptorDailyObjectivesSticker::Adapt(const DataPointer&) {
    UpdateStickerState();
}

void AdaptorDailyObjectivesSticker::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    // Binds the sticker to the player account after the base class has done its own enabling.
    SetDynamicData(Share<IDynamicData>(PlayerAccountData::Instance()));
}

void AdaptorDailyObjectivesSticker::Start() {
    _isScheduleActive = IsWeeklyScheduleActive();
    UpdateStickerState();
}

} // namespace Tarv::BQY
