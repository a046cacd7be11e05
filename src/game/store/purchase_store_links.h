#pragma once

#include "game/store/store_databases.h"

namespace Tarv {

/// What the purchase side needs of the store's items, schedules, chains and subscriptions, in one place.
namespace PurchaseStoreLinks {

/// The real-money item that sells the SKU; none when no item does.
std::shared_ptr<StoreBaseItemElement> StoreLookupBySku(const std::string& sku);
/// The store item of a key; none, after an error line, for an unknown key.
std::shared_ptr<StoreBaseItemElement> FindStoreItem(const std::string& itemKey);
/// Counts one more purchase of the SKU, dated by the offer that sold it.
void RecordPurchase(const std::string& sku);
/// Moves the item's offer chain on.
void HandleItemPurchased(const std::shared_ptr<StoreBaseItemElement>& item);
/// Starts the trigger-timed schedule entries of the key.
void ActivateTriggeredOffers(const std::string& triggerKey);
/// The name of the object that reward animations start from; empty when none is remembered.
std::string OriginOfRewards();
/// Grants the subscriptions that start by themselves, and updates all of them.
void RefreshSubscriptions();

} // namespace PurchaseStoreLinks

} // namespace Tarv
