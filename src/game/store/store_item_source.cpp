/*
 * Feeds store data to the views of a scene. One component queries a placement, fills item views
 * with its records, and hides or closes its popup once every offer has reached its purchase limit;
 * another shows how long a placement still runs. The last two pass a subscription to its panel,
 * and show its tier progress and let the player claim rewards. Schedule times are measured against
 * the server's time, while the polling intervals use the engine's clock. Each component's
 * `OnEnable` starts its work, so a fresh enable starts it over.
 */
#include "game/store/store_item_source.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/store_item_adaptor.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/unified_popup_behaviour.h"
#include "game/online/server_time.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorStoreItemSource);
REGISTER_CALLABLE(AdaptorStoreItemSource, RefreshStoreItems);
REGISTER_CALLABLE(AdaptorStoreItemSource, TriggerAutoCloseCheck);
REGISTER_COMPONENT(AdaptorStorePlacementTimer);
REGISTER_COMPONENT(AdaptorStoreSubscriptionProgression);
REGISTER_CALLABLE(AdaptorStoreSubscriptionProgression, ClaimRewards);
REGISTER_COMPONENT(AdaptorSubscriptionSource);

// Item source

void AdaptorStoreItemSource::OnEnable() {
    // Reset before the refresh below, because that refresh may itself start the auto-close;
    // clearing the flag afterwards would allow a second close during the same enable.
    hasTriggeredAutoClose = false;
    if (EnableAutoClose) {
        GlobalEvents& events = GlobalEvents::Instance();
        events.onPurchaseGranted.Add(this, &AdaptorStoreItemSource::OnPurchaseGranted);
        events.onLocalPurchaseFinalized.Add(this, &AdaptorStoreItemSource::OnLocalPurchaseFinalized);
    }
    RefreshStoreItems();
}

void AdaptorStoreItemSource::OnDisable() {
    if (EnableAutoClose) {
        GlobalEvents& events = GlobalEvents::Instance();
        events.onPurchaseGranted.Remove(this, &AdaptorStoreItemSource::OnPurchaseGranted);
        events.onLocalPurchaseFinalized.Remove(this, &AdaptorStoreItemSource::OnLocalPurchaseFinalized);
    }
}

// The next time counts from the end of this refresh, so a long frame causes one refresh rather
// than several to catch up.
void AdaptorStoreItemSource::Update() {
    if (!EnablePeriodicRefresh || Time::Now() < _nextRefreshTime)
        return;
    RefreshStoreItems();
    _nextRefreshTime = static_cast<float>(Time::Now()) + RefreshInterval;
}

DataList AdaptorStoreItemSource::QueryPlacement() const {
    if (!StoreScheduleDatabase::Exists())
        return {};
    return StoreScheduleDatabase::Instance()->Query(Placement, "");
}

// Queries the placement afresh and pushes the result into the views. A missing placement name or
// an empty result deactivates the display and returns early, so the views keep their last data and
// no auto-close starts from here.
void AdaptorStoreItemSource::RefreshStoreItems() {
    if (Placement.empty()) {
        Log::Error("Placement is not set.");
        return UpdateActiveState(false);
    }
    const DataList records = QueryPlacement();
    if (records.empty())
        return UpdateActiveState(false);

    // `soldOut` can only be true with `DisableWhenPurchaseLimitReached` set, so without that
    // option auto-close relies on the purchase events alone.
    const bool soldOut = DisableWhenPurchaseLimitReached && CheckIfAllItemsPurchasedToLimit(records);
    UpdateActiveState(!soldOut);
    if (soldOut && EnableAutoClose)
        CheckAndTriggerAutoClose("Refresh");

    const auto first = std::dynamic_pointer_cast<StoreLookupRecord>(records.front());
    if (const Ref<AdaptorStoreItem> view = GetComponent<AdaptorStoreItem>(); view && first)
        view->SetDynamicData(first);
    if (ApplySameItem) {
        for (const Ref<AdaptorStoreItem>& view : AdditionalAdaptorStoreItems) {
            if (view && first)
                view->SetDynamicData(first);
        }
    } else {
        // The view on this object already has record 0, so additional view n takes record n + 1.
        // With three records and four additional views, views 0 and 1 get records 1 and 2, and the
        // other two are left untouched.
        for (size_t index = 0; index + 1 < records.size() && index < AdditionalAdaptorStoreItems.size(); ++index) {
            if (const Ref<AdaptorStoreItem>& view = AdditionalAdaptorStoreItems[index])
                view->SetDynamicData(records[index + 1]);
        }
    }

    if (!timerText)
        return;
    // Several rows can come from the same or different schedule entries; the timer shows the
    // lowest remaining time among them, and is hidden when none is found or the result never ends.
    StoreScheduleHelper::ScheduleList entries;
    for (const DataPointer& record : records) {
        if (const auto lookup = std::dynamic_pointer_cast<StoreLookupRecord>(record); lookup && lookup->ScheduleItem)
            entries.push_back(lookup->ScheduleItem);
    }
    TimeSpan remaining;
    bool forever = true;
    const bool found = StoreScheduleHelper::TryGetLowestRemainingTime(entries, ServerTime::Instance().GetServerTime(),
                                                                      remaining, forever);
    const bool showTimer = found && !forever;
    TimerEnabler.Update(showTimer);
    if (showTimer)
        timerText->SetText(AdaptorBase::HelperFormatTimer(remaining, false, true, false));
}

