/*
 * Pays the daily login award, adds a progression point for each paid day, and pays the milestone
 * tiers that those points reach. The popup reads the subscription into _rewardSets and _currentDay
 * and gives each item its set and state; a press on the available item comes back to
 * CollectDailyReward. The milestone bar works on the same subscription, keeps its consumed mark in
 * the account, and tells the popup of each paid tier so that it can start the fly-ins. Both check
 * NotePaidOnce before they grant. The sticker grants the subscription once unlocked and queues the
 * popup when a day is due.
 */
#include "game/objectives/daily_login_reward.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/binding/account_adaptors.h"
#include "game/effects/scene_links.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/menus/button_script.h"
#include "game/online/metrics_collector.h"
#include "game/startup/lifetime_scopes.h"
#include "game/store/store_chain_sources.h"
#include "game/store/subscriptions.h"
#include "game/tutorials/unlockables_database.h"

namespace Velvorn::Game::Common {

using Tarv::StoreSubscriptionDatabase;
using Tarv::StoreSubscriptionElement;

REGISTER_COMPONENT(DailyRewardItem);
REGISTER_COMPONENT(DailyRewardMilestoneItem);
REGISTER_COMPONENT(AdaptorDailyRewardMilestones);
REGISTER_COMPONENT(AdaptorDailyRewardPopup);

namespace {

constexpr const char* ProgressionIcon = "daily-login-progression-points";

// Null when there is no scene manager, so callers test the result before summoning anything.
Ref<DooberManagerUISpace> Doobers() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    return manager ? manager->dooberManagerUISpace : nullptr;
}

void ShowIf(Ref<SceneObject> object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Moves are left out because SpawnAwardDoobersForReward delivers them. A set of 500 Coins and 5
// Moves credits only the Coins here, and a set of Moves alone makes no grant at all.
void Grant(const AwardSet& awardSet, const std::string& context, const std::string& action,
           MetricsFieldsPassthrough fields = {}) {
    const AwardSet granted = WithoutMoves(awardSet);
    if (granted.Count() > 0)
        granted.GrantCombined({}, context, action, Tarv::MetricsCollector::CreateMetricsBatchID(), std::move(fields));
}

/// A claim is saved at once, its mark with what it paid, however soon after the last save it comes: the regular saves
/// wait 8 s between them, and a game killed meanwhile would take back a claim that the popup has shown paid. The save
/// starts at the next frame, when the claim's credits and its mark are made.
Task<> SaveClaim() {
    co_await NextFrame();
    // Without a lifetime scope there is no save monitor to resolve, and the task ends without
    // saving.
    if (Tarv::GLifetimeScope::Instance)
        co_await Tarv::GLifetimeScope::Resolve<Tarv::SaveMonitor>().AwaitableSave();
}

} // namespace

// Builds a new set and leaves the given one whole, since the caller still needs its Moves for the
// fly-ins. Type and currency name must both match for an award to be dropped.
AwardSet WithoutMoves(const AwardSet& awardSet) {
    AwardSet filtered;
    for (const auto& award : awardSet.Awards) {
        if (!(award->Type == Tarv::AwardTypes::Currency && award->Currency == "Moves"))
            filtered.AddAward(award);
    }
    return filtered;
}

// Only positive amounts of Coins and Moves fly; other awards are passed over. The two differ when
// nothing can fly: Coins are credited by Grant and merely lose their flight, while Moves were held
// back from Grant and must be credited here.
void SpawnAwardDoobersForReward(const AwardSet& awardSet, Ref<RectTransform> source) {
    const Ref<DooberManagerUISpace> doobers = Doobers();
    using Summon = DooberManagerUISpace::DooberSummonParams;
    for (const auto& award : awardSet.Awards) {
        if (!award->IsCurrency() || award->Amount <= 0)
            continue;
        const int amount = static_cast<int>(award->Amount);
        if (award->Currency == "Coins" && doobers)
            doobers->SummonDoobersFromButton(Summon::ForCoins(source, amount));
        else if (award->Currency == "Moves") {
            if (doobers)
                doobers->SummonDoobersFromButton(Summon::ForMoves(source, amount));
            else // Nothing can fly, so the Moves are credited at once.
                AwardSet(AwardSet::List{award->Copy()}).GrantCombined({}, "DailyReward", "Claimed");
        }
    }
}

// A reward day

void DailyRewardItem::Initialize(const AwardSet& awardSet, std::function<void()> onCollect) {
    // Runs again at each refresh of the popup, so it only replaces the data and the callback. The
    // button's listener belongs to OnEnable and OnDisable and is not added a second time here.
    _rewardData = awardSet;
    _onCollect = std::move(onCollect);
    // The adaptor gets a shared copy of its own, as the reference passed in may not outlive this
    // call.
    if (awardAdaptor)
        awardAdaptor->SetDynamicData(std::make_shared<AwardSet>(awardSet));
}

void DailyRewardItem::OnEnable() {
    if (_collectButton)
        _collectButton->onClick.Add(this, &DailyRewardItem::OnClicked);
}

void DailyRewardItem::OnDisable() {
    if (_collectButton)
        _collectButton->onClick.RemoveAll(this);
}

// The state is tested as well as the button, so a click reaches the popup only for the day that
// can be claimed.
void DailyRewardItem::OnClicked() {
    if (_onCollect && _state == State::Available)
        _onCollect();
}

// Running tweens are stopped before anything else, so setting Available twice restarts the pulse
// instead of stacking a second endless one on the same transform. Collected and Locked return
// early and leave the scale as it is, which lets a claim animation finish.
void DailyRewardItem::SetState(State state) {
    Log::Info("[DailyRewardItem] Setting state to {0} for {1}", EnumName(state), sceneObject->name);
    StopAnimation();
    _state = state;
    const bool available = state == State::Available;
    if (_collectButton)
        _collectButton->SetInteractable(available);
    ShowIf(collectedIcon, state == State::Collected);
    // The award stays visible on locked days, so the player sees what is still to come; on a
    // collected day the icon above takes its place.
    ShowIf(awardHolder, state != State::Collected);
    // Locked days share _collectedColor with collected ones, so the colour alone sets the
    // available day apart.
    if (_backgroundImage)
        _backgroundImage->color = available ? _availableColor : _collectedColor;
    ShowIf(_notificationObject, available);
    ShowIf(_borderImage ? _borderImage->sceneObject : nullptr, available);
    if (!available)
        return;
    Log::Info("[DailyRewardItem] Setting available state for {0}. Border image null? {1}", sceneObject->name,
              !_borderImage);
    transform->SetLocalScale(Vector3(1));
    // The tween starts from the scale it finds, so the pulse swings between 1.05 and 0.95, half a
    // second each way.
    transform->SetLocalScale(Vector3(1.05f));
    _animationTween = Tweens::Scale(transform, 0.95f, 0.5f)
                          .SetEase(Ease::InOutQuad)
                          .SetLoops(Tween::Endless, LoopType::Yoyo)
                          .SetUnscaled();
    if (_borderImage) {
        // The tween's callback holds its own Ref to the image and tests it at each step, because
        // the endless loop may still run when the image is gone.
        const Ref<Image> border = _borderImage;
        _borderAnimationTween = Tweens::Value(this, _currentRotation, -360.0f, 2.0f,
                                              [this, border](float rotation) {
                                                  _currentRotation = rotation;
                                                  if (border) {
                                                      border->gradientEffect.rotation = rotation;
                                                      // The angle is written straight into the gradient
                                                      // effect, so the image has to be told that its mesh
                                                      // is out of date.
                                                      border->SetMeshDirty();
                                                  }
                                              })
                                    .SetEase(Ease::Linear)
                                    .SetLoops(Tween::Endless, LoopType::Restart)
                                    .SetUnscaled();
    }
}

// The endless pulse is stopped first, since both scale the same transform. The item then grows to
// 1.2 and settles at 1 in half a second altogether. This sequence is not kept in _animationTween,
// so the StopAnimation in the SetState that follows a claim does not cut it short.
void DailyRewardItem::PlayClaimAnimation() {
    StopAnimation();
    transform->SetLocalScale(Vector3(1));
    Tweens::Sequence()
        .Append(Tweens::Scale(transform, 1.2f, 0.2f))
        .Append(Tweens::Scale(transform, 1.0f, 0.3f))
        .SetUnscaled();
}

// Leaves the scale and the border's angle where the tweens had them; a caller that needs the item
// at a given scale sets it afterwards. Clearing the handles makes a second call harmless.
void DailyRewardItem::StopAnimation() {
    if (_animationTween)
        _animationTween.Kill();
    if (_borderAnimationTween)
        _borderAnimationTween.Kill();
    _animationTween = {};
    _borderAnimationTween = {};
}

// A milestone

void DailyRewardMilestoneItem::Initialize(int index, std::shared_ptr<TieredAward> tier, ClaimCallback onClaim) {
    _index = index;
    _milestone = std::move(tier);
    _onClaimCallback = std::move(onClaim);
    if (claimButton) {
        // The old listener goes first, so that initializing the item again does not make one press
        // claim twice.
        claimButton->OnSuccess.RemoveAll(this);
        claimButton->OnSuccess.Add(this, [this] {
            if (_onClaimCallback)
                _onClaimCallback(_index, _milestone);
        });
    }
    // The item shows just the first award of its tier, while a claim pays the tier's whole set.
    if (rewardAdaptor && _milestone && _milestone->Award.Count() > 0)
        rewardAdaptor->SetDynamicData(_milestone->Award[0]);
}

// Both flags false means that the tier is not reached yet: the button is off and no indicator
// shows. Stopping the old pulse before a new one may start also puts the indicator back to its
// normal size.
void DailyRewardMilestoneItem::UpdateState(bool isCollectable, bool isCollected) {
    _collectable = isCollectable;
    if (claimButton) {
        claimButton->SetInteractable(isCollectable);
        claimButton->SetEnabled(isCollectable);
    }
    ShowIf(collectIndicator, isCollected);
    StopAnimation();
    if (isCollectable && milestoneIndicator) {
        milestoneIndicator->transform->SetLocalScale(Vector3(1));
        _animationTween = Tweens::Scale(milestoneIndicator->transform, 1.1f, 0.5f)
                              .SetEase(Ease::InOutQuad)
                              .SetLoops(Tween::Endless, LoopType::Yoyo)
                              .SetUnscaled();
    }
}

// Unlike the day item's version this restores the scale, since the indicator stays in view when
// its pulse ends and would otherwise keep a size from mid-swing.
void DailyRewardMilestoneItem::StopAnimation() {
    if (!_animationTween)
        return;
    _animationTween.Kill();
    _animationTween = {};
    if (milestoneIndicator)
        milestoneIndicator->transform->SetLocalScale(Vector3(1));
}

// The pulse is endless and the button calls back into this object, so both ties are cut before it
// goes.
void DailyRewardMilestoneItem::OnDestroy() {
    StopAnimation();
    if (claimButton)
        claimButton->OnSuccess.RemoveAll(this);
}

// The milestone bar

void AdaptorDailyRewardMilestones::Adapt(const Tarv::DataPointer& element) {
    // Data of another type casts to null, and the two updates below then change nothing.
    _subscription = std::dynamic_pointer_cast<StoreSubscriptionElement>(element);
    if (!_initialized) {
        InitializeMilestoneItems();
        _initialized = true;
    }
    UpdateProgressBar();
    UpdateMilestones();
}

// Thresholds are lengths, not positions, so they are summed: tiers of 5, 10 and 15 points end at
// 5, 15 and 30. There is one end for each tier in the same order, so an index into the ends is
// also an index into the awards.
std::vector<int> AdaptorDailyRewardMilestones::TierEnds() const {
    std::vector<int> ends;
    if (!_subscription || !_subscription->ProgressTieredAwards)
        return ends;
    for (const auto& tier : _subscription->ProgressTieredAwards->Awards)
        ends.push_back((ends.empty() ? 0 : ends.back()) + tier->Threshold);
    return ends;
}

void AdaptorDailyRewardMilestones::InitializeMilestoneItems() {
    if (!_subscription || !_subscription->ProgressTieredAwards)
        return;
    const auto& tiers = _subscription->ProgressTieredAwards->Awards;
    // The scene and the configuration may hold different numbers of milestones; only the pairs
    // that exist on both sides are set up.
    const int count = std::min(Count(milestoneItems), Count(tiers));
    for (int index = 0; index < count; ++index) {
        if (milestoneItems[index])
            milestoneItems[index]->Initialize(index, tiers[index],
                                              [this](int clicked, const std::shared_ptr<TieredAward>& tier) {
                                                  OnMilestoneItemClicked(clicked, tier);
                                              });
    }
}

void AdaptorDailyRewardMilestones::UpdateUI() {
    UpdateProgressBar();
    UpdateMilestones();
}

// The last tier's end is the full bar. With no tiers the scale is 30 points.
int AdaptorDailyRewardMilestones::GetMaxProgressValue() const {
    const std::vector<int> ends = TierEnds();
    return ends.empty() ? 30 : ends.back();
}

void AdaptorDailyRewardMilestones::UpdateProgressBar() {
    if (!Target_Fill_Bar || !_subscription)
        return;
    // With 12 points and a last tier ending at 30 the bar fills to 12 / 30 = 0.4. Points beyond
    // the last end are clamped to a full bar, and a maximum of 0 or less gives an empty one
    // instead of a division by zero.
    const int maximum = GetMaxProgressValue();
    const float fill =
        maximum <= 0
            ? 0.0f
            : std::clamp(static_cast<float>(_subscription->GetProgression()) / static_cast<float>(maximum), 0.0f, 1.0f);
    // The bar moves while it fills.
    Tweens::Kill(Target_Fill_Bar);
    Tweens::Fill(Target_Fill_Bar, fill, 0.5f).SetUnscaled();
}

void AdaptorDailyRewardMilestones::UpdateMilestones() {
    if (!_subscription)
        return;
    const std::vector<int> ends = TierEnds();
    const int points = _subscription->GetProgression();
    const int consumed = _subscription->GetConsumedProgression();
    const int count = std::min(Count(milestoneItems), Count(ends));
    // With ends 5, 15 and 30, 17 points and 5 consumed, the first tier is collected (5 >= 5), the
    // second can be claimed (5 < 15 and 17 >= 15), and the third is still out of reach.
    for (int index = 0; index < count; ++index) {
        if (milestoneItems[index])
            milestoneItems[index]->UpdateState(consumed < ends[index] && points >= ends[index],
                                               consumed >= ends[index]);
    }
}

void AdaptorDailyRewardMilestones::OnMilestoneItemClicked(int index, const std::shared_ptr<TieredAward>& tier) {
    if (!_subscription || !tier)
        return;
    const std::vector<int> ends = TierEnds();
    // The tier is looked up by its pointer in the current awards, not taken from the item's index.
    // A tier that the subscription no longer holds gives -1, and the press does nothing.
    const int clicked = IndexOf(_subscription->ProgressTieredAwards->Awards, tier);
    if (clicked < 0)
        return;
    const int points = _subscription->GetProgression();
    const int consumed = _subscription->GetConsumedProgression();
    // Points and consumed mark are read afresh at the press, because the button shows the state of
    // the last UpdateMilestones.
    if (points < ends[clicked] || consumed >= ends[clicked])
        return;
    // Every reached milestone up to the one pressed is paid, each with its own grant and fly-ins, before its points
    // are consumed: none shows collected without having paid.
    for (int earlier = 0; earlier <= clicked; ++earlier) {
        // With ends 5, 15 and 30, 17 points and nothing consumed, a press on the second tier pays
        // the first and the second. Had 5 been consumed already, the first would be skipped here.
        if (consumed >= ends[earlier] || points < ends[earlier])
            continue;
        const auto& paid = _subscription->ProgressTieredAwards->Awards[earlier];
        // Each tier pays once for the account: its round is told by the claim before it, as its credit is.
        if (!Tarv::PlayerAccountData::Instance().NotePaidOnce(Format("login-milestone:{0}:{1}:{2}",
                                                                     _subscription->ClaimKey(), earlier,
                                                                     _subscription->GetLastClaimTime().Ticks()),
                                                              paid->Award.CollapseToWallet()))
            continue;
        // A tier without a milestone item of its own starts its fly-ins at the item that was
        // pressed.
        const Ref<DailyRewardMilestoneItem> item =
            IsValidIndex(milestoneItems, earlier) ? milestoneItems[earlier] : milestoneItems.at(index);
        // The popup listens to this event and starts the fly-ins, which also bring the Moves that
        // Grant leaves out.
        MilestoneItemClaimed.Invoke(paid->Award, item ? item->transform.As<RectTransform>() : nullptr);
        Grant(paid->Award, "DailyLoginMilestone", Format("Day{0}", ends[earlier]),
              _subscription->TierClaimFields({earlier}));
    }
    // One mark covers all tiers up to the pressed one. It also takes in a tier that NotePaidOnce
    // refused, so that tier shows as collected and is not offered again.
    ConsumeProgress(ends[clicked]);
    SaveClaim();
    UpdateMilestones();
}

// The mark only grows and never passes the points earned. With 17 points and 5 consumed, an end of
// 15 stores 15; a later call with 5 changes nothing.
void AdaptorDailyRewardMilestones::ConsumeProgress(int tierEnd) {
    if (!_subscription)
        return;
    const int target = std::min(tierEnd, _subscription->GetProgression());
    if (_subscription->GetConsumedProgression() < target)
        Tarv::PlayerAccountData::Instance().SetInt(_subscription->key + "_consumed_progression", target);
}

// Sets the values that AnimateProgressBar starts from: invisible and half as large again. The two
// belong together, for without the animation the bar would stay at alpha 0.
void AdaptorDailyRewardMilestones::SetupAnimationElements() {
    if (progressionBarCanvasGroup)
        progressionBarCanvasGroup->alpha = 0;
    if (progressionBarRectTransform)
        progressionBarRectTransform->SetLocalScale(Vector3(1.5f));
}

// Scale and fade are joined, so they run side by side for half a second. The popup places the
// returned tween in its own intro sequence.
Tween AdaptorDailyRewardMilestones::AnimateProgressBar() {
    Sequence sequence = Tweens::Sequence();
    if (progressionBarRectTransform)
        sequence.Join(Tweens::Scale(progressionBarRectTransform, 1.0f, 0.5f).SetEase(Ease::OutBack));
    if (progressionBarCanvasGroup)
        sequence.Join(Tweens::Fade(progressionBarCanvasGroup, 1.0f, 0.5f).SetEase(Ease::OutQuint));
    return sequence.SetUnscaled();
}

// The popup

void AdaptorDailyRewardPopup::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    // The popup finds its subscription by key here, so its items are filled before the intro plays
    // and without waiting for Adapt.
    InitializeRewardsData();
    if (milestonesAdaptor)
        milestonesAdaptor->MilestoneItemClaimed.Add(this, &AdaptorDailyRewardPopup::OnMilestoneItemClaimed);
    UpdateCloseButtonState();
    RestartRoutine(_intro, PlayIntroSequence());
}

