/*
 * Answers what the store needs to know about its items and schedule: whether an item can be
 * bought, what it gives and costs, and when an entry runs. Availability asks the item's chain
 * first and then the purchase limit, with the account's purchase stamps compared to the start of
 * the current event instance. Online items draw texts, prices and payouts from the store catalog,
 * while local ones use their own fields. Schedule entries leave most time arithmetic to
 * StoreScheduleHelper and keep the start of a triggered window in the player account. The schedule
 * database writes that start when a matching trigger event arrives, and serves the entries of a
 * placement by server time.
 */
#include "game/store/store_databases.h"

#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/core/auto_load.h"
#include "game/core/global_events.h"
#include "game/online/server_time.h"
#include "game/store/store_catalog_link.h"
#include "game/store/store_chains.h"
#include "game/store/store_image_database.h"
#include "game/store/store_registries.h"
#include "game/store/store_schedule_helper.h"
#include "services/cloud/purchasing.h"

#include <algorithm>

namespace Tarv {

AUTO_LOAD_SINGLETON(StoreLocalItemsDatabase, 13);
AUTO_LOAD_SINGLETON(StoreOnlineItemsDatabase, 14);
AUTO_LOAD_SINGLETON(StoreScheduleDatabase, 15);
AUTO_LOAD_SINGLETON(StoreSubscriptionDatabase, 16);

// Items

StoreBaseItemElement::ItemAvailabilityState
StoreBaseItemElement::GetAvailabilityState(std::optional<int64_t> instanceStartEpochSeconds) const {
    // Chain states 1 and 2, PreviousInChain and NotAvailableYet, are cast straight to the
    // availability enum. The two enums must therefore keep the same numbers for these states.
    const int chainState = static_cast<int>(StoreChainDatabase::GetChainLockState(this));
    if (chainState == 1 || chainState == 2)
        return static_cast<ItemAvailabilityState>(chainState);
    // The chain has had its say, so null is passed to leave only the purchase limit to check.
    return GetAvailabilityState(instanceStartEpochSeconds, nullptr);
}

StoreBaseItemElement::ItemAvailabilityState
StoreBaseItemElement::GetAvailabilityState(std::optional<int64_t> instanceStartEpochSeconds,
                                           const StoreContainerElement* chain) const {
    // For callers that know the container. Its verdict comes before the limit, so an offer that
    // has to wait reports that even if it was bought once.
    if (chain) {
        const int chainState = chain->GetChainLockState(*this);
        if (chainState == 1 || chainState == 2)
            return static_cast<ItemAvailabilityState>(chainState);
    }
    // Applies outside chains too, despite the name of the result. With an instance start given, a
    // purchase from an earlier instance does not count and the item can sell again.
    if (HasFlag(Limits, LimitFlags::SinglePurchase) && HasBeenPurchased(instanceStartEpochSeconds))
        return ItemAvailabilityState::Chain_AlreadyPurchased;
    return ItemAvailabilityState::Available;
}

int StoreBaseItemElement::GetTimesPurchased() const {
    const std::string trackingKey = GetPurchaseTrackingKey();
    // An item without a tracking key has nothing to count; it is logged as an error here, while
    // HasBeenPurchased quietly answers false.
    if (trackingKey.empty()) {
        Log::Error("Attempting to get purchase count for item with empty tracking key. Item Key: {0}", key);
        return 0;
    }
    return PlayerAccountData::Instance().GetIntPurchases(trackingKey);
}

bool StoreBaseItemElement::HasBeenPurchasedInCurrentInstance(bool requireCurrentInstance) const {
    // If the current instance is required but none can be found, the start is empty and a purchase
    // of any time counts.
    return HasBeenPurchased(requireCurrentInstance ? GetCurrentEventInstanceStartEpochTime() : std::nullopt);
}

bool StoreBaseItemElement::HasBeenPurchased(std::optional<int64_t> instanceStartEpochSeconds) const {
    const std::string trackingKey = GetPurchaseTrackingKey();
    // The record has to exist before its time matters. Without an instance start, existence alone
    // is enough.
    if (trackingKey.empty() || !PlayerAccountData::Instance().PurchaseExists(trackingKey))
        return false;
    return !instanceStartEpochSeconds || IsPurchaseValidForProvidedInstance(trackingKey, *instanceStartEpochSeconds);
}

bool StoreBaseItemElement::HasBeenPurchased(const TokenInfo* token) const {
    // A null token or a zero start time means no instance, not an instance that began in 1970.
    return HasBeenPurchased(token && token->InstanceTime != 0 ? std::optional(token->InstanceTime) : std::nullopt);
}

bool StoreBaseItemElement::IsPurchaseValidForProvidedInstance(const std::string& trackingKey,
                                                              int64_t instanceStart) const {
    const std::optional<int64_t> stamp = PlayerAccountData::Instance().GetPurchaseEpochTimestamp(trackingKey);
    // A purchase in the very second of the start belongs to the instance: with a start of 1000, a
    // stamp of 1000 counts and 999 does not. A record without a stamp cannot be placed in time and
    // does not count.
    return stamp && *stamp >= instanceStart;
}

std::optional<int64_t> StoreBaseItemElement::GetCurrentEventInstanceStartEpochTime() const {
    const std::optional<ScheduleItemLookupResult> found = StoreScheduleHelper::FindScheduleItemForStoreItem(this);
    if (!found)
        return std::nullopt;
    // The token of the single entry goes before that of the whole schedule item, since it is the
    // narrower condition. If it is not active or has no positive start, the schedule item's token
    // below is tried.
    if (found->ScheduleEntry && found->ScheduleEntry->GetTokenFilter().HasRequirement()) {
        const std::string& required = found->ScheduleEntry->GetTokenFilter().RequiredToken;
        const std::vector<TokenInfo> tokens = ActivationTokenManager::Instance().GetActiveTokens();
        const TokenInfo* token = FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == required; });
        if (token && token->InstanceTime > 0)
            return token->InstanceTime;
    }
    if (const std::optional<TokenInfo> token = ActivationTokenManager::TryGetActivationToken(found->ScheduleItem.get());
        token && token->InstanceTime != 0)
        return token->InstanceTime;
    return std::nullopt;
}

