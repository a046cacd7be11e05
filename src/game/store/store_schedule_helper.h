#pragma once

#include "game/store/store_databases.h"

namespace Tarv {

/// The schedule entry that offers a store item, with the item or container entry of it that holds the item.
struct ScheduleItemLookupResult {
    std::shared_ptr<StoreScheduleItem> ScheduleItem;
    const IStoreScheduleEntry* ScheduleEntry = nullptr;
};

/// The store calendar's rules: when entries run, what a placement offers now, and how a purchase is recorded.
class StoreScheduleHelper {
public:
    using ScheduleList = std::vector<std::shared_ptr<StoreScheduleItem>>;

    // Running rules. `remainingTime` is the time left of a running entry, or until a waiting one starts.
    static bool IsItemRunningAt(const StoreScheduleItem& item, DateTime currentDate, TimeSpan& remainingTime);
    static bool IsTimedRunning(const StoreScheduleItem& item, DateTime currentDate, TimeSpan& remainingTime);
    static bool IsRepeatingRunning(const StoreScheduleItem& item, DateTime currentDate, TimeSpan& remainingTime);
    static bool IsTriggerTimedRunning(const StoreScheduleItem& item, DateTime currentDate, TimeSpan& remainingTime);

    /// The enabled entries of the placement that run at the date and whose tokens let them, in list order.
    static ScheduleList GetItemsForPlacement(const ScheduleList& items, std::string_view placement,
                                             DateTime currentDate);
    static ScheduleList GetItemsRunningAt(const ScheduleList& items, DateTime currentDate);
    /// True without sub-entries, or when any of them is available.
    static bool AreItemTokensActive(const StoreScheduleItem& item);
    /// One row for each item of each enabled entry that a database holds; containers make none.
    static std::vector<std::shared_ptr<StoreLookupRecord>> ConvertToStoreScheduleLookup(const ScheduleList& items);

    /// The first running entry that offers the item, directly or inside a container; at the server's time by default.
    static std::optional<ScheduleItemLookupResult>
    FindScheduleItemForStoreItem(const StoreBaseItemElement* storeItem, std::optional<DateTime> currentDate = {});
    /// The real-money item that sells the SKU, or null after an error line.
    static std::shared_ptr<StoreOnlineItem> StoreLookupBySku(std::string_view sku);
    static std::optional<std::string> TryGetActivationTokenFromSchedule(const StoreBaseItemElement* storeItem);
    static std::optional<std::string> TryGetActivationTokenBySku(std::string_view sku);

    /// Stores the item's purchase count, dated to the event instance that offers it.
    static void RecordPurchaseWithContext(const StoreBaseItemElement* storeItem, int quantity, bool isIncrement);
    /// The same for a product bought for money, by its SKU.
    static void RecordPurchaseWithContext(const std::string& purchaseKey, int quantity, bool isIncrement);
    static void HandleItemPurchased(const StoreBaseItemElement*) {}

    /// The soonest finite end among the enabled entries; `forever` when none of them ends.
    static bool TryGetLowestRemainingTime(const ScheduleList& items, DateTime currentDate, TimeSpan& remainingTime,
                                          bool& forever);

    /// A report of the entries running at the date, by placement, for developers.
    static std::string GetItemsRunningAtSummary(const ScheduleList& items, DateTime currentDate,
                                                bool showContainerContents);
    /// The offer chains of the entries running at the date.
    static std::string GetChainedItemsSummary(const ScheduleList& items, DateTime currentDate);
    /// The entries gated by tokens, and whether those tokens are active now.
    static std::string GetTokenFilterDebugSummary();
};

} // namespace Tarv
