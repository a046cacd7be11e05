#pragma once

#include "game/core/image_database.h"

namespace Tarv {

// TODO: the store has no prices, awards, offer chains, calendars or subscriptions yet, and these tables are empty.
class StoreBaseItemElement : public StaticChildElement {};
class StoreLocalItem : public StoreBaseItemElement {};
class StoreOnlineItem : public StoreBaseItemElement {};
class StoreChainElement : public StaticChildElement {};
class StoreScheduleItem : public StaticChildElement {};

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
