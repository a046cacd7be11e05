#include "services/local/cloud/local_cloud.h"

#include "services/backend/api.h"
#include "services/local/faults.h"

namespace Services {
namespace {

using namespace Engine;

/// What an operation gives that should be a value of that type.
const Json& Expect(const Json& result, bool holds, const char* what) {
    if (!holds)
        throw ValidationError("result", std::string("must be ") + what);
    return result;
}

} // namespace

Task<> LocalCloud::Initialize(std::string environment) {
    link.ChooseEnvironment(std::move(environment));
    co_await link.Call(Service::Init, "backEnd.open");
}

Task<std::string> LocalCloud::CallFunction(std::string name, Json parameters) {
    const Json result = co_await link.Call(Service::Functions, "functions.call",
                                           Json::Object{{"name", name}, {"parameters", std::move(parameters)}});
    co_return Expect(result, result.IsString(), "a string").AsString();
}

Task<DateTime> LocalCloud::FetchServerTime() {
    const Json now = co_await link.Call(Service::Time, "backEnd.time");
    co_return DateTime::FromUnixSeconds(Expect(now, now.IsInteger(), "an integer").AsInt());
}

Task<> LocalCloud::Save(Json items, Visibility visibility, std::vector<Unchanged> unchanged) {
    Json body = Json::Object{{"visibility", Api::WordOf(visibility)}, {"items", std::move(items)}};
    // One condition goes as an object, as it always has; more as a list of them.
    Json::Array conditions;
    for (Unchanged& each : unchanged) {
        Json condition = Json::Object{{"key", each.key}};
        if (each.lastRead)
            condition["lastRead"] = std::move(*each.lastRead);
        conditions.push_back(std::move(condition));
    }
    if (conditions.size() == 1)
        body["unchanged"] = std::move(conditions.front());
    else if (!conditions.empty())
        body["unchanged"] = std::move(conditions);
    co_await link.Call(Service::Save, "records.save", std::move(body));
    if (LosesAnswer(Service::Save))
        throw ServiceError(ErrorKind::Timeout, "The request timed out");
}

Task<Json> LocalCloud::LoadAll(Visibility visibility) {
    Json record =
        co_await link.Call(Service::Load, "records.load", Json::Object{{"visibility", Api::WordOf(visibility)}});
    co_return std::move(Expect(record, record.IsObject(), "an object"));
}

Task<Json> LocalCloud::LoadPublic(std::string playerId) {
    Json record = co_await link.Call(Service::Load, "records.loadPublic", Json::Object{{"playerId", playerId}});
    co_return std::move(Expect(record, record.IsObject(), "an object"));
}

Task<> LocalCloud::Delete(std::string key, Visibility visibility) {
    co_await link.Call(Service::Save, "records.delete",
                       Json::Object{{"visibility", Api::WordOf(visibility)}, {"key", key}});
}

Task<> LocalCloud::SaveIfUnchanged(std::string key, std::optional<Json> lastRead, Json value) {
    Json body = Json::Object{{"key", key}, {"value", std::move(value)}};
    if (lastRead)
        body["lastRead"] = std::move(*lastRead);
    co_await link.Call(Service::Save, "records.saveIfUnchanged", std::move(body));
}

Task<BalancesPage> LocalCloud::GetBalances(int itemsPerPage, std::string afterCurrencyId) {
    co_return Api::Decode<BalancesPage>(
        co_await link.Call(Service::Economy, "economy.balances",
                           Json::Object{{"itemsPerPage", itemsPerPage}, {"after", afterCurrencyId}}));
}

Task<int64_t> LocalCloud::IncrementBalance(std::string currencyId, int64_t amount) {
    return ChangeBalance("economy.increment", std::move(currencyId), amount);
}

Task<int64_t> LocalCloud::DecrementBalance(std::string currencyId, int64_t amount) {
    return ChangeBalance("economy.decrement", std::move(currencyId), amount);
}

Task<int64_t> LocalCloud::ChangeBalance(std::string operation, std::string currencyId, int64_t amount) {
    const Json balance =
        co_await link.Call(Service::Economy, operation, Json::Object{{"currencyId", currencyId}, {"amount", amount}});
    co_return Expect(balance, balance.IsInteger(), "an integer").AsInt();
}

} // namespace Services
