#include "game/store/purchase_store_links.h"

#include "game/account/player_account_data.h"

namespace Tarv {

// TODO: join these to the store's own lookups once they stand: StoreScheduleHelper::StoreLookupBySku,
// StoreItems::FindStoreItemWithDatabase, StoreScheduleHelper::RecordPurchaseWithContext (for its activation token),
// StoreChainDatabase::HandleItemPurchased, StoreScheduleItem::ActivateTrigger over the TriggerTimed entries, and
// StoreSubscriptionDatabase::CheckAutoGrantSubscriptions, ProgressionContext::GetOriginGameObject. Until then the store
// has no items that sell for money, no chains and no trigger-timed entries, and these answer so.

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::StoreLookupBySku(const std::string& sku) {
    (void)sku;
    return nullptr;
}

std::shared_ptr<StoreBaseItemElement> PurchaseStoreLinks::FindStoreItem(const std::string& itemKey) {
    Log::Warning("No store item has the key {0}", itemKey);
    return nullptr;
}

void PurchaseStoreLinks::RecordPurchase(const std::string& sku) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetIntPurchasesWithToken(sku, account.GetIntPurchases(sku) + 1, "");
}

void PurchaseStoreLinks::HandleItemPurchased(const std::shared_ptr<StoreBaseItemElement>& item) {
    (void)item;
}

void PurchaseStoreLinks::ActivateTriggeredOffers(const std::string& triggerKey) {
    (void)triggerKey;
}

std::string PurchaseStoreLinks::OriginOfRewards() {
    return "";
}

void PurchaseStoreLinks::RefreshSubscriptions() {
    StoreSubscriptionDatabase::UpdateSubscriptions();
}

} // namespace Tarv
