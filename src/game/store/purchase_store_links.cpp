#include "game/store/purchase_store_links.h"

#include "game/account/player_account_data.h"
#include "game/store/progression_context.h"
#include "game/store/store_chains.h"

namespace Tarv {

// TODO: join these to the store's own lookups once they stand: StoreScheduleHelper::StoreLookupBySku,
// StoreScheduleHelper::RecordPurchaseWithContext (for its activation token),
// StoreScheduleItem::ActivateTrigger over the TriggerTimed entries, and
// StoreSubscriptionDatabase::CheckAutoGrantSubscriptions.

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::StoreLookupBySku(const std::string& sku) {
    (void)sku;
    return nullptr;
}

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::FindStoreItem(const std::string& itemKey) {
    return StoreItems::FindStoreItemWithDatabase(itemKey).first;
}

void PurchaseStoreLinks::RecordPurchase(const std::string& sku) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetIntPurchasesWithToken(sku, account.GetIntPurchases(sku) + 1, "");
}

void PurchaseStoreLinks::HandleItemPurchased(const std::shared_ptr<StoreBaseItemElement>& item) {
    StoreChainDatabase::HandleItemPurchased(item.get());
}

void PurchaseStoreLinks::ActivateTriggeredOffers(const std::string& triggerKey) {
    (void)triggerKey;
}

std::string PurchaseStoreLinks::OriginOfRewards() {
    const Ref<SceneObject> origin = ProgressionContext::GetOriginGameObject();
    return origin ? origin->name : "";
}

void PurchaseStoreLinks::RefreshSubscriptions() {
    StoreSubscriptionDatabase::UpdateSubscriptions();
}

} // namespace Tarv