// True when no record can still be bought. One unlimited or not yet exhausted item is enough for
// false, and records without an item are skipped. An empty list would give true, so callers must
// rule it out first.
bool AdaptorStoreItemSource::CheckIfAllItemsPurchasedToLimit(const DataList& records) {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    for (const DataPointer& element : records) {
        const auto record = std::dynamic_pointer_cast<StoreLookupRecord>(element);
        if (!record || !record->BaseItem)
            continue;
        // The limit belongs to the schedule entry but is applied to each item separately. A limit
        // below 1 means unlimited, so even a decorative row in such an entry keeps the placement
        // from counting as sold out.
        const int limit = record->ScheduleItem ? record->ScheduleItem->MaxPurchases : 0;
        if (limit < 1)
            return false;
        // An item without a purchase record counts as bought 0 times. With a limit of 2, one
        // purchase leaves it on sale, while two or more exhaust it.
        if (account.TryGetIntPurchases(record->BaseItem->GetPurchaseTrackingKey(), 0) < limit)
            return false;
    }
    return true;
}

bool AdaptorStoreItemSource::AreAllItemsPurchasedToLimit() const {
    if (Placement.empty())
        return false;
    const DataList records = QueryPlacement();
    return !records.empty() && CheckIfAllItemsPurchasedToLimit(records);
}

// Shared by the refresh and both purchase events. It queries the placement again because the
// events bring no records, and `hasTriggeredAutoClose` lets the close start once per enable;
// `triggerSource` only serves the log.
void AdaptorStoreItemSource::CheckAndTriggerAutoClose(const std::string& triggerSource) {
    if (!unifiedPopupBehaviour || hasTriggeredAutoClose)
        return;
    if (!AreAllItemsPurchasedToLimit())
        return;
    Log::Info("AdaptorStoreItemSource: every offer of {0} is sold out, so its popup closes ({1})", Placement,
              triggerSource);
    hasTriggeredAutoClose = true;
    RestartRoutine(closing, CloseWhenOnTop());
}

Routine AdaptorStoreItemSource::CloseWhenOnTop() {
    // Closing now would pop the confirmation that the purchase is opening over it.
    co_await NextFrame();
    co_await NextFrame();
    // The last popup in the registry's list is taken as the top one. The wait also ends when this
    // popup is gone or the list is empty, otherwise the routine could wait forever.
    co_await Until([this] {
        const auto& open = UnifiedPopupRegistry::Instance().popups;
        return !unifiedPopupBehaviour || open.empty() || open.back() == unifiedPopupBehaviour;
    });
    // Checked again because the popup may have been destroyed while the routine was waiting.
    if (unifiedPopupBehaviour)
        unifiedPopupBehaviour->ClosePopup();
}

void AdaptorStoreItemSource::OnPurchaseGranted(const AwardSet&, const std::string& sku, const std::string&) {
    CheckAndTriggerAutoClose("PurchaseGranted " + sku);
}

void AdaptorStoreItemSource::OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item) {
    CheckAndTriggerAutoClose("LocalPurchase " + (item ? item->Key() : std::string()));
}

// Placement timer

void AdaptorStorePlacementTimer::OnEnable() {
    _lastCheckTime = -1;
    CheckPlacement();
}

void AdaptorStorePlacementTimer::Update() {
    if (Time::Now() - _lastCheckTime > CheckIntervalSeconds)
        CheckPlacement();
}

void AdaptorStorePlacementTimer::CheckPlacement() {
    // Noted before any early return, so a failed check also waits out the interval; an unset
    // placement logs its error once per interval instead of every frame.
    _lastCheckTime = static_cast<float>(Time::Now());
    if (Placement.empty())
        return Log::Error("Placement is not set.");
    bool active = false;
    if (StoreScheduleDatabase::Exists()) {
        const auto running = StoreScheduleDatabase::Instance()->GetActiveStoreItemsForPlacement(Placement);
        if (!running.empty()) {
            if (!running.front())
                return;
            // The first running entry supplies the time, even if another entry of the placement
            // ends sooner.
            UpdateTimeRemainingText(*running.front());
            active = true;
        }
    }
    ActiveEnabler.Update(active);
}

