/*
 * Turns each call on records, balances, functions and claims into one named operation, sent over
 * the link with a JSON body, and checks the shape of an answer before its value goes on to the
 * caller. An answer of the wrong shape ends in an exception rather than a wrong value. The calls
 * build on no shared state but the table of taker tokens, which lets a repeated claim name the
 * same taker as the first attempt.
 */
#include "services/local/cloud/local_cloud.h"

#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/local/faults.h"

namespace Services {
namespace {

using namespace Engine;

/// What an operation gives that should be a value of that type.
const Json& Expect(const Json& result, bool holds, const char* what) {
    // The caller works out `holds` before this runs, so it must guard its own null pointers. The
    // reference returned is the one passed in and lives no longer than the caller's value.
    if (!holds)
        throw ValidationError("result", std::string("must be ") + what);
    return result;
}

/// Whether a claim was taken now; refused, it was taken before.
bool Taken(const Json& answer) {
    // An answer that is no object throws here, before the member is looked up in it.
    const Json* taken = Expect(answer, answer.IsObject(), "an object").Find("taken");
    // A missing member leaves nothing to refer to, so the whole answer fills its place; it is not
    // read as a flag, because the check is then false and throws. {"taken": false} gives false,
    // while {} throws.
    return Expect(taken ? *taken : answer, taken && taken->IsBool(), "a claim's answer").AsBool();
}

} // namespace

Task<> LocalCloud::Initialize(std::string environment) {
    // The environment must be chosen first, so that the opening call is already made with it set.
    link.ChooseEnvironment(std::move(environment));
    co_await link.Call(Service::Init, "backEnd.open");
}

Task<std::string> LocalCloud::CallFunction(std::string name, Json parameters) {
    const Json result = co_await link.Call(Service::Functions, "functions.call",
                                           Json::Object{{"name", name}, {"parameters", std::move(parameters)}});
    // An object or a number throws here; it is not turned into text for the caller.
    co_return Expect(result, result.IsString(), "a string").AsString();
}

Task<DateTime> LocalCloud::FetchServerTime() {
    const Json now = co_await link.Call(Service::Time, "backEnd.time");
    // The answer counts whole seconds since 1970: 86400 is the start of 2 January 1970, UTC.
    co_return DateTime::FromUnixSeconds(Expect(now, now.IsInteger(), "an integer").AsInt());
}

Task<> LocalCloud::Save(Json items, Visibility visibility, std::vector<Unchanged> unchanged) {
    Json body = Json::Object{{"visibility", Api::WordOf(visibility)}, {"items", std::move(items)}};
    // One condition goes as an object, as it always has; more as a list of them.
    Json::Array conditions;
    for (Unchanged& each : unchanged) {
        // A condition without a last read value carries its key alone. That stays distinct from a
        // last read value of JSON null, which is sent as a member.
        Json condition = Json::Object{{"key", each.key}};
        if (each.lastRead)
            condition["lastRead"] = std::move(*each.lastRead);
        conditions.push_back(std::move(condition));
    }
    // Key "a" alone gives {"key": "a"}, keys "a" and "b" give a list of two, and no conditions
    // leave the member out altogether.
    if (conditions.size() == 1)
        body["unchanged"] = std::move(conditions.front());
    else if (!conditions.empty())
        body["unchanged"] = std::move(conditions);
    co_await link.Call(Service::Save, "records.save", std::move(body));
    // Asked only once the back end has answered, so the caller sees a timeout for a save that went
    // through. A timeout therefore does not prove that nothing was written.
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
    // As in Save, the member is left out when there was no last read value, which is not the same
    // as sending null.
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

// The amount goes out just as given, and the operation's name alone tells the direction: a
// decrement by 5 sends 5, not -5. The new balance is the back end's answer, not a sum made here.
Task<int64_t> LocalCloud::ChangeBalance(std::string operation, std::string currencyId, int64_t amount) {
    const Json balance =
        co_await link.Call(Service::Economy, operation, Json::Object{{"currencyId", currencyId}, {"amount", amount}});
    co_return Expect(balance, balance.IsInteger(), "an integer").AsInt();
}

Task<std::optional<Json>> LocalCloud::ClaimMail(std::string messageId, Json rewards) {
    const std::string taker = TakerFor(OnceClaims::Mail, messageId);
    const Json answer =
        co_await link.Call(Service::Functions, "mail.claim",
                           Json::Object{{"messageId", messageId}, {"rewards", std::move(rewards)}, {"taker", taker}});
    // Nothing returned means that the claim was refused as already taken; failures are thrown
    // instead.
    if (!Taken(answer))
        co_return std::nullopt;
    // A claim that was taken must bring its payment object. Without one this throws, so that the
    // caller cannot mistake a broken answer for a refusal.
    const Json* payment = answer.Find("payment");
    co_return Expect(payment ? *payment : answer, payment && payment->IsObject(), "an award set");
}

Task<bool> LocalCloud::ClaimGift(std::string senderId, std::string messageId) {
    // The taker hangs on the message alone; the sender goes only into the request.
    const std::string taker = TakerFor(OnceClaims::Gift, messageId);
    co_return Taken(
        co_await link.Call(Service::Functions, "gifts.claim",
                           Json::Object{{"playerId", senderId}, {"messageId", messageId}, {"taker", taker}}));
}

const std::string& LocalCloud::TakerFor(const std::string& kind, const std::string& key) {
    // Looking up a new pair inserts an empty string, which marks a token still to be made. The
    // kind is part of the key, so a mail and a gift with the same id get different tokens. Map
    // entries do not move, so the reference outlasts later insertions.
    std::string& taker = takers[{kind, key}];
    if (taker.empty())
        taker = Crypto::NewSecret(); // Not the seeded generator: copies of one data folder replay alike.
    return taker;
}

Task<std::vector<TakenClaim>> LocalCloud::Claims(std::string kind) {
    const Json list = co_await link.Call(Service::Functions, "claims.list", Json::Object{{"kind", kind}});
    std::vector<TakenClaim> claims;
    // One malformed entry throws and so gives up the whole list, rather than leaving a claim out
    // unnoticed.
    for (const Json& item : Expect(list, list.IsArray(), "a list of claims").AsArray()) {
        // An entry that is no object gives a null key, which keeps the next two lookups from
        // touching it and makes the check below fail.
        const Json* key = item.IsObject() ? item.Find("key") : nullptr;
        const Json* paid = key ? item.Find("paid") : nullptr;
        const Json* takenAt = key ? item.Find("takenAt") : nullptr;
        Expect(item, key && key->IsString() && paid && paid->IsBool() && takenAt && takenAt->IsInteger(), "a claim");
        // The payment is optional: without it the claim carries a null value.
        const Json* payment = item.Find("payment");
        claims.push_back({key->AsString(), payment ? *payment : Json(), takenAt->AsInt(), paid->AsBool()});
    }
    co_return claims;
}

Task<bool> LocalCloud::TakePayment(std::string kind, std::string key) {
    const Json answer =
        co_await link.Call(Service::Functions, "claims.takePayment", Json::Object{{"kind", kind}, {"key", key}});
    const Json* granted = Expect(answer, answer.IsObject(), "an object").Find("granted");
    // A grant of false is a proper answer and is returned; only a missing or non-boolean one
    // throws.
    co_return Expect(granted ? *granted : answer, granted && granted->IsBool(), "a grant").AsBool();
}

Task<> LocalCloud::MarkPaid(std::string kind, std::vector<std::string> keys) {
    // Each key becomes one JSON string. An empty list is still sent as a call.
    Json::Array list(keys.begin(), keys.end());
    co_await link.Call(Service::Functions, "claims.paid", Json::Object{{"kind", kind}, {"keys", std::move(list)}});
}

} // namespace Services