void AdaptorDailyRewardPopup::OnDisable() {
    if (milestonesAdaptor)
        milestonesAdaptor->MilestoneItemClaimed.RemoveAll(this);
    // An intro cut off by the disable must not leave the flag set, or PlayIntroSequence would
    // return at once at the next enable.
    _isAnimating = false;
}

void AdaptorDailyRewardPopup::InitializeRewardsData() {
    _subscription = StoreSubscriptionDatabase::GetSubscription(subscriptionKey);
    // Sets and day must be read before the items are refreshed, because UpdateRewardsUI works from
    // _rewardSets and _currentDay and does not read them itself.
    UpdateSubscriptionData();
    if (milestonesAdaptor && _subscription)
        milestonesAdaptor->SetDynamicData(_subscription);
    UpdateRewardsUI();
}

void AdaptorDailyRewardPopup::Adapt(const Tarv::DataPointer& element) {
    // Data of another type leaves no subscription: the sets become empty, the items keep what they
    // show, and the close button appears.
    _subscription = std::dynamic_pointer_cast<StoreSubscriptionElement>(element);
    UpdateSubscriptionData();
    UpdateRewardsUI();
    if (milestonesAdaptor && _subscription)
        milestonesAdaptor->SetDynamicData(_subscription);
    UpdateCloseButtonState();
}

