#include "game/store/store_schedule_helper.h"

#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/online/server_time.h"
#include "game/store/store_chains.h"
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

constexpr int ChainItemsListed = 5;
constexpr int ContainerItemsListed = 3;

const TokenInfo* FindToken(const std::vector<TokenInfo>& tokens, const std::string& name) {
    return FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == name; });
}

std::string FilterText(const IStoreScheduleEntry& entry) {
    const ActivationTokenFilter& filter = entry.GetTokenFilter();
    if (!filter.HasRequirement())
        return "";
    const std::string& token = filter.RequiredToken;
    if (!entry.IsAvailable())
        return " [Filter: " + token + " = N]";
    const std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
    const TokenInfo* info = FindToken(tokens, token);
    if (!info)
        return " [Filter: " + token + " = Y, Token Not Found in Active List]";
    if (info->InstanceTime <= 0)
        return " [Filter: " + token + " = Y, No Instance Time]";
    return Format(" [Filter: {0} = {1}, Instance: {2:yyyy-MM-dd HH:mm:ss} UTC, Epoch: {3}]", token, "Y",
                  info->GetInstanceDateTime(), info->InstanceTime);
}

std::string LastPurchaseText(const std::string& trackingKey) {
    const std::optional<int64_t> last = PlayerAccountData::Instance().GetPurchaseEpochTimestamp(trackingKey);
    return last ? Format(" (Last: {0:yyyy-MM-dd HH:mm:ss})", DateTime::FromUnixSeconds(*last))
                : std::string(" (Last: N/A)");
}

std::string ContainerTypeName(const StoreContainerElement& container) {
    return dynamic_cast<const StoreChainElement*>(&container) ? "StoreChainElement" : "StoreContainerElement";
}

/// The first items of a container, each marked bought ([P]) or not ([U]); `mark` leads the lines of a container
/// that its schedule entry does not make available.
std::string ContainerContents(const StoreContainerElement& container, const std::string& mark) {
    std::string text;
    if (const auto* chain = dynamic_cast<const StoreChainElement*>(&container)) {
        const std::optional<int64_t> instance = chain->GetInstanceStartTime();
        text += Format("    └─ Contains {0} chain items:\n", chain->NextItems.size());
        for (int index = 0; index < Count(chain->NextItems) && index < ChainItemsListed; ++index) {
            const ChainedItem& offer = chain->NextItems[index];
            text += "      • " + offer.ItemKey + " " + (chain->IsOfferBought(offer.ItemKey, instance) ? "[P]" : "[U]");
            if (offer.ProgressionPoints != 0)
                text += Format(" ({0}pts)", offer.ProgressionPoints);
            text += "\n";
        }
        if (Count(chain->NextItems) > ChainItemsListed)
            text += Format("      ... and {0} more items\n", Count(chain->NextItems) - ChainItemsListed);
        return text;
    }
    const std::vector<std::string> keys = container.GetItemKeys();
    text += Format("{0}    └─ {1} container ({2} items)\n", mark, ContainerTypeName(container), keys.size());
    for (int index = 0; index < Count(keys) && index < ContainerItemsListed; ++index) {
        const auto item = StoreItems::FindStoreItemWithDatabase(keys[index]).first;
        text += "      • " + keys[index] + " " + (item && item->HasBeenPurchased() ? "[P]" : "[U]") + "\n";
    }
    if (Count(keys) > ContainerItemsListed)
        text += Format("{0}      ... and {1} more items\n", mark, Count(keys) - ContainerItemsListed);
    return text;
}

