#include "game/account/player_account_data.h"
#include "game/online/server_time.h"
#include "game/store/store_databases.h"

namespace Tarv {

static std::string PropertyOf(std::string_view subscriptionKey, std::string_view suffix) {
    return Format("sub_{0}_{1}", subscriptionKey, suffix);
}

bool StoreSubscriptionElement::HasSubscriptionStarted() const {
    return PlayerAccountData::Instance().HasLong(PropertyOf(key, "start"));
}

void StoreSubscriptionElement::ClearSubscription() const {
    // TODO: also remove the index of the last claim, once daily claims exist.
    for (const char* suffix : {"start", "claim"})
        PlayerAccountData::Instance().CheatRemoveProperty(PropertyOf(key, suffix));
}

StoreSubscriptionDatabase::ElementPointer StoreSubscriptionDatabase::GetSubscription(std::string_view subscriptionKey) {
    return Exists() ? Instance()->TryFind(subscriptionKey) : nullptr;
}

bool StoreSubscriptionDatabase::GrantSubscription(const std::string& subscriptionKey) {
    if (subscriptionKey.empty()) {
        Log::Error("StoreSubscriptionDatabase.GrantSubscription: subscriptionKey is empty");
        return false;
    }
    if (!GetSubscription(subscriptionKey)) {
        Log::Error("StoreSubscriptionDatabase.GrantSubscription: subscription not found for key {0}", subscriptionKey);
        return false;
    }
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetLong(PropertyOf(subscriptionKey, "start"), ServerTime::Instance().GetServerTime().Ticks());
    account.CheatRemoveProperty(PropertyOf(subscriptionKey, "claim"));
    return true;
}

} // namespace Tarv
