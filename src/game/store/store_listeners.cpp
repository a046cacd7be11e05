#include "game/store/store_listeners.h"

#include "engine/base/text_utility.h"
#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/store/purchase_store_links.h"

namespace Tarv {

REGISTER_COMPONENT(StoreListeners);

void StoreListeners::OnPlayerInit() {
    PurchaseStoreLinks::RefreshSubscriptions();
}

void StoreListeners::OnEnable() {
    RemoveHandlers();
    GlobalEvents& events = GlobalEvents::Instance();
    events.onTriggerFired.Add(this, &StoreListeners::HandleTriggerFired);
    events.onPurchaseFinalized.Add(this, &StoreListeners::HandlePurchaseFinalized);
    events.onLocalPurchaseFinalized.Add(this, &StoreListeners::HandleLocalPurchaseFinalized);
}

void StoreListeners::OnDisable() {
    RemoveHandlers();
}

void StoreListeners::RemoveHandlers() {
    GlobalEvents& events = GlobalEvents::Instance();
    events.onTriggerFired.Remove(this, &StoreListeners::HandleTriggerFired);
    events.onPurchaseFinalized.Remove(this, &StoreListeners::HandlePurchaseFinalized);
    events.onLocalPurchaseFinalized.Remove(this, &StoreListeners::HandleLocalPurchaseFinalized);
}

void StoreListeners::HandleTriggerFired(const std::string& triggerKey) {
    PurchaseStoreLinks::ActivateTriggeredOffers(triggerKey);
}

void StoreListeners::HandlePurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& event) {
    if (IsBlank(event.ItemType))
        return;
    DebugLogs::Add("Store", "HandlePurchaseFinalized: {0}", event.ItemType);
    const std::shared_ptr<StoreBaseItemElement> item = PurchaseStoreLinks::FindStoreItem(event.ItemType);
    if (!item)
        return;
    DebugLogs::Add("Store", "[HandlePurchaseFinalized] Created NEW StoreBaseItemElement via lookup: {0} (Hash: {1})",
                   item->Key(), std::hash<const void*>{}(item.get()));
    PurchaseStoreLinks::HandleItemPurchased(item);
}

void StoreListeners::HandleLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item) {
    if (!item)
        return;
    DebugLogs::Add("Store",
                   "🎧 [StoreListeners] HandleLocalPurchaseFinalized: Using EXISTING StoreBaseItemElement: {0} "
                   "(Hash: {1})",
                   item->Key(), std::hash<const void*>{}(item.get()));
    const std::string origin = PurchaseStoreLinks::OriginOfRewards();
    DebugLogs::Add("Store", "🎧 [StoreListeners] Current ProgressionContext: {0}", origin.empty() ? "null" : origin);
    PurchaseStoreLinks::HandleItemPurchased(item);
}

} // namespace Tarv
