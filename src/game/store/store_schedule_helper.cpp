#include "game/store/store_schedule_helper.h"

#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/online/server_time.h"
#include "game/store/store_registries.h"

#include <map>
#include <set>

namespace Tarv {

// Running rules

bool StoreScheduleHelper::IsItemRunningAt(const StoreScheduleItem& item, DateTime currentDate,
                                          TimeSpan& remainingTime) {
    remainingTime = TimeSpan::Zero;
    switch (item.scheduleType) {
    case ScheduleType::Forever: remainingTime = TimeSpan::MaxValue; return true;
    case ScheduleType::Timed: return IsTimedRunning(item, currentDate, remainingTime);
    case ScheduleType::Repeats: return IsRepeatingRunning(item, currentDate, remainingTime);
    case ScheduleType::TriggerTimed: return IsTriggerTimedRunning(item, currentDate, remainingTime);
    default: return false;
    }
}

bool StoreScheduleHelper::IsTimedRunning(const StoreScheduleItem& item, DateTime currentDate, TimeSpan& remainingTime) {
    const DateTime start = item.StartDate.DateTime(), end = item.EndDate.DateTime();
    if (start <= currentDate && currentDate <= end) {
        remainingTime = end - currentDate;
        return true;
    }
    return false;
}

bool StoreScheduleHelper::IsRepeatingRunning(const StoreScheduleItem& item, DateTime currentDate,
                                             TimeSpan& remainingTime) {
    if (item.RepeatIntervalDays < 1) {
        // Stepping by nothing would never reach the present.
        static std::set<std::string> reported;
        if (reported.insert(item.Key()).second)
            Log::Error("Store schedule {0} repeats every {1} days, and so never runs: the interval must be at least 1",
                       item.Key(), item.RepeatIntervalDays);
        return false;
    }
    const DateTime start = item.StartDate.DateTime();
    const TimeSpan span = item.EndDate.DateTime() - start;
    if (start > currentDate) {
        remainingTime = start - currentDate;
        return false;
    }
    // The first period whose end is not before now; both ends of a period belong to it.
    const int64_t interval = item.RepeatIntervalDays * TimeSpan::TicksPerDay;
    const int64_t overshoot = (currentDate - (start + span)).Ticks();
    const int64_t periods = overshoot > 0 ? (overshoot + interval - 1) / interval : 0;
    const DateTime periodStart = start + TimeSpan::FromTicks(periods * interval);
    const DateTime periodEnd = periodStart + span;
    if (currentDate >= periodStart && currentDate <= periodEnd) {
        remainingTime = periodEnd - currentDate;
        return true;
    }
    remainingTime = periodStart > currentDate ? periodStart - currentDate : TimeSpan::Zero;
    return false;
}

bool StoreScheduleHelper::IsTriggerTimedRunning(const StoreScheduleItem& item, DateTime currentDate,
                                                TimeSpan& remainingTime) {
    const DateTime start =
        PlayerAccountData::Instance().TryGetDateTime(item.TriggerStartProperty(), DateTime::MinValue);
    if (start == DateTime::MinValue)
        return false;
    const DateTime end = start + TimeSpan::FromTicks(item.TriggeredDuration.Days * TimeSpan::TicksPerDay +
                                                     item.TriggeredDuration.Hours * TimeSpan::TicksPerHour);
    if (start <= currentDate && currentDate <= end) {
        remainingTime = end - currentDate;
        return true;
    }
    return false;
}

// Placements

StoreScheduleHelper::ScheduleList StoreScheduleHelper::GetItemsRunningAt(const ScheduleList& items,
                                                                         DateTime currentDate) {
    ScheduleList running;
    for (const std::shared_ptr<StoreScheduleItem>& item : items) {
        TimeSpan remaining;
        if (item && !item->IsDisabled && IsItemRunningAt(*item, currentDate, remaining))
            running.push_back(item);
    }
    return running;
}

bool StoreScheduleHelper::AreItemTokensActive(const StoreScheduleItem& item) {
    if (item.ItemKeys.empty() && item.ContainerKeys.empty())
        return true;
    return std::ranges::any_of(item.ItemKeys, &IStoreScheduleEntry::IsAvailable) ||
           std::ranges::any_of(item.ContainerKeys, &IStoreScheduleEntry::IsAvailable);
}

StoreScheduleHelper::ScheduleList
StoreScheduleHelper::GetItemsForPlacement(const ScheduleList& items, std::string_view placement, DateTime currentDate) {
    ScheduleList found;
    for (const std::shared_ptr<StoreScheduleItem>& item : items) {
        TimeSpan remaining;
        if (item && !item->IsDisabled && item->Placement == placement &&
            IsItemRunningAt(*item, currentDate, remaining) && AreItemTokensActive(*item))
            found.push_back(item);
    }
    return found;
}

std::vector<std::shared_ptr<StoreLookupRecord>>
StoreScheduleHelper::ConvertToStoreScheduleLookup(const ScheduleList& items) {
    std::vector<std::shared_ptr<StoreLookupRecord>> records;
    for (const std::shared_ptr<StoreScheduleItem>& item : items) {
        if (!item || item->IsDisabled)
            continue;
        for (const StoreItemEntry& entry : item->ItemKeys) {
            if (std::shared_ptr<StoreBaseItemElement> storeItem =
                    StoreItems::FindStoreItemWithDatabase(entry.ItemKey).first)
                records.push_back(std::make_shared<StoreLookupRecord>(item, std::move(storeItem)));
        }
    }
    return records;
}

bool StoreScheduleHelper::TryGetLowestRemainingTime(const ScheduleList& items, DateTime currentDate,
                                                    TimeSpan& remainingTime, bool& forever) {
    remainingTime = TimeSpan::MaxValue;
    forever = true;
    bool found = false;
    for (const std::shared_ptr<StoreScheduleItem>& item : items) {
        if (!item || item->IsDisabled)
            continue;
        TimeSpan left;
        bool endless = false;
        if (!item->TryGetRemainingTime(left, endless, currentDate))
            continue;
        found = true;
        if (!endless && left < remainingTime) {
            remainingTime = left;
            forever = false;
        }
    }
    return found;
}

// Purchases

std::optional<ScheduleItemLookupResult>
StoreScheduleHelper::FindScheduleItemForStoreItem(const StoreBaseItemElement* storeItem,
                                                  std::optional<DateTime> currentDate) {
    if (!storeItem || !StoreScheduleDatabase::Exists())
        return std::nullopt;
    const DateTime date = currentDate.value_or(ServerTime::Instance().GetServerTime());
    const std::string itemKey = storeItem->Key();
    for (const std::shared_ptr<StoreScheduleItem>& entry :
         GetItemsRunningAt(StoreScheduleDatabase::Instance()->Elements, date)) {
        for (const StoreItemEntry& itemEntry : entry->ItemKeys) {
            if (itemEntry.ItemKey == itemKey)
                return ScheduleItemLookupResult{entry, &itemEntry};
        }
        for (const StoreContainerEntry& containerEntry : entry->ContainerKeys) {
            const auto container = StoreContainers::FindStoreContainerWithDatabase(containerEntry.ContainerKey).first;
            if (container && container->ContainsItem(itemKey))
                return ScheduleItemLookupResult{entry, &containerEntry};
        }
    }
    return std::nullopt;
}

std::shared_ptr<StoreOnlineItem> StoreScheduleHelper::StoreLookupBySku(std::string_view sku) {
    for (const Ref<IStaticDatabase>& database : StoreDatabaseRegistry::GetAllDatabases()) {
        if (!database)
            continue;
        for (const DataPointer& element : database->GetAllElements()) {
            auto item = std::dynamic_pointer_cast<StoreOnlineItem>(element);
            if (item && item->ProductSku == sku)
                return item;
        }
    }
    for (const std::string& containerKey : StoreContainers::GetAllStoreContainers()) {
        const auto container = StoreContainers::FindStoreContainerWithDatabase(containerKey).first;
        if (!container)
            continue;
        for (const std::string& itemKey : container->GetItemKeys()) {
            auto item =
                std::dynamic_pointer_cast<StoreOnlineItem>(StoreItems::FindStoreItemWithDatabase(itemKey).first);
            if (item && item->ProductSku == sku)
                return item;
        }
    }
    Log::Error("StoreLookupBySku: Item with SKU {0} not found in any store database or container.", sku);
    return nullptr;
}

std::optional<std::string>
StoreScheduleHelper::TryGetActivationTokenFromSchedule(const StoreBaseItemElement* storeItem) {
    const std::optional<ScheduleItemLookupResult> found = FindScheduleItemForStoreItem(storeItem);
    if (!found)
        return std::nullopt;
    if (found->ScheduleEntry && found->ScheduleEntry->GetTokenFilter().HasRequirement())
        return found->ScheduleEntry->GetTokenFilter().RequiredToken;
    if (const std::optional<TokenInfo> token = ActivationTokenManager::TryGetActivationToken(found->ScheduleItem.get()))
        return token->TokenName;
    return std::nullopt;
}

std::optional<std::string> StoreScheduleHelper::TryGetActivationTokenBySku(std::string_view sku) {
    const std::shared_ptr<StoreOnlineItem> item = StoreLookupBySku(sku);
    return item ? TryGetActivationTokenFromSchedule(item.get()) : std::nullopt;
}

void StoreScheduleHelper::RecordPurchaseWithContext(const StoreBaseItemElement* storeItem, int quantity,
                                                    bool isIncrement) {
    if (!storeItem)
        return Log::Error("RecordPurchaseWithContext: storeItem cannot be null");
    const std::string trackingKey = storeItem->GetPurchaseTrackingKey();
    if (trackingKey.empty())
        return Log::Error("RecordPurchaseWithContext: Invalid purchase tracking key for item {0}", storeItem->Key());
    const std::string token = TryGetActivationTokenFromSchedule(storeItem).value_or("");
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int count = isIncrement ? SaturatingAdd(quantity, account.GetIntPurchases(trackingKey)) : quantity;
    account.SetIntPurchasesWithToken(trackingKey, count, token);
}

void StoreScheduleHelper::RecordPurchaseWithContext(const std::string& purchaseKey, int quantity, bool isIncrement) {
    const std::string token = TryGetActivationTokenBySku(purchaseKey).value_or("");
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int count = isIncrement ? SaturatingAdd(quantity, account.GetIntPurchases(purchaseKey)) : quantity;
    account.SetIntPurchasesWithToken(purchaseKey, count, token);
}

// Reports

namespace {

std::string FilterText(const IStoreScheduleEntry& entry) {
    const ActivationTokenFilter& filter = entry.GetTokenFilter();
    if (!filter.HasRequirement())
        return "";
    const std::string& token = filter.RequiredToken;
    if (!entry.IsAvailable())
        return " [Filter: " + token + " = N]";
    const std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
    const TokenInfo* info = FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == token; });
    if (!info)
        return " [Filter: " + token + " = Y, Token Not Found in Active List]";
    if (info->InstanceTime <= 0)
        return " [Filter: " + token + " = Y, No Instance Time]";
    return Format(" [Filter: {0} = {1}, Instance: {2:yyyy-MM-dd HH:mm:ss} UTC, Epoch: {3}]", token, "Y",
                  info->GetInstanceDateTime(), info->InstanceTime);
}

} // namespace

