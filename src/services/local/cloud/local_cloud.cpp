#include "services/local/cloud/local_cloud.h"

namespace Services {
namespace {

using namespace Engine;
using Caller = CloudStore::Caller;

CloudStore::Items ItemsOf(const Json& record) {
    CloudStore::Items items;
    for (const auto& [key, value] : record.AsObject())
        items.emplace_back(key, value.Dump());
    return items;
}

Json RecordOf(const CloudStore::Items& items) {
    Json::Object record;
    for (const auto& [key, text] : items)
        record.emplace_back(key, Json::Parse(text));
    return record;
}

Caller InEnvironment(Caller caller, const std::string& environment) {
    caller.environment = environment;
    return caller;
}

} // namespace

Task<> LocalCloud::Initialize(std::string environment) {
    link.environment = std::move(environment);
    return link.Call(Service::Init, [](CloudStore& store, int64_t) { store.Open(); });
}

Task<std::string> LocalCloud::CallFunction(std::string name, Json parameters) {
    return signIn.CallAsPlayer(Service::Functions,
                               [=, environment = link.environment](CloudStore& store, const Caller& caller) {
                                   if (!parameters.IsObject() && !parameters.IsNull())
                                       throw ValidationError("parameters", "must be an object");
                                   return store.CallFunction(InEnvironment(caller, environment), name, parameters);
                               });
}

Task<DateTime> LocalCloud::FetchServerTime() {
    return link.Call(Service::Time, [](CloudStore&, int64_t now) { return DateTime::FromUnixSeconds(now); });
}

Task<> LocalCloud::Save(Json items, Visibility visibility) {
    return signIn.CallAsPlayer(Service::Save, [items = std::move(items), visibility, environment = link.environment](
                                                  CloudStore& store, const Caller& caller) {
        store.Save(InEnvironment(caller, environment), visibility, ItemsOf(items));
    });
}

Task<Json> LocalCloud::LoadAll(Visibility visibility) {
    return signIn.CallAsPlayer(Service::Load, [=](CloudStore& store, const Caller& caller) {
        return RecordOf(store.Load(caller, visibility));
    });
}

Task<Json> LocalCloud::LoadPublic(std::string playerId) {
    return signIn.CallAsPlayer(Service::Load, [=](CloudStore& store, const Caller& caller) {
        return RecordOf(store.LoadPublic(caller, playerId));
    });
}

Task<> LocalCloud::Delete(std::string key, Visibility visibility) {
    return signIn.CallAsPlayer(Service::Save,
                               [=](CloudStore& store, const Caller& caller) { store.Delete(caller, visibility, key); });
}

Task<> LocalCloud::SaveIfUnchanged(std::string key, std::optional<Json> lastRead, Json value) {
    std::optional<std::string> read;
    if (lastRead)
        read = lastRead->Dump();
    return signIn.CallAsPlayer(Service::Save, [=, environment = link.environment,
                                               text = value.Dump()](CloudStore& store, const Caller& caller) {
        store.SaveIfUnchanged(InEnvironment(caller, environment), key, read, text);
    });
}

Task<BalancesPage> LocalCloud::GetBalances(int itemsPerPage, std::string afterCurrencyId) {
    return signIn.CallAsPlayer(Service::Economy, [=](CloudStore& store, const Caller& caller) {
        return store.Balances(caller, itemsPerPage, afterCurrencyId);
    });
}

Task<int64_t> LocalCloud::IncrementBalance(std::string currencyId, int64_t amount) {
    return ChangeBalance(std::move(currencyId), amount, +1);
}

Task<int64_t> LocalCloud::DecrementBalance(std::string currencyId, int64_t amount) {
    return ChangeBalance(std::move(currencyId), amount, -1);
}

Task<int64_t> LocalCloud::ChangeBalance(std::string currencyId, int64_t amount, int sign) {
    return signIn.CallAsPlayer(Service::Economy, [=](CloudStore& store, const Caller& caller) {
        if (amount < 0)
            throw ValidationError("amount", "must not be negative");
        return store.ChangeBalance(caller, currencyId, sign * amount);
    });
}

} // namespace Services