std::optional<DateTime> StoreBaseItemElement::GetCurrentEventInstanceStartTime() const {
    const std::optional<int64_t> start = GetCurrentEventInstanceStartEpochTime();
    return start ? std::optional(DateTime::FromUnixSeconds(*start)) : std::nullopt;
}

std::string StoreBaseItemElement::GetSummary() const {
    const AwardSet awards = GetAwards();
    std::string summary = key;
    // Pads the key to 60 and the type to 8 characters so that summaries line up in columns. The
    // max keeps longer texts whole, as resize would otherwise cut them: a key of 12 characters
    // gains 48 spaces, one of 70 stays as it is.
    summary.resize(std::max<size_t>(summary.size(), 60), ' ');
    std::string typeName = GetTypeName();
    typeName.resize(std::max<size_t>(typeName.size(), 8), ' ');
    summary += "\t" + typeName + "\t";
    summary += awards.Count() == 0 ? " No Awards" : " " + awards.ToString();
    return summary;
}

namespace {

void LocalizedPair(const SerializableLocalizedString& title, const SerializableLocalizedString& description,
                   std::string& titleText, std::string& descriptionText) {
    // An empty string key gives empty text without asking the localization.
    titleText = title.StringKey.empty() ? "" : title.GetLocalizedString();
    descriptionText = description.StringKey.empty() ? "" : description.GetLocalizedString();
}

} // namespace

void StoreDecorativeItem::GetTitleAndDescription(std::string& title, std::string& description) const {
    LocalizedPair(Title, Description, title, description);
}

void StoreLocalItem::GetTitleAndDescription(std::string& title, std::string& description) const {
    LocalizedPair(Title, Description, title, description);
}

