#pragma once

#include "game/account/award_visuals.h"
#include "game/account/awards.h"
#include "game/account/currency_texts.h"
#include "game/core/date_values.h"
#include "game/core/image_database.h"
#include "game/core/localized_string.h"
#include "game/core/store_flags.h"
#include "game/store/activation_token_manager.h"
#include "game/store/subscriptions.h"

namespace Tarv {

class StoreScheduleItem;
class StoreContainerElement;

/// The purchase limits of a store item.
FLAGS_ENUM(StoreLimitFlags, None = 0, SinglePurchase = 1);

/// Anything the store shows: an offer for money, one for game currency, or a row that only decorates.
class StoreBaseItemElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, BackgroundColor, ForegroundColor, Properties, Limits, FakeVisualPrice)

public:
    using VisualFlags = StoreVisualFlags;
    using LimitFlags = StoreLimitFlags;
    using ItemAvailabilityState = StoreItemAvailabilityState;
    NESTED_ENUM(ItemType, Online, Local, Undefined);

    virtual void GetTitleAndDescription(std::string& title, std::string& description) const {
        title.clear();
        description.clear();
    }
    virtual AwardSet GetAwards() const { return {}; }
    virtual AwardVisualSet GetAwardVisuals() const { return {}; }
    virtual AwardVisualSet GetCostVisuals() const { return {}; }
    virtual bool CanPurchase() const = 0;
    virtual ItemType GetItemType() const { return ItemType::Undefined; }
    /// Whether it may be sold now: its place in an offer chain, then its own purchase limit.
    virtual ItemAvailabilityState GetAvailabilityState(std::optional<int64_t> instanceStartEpochSeconds) const;
    /// As above, asking `chain` rather than searching for one; a null chain leaves only the purchase limit.
    virtual ItemAvailabilityState GetAvailabilityState(std::optional<int64_t> instanceStartEpochSeconds,
                                                       const StoreContainerElement* chain) const;
    /// Its availability for the event instance that offers it now.
    ItemAvailabilityState GetCurrentAvailabilityState() const {
        return GetAvailabilityState(GetCurrentEventInstanceStartEpochTime());
    }
    virtual bool IsFree() const { return false; }
    /// The key of its purchase records.
    virtual std::string GetPurchaseTrackingKey() const { return key; }
    virtual int GetTimesPurchased() const;
    bool HasBeenPurchased() const { return HasBeenPurchased(std::optional<int64_t>()); }
    /// With the flag, only a purchase during the event instance that offers it now counts.
    bool HasBeenPurchasedInCurrentInstance(bool requireCurrentInstance) const;
    /// A purchase at or after the instance start, or any purchase without one.
    virtual bool HasBeenPurchased(std::optional<int64_t> instanceStartEpochSeconds) const;
    bool HasBeenPurchased(const TokenInfo* token) const;
    virtual std::string GetSummary() const;
    std::string GetTypeName() const { return EnumName(GetItemType()); }

    Color BackgroundColor = Color::White;
    Color ForegroundColor = Color::White;
    VisualFlags Properties = VisualFlags::None;
    LimitFlags Limits = LimitFlags::None;
    float FakeVisualPrice = 0;

protected:
    virtual bool IsPurchaseValidForProvidedInstance(const std::string& trackingKey, int64_t instanceStart) const;
    /// The start of the event instance during which it is offered now, if a token stands for one.
    virtual std::optional<int64_t> GetCurrentEventInstanceStartEpochTime() const;
    std::optional<DateTime> GetCurrentEventInstanceStartTime() const;
};

/// A row that fills a list and cannot be bought, such as a spacer.
class StoreDecorativeItem : public StoreBaseItemElement {
    DERIVED_FIELDS(StoreBaseItemElement, Title, Description, ItemStyle)

public:
    void GetTitleAndDescription(std::string& title, std::string& description) const override;
    bool CanPurchase() const override { return false; }
    bool IsFree() const override { return true; }
    std::string Style() const override { return ItemStyle; }

    SerializableLocalizedString Title;
    SerializableLocalizedString Description;
    std::string ItemStyle = "EmptyItemSpacer";
};

/// An offer paid in game currency.
class StoreLocalItem : public StoreBaseItemElement {
    DERIVED_FIELDS(StoreBaseItemElement, Cost, Awards, Title, Description)

public:
    void GetTitleAndDescription(std::string& title, std::string& description) const override;
    AwardSet GetAwards() const override { return Awards; }
    AwardVisualSet GetAwardVisuals() const override { return AwardVisualSet::From(Awards); }
    AwardVisualSet GetCostVisuals() const override { return AwardVisualSet::From(Cost); }
    bool CanPurchase() const override;
    ItemType GetItemType() const override { return ItemType::Local; }
    bool IsFree() const override { return Cost.Empty(); }

    Wallet Cost;
    AwardSet Awards;
    SerializableLocalizedString Title;
    SerializableLocalizedString Description;
};