void AdaptorStorePlacementTimer::UpdateTimeRemainingText(const StoreScheduleItem& entry) const {
    if (!timeRemainingText)
        return;
    TimeSpan remaining;
    bool forever = false;
    entry.TryGetRemainingTime(remaining, forever, ServerTime::Instance().GetServerTime());
    timeRemainingText->SetText("Time Remaining: " + AdaptorBase::HelperFormatTimer(remaining, false, false, false));
}

// Subscription progression

void AdaptorStoreSubscriptionProgression::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    if (ClaimButton)
        ClaimButton->onClick.Add(this, &AdaptorStoreSubscriptionProgression::ClaimRewards);
}

void AdaptorStoreSubscriptionProgression::OnDisable() {
    if (ClaimButton)
        ClaimButton->onClick.Remove(this, &AdaptorStoreSubscriptionProgression::ClaimRewards);
}

// Data of another type leaves `_subscription` null, which turns `ClaimRewards` into a no-op until
// valid data arrives.
void AdaptorStoreSubscriptionProgression::Adapt(const DataPointer& element) {
    _subscription = std::dynamic_pointer_cast<StoreSubscriptionElement>(element);
    if (!_subscription)
        return Log::Error("AdaptorStoreSubscriptionProgression received invalid data type");
    UpdateProgressDisplay();
}

void AdaptorStoreSubscriptionProgression::UpdateProgressDisplay() {
    // Without reward tiers there is no progress to show, so the controls are hidden and the tier
    // lookup below is never reached.
    if (!_subscription || !_subscription->ProgressTieredAwards || _subscription->ProgressTieredAwards->Awards.empty())
        return SetVisibility(false);
    SetVisibility(true);
    const StoreSubscriptionElement::TierProgress progress = _subscription->GetNextTierProgress();
    const bool ready = _subscription->HasAvailableRewards();
    if (ProgressBar) {
        ProgressBar->SetMaxValue(static_cast<float>(progress.RequiredPoints));
        // The bar is capped at the required points while the text is not: 120 points of 100 fill
        // the bar and read "120/100".
        ProgressBar->SetValue(static_cast<float>(std::min(progress.CurrentPoints, progress.RequiredPoints)));
    }
    SendText(ProgressText, Format("{0}/{1}", progress.CurrentPoints, progress.RequiredPoints));
    if (ClaimButton)
        ClaimButton->SetInteractable(ready);
    if (RewardsAvailableIndicator)
        RewardsAvailableIndicator->SetActive(ready);
    // The index is checked against the tier list before use; outside it, the reward display keeps
    // what it showed.
    if (NextRewardDisplay && IsValidIndex(_subscription->ProgressTieredAwards->Awards, progress.TierIndex))
        NextRewardDisplay->Convert(_subscription->ProgressTieredAwards->Awards.at(progress.TierIndex)->Award);
}

void AdaptorStoreSubscriptionProgression::SetVisibility(bool visible) const {
    if (ProgressBar)
        ProgressBar->sceneObject->SetActive(visible);
    if (ProgressText)
        ProgressText->SetActive(visible);
    if (ClaimButton)
        ClaimButton->sceneObject->SetActive(visible);
    if (RewardsAvailableIndicator)
        RewardsAvailableIndicator->SetActive(visible);
}

void AdaptorStoreSubscriptionProgression::ClaimRewards() {
    // Checked here as well as through the button's interactable state, since this method is also
    // registered as a callable and can run without the button.
    if (!_subscription || !_subscription->HasAvailableRewards())
        return;
    std::optional<AwardSet> awards = _subscription->ClaimAvailableRewards("SubscriptionProgression");
    if (!awards)
        return;
    // The awards are stored before the event is sent, so whatever responds to "ClaimedRewards" can
    // already read them. A claim that returns nothing stores nothing and sends no event.
    PersistentData::Instance().Set("LastPurchaseAwardSet", std::move(*awards));
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
}

// Subscription source

void AdaptorSubscriptionSource::Awake() {
    // The panel of the subscription on this object.
    _adaptorSubscription = GetComponent<AdaptorDynamicBase>();
}

// Relies on `Awake` having looked up the panel. A missing key or unknown subscription is logged
// and leaves the panel's data unchanged.
void AdaptorSubscriptionSource::OnEnable() {
    if (SubscriptionKey.empty())
        return Log::Error("SubscriptionKey is not set.");
    const auto subscription = StoreSubscriptionDatabase::GetSubscription(SubscriptionKey);
    if (!subscription)
        return Log::Error("Could not find subscription with key: {0}", SubscriptionKey);
    if (_adaptorSubscription)
        _adaptorSubscription->SetDynamicData(subscription);
}

} // namespace Tarv