bool StoreLocalItem::CanPurchase() const {
    // Looks at the price alone. Limits and chain locks are the business of GetAvailabilityState,
    // so a caller needs both answers.
    return PlayerAccountData::Instance().CanAfford(Cost);
}

void StoreOnlineItem::GetTitleAndDescription(std::string& title, std::string& description) const {
    // Both texts come from the catalog entry of the SKU.
    std::tie(title, description) = StoreCatalogLink::GetProductInfo(ProductSku);
}

std::optional<AwardSet> StoreOnlineItem::GetPayoutsNoCache() const {
    return StoreCatalogLink::GetProductAwards(ProductSku);
}

std::optional<AwardSet> StoreOnlineItem::GetPayouts() const {
    // Only a found result is kept. While the catalog has no payouts the cache stays empty and the
    // next call asks again; once filled, nothing in this method renews it.
    if (!CachedPayouts)
        CachedPayouts = GetPayoutsNoCache();
    return CachedPayouts;
}

AwardSet StoreOnlineItem::GetAwards() const {
    // Missing payouts turn into an empty set here. Use GetPayouts where the difference between
    // unknown and nothing matters.
    return GetPayouts().value_or(AwardSet());
}

AwardVisualSet StoreOnlineItem::GetAwardVisuals() const {
    const std::optional<AwardSet> payouts = GetPayouts();
    if (!payouts) {
        Log::Warning("Payouts are null for product SKU: {0}", ProductSku);
        return {};
    }
    return AwardVisualSet::From(*payouts);
}

AwardVisualSet StoreOnlineItem::GetCostVisuals() const {
    AwardVisual price;
    // Without the image database the price is still shown, only with no icon set here.
    if (StoreImageDatabase::Exists())
        price.Icon = StoreImageDatabase::Instance()->FindSprite(CostIcon.IconKey, StoreImageFormat::Single, 0);
    price.AmountText = StoreCatalogLink::GetLocalizedPrice(ProductSku);
    AwardVisualSet set;
    set.Add(std::move(price));
    return set;
}

std::string StoreOnlineItem::GetShortInfo() const {
    std::string title, description;
    GetTitleAndDescription(title, description);
    return "Product found: " + title + ". Click for details.";
}

std::string StoreOnlineItem::GetDetailedInfo() const {
    std::string title, description;
    GetTitleAndDescription(title, description);
    // Bypasses the cache so that the text reflects what the catalog says at this moment.
    const std::optional<AwardSet> payouts = GetPayoutsNoCache();
    return "Title: " + title + "\nDescription: " + description + "\nPayouts: " +
           (payouts ? Join(", ", Mapped(payouts->Awards,
                                        [](const std::shared_ptr<Award>& award) {
                                            return award ? award->ToShortString() : std::string();
                                        }))
                    : std::string()) +
           "\n" + (payouts ? "Award Set:" + payouts->ToString() : std::string("Award Set: null")) + "\n";
}

std::vector<std::string> StoreOnlineItem::GetAllProductSkus() {
    return StoreCatalogLink::GetAllProductSkus();
}

std::vector<std::string> StoreOnlineItem::GetItemTypeIDsFromProduct() const {
    const Services::CatalogProduct* product = StoreCatalogLink::GetProduct(ProductSku);
    // An unknown product and one without payouts share this placeholder line. Together with "None"
    // below, for a list that holds only null payouts, it means the result is never empty.
    if (!product || product->payouts.empty())
        return {"No payouts or improper item definition"};
    std::vector<std::string> lines;
    for (const std::shared_ptr<Services::CatalogPayout>& payout : product->payouts) {
        if (payout)
            lines.push_back(Format("{0} {1} (Quantity: {2})", payout->type, payout->subtype, payout->quantity));
    }
    if (lines.empty())
        lines.push_back("None");
    return lines;
}

bool StoreContainerElement::ContainsItem(std::string_view itemKey) const {
    // An empty key is refused up front, so it cannot match an entry whose key was left blank.
    return !itemKey.empty() && Contains(GetItemKeys(), std::string(itemKey));
}

// Schedule entries