void AdaptorDailyRewardPopup::UpdateSubscriptionData() {
    _rewardSets = _subscription ? _subscription->DailyAwards : std::vector<AwardSet>{};
    // The day is the award index within the sets, as the subscription itself reduces it: an index past the last day
    // still has an item to collect.
    // Before the first claim, with none due, the index reads -1: that is the first day.
    const int index = _subscription ? std::max(0, _subscription->GetCurrentAwardIndex()) : 0;
    // With 7 sets an index of 9 gives day 2, the third item. With no sets the day is 0, which
    // CollectDailyReward turns down as no valid index.
    _currentDay = _rewardSets.empty() ? 0 : ((index % Count(_rewardSets)) + Count(_rewardSets)) % Count(_rewardSets);
}

void AdaptorDailyRewardPopup::UpdateRewardsUI() {
    UpdateRewardItems();
    if (milestonesAdaptor) {
        milestonesAdaptor->UpdateProgressBar();
        milestonesAdaptor->UpdateMilestones();
    }
}

void AdaptorDailyRewardPopup::UpdateRewardItems() {
    // Items beyond the configured days, or days beyond the items, are left untouched.
    const int count = std::min(Count(rewardItems), Count(_rewardSets));
    const bool due = _subscription && _subscription->NeedClaimDailyReward();
    using State = DailyRewardItem::State;
    for (int index = 0; index < count; ++index) {
        if (!rewardItems[index])
            continue;
        rewardItems[index]->Initialize(_rewardSets[index], [this] { CollectDailyReward(); });
        // For _currentDay 2, items 0 and 1 are Collected and those from 3 on are Locked. Item 2 is
        // Available while a claim is due and Collected otherwise.
        const State state = index < _currentDay   ? State::Collected
                            : index > _currentDay ? State::Locked
                            : due                 ? State::Available
                                                  : State::Collected;
        // Unchanged states are skipped so that they are not set up and logged again. Available is
        // the exception: the intro stops that item's pulse without changing its state, and only
        // SetState starts it again.
        if (rewardItems[index]->GetState() != state || state == State::Available)
            rewardItems[index]->SetState(state);
    }
}