std::string PurchaseStatus(const StoreBaseItemElement& item, int maxPurchases) {
    const int count = PlayerAccountData::Instance().TryGetIntPurchases(item.GetPurchaseTrackingKey(), 0);
    if (maxPurchases < 1)
        return item.HasBeenPurchased() ? "[PURCHASED]" : "[NOT PURCHASED]";
    return Format("{0} ({1}/{2})]",
                  count >= maxPurchases     ? "[LIMIT REACHED"
                  : item.HasBeenPurchased() ? "[PURCHASED"
                                            : "[NOT PURCHASED",
                  count, maxPurchases);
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
                text += PurchaseStatus(*item, entry->MaxPurchases) + FilterText(itemEntry) +
                        LastPurchaseText(item->GetPurchaseTrackingKey()) + "\n";
            }
            for (const StoreContainerEntry& containerEntry : entry->ContainerKeys) {
                const std::string mark = containerEntry.IsAvailable() ? "" : ".X. ";
                text += mark + containerEntry.ContainerKey + "\t" + entry->Key() + "\t[CONTAINER]" +
                        FilterText(containerEntry) + "\n";
                const auto container =
                    StoreContainers::FindStoreContainerWithDatabase(containerEntry.ContainerKey).first;
                if (!container)
                    text += "    └─ [CONTAINER NOT FOUND IN DATABASE]\n";
                else if (showContainerContents)
                    text += ContainerContents(*container, mark);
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

namespace {

/// A chain offered by a running schedule entry, through one of its container sub-entries.
struct RunningChain {
    std::shared_ptr<StoreChainElement> chain;
    std::shared_ptr<StoreScheduleItem> entry;
    const StoreContainerEntry* containerEntry = nullptr;
};

std::string ChainTokenText(const RunningChain& running, const std::vector<TokenInfo>& tokens, const std::string& mark) {
    const ActivationTokenFilter& filter = running.containerEntry->GetTokenFilter();
    if (!filter.HasRequirement())
        return "";
    std::string text = " [Token: " + filter.RequiredToken + " = " +
                       (running.containerEntry->IsAvailable() ? "ACTIVE" : "INACTIVE") + "]";
    const TokenInfo* info = FindToken(tokens, filter.RequiredToken);
    if (info && info->InstanceTime > 0)
        text += Format("\n{0}    Token Instance Start: {1:yyyy-MM-dd HH:mm:ss} UTC (Epoch: {2})", mark,
                       info->GetInstanceDateTime(), info->InstanceTime);
    else
        text += "\n    Token Instance: No timestamp available";
    return text;
}

std::string ChainProgressionText(const StoreChainElement& chain, const std::string& mark) {
    const std::optional<int64_t> instance = chain.GetInstanceStartTime();
    std::string when;
    if (!instance) {
        when = " [PERMANENT]";
    } else {
        when = Format(", Instance: {0:yyyy-MM-dd HH:mm:ss} UTC", DateTime::FromUnixSeconds(*instance));
        const int64_t stamp =
            PlayerAccountData::Instance().TryGetLong(chain.Key() + ProgressionUtility::PROGRESSION_TIMESTAMP_SUFFIX, 0);
        when += stamp != 0 ? Format(", Prog: {0:MM-dd HH:mm:ss} ({1})", DateTime::FromUnixSeconds(stamp),
                                    stamp < *instance ? "OLD" : "VALID")
                           : std::string(", Prog: No timestamp");
    }
    return Format("{0}    Progression: {1} total, {2} consumed{3}{4}\n", mark, chain.GetProgression(),
                  chain.GetConsumedProgression(), chain.HasAvailableRewards() ? " [HAS REWARDS]" : "", when);
}

std::string ChainItemLine(const StoreChainElement& chain, const ChainedItem& offer,
                          const std::optional<std::string>& next) {
    const std::optional<int64_t> instance = chain.GetInstanceStartTime();
    std::string text =
        "      " + std::string(chain.IsOfferBought(offer.ItemKey, instance) ? "✓ " : "○ ") + offer.ItemKey;
    const auto item = StoreItems::FindStoreItemWithDatabase(offer.ItemKey).first;
    if (!item)
        return text + " [ITEM NOT FOUND]\n";
    text += Format(" [ChainState: {0}]", StoreChainDatabase::GetChainLockState(item.get(), &chain));
    const auto found = StoreChainDatabase::FindChainForItem(item.get()).first;
    text += found ? Format(" [FindChainForItem: {0}={1}? {2}]", found->Key(), chain.Key(), found->Key() == chain.Key())
                  : std::string(" [FindChainForItem: NULL]");
    text += Format(" [AvailabilityState: {0}]", item->GetAvailabilityState(instance, &chain));
    text += LastPurchaseText(item->GetPurchaseTrackingKey());
    if (offer.ProgressionPoints != 0)
        text += Format(" ({0} pts)", offer.ProgressionPoints);
    if (next && *next == offer.ItemKey)
        text += " ← NEXT";
    return text + "\n";
}

} // namespace

std::string StoreScheduleHelper::GetChainedItemsSummary(const ScheduleList& items, DateTime currentDate) {
    std::string text = Format("=== CHAINED ITEMS SUMMARY ===\nDate: {0:yyyy-MM-dd HH:mm:ss} UTC\n", currentDate);
    std::map<std::string, std::vector<RunningChain>> byType;
    int chains = 0;
    for (const auto& entry : GetItemsRunningAt(items, currentDate)) {
        for (const StoreContainerEntry& containerEntry : entry->ContainerKeys) {
            auto chain = std::dynamic_pointer_cast<StoreChainElement>(
                StoreContainers::FindStoreContainerWithDatabase(containerEntry.ContainerKey).first);
            if (!chain)
                continue;
            ++chains;
            const std::string type = chain->ChainType.empty() ? "Unknown" : chain->ChainType;
            byType[type].push_back({std::move(chain), entry, &containerEntry});
        }
    }
    if (chains == 0)
        text += "No chain containers found in currently running schedule items.\n";
    const std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
    for (const auto& [type, running] : byType) {
        text += "\n--- " + type + " Chains ---\n";
        for (const RunningChain& each : running) {
            const StoreChainElement& chain = *each.chain;
            const std::string mark = each.containerEntry->IsAvailable() ? "" : ".X. ";
            text += mark + chain.Key() + " (" + each.entry->Key() + ")" + ChainTokenText(each, tokens, mark) + "\n";
            text += ChainProgressionText(chain, mark);
            const std::optional<std::string> next = StoreChainDatabase::GetNextItemInChain(&chain);
            text += "    Next Item In Chain: " + next.value_or("None (all purchased or chain complete)") + "\n";
            if (chain.NextItems.empty()) {
                text += "    (No items in chain)\n";
                continue;
            }
            text += Format("{0}    Items ({1}):\n", mark, chain.NextItems.size());
            for (const ChainedItem& offer : chain.NextItems)
                text += ChainItemLine(chain, offer, next);
        }
    }
    return text + Format("\nTotal Chain Containers: {0}\nTotal Chain Types: {1}", chains, byType.size());
}

std::string StoreScheduleHelper::GetTokenFilterDebugSummary() {
    if (!StoreScheduleDatabase::Exists())
        return "Token filter debugging is only available in Play Mode";
    const StoreScheduleDatabase::ElementList& elements = StoreScheduleDatabase::Instance()->Elements;
    const DateTime now = ServerTime::Instance().GetServerTime();
    std::string text = "=== STORE SCHEDULE TOKEN FILTER DEBUG ===\n\n";
    text += Format("Total Schedule Items: {0}\n", Count(elements));
    text += Format("Currently Running: {0}\n", Count(GetItemsRunningAt(elements, now)));
    text += Format("Check Date: {0:yyyy-MM-dd HH:mm:ss} UTC\n\n", now);
    std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
    std::ranges::stable_sort(tokens, {}, &TokenInfo::TokenName);
    text += Format("Currently Active Tokens ({0}):\n", tokens.size());
    for (const TokenInfo& token : tokens)
        text += token.InstanceTime > 0 ? Format("  ✓ {0} (Instance: {1:yyyy-MM-dd HH:mm:ss} UTC, Epoch: {2})\n",
                                                token.TokenName, token.GetInstanceDateTime(), token.InstanceTime)
                                       : "  ✓ " + token.TokenName + " (No Instance Time)\n";
    text += "\nSCHEDULE ITEMS WITH TOKEN FILTERS:\n";

    ScheduleList byKey;
    for (const auto& entry : elements)
        if (entry)
            byKey.push_back(entry);
    std::ranges::stable_sort(byKey, {}, [](const std::shared_ptr<StoreScheduleItem>& it) { return it->Key(); });
    int filtered = 0, active = 0;
    for (const auto& entry : byKey) {
        std::string lines;
        const auto describe = [&](const IStoreScheduleEntry& sub, const char* kind) {
            if (!sub.GetTokenFilter().HasRequirement())
                return;
            ++filtered;
            const bool open = sub.IsAvailable();
            active += open ? 1 : 0;
            const std::string& token = sub.GetTokenFilter().RequiredToken;
            const TokenInfo* info = FindToken(tokens, token);
            if (!open)
                lines += Format("  ○ {0}: {1} → {2} (INACTIVE)\n", kind, sub.EntryKey(), token);
            else if (info && info->InstanceTime > 0)
                lines += Format("  ✓ {0}: {1} → {2} (Instance: {3:yyyy-MM-dd HH:mm:ss} UTC)\n", kind, sub.EntryKey(),
                                token, info->GetInstanceDateTime());
            else
                lines += Format("  ✓ {0}: {1} → {2} (Active, No Instance)\n", kind, sub.EntryKey(), token);
        };
        for (const StoreItemEntry& item : entry->ItemKeys)
            describe(item, "ITEM");
        for (const StoreContainerEntry& containerEntry : entry->ContainerKeys) {
            const int before = filtered;
            describe(containerEntry, "CONTAINER");
            if (filtered == before)
                continue;
            if (const auto container =
                    StoreContainers::FindStoreContainerWithDatabase(containerEntry.ContainerKey).first)
                lines += ContainerContents(*container, "");
        }
        if (!lines.empty()) {
            TimeSpan remaining;
            const bool running = !entry->IsDisabled && IsItemRunningAt(*entry, now, remaining);
            text += "\n" + entry->Key() + " " + (running ? "[RUNNING]" : "[NOT RUNNING]") + ":\n" + lines;
        }
    }
    if (filtered == 0)
        text += "(No schedule items have token filters configured)\n";
    text += "\n=== SUMMARY ===\n";
    text += Format("Items/Containers with Token Filters: {0}\nActive Filtered Items: {1}\nInactive Filtered Items: {2}",
                   filtered, active, filtered - active);
    return text;
}

} // namespace Tarv