bool StoreScheduleItem::TryGetRemainingTime(TimeSpan& remainingTime, bool& forever, DateTime currentDate) const {
    // Both outputs are set before the first return, so a caller never reads old values after a
    // false result.
    remainingTime = TimeSpan::Zero;
    forever = false;
    // Tested before the type, so a disabled entry does not run even if it is set to Forever.
    if (IsDisabled)
        return false;
    if (scheduleType == ScheduleType::Forever) {
        remainingTime = TimeSpan::MaxValue;
        forever = true;
        return true;
    }
    return StoreScheduleHelper::IsItemRunningAt(*this, currentDate, remainingTime);
}

void StoreScheduleItem::ActivateTrigger() const {
    // Stores only the start of the window; its end follows from the duration. A second call moves
    // the start to the present and so begins the window anew.
    PlayerAccountData::Instance().SetDateTime(TriggerStartProperty(), ServerTime::Instance().GetServerTime());
}

// Shortens a running window by moving its stored start back, as no end is stored. With a length of
// 2 hours and a start at 10:00, an end of 11:00 sets the start to 9:00. An end of 13:00 would need
// a start of 11:00, which is later than the stored one, so nothing changes: the window can never
// be extended this way.
void StoreScheduleItem::EndTriggeredWindowBy(DateTime end) const {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const DateTime start = account.TryGetDateTime(TriggerStartProperty(), DateTime::MinValue);
    // The trigger never fired for this account, so there is no window to shorten.
    if (start == DateTime::MinValue)
        return;
    const TimeSpan length = TimeSpan::FromTicks(TriggeredDuration.Days * TimeSpan::TicksPerDay +
                                                TriggeredDuration.Hours * TimeSpan::TicksPerHour);
    // To the second: the same end, told again a moment later, leaves the account as it is.
    if (end - length > start - TimeSpan::FromTicks(TimeSpan::TicksPerSecond))
        return;
    account.SetDateTime(TriggerStartProperty(), end - length);
}

std::string StoreScheduleItem::ToString() const {
    return Format("ItemKeys: [{0}], ContainerKeys: [{1}], ScheduleType: {2}",
                  Join(", ", Mapped(ItemKeys, &StoreItemEntry::ItemKey)),
                  Join(", ", Mapped(ContainerKeys, &StoreContainerEntry::ContainerKey)), scheduleType);
}

std::string StoreScheduleItem::GetScheduleSummary() const {
    const DateTime start = StartDate.DateTime(), end = EndDate.DateTime();
    // These checks run for each schedule type, so a triggered entry also needs ordered dates and a
    // placement before it gets a summary. Problems are returned as text in place of the summary.
    if (start > end)
        return "Error: The start date cannot be after the end date.";
    if (start == end)
        return "Error: The start date cannot be the same as the end date.";
    if (Placement.empty())
        return "Error: Placement cannot be empty.";
    const std::string items = Join(", ", Mapped(ItemKeys, &StoreItemEntry::ItemKey));
    const std::string containers = Join(", ", Mapped(ContainerKeys, &StoreContainerEntry::ContainerKey));
    // The summary goes by the local clock, whereas Query and GetActiveStoreItemsForPlacement use
    // server time, so the two can differ about what is active.
    const DateTime now = Clock::LocalNow().WithKind(DateTimeKind::Unspecified);
    const auto marker = [](bool active) { return active ? "+ Active Now" : "- Inactive Now"; };
    TimeSpan remaining;
    switch (scheduleType) {
    case ScheduleType::Timed:
        try {
            return Format(
                "Items: {0}, Containers: {1}\nThis schedule runs from {2:yyyy-MM-dd} to {3:yyyy-MM-dd}\n Duration "
                "{4}\n {5}",
                items, containers, start, end, AdaptorBase::HelperFormatTimerInternal(end - start),
                marker(start <= now && now <= end));
        } catch (const std::exception& error) {
            return std::string("An error occurred while calculating the schedule duration: ") + error.what();
        }
    case ScheduleType::Repeats: {
        // Rejects zero and negative intervals before the repeat calculation is asked.
        if (RepeatIntervalDays < 1)
            return "Error: Repeat interval must be greater than 0.";
        // The remaining time has two meanings: until the end of the running period, or until the
        // next one starts. For periods of 2 days, 12 hours left in a running one put its start 36
        // hours ago, while 3 days remaining outside a period put the next start 3 days ahead.
        const bool running = StoreScheduleHelper::IsRepeatingRunning(*this, now, remaining);
        const TimeSpan span = end - start;
        // The period that runs now, or the next one.
        const DateTime periodStart = running ? now + remaining - span : now + remaining;
        return Format("Items: {0}, Containers: {1}\nRepeating every {2} days from start date, each period lasting {3} "
                      "days, starting on {4:yyyy-MM-dd} and ending on {5:yyyy-MM-dd}.\n{6}\n{7}",
                      items, containers, RepeatIntervalDays, span.TotalDays(), start, end,
                      Format(running ? "Current period: {0:yyyy-MM-dd} to {1:yyyy-MM-dd}"
                                     : "Next repeat date: {0:yyyy-MM-dd} to {1:yyyy-MM-dd}",
                             periodStart, periodStart + span),
                      marker(running));
    }
    case ScheduleType::TriggerTimed:
        return "Items: " + items + ", Containers: " + containers +
               "\nDuration: " + AdaptorBase::HelperFormatTimerInternal(TriggeredDuration.ToTimeSpan()) + "\n " +
               marker(StoreScheduleHelper::IsTriggerTimedRunning(*this, now, remaining));
    // Other types, Forever among them, get an empty text once they pass the checks above.
    default: return "";
    }
}

