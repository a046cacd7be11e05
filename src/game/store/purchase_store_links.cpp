/*
 * Passes the purchase side's questions and notices on to the store's schedule, item, chain and
 * subscription classes, and keeps no state of its own. Counting a sale, moving its chain on and
 * starting triggered offers are separate calls here, and none of them leads to another.
 */
#include "game/store/purchase_store_links.h"

#include "game/account/player_account_data.h"
#include "game/store/progression_context.h"
#include "game/store/store_chains.h"
#include "game/store/store_registries.h"
#include "game/store/store_schedule_helper.h"

namespace Tarv {

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::StoreLookupBySku(const std::string& sku) {
    return StoreScheduleHelper::StoreLookupBySku(sku);
}

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::FindStoreItem(const std::string& itemKey) {
    std::shared_ptr<StoreBaseItemElement> item = StoreItems::FindStoreItemWithDatabase(itemKey).first;
    // A miss is only logged, so the caller still receives the null pointer and has to test for it.
    if (!item)
        Log::Error("No store item has the key {0}", itemKey);
    return item;
}

void PurchaseStoreLinks::RecordPurchase(const std::string& sku) {
    StoreScheduleHelper::RecordPurchaseWithContext(sku, 1, true);
}

void PurchaseStoreLinks::HandleItemPurchased(const std::shared_ptr<StoreBaseItemElement>& item) {
    StoreChainDatabase::HandleItemPurchased(item.get());
}

void PurchaseStoreLinks::ActivateTriggeredOffers(const std::string& triggerKey) {
    // Without a schedule database the trigger is dropped, not kept for later.
    if (!StoreScheduleDatabase::Exists())
        return;
    for (const auto& entry : StoreScheduleDatabase::Instance()->GetAll()) {
        // Several entries may share one key, so the loop goes on after a match.
        if (entry && entry->scheduleType == ScheduleType::TriggerTimed && entry->TriggerKey == triggerKey)
            entry->ActivateTrigger();
    }
}

std::string PurchaseStoreLinks::OriginOfRewards() {
    const Ref<SceneObject> origin = ProgressionContext::GetOriginGameObject();
    return origin ? origin->name : "";
}

void PurchaseStoreLinks::RefreshSubscriptions() {
    StoreSubscriptionDatabase::CheckAutoGrantSubscriptions();
    StoreSubscriptionDatabase::UpdateSubscriptions();
}

} // namespace Tarv
