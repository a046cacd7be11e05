#include "game/store/store_databases.h"

#include "game/core/auto_load.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(StoreChainDatabase, 11);
AUTO_LOAD_SINGLETON(StoreLocalItemsDatabase, 13);
AUTO_LOAD_SINGLETON(StoreOnlineItemsDatabase, 14);
AUTO_LOAD_SINGLETON(StoreScheduleDatabase, 15);
AUTO_LOAD_SINGLETON(StoreSubscriptionDatabase, 16);

} // namespace Tarv