void StoreScheduleItem::AutoGenerateUniqueKeys() {
    // With no entries there is nothing to name the key after, so the present key stays.
    if (ItemKeys.empty() && ContainerKeys.empty())
        return;
    const auto makeKey = [this] {
        // A lone item or container lends its key as prefix, so an entry for just "gems" becomes
        // "gems-" and a GUID. Mixed or longer lists use the schedule type and placement instead.
        if (ItemKeys.size() == 1 && ContainerKeys.empty())
            return Format("{0}-{1}", ItemKeys.front().ItemKey, NewGuid());
        if (ContainerKeys.size() == 1 && ItemKeys.empty())
            return Format("{0}-{1}", ContainerKeys.front().ContainerKey, NewGuid());
        return Format("Group-{0}-{1}-{2}", scheduleType, Placement, NewGuid());
    };
    std::string fresh = makeKey();
    // Each round draws a new GUID, so a clash ends with the next free key. Without a schedule
    // database there is nothing to compare with and the first key is taken.
    while (StoreScheduleDatabase::Exists() && !StoreScheduleDatabase::Instance()->IsKeyUnique(fresh))
        fresh = makeKey();
    SetKey(fresh);
}

// Databases

template <class T, class Item>
void StoreItemsDatabase<T, Item>::InitAfterLoad() {
    // Puts the database in the registry that key lookups such as the one for chain offers go
    // through. An item database left out of it would have its items treated as unknown there.
    StoreDatabaseRegistry::RegisterDatabase(Ref<IStaticDatabase>(static_cast<IStaticDatabase*>(this)));
}

// The template's body is defined in this source file, so the classes that use it have to be
// instantiated here. A further item database needs its own line, or linking fails.
template class StoreItemsDatabase<StoreLocalItemsDatabase, StoreLocalItem>;
template class StoreItemsDatabase<StoreOnlineItemsDatabase, StoreOnlineItem>;

std::string StoreOnlineItemsDatabase::GetShortSummary() const {
    return Format("Online Store Items ({0} items) | Click for details", Count());
}