/// An offer for real money: a product of the platform store, whose texts, price and payouts come from the catalogue.
class StoreOnlineItem : public StoreBaseItemElement {
    DERIVED_FIELDS(StoreBaseItemElement, CostIcon, ProductSku)

public:
    void GetTitleAndDescription(std::string& title, std::string& description) const override;
    AwardSet GetAwards() const override;
    AwardVisualSet GetAwardVisuals() const override;
    AwardVisualSet GetCostVisuals() const override;
    bool CanPurchase() const override { return true; }
    ItemType GetItemType() const override { return ItemType::Online; }
    std::string GetPurchaseTrackingKey() const override { return ProductSku; }

    /// The product's payouts as awards, remembered after the first lookup that finds any.
    std::optional<AwardSet> GetPayouts() const;
    std::optional<AwardSet> GetPayoutsNoCache() const;
    void UpdateKey() { key = ProductSku; }
    std::string GetShortInfo() const;
    std::string GetDetailedInfo() const;
    /// The catalogue's product identifiers, to pick `ProductSku` from.
    static std::vector<std::string> GetAllProductSkus();
    /// One line for each payout of the product: "Coins Coins (Quantity: 5000)".
    std::vector<std::string> GetItemTypeIDsFromProduct() const;

    StoreImageLink CostIcon;
    std::string ProductSku;

private:
    mutable std::optional<AwardSet> CachedPayouts;
};

/// A group of store items, such as an offer chain.
class StoreContainerElement : public StaticChildElement {
public:
    virtual std::vector<std::string> GetItemKeys() const = 0;
    /// Exact and case-sensitive; never for an empty key.
    virtual bool ContainsItem(std::string_view itemKey) const;
    /// The chain's lock state of the item: 0 sells, 1 was bought, 2 waits for an earlier one. 0 outside chains.
    virtual int GetChainLockState(const StoreBaseItemElement& item) const {
        (void)item;
        return 0;
    }
};

/// A container whose items are records with an `ItemKey`.
template <class T>
class StoreContainerElementOf : public StoreContainerElement {
public:
    /// Null when it has none.
    virtual const std::vector<T>* GetItems() const = 0;
    std::vector<std::string> GetItemKeys() const override {
        std::vector<std::string> keys;
        if (const std::vector<T>* items = GetItems()) {
            for (const T& item : *items)
                keys.push_back(item.ItemKey);
        }
        return keys;
    }
    bool ContainsItem(std::string_view itemKey) const override { return FindContainerItem(itemKey) != nullptr; }
    const T* FindContainerItem(std::string_view itemKey) const {
        const std::vector<T>* items = GetItems();
        if (itemKey.empty() || !items)
            return nullptr;
        for (const T& item : *items) {
            if (item.ItemKey == itemKey)
                return &item;
        }
        return nullptr;
    }
};

/// When a schedule entry runs.
ENUM(ScheduleType, Forever, Timed, Repeats, TriggerTimed);

/// What a schedule entry's item or container needs to be offered.
class IStoreScheduleEntry {
public:
    virtual ~IStoreScheduleEntry() = default;
    virtual const ActivationTokenFilter& GetTokenFilter() const = 0;
    virtual const std::string& EntryKey() const = 0;
    bool IsAvailable() const { return GetTokenFilter().IsActive(); }
};

struct StoreItemEntry : IStoreScheduleEntry {
    FIELDS(ItemKey, TokenFilter)

    const ActivationTokenFilter& GetTokenFilter() const override { return TokenFilter; }
    const std::string& EntryKey() const override { return ItemKey; }

    std::string ItemKey;
    ActivationTokenFilter TokenFilter;
};

struct StoreContainerEntry : IStoreScheduleEntry {
    FIELDS(ContainerKey, TokenFilter)

    const ActivationTokenFilter& GetTokenFilter() const override { return TokenFilter; }
    const std::string& EntryKey() const override { return ContainerKey; }

    std::string ContainerKey;
    ActivationTokenFilter TokenFilter;
};

