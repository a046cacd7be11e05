/*
 * Fills one store row from a lookup record and refills it after purchases. Adapt reads the base
 * item for texts, awards, cost and availability, and the schedule entry for badges and the timer.
 * While the component is enabled, two global purchase events lead to ForceUpdate. OnEnable and
 * OnDisable keep those subscriptions paired.
 */
#include "game/binding/store_item_adaptor.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/online/server_time.h"
#include "game/store/store_button_script.h"
#include "game/store/store_databases.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorStoreItem);

namespace {

// The pointer to member lets one helper serve every purchase string. With no config, or no current
// strings in it, the badge text is empty.
std::string PurchaseString(SerializableLocalizedString CoreStringsData::PurchaseStrings::* member) {
    if (!CoreGameConfig::Exists())
        return "";
    const auto strings = CoreGameConfig::Instance()->CoreStrings.Current();
    return strings ? (strings->Purchase.*member).GetLocalizedString() : "";
}

} // namespace

void AdaptorStoreItem::Adapt(const DataPointer& element) {
    const auto record = std::dynamic_pointer_cast<StoreLookupRecord>(element);
    // A null element, another record type or a record lacking either half leaves the row showing
    // what it showed before.
    if (!record || !record->ScheduleItem || !record->BaseItem)
        return;
    const StoreScheduleItem& entry = *record->ScheduleItem;
    const StoreBaseItemElement& item = *record->BaseItem;

    std::string title, description;
    item.GetTitleAndDescription(title, description);
    SendText(TitleText, title);
    SendText(DescriptionText, description);
    if (Payouts)
        Payouts->Convert(item.GetAwards());
    if (Cost)
        Cost->Convert(item.GetCostVisuals());
    FreeEnabler.Update(item.IsFree());
    AvailableEnabler.Update(GetItemAvailabilityState(*record));
    if (StoreButton)
        StoreButton->SetStoreItem(record->BaseItem);

    VisualFlags active = VisualFlagsCondenser.CondenseAll(entry.VisualFlags);
    TimeSpan remaining;
    bool forever = false;
    entry.TryGetRemainingTime(remaining, forever, ServerTime::Instance().GetServerTime());
    // Zero and MaxValue both mean there is no countdown to show. The flag has to go before the
    // enabler and the text checks below read `active`. With 90 seconds left it stays, and the
    // timer text is made from 90.
    if (remaining == TimeSpan::Zero || remaining == TimeSpan::MaxValue)
        active &= ~VisualFlags::ShowTimer;
    if (VisualFlagsEnabler)
        VisualFlagsEnabler->Update(active);

    if (HasFlag(active, VisualFlags::ShowTimer))
        SendText(TimerText, HelperFormatTimer(static_cast<int64_t>(remaining.TotalSeconds()), false, false, false));
    if (HasFlag(active, VisualFlags::SaleBadge))
        SendText(SaleBadgeText, PurchaseString(&CoreStringsData::PurchaseStrings::StoreBadgeSale));
    if (HasFlag(active, VisualFlags::NewBadge))
        SendText(NewBadgeText, PurchaseString(&CoreStringsData::PurchaseStrings::StoreBadgeNew));
}

// Adapt has already turned away records without a base item, so the fallback matters only to other
// callers. An override changes what AvailableEnabler gets.
AdaptorStoreItem::ItemAvailabilityState
AdaptorStoreItem::GetItemAvailabilityState(const StoreLookupRecord& record) const {
    return record.BaseItem ? record.BaseItem->GetAvailabilityState(std::nullopt) : ItemAvailabilityState::Available;
}

void AdaptorStoreItem::OnEnable() {
    AdaptorDynamicBase::OnEnable();
    GlobalEvents& events = GlobalEvents::Instance();
    events.onPurchaseFinalized.Add(this, &AdaptorStoreItem::OnPurchaseFinalized);
    events.onLocalPurchaseFinalized.Add(this, &AdaptorStoreItem::OnLocalPurchaseFinalized);
}

void AdaptorStoreItem::OnDisable() {
    AdaptorDynamicBase::OnDisable();
    GlobalEvents& events = GlobalEvents::Instance();
    // Without this, enabling the row again would register it a second time.
    events.onPurchaseFinalized.RemoveAll(this);
    events.onLocalPurchaseFinalized.RemoveAll(this);
}

void AdaptorStoreItem::OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& purchase) {
    Log::Info("AdaptorStoreItem OnPurchaseFinalized: {0} {1}", purchase.ItemType, purchase.StoreKey);
    // The bought item is not compared with this row's: any purchase refreshes it.
    ForceUpdate();
}

void AdaptorStoreItem::OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item) {
    Log::Info("AdaptorStoreItem OnLocalPurchaseFinalized: {0}", item ? item->Key() : "");
    ForceUpdate();
}

} // namespace Tarv