std::string StoreOnlineItemsDatabase::GetDetailedSummary() const {
    if (Elements.empty())
        return "No items found in database";
    // Sorts a copy of the list, which leaves the order of the database alone. Null entries get an
    // empty SKU to sort by, which avoids a null access, and are skipped in the loop below.
    ElementList items = Elements;
    std::ranges::stable_sort(items, {}, [](const ElementPointer& item) { return item ? item->ProductSku : ""; });
    std::string text = "Online Store Items ---\n";
    for (const ElementPointer& item : items) {
        if (!item)
            continue;
        std::string title, description;
        item->GetTitleAndDescription(title, description);
        text += item->ProductSku + "\n  \"" + title + "\" " + item->GetAwards().ToString() + "\n\n";
    }
    return text;
}

DataList StoreScheduleDatabase::Query(const std::string& query, const std::string&, const std::string&, DataPointer&) {
    const DateTime now = ServerTime::Instance().GetServerTime();
    // Only the query string is used, and it has to be a known placement. An unknown one is logged
    // and gives an empty list, the same as a placement with nothing to show.
    if (!Contains(StorePlacementManager::GetAllStorePlacements(), query)) {
        Log::Info("Placement type {0} has no entries", query);
        return {};
    }
    return ToDataList(StoreScheduleHelper::ConvertToStoreScheduleLookup(
        StoreScheduleHelper::GetItemsForPlacement(Elements, query, now)));
}

std::vector<std::string> StoreScheduleDatabase::GetAllQueryNames() const {
    // The same list that Query checks against, so the names offered here are the ones it accepts.
    return StorePlacementManager::GetAllStorePlacements();
}

std::vector<std::string> StoreScheduleDatabase::GetAllListStyleNames() const {
    return StoreStyleManager::GetAllStoreStyles();
}

std::vector<std::shared_ptr<StoreScheduleItem>>
StoreScheduleDatabase::GetActiveStoreItemsForPlacement(std::string_view placement) const {
    // The same selection as in Query, but as plain schedule items and without the check for a
    // known placement.
    return StoreScheduleHelper::GetItemsForPlacement(Elements, placement, ServerTime::Instance().GetServerTime());
}

std::string StoreScheduleDatabase::GetRunningItems(DateTime currentDate, bool showContainerContents) const {
    return StoreScheduleHelper::GetItemsRunningAtSummary(Elements, currentDate, showContainerContents);
}

std::string StoreScheduleDatabase::GetChainedItems(DateTime currentDate) const {
    return StoreScheduleHelper::GetChainedItemsSummary(Elements, currentDate);
}

std::string StoreScheduleDatabase::GetTokenFilterDebugSummary() const {
    return StoreScheduleHelper::GetTokenFilterDebugSummary();
}

void StoreScheduleDatabase::RefreshTokenDebugInfo() {
    // The text is a snapshot; it stays as it is until the next call, even when tokens change.
    TokenDebugSummary = ActivationTokenManager::Exists() ? ActivationTokenManager::GenerateDebugSummary(&Elements)
                                                         : "ActivationTokenManager is not available";
}

void StoreScheduleDatabase::InitAfterLoad() {
    // From here on fired triggers reach OnTriggerFired; without this, entries of type TriggerTimed
    // would not be opened by them.
    GlobalEvents::Instance().onTriggerFired.Add(this, &StoreScheduleDatabase::OnTriggerFired);
}

void StoreScheduleDatabase::OnTriggerFired(const std::string& triggerName) {
    // The loop does not stop at the first match, because several entries may wait for the same
    // trigger. Firing it again restarts their windows. A disabled entry gets its start recorded as
    // well, but TryGetRemainingTime still turns it down.
    for (const ElementPointer& entry : Elements) {
        if (entry && entry->scheduleType == ScheduleType::TriggerTimed && entry->TriggerKey == triggerName) {
            entry->ActivateTrigger();
            Log::Info("Store schedule {0} opens on trigger {1}", entry->Key(), triggerName);
        }
    }
}

bool StoreScheduleDatabase::IsKeyUnique(std::string_view elementKey) const {
    // Compares with all entries in the list, so an entry that is already in it also counts against
    // its own present key.
    return std::ranges::none_of(Elements, [&](const ElementPointer& it) { return it && it->Key() == elementKey; });
}

} // namespace Tarv