// The close button stays hidden while a claim is due, so the player collects before leaving by it.
// Without a subscription it shows.
void AdaptorDailyRewardPopup::UpdateCloseButtonState() {
    ShowIf(closeButton, !(_subscription && _subscription->NeedClaimDailyReward()));
}

void AdaptorDailyRewardPopup::CollectDailyReward() {
    // Checked again at the press, since the day may have been claimed since the items were last
    // refreshed.
    if (!_subscription || !_subscription->NeedClaimDailyReward() || !IsValidIndex(_rewardSets, _currentDay))
        return;
    if (IsValidIndex(rewardItems, _currentDay) && rewardItems[_currentDay])
        rewardItems[_currentDay]->PlayClaimAnimation();
    // The claim pays once for the account, also where another place claimed the same day from the same record.
    const bool pays = Tarv::PlayerAccountData::Instance().NotePaidOnce(
        Format("daily-login:{0}:{1}:{2}", _subscription->ClaimKey(), _subscription->GetCurrentAwardIndex(),
               _subscription->GetLastClaimTime().Ticks()),
        _rewardSets[_currentDay].CollapseToWallet());
    if (!pays) {
        _subscription->SetAwardClaimed();
        UpdateSubscriptionData();
        return;
    }
    // The grant and its metrics fields come before SetAwardClaimed, while the subscription still
    // stands at the day being paid.
    Grant(_rewardSets[_currentDay], "DailyReward", "Claimed", _subscription->ClaimFields());
    _subscription->SetAwardClaimed();
    // Both spawn calls find the claimed item by its Available state, so they have to run before
    // UpdateRewardsUI turns it to Collected.
    SpawnAwardDoobers();
    _subscription->AddProgression(1);
    SaveClaim();
    SpawnProgressionPointsDoobers();
    UpdateSubscriptionData();
    // Refreshes the bar and the milestones along with the items, so the point just added can open
    // a tier at once.
    UpdateRewardsUI();
    UpdateCloseButtonState();
}