/// One entry of the store's calendar: what it offers, in which placement, how its rows look, and when it runs.
class StoreScheduleItem : public StaticChildElement {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        StaticChildElement::VisitFields(fields);
        fields.Add("ItemKeys, ContainerKeys, Placement, Style, IsDisabled, scheduleType, StartDate, EndDate, "
                   "TriggeredDuration, TriggerKey, RepeatIntervalDays, MaxPurchases, VisualFlags",
                   ItemKeys, ContainerKeys, Placement, EntryStyle, IsDisabled, scheduleType, StartDate, EndDate,
                   TriggeredDuration, TriggerKey, RepeatIntervalDays, MaxPurchases, VisualFlags);
    }

    static constexpr const char* TRIGGERED_DATE_SUFFIX = "_trigger_start";

    /// Whether the entry runs at `currentDate`, with the time left; the largest time span for one that never ends.
    virtual bool TryGetRemainingTime(TimeSpan& remainingTime, bool& forever, DateTime currentDate) const;
    /// Opens the triggered window now, replacing an earlier one.
    void ActivateTrigger() const;
    /// Makes an opened triggered window end by `end` at the latest, keeping its length: it never runs longer than its
    /// trigger gave it, and one never opened stays shut.
    void EndTriggeredWindowBy(DateTime end) const;
    bool ShowStartEndDates() const {
        return scheduleType == ScheduleType::Timed || scheduleType == ScheduleType::Repeats;
    }
    std::string ToString() const override;
    /// For the editor: what the entry offers and when, or what is wrong with it; read by the device's clock.
    std::string GetScheduleSummary() const;
    /// Gives the entry a fresh key that no other entry of the calendar has.
    void AutoGenerateUniqueKeys();
    /// The account property that holds the start of the triggered window.
    std::string TriggerStartProperty() const { return key + TRIGGERED_DATE_SUFFIX; }

    std::vector<StoreItemEntry> ItemKeys;
    std::vector<StoreContainerEntry> ContainerKeys;
    std::string Placement;
    /// The template of each of its rows; content calls it "Style".
    std::string EntryStyle = "Default";
    bool IsDisabled = false;
    ScheduleType scheduleType = ScheduleType::Forever;
    SerializableDateTime StartDate{DateTime::FromTicks(0)};
    SerializableDateTime EndDate{DateTime::FromTicks(0)};
    SerializableTimeSpan TriggeredDuration;
    std::string TriggerKey;
    int RepeatIntervalDays = 1;
    int MaxPurchases = 0; ///< For each item; 0 or less is no limit.
    /// The badges of the rows that this entry offers.
    StoreVisualFlags VisualFlags = StoreVisualFlags::None;
};

/// A store item together with the schedule entry that offers it: one row of a store placement.
class StoreLookupRecord : public StaticFloatingElement {
public:
    StoreLookupRecord(std::shared_ptr<StoreScheduleItem> scheduleItem, std::shared_ptr<StoreBaseItemElement> baseItem)
        : ScheduleItem(std::move(scheduleItem)), BaseItem(std::move(baseItem)) {}

    std::string Style() const override { return ScheduleItem ? ScheduleItem->EntryStyle : ""; }

    std::shared_ptr<StoreScheduleItem> ScheduleItem;
    std::shared_ptr<StoreBaseItemElement> BaseItem;
};

/// A configuration asset of store items, found by key through the store's registry once it has loaded.
template <class T, class Item>
class StoreItemsDatabase : public ScriptableDatabase<T, Item> {
protected:
    void InitAfterLoad() override;
};

/// What is sold for game currency.
class StoreLocalItemsDatabase : public StoreItemsDatabase<StoreLocalItemsDatabase, StoreLocalItem> {};
/// What is sold for money.
class StoreOnlineItemsDatabase : public StoreItemsDatabase<StoreOnlineItemsDatabase, StoreOnlineItem> {
public:
    /// "Online Store Items (3 items) | Click for details"
    std::string GetShortSummary() const;
    /// The items by SKU, each with its title and awards.
    std::string GetDetailedSummary() const;
};
/// The store's calendar; its order is the order of every placement's rows.
class StoreScheduleDatabase : public ScriptableDatabase<StoreScheduleDatabase, StoreScheduleItem> {
public:
    FIELDS(key, Elements, currentDate, showContainerContents)

    /// The rows of the placement that `query` names, for the offers that run now.
    DataList Query(const std::string& query, const std::string& context, const std::string& autoSetQuery,
                   DataPointer& autoSet) override;
    using IStaticDatabase::Query;
    std::vector<std::string> GetAllQueryNames() const override;
    std::vector<std::string> GetAllListStyleNames() const override;
    /// The entries of the placement that run at the server's time.
    std::vector<std::shared_ptr<StoreScheduleItem>> GetActiveStoreItemsForPlacement(std::string_view placement) const;
    bool IsKeyUnique(std::string_view elementKey) const;
    /// Developer reports of the entries running at the date.
    std::string GetRunningItems(DateTime currentDate, bool showContainerContents) const;
    std::string GetChainedItems(DateTime currentDate) const;
    std::string GetTokenFilterDebugSummary() const;
    // The developer's actions: each report is kept in the text that the console shows.
    void GetRunningItems() { RunningItemsSummary = GetRunningItems(currentDate.DateTime(), showContainerContents); }
    void GetChainedItems() { RunningItemsSummary = GetChainedItems(currentDate.DateTime()); }
    void SetCurrentDateToNow() { currentDate = SerializableDateTime(Clock::LocalNow()); }
    void RefreshTokenDebugInfo();
    /// Opens the window of every triggered entry that waits for this trigger.
    void OnTriggerFired(const std::string& triggerName);

    /// The instant that the reports describe, and whether the running-items report opens containers.
    SerializableDateTime currentDate{DateTime::FromTicks(0)};
    bool showContainerContents = false;
    std::string RunningItemsSummary;
    std::string TokenDebugSummary;

protected:
    void InitAfterLoad() override;
};

} // namespace Tarv
