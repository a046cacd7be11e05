#include "services/backend/offer_functions.h"

#include "services/backend/cloud_store.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <mutex>

namespace Services {
namespace {

using Engine::Json;
using Call = CloudStore::FunctionCall;

std::mutex stagedLock;
std::optional<Json> stagedStarterPack;

void EnsureTables(Database& database) {
    PrepareSchemaPart(database, "offers", 1, R"(
        CREATE TABLE IF NOT EXISTS starter_packs (player TEXT PRIMARY KEY, first_call INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS referrals (
            invitee TEXT PRIMARY KEY, inviter TEXT NOT NULL, counted_at INTEGER NOT NULL);
    )");
}

bool HasClaimedStarterPack(Call& call) {
    const auto status = call.store.RecordOf(call.playerId, Visibility::Private, "STARTER_PACK_STATUS");
    if (!status)
        return false;
    try {
        Json value = Json::Parse(*status);
        // A client may have saved the object as its JSON text.
        if (value.IsString())
            value = Json::Parse(value.AsString());
        const Json* claimed = value.Find("claimed");
        return claimed && claimed->IsBool() && claimed->AsBool();
    } catch (const std::exception&) {
        return false;
    }
}

std::string StarterPack(Call& call) {
    {
        const std::scoped_lock lock(stagedLock);
        if (stagedStarterPack)
            return stagedStarterPack->Dump();
    }
    Database& database = call.store.Connection();
    EnsureTables(database);
    database.Execute("INSERT OR IGNORE INTO starter_packs VALUES (?, ?)", {call.playerId, call.now});
    const int64_t firstCall =
        database.QueryInteger("SELECT first_call FROM starter_packs WHERE player = ?", {call.playerId})
            .value_or(call.now);
    const int64_t secondsLeft = HasClaimedStarterPack(call)
                                    ? 0
                                    : std::max<int64_t>(0, firstCall + OfferFunctions::StarterPackSeconds - call.now);
    const bool available = secondsLeft > 0;
    return Json(Json::Object{{"item_name", "StarterPack"},
                             {"remaining_time", int32_t(secondsLeft)},
                             {"availability", available},
                             {"message", available ? "The starter pack is available" : "The starter pack is over"},
                             {"remainingTime", secondsLeft * 1000},
                             {"error", ""}})
        .Dump();
}

/// The decimal count that a record holds; 0 for none or for text that is not a count.
int64_t StoredCount(const std::optional<std::string>& stored) {
    if (!stored)
        return 0;
    try {
        const Json value = Json::Parse(*stored);
        if (value.IsInteger())
            return std::max<int64_t>(0, value.AsInt());
        if (value.IsString())
            return std::max<int64_t>(0, std::stoll(value.AsString()));
    } catch (const std::exception&) {
    }
    return 0;
}

std::string ReferralLink(Call& call) {
    const Json* inviterValue = call.parameters.Find("referralPlayerId");
    if (!inviterValue || !inviterValue->IsString() || inviterValue->AsString().empty())
        throw ValidationError("referralPlayerId", "must be a player id");
    const std::string& inviter = inviterValue->AsString();
    if (inviter == call.playerId)
        throw RequestFailedError(ErrorCode::Invalid, "A player cannot refer themselves");
    if (!call.store.PlayerExists(inviter))
        throw RequestFailedError(ErrorCode::NotFound, "There is no player " + inviter);

    Database& database = call.store.Connection();
    EnsureTables(database);
    if (!database.Execute("INSERT OR IGNORE INTO referrals VALUES (?, ?, ?)", {call.playerId, inviter, call.now}))
        return "Referral already counted";
    const int64_t count = StoredCount(call.store.RecordOf(inviter, Visibility::Private, "referral_count")) + 1;
    call.store.WriteRecord(inviter, Visibility::Private, "referral_count", Json(std::to_string(count)).Dump());
    return "Referral counted";
}

} // namespace

void AddOfferFunctions() {
    CloudStore::AddFunction("Starter_Pack", StarterPack);
    CloudStore::AddFunction("referralLink", ReferralLink);
}

void OfferFunctions::StageStarterPack(std::optional<Json> record) {
    const std::scoped_lock lock(stagedLock);
    stagedStarterPack = std::move(record);
}

} // namespace Services