void AdaptorDailyRewardPopup::SpawnAwardDoobers() {
    // The day just claimed: the index has moved on with the claim, so the item is found by its state.
    for (const Ref<DailyRewardItem>& item : rewardItems) {
        if (item && item->GetState() == DailyRewardItem::State::Available)
            return SpawnAwardDoobersForReward(item->GetRewardData(), item->transform.As<RectTransform>());
    }
}

// Flies a single point from the claimed day to the progress bar. AddProgression has counted that
// point before this runs, so leaving the flight out for want of an item, a bar or a doober manager
// loses no progress.
void AdaptorDailyRewardPopup::SpawnProgressionPointsDoobers() {
    const Ref<DooberManagerUISpace> doobers = Doobers();
    const Ref<DailyRewardItem> item =
        std::ranges::find_if(rewardItems,
                             [](const auto& candidate) {
                                 return candidate && candidate->GetState() == DailyRewardItem::State::Available;
                             }) != rewardItems.end()
            ? *std::ranges::find_if(rewardItems,
                                    [](const auto& candidate) {
                                        return candidate && candidate->GetState() == DailyRewardItem::State::Available;
                                    })
            : nullptr;
    if (!doobers || !item || !milestonesAdaptor || !milestonesAdaptor->GetProgressionBarTransform())
        return;
    const Ref<SceneObject> target = milestonesAdaptor->GetProgressionBarTransform()->sceneObject;
    DooberManagerUISpace::DooberSummonParams summon;
    summon.sourceTransform = item->transform.As<RectTransform>();
    summon.targetObject = target;
    if (const Ref<Canvas> canvas = Canvas::Of(*target))
        summon.targetCanvasObject = canvas->sceneObject;
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    summon.reward.points = 1;
    summon.reward.icon =
        manager && manager->iconsDatabase ? manager->iconsDatabase->GetSprite(ProgressionIcon) : nullptr;
    // The single point flies without the sequence text.
    summon.reward.showSequenceText = false;
    doobers->SummonDoobersFromButton(summon);
}

