#pragma once

#include "game/account/award_visuals.h"
#include "game/account/awards.h"
#include "game/core/image_database.h"
#include "game/core/store_flags.h"

namespace Tarv {

// TODO: the store has no prices, awards, offer chains, calendars or subscriptions yet, and these tables are empty.
class StoreBaseItemElement : public StaticChildElement {
public:
    using VisualFlags = StoreVisualFlags;
    using ItemAvailabilityState = StoreItemAvailabilityState;

    // TODO: items have no titles, awards, prices or offer chains yet; these are the answers of an item without them.
    virtual void GetTitleAndDescription(std::string& title, std::string& description) const {
        title.clear();
        description.clear();
    }
    virtual AwardSet GetAwards() const { return {}; }
    virtual AwardVisualSet GetCostVisuals() const { return {}; }
    virtual bool IsFree() const { return false; }
    virtual ItemAvailabilityState GetAvailabilityState(std::optional<int64_t> instanceStartEpochSeconds) const {
        (void)instanceStartEpochSeconds;
        return ItemAvailabilityState::Available;
    }
};
class StoreLocalItem : public StoreBaseItemElement {};
class StoreOnlineItem : public StoreBaseItemElement {};
class StoreChainElement : public StaticChildElement {};
class StoreScheduleItem : public StaticChildElement {
public:
    /// The badges of the rows that this entry offers.
    StoreVisualFlags VisualFlags = StoreVisualFlags::None;
    std::string EntryStyle;

    /// Whether the entry runs at `currentDate`, with the time left; the largest time span for one that never ends.
    // TODO: entries have no running rules yet, so every one reads as not running.
    virtual bool TryGetRemainingTime(TimeSpan& remainingTime, bool& forever, DateTime currentDate) const {
        (void)currentDate;
        remainingTime = TimeSpan::Zero;
        forever = false;
        return false;
    }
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

class StoreSubscriptionElement : public StaticChildElement {
public:
    bool HasSubscriptionStarted() const;
    // TODO: subscriptions have no durations yet.
    bool HasExpired() const { return false; }
    std::optional<TimeSpan> GetRemainingTime() const { return std::nullopt; }
    void ClearSubscription() const;
};

/// What is sold for game currency.
class StoreLocalItemsDatabase : public ScriptableDatabase<StoreLocalItemsDatabase, StoreLocalItem> {};
/// What is sold for money.
class StoreOnlineItemsDatabase : public ScriptableDatabase<StoreOnlineItemsDatabase, StoreOnlineItem> {};
class StoreChainDatabase : public ScriptableDatabase<StoreChainDatabase, StoreChainElement> {};
class StoreScheduleDatabase : public ScriptableDatabase<StoreScheduleDatabase, StoreScheduleItem> {};
class StoreSubscriptionDatabase : public ScriptableDatabase<StoreSubscriptionDatabase, StoreSubscriptionElement> {
public:
    /// Null for an unknown key.
    static ElementPointer GetSubscription(std::string_view subscriptionKey);
    /// Starts it, and its daily claims, afresh. False, after an error line, for an unknown key.
    static bool GrantSubscription(const std::string& subscriptionKey);
    // TODO: restart the daily claims that have run out, once there are any.
    static void UpdateSubscriptions() {}
};

} // namespace Tarv
