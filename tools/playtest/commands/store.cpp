// The store: its purchase records, and the named triggers that open time-limited offers.

#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using Tarv::PlayerAccountData;

/// Each purchase record of the account by its key: how often it was bought.
Json ReadPurchases(Driver&) {
    Json purchases = Json::Object();
    if (!PlayerAccountData::Exists() || PlayerAccountData::Instance().IsLoading())
        return purchases;
    for (const auto& record : PlayerAccountData::Instance().Purchases.GetProperties()) {
        if (const auto count = ParseLong(record.data))
            purchases[record.name] = *count;
    }
    return purchases;
}
PLAYTEST_STATE("purchases", ReadPurchases);

/// Staging after `start`: the account has bought the store item of that tracking key N times.
void SetPurchase(Driver&, Arguments& arguments, Json&) {
    const std::string key = arguments.Word();
    const int count = Saturate<int>(arguments.Integer());
    if (!PlayerAccountData::Exists() || PlayerAccountData::Instance().IsLoading())
        throw Failure("The account is not loaded yet");
    PlayerAccountData::Instance().SetIntPurchases(key, count);
}
PLAYTEST_COMMAND("set purchase", "KEY N", SetPurchase);

/// What a level-up and the debug console do to fire a named trigger, such as the one of a starter offer.
void FireTrigger(Driver&, Arguments& arguments, Json&) {
    GlobalEvents::Instance().onTriggerFired.Invoke(arguments.Word());
}
PLAYTEST_COMMAND("trigger", "NAME", FireTrigger);

} // namespace
} // namespace Playtest