// Milestones use the same fly-ins as the days, started from the item that the bar passes along.
void AdaptorDailyRewardPopup::OnMilestoneItemClaimed(const AwardSet& awardSet, Ref<RectTransform> source) {
    SpawnAwardDoobersForReward(awardSet, source);
}

// Puts each part at the start of its intro move, so AnimateIntro has to follow; on its own this
// leaves the panel and banner invisible and the items at scale 0.
void AdaptorDailyRewardPopup::PrepareAnimationElements() {
    if (panelCanvasGroup)
        panelCanvasGroup->alpha = 0;
    if (panelRectTransform) {
        // The resting place is noted before the shift, because AnimatePanelAndHeader moves the
        // panel back to it. A panel resting at y 40 starts at -160 and rises; a banner resting
        // there starts at 240 and comes down.
        _panelStartPosition = panelRectTransform->AnchoredPosition();
        panelRectTransform->SetAnchoredPosition(_panelStartPosition - Vector2(0, 200));
    }
    if (headerRectTransform)
        headerRectTransform->SetLocalScale(Vector3(1.5f));
    if (headerMask)
        headerMask->fillAmount = 0;
    if (bannerCanvasGroup)
        bannerCanvasGroup->alpha = 0;
    if (bannerRectTransform) {
        _bannerStartPosition = bannerRectTransform->AnchoredPosition();
        bannerRectTransform->SetAnchoredPosition(_bannerStartPosition + Vector2(0, 200));
    }
    if (milestonesAdaptor)
        milestonesAdaptor->SetupAnimationElements();
    // Today's pulse waits for the intro: it would fight the intro's scaling, and a tap that the item shrinks away
    // from before the finger lifts is lost. The states set after the intro start it again.
    for (const Ref<DailyRewardItem>& item : rewardItems) {
        if (!item)
            continue;
        item->StopAnimation();
        item->transform->SetLocalScale(Vector3(0));
    }
}