std::string StoreScheduleHelper::GetItemsRunningAtSummary(const ScheduleList& items, DateTime currentDate,
                                                          bool showContainerContents) {
    std::map<std::string, ScheduleList> byPlacement;
    const ScheduleList running = GetItemsRunningAt(items, currentDate);
    for (const std::shared_ptr<StoreScheduleItem>& entry : running) {
        if (!entry->Placement.empty())
            byPlacement[entry->Placement].push_back(entry);
    }
    if (byPlacement.empty())
        return "No running items found for the selected date.";
    const PlayerAccountData& account = PlayerAccountData::Instance();
    std::string text;
    for (const auto& [placement, entries] : byPlacement) {
        text += "--- " + placement + " ---\n";
        for (const std::shared_ptr<StoreScheduleItem>& entry : entries) {
            for (const StoreItemEntry& itemEntry : entry->ItemKeys) {
                text += (itemEntry.IsAvailable() ? "" : ".X. ") + itemEntry.ItemKey + "\t" + entry->Key() + "\t";
                const auto item = StoreItems::FindStoreItemWithDatabase(itemEntry.ItemKey).first;
                if (!item) {
                    text += "[ITEM NOT FOUND]\n";
                    continue;
                }
                const std::string trackingKey = item->GetPurchaseTrackingKey();
                const int count = account.TryGetIntPurchases(trackingKey, 0);
                if (entry->MaxPurchases >= 1)
                    text += Format("{0} ({1}/{2})]",
                                   count >= entry->MaxPurchases ? "[LIMIT REACHED"
                                   : item->HasBeenPurchased()   ? "[PURCHASED"
                                                                : "[NOT PURCHASED",
                                   count, entry->MaxPurchases);
                else
                    text += item->HasBeenPurchased() ? "[PURCHASED]" : "[NOT PURCHASED]";
                text += FilterText(itemEntry);
                const std::optional<int64_t> last = account.GetPurchaseEpochTimestamp(trackingKey);
                text += last ? Format(" (Last: {0:yyyy-MM-dd HH:mm:ss})", DateTime::FromUnixSeconds(*last))
                             : std::string(" (Last: N/A)");
                text += "\n";
            }
            for (const StoreContainerEntry& containerEntry : entry->ContainerKeys) {
                text += (containerEntry.IsAvailable() ? "" : ".X. ") + containerEntry.ContainerKey + "\t" +
                        entry->Key() + "\t[CONTAINER]" + FilterText(containerEntry) + "\n";
                const auto container =
                    StoreContainers::FindStoreContainerWithDatabase(containerEntry.ContainerKey).first;
                if (!container)
                    text += "    └─ [CONTAINER NOT FOUND IN DATABASE]\n";
                else if (showContainerContents)
                    text += Format("    └─ container ({0} items)\n", Count(container->GetItemKeys()));
            }
            TimeSpan left;
            bool forever = false;
            entry->TryGetRemainingTime(left, forever, currentDate);
            text +=
                forever ? ". Forever\n" : ". Remaining Time: " + AdaptorBase::HelperFormatTimerInternal(left) + "\n";
        }
    }
    return text + Format("\nFound {0} items running at {1}", Count(running), currentDate);
}

} // namespace Tarv