// The parts overlap by fixed start times: panel at 0 s, banner at 0.2, header at 0.35, progress
// bar and first item at 0.5. Each further item starts 0.1 s later, so a seventh starts at 1.1 s
// and is done at 1.4. Unscaled time keeps the intro running when the game's time is slowed or
// stopped.
Tween AdaptorDailyRewardPopup::AnimateIntro() {
    Sequence sequence = Tweens::Sequence();
    AnimatePanelAndHeader(sequence);
    AnimateBannerWithDelay(sequence);
    if (milestonesAdaptor)
        sequence.Insert(0.5f, milestonesAdaptor->AnimateProgressBar());
    for (int index = 0; index < Count(rewardItems); ++index) {
        if (rewardItems[index])
            sequence.Insert(0.5f + 0.1f * static_cast<float>(index),
                            Tweens::Scale(rewardItems[index]->transform, 1.0f, 0.3f).SetEase(Ease::OutBack));
    }
    return sequence.SetUnscaled();
}

// The sequence is a handle, so what is inserted through this const reference plays in the caller's
// sequence. Parts that the scene does not link are left out and the others keep their times.
void AdaptorDailyRewardPopup::AnimatePanelAndHeader(const Sequence& sequence) {
    if (panelRectTransform)
        sequence.Insert(0, Tweens::AnchoredMove(panelRectTransform, _panelStartPosition, 0.5f).SetEase(Ease::OutBack));
    if (panelCanvasGroup)
        sequence.Insert(0, Tweens::Fade(panelCanvasGroup, 1.0f, 0.5f).SetEase(Ease::OutQuint));
    if (headerRectTransform)
        sequence.Insert(0.35f, Tweens::Scale(headerRectTransform, 1.0f, 0.5f).SetEase(Ease::OutBack));
    if (headerMask)
        sequence.Insert(0.35f, Tweens::Fill(headerMask, 1.0f, 0.5f).SetEase(Ease::OutQuint));
}

// Slides the banner down to the place noted by PrepareAnimationElements while it fades in,
// starting before the panel has settled.
void AdaptorDailyRewardPopup::AnimateBannerWithDelay(const Sequence& sequence) {
    if (bannerRectTransform)
        sequence.Insert(0.2f,
                        Tweens::AnchoredMove(bannerRectTransform, _bannerStartPosition, 0.5f).SetEase(Ease::OutBack));
    if (bannerCanvasGroup)
        sequence.Insert(0.2f, Tweens::Fade(bannerCanvasGroup, 1.0f, 0.5f).SetEase(Ease::OutQuint));
}

Routine AdaptorDailyRewardPopup::PlayIntroSequence() {
    if (_isAnimating)
        co_return;
    _isAnimating = true;
    // Clears the flag however the routine ends, so that a later intro is not turned away by the
    // test above.
    Finally done([this] { _isAnimating = false; });
    PrepareAnimationElements();
    co_await AnimateIntro();
    // Sets today's item to Available once more if a claim is due, which starts the pulse that
    // PrepareAnimationElements stopped.
    UpdateRewardsUI();
    UpdateCloseButtonState();
}

} // namespace Velvorn::Game::Common

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorDailyRewardsSticker);

void AdaptorDailyRewardsSticker::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    _enableIfActive.Update(false);
    // Every enable hides the sticker, so the next adapt shows it again.
    _isEnabled = false;
    SetDynamicData(Share<IDynamicData>(PlayerAccountData::Instance()));
    GlobalEvents::Instance().onPrefabStateReady.Add(this, &AdaptorDailyRewardsSticker::OnPrefabStateReady);
}

void AdaptorDailyRewardsSticker::OnDisable() {
    GlobalEvents::Instance().onPrefabStateReady.RemoveAll(this);
}

// The data handed in is ignored; subscription and unlock are looked up by key, so each run works
// from their current state.
void AdaptorDailyRewardsSticker::Adapt(const DataPointer&) {
    const auto subscription = StoreSubscriptionDatabase::GetSubscription(subscriptionKey);
    if (!subscription)
        return;
    const bool unlocked = UnlockablesDatabase::IsUnlocked(unlockablesKey);
    // Read before the grant below, so a subscription granted in this run brings up the sticker at
    // a later Adapt.
    const bool started = subscription->HasSubscriptionStarted();
    if (unlocked && !started)
        StoreSubscriptionDatabase::GrantSubscription(subscriptionKey);
    // _isEnabled makes the showing happen once for each enable, however often Adapt runs.
    if (started && !_isEnabled) {
        _enableIfActive.Update(true);
        _isEnabled = true;
    }
    if (subscription->NeedClaimDailyReward() && !_isQueued) {
        const Ref<PopupSystemsManager> popups = PopupSystemsManager::Instance();
        // The flag keeps repeated runs from queueing the popup twice. It takes the queue's answer,
        // so a refusal or a missing popup manager leaves it false and the next Adapt tries again.
        _isQueued = popups && popups->QueueDailyLoginRewardPopup();
    }
}

// Once the stack is empty the queued popup is over, and clearing the flag lets Adapt queue it
// again for a day that is still or newly due.
void AdaptorDailyRewardsSticker::OnPrefabStateReady(const std::string& state, Ref<SceneObject>) {
    // The popup stack reports its empty state by this key.
    if ((state == "None" || state == "PopupMainEmpty") && _isQueued)
        _isQueued = false;
}

} // namespace Tarv::BQY
