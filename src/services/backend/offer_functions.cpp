/*
 * Answers two functions that CloudStore calls by name: the starter pack's countdown and the
 * crediting of a referral. AddOfferFunctions loads the referral rules and registers both handlers.
 * Each handler makes its tables if they are missing, works on the call's connection and measures
 * time by the call's own `now`. The starter pack rests on one stored row per player, while a
 * referral passes a chain of checks before its rows and the inviter's count are written. The
 * staged answer and the referral rules are shared between calls under one mutex.
 */
#include "services/backend/offer_functions.h"

#include "engine/data/content.h"
#include "services/backend/cloud_store.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <mutex>
#include <stdexcept>
#include <vector>

namespace Services {
namespace {

using Engine::Json;
using Call = CloudStore::FunctionCall;

// Guards both `stagedStarterPack` and `referralRules`; it is held only to read, copy or replace
// them, never across database work.
std::mutex stagedLock;
std::optional<Json> stagedStarterPack;
OfferFunctions::ReferralRules referralRules;

// `invitee` is the primary key of `referrals`, so a player can be referred once at most, whoever
// the inviter is.
void EnsureTables(Database& database) {
    PrepareSchemaPart(database, "offers", 1, R"(
        CREATE TABLE IF NOT EXISTS starter_packs (player TEXT PRIMARY KEY, first_call INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS referrals (
            invitee TEXT PRIMARY KEY, inviter TEXT NOT NULL, counted_at INTEGER NOT NULL);
    )");
}

/// The referrals counted by device, and the index that counts an inviter's.
void PrepareReferralCounts(Database& database) {
    PrepareSchemaPart(database, "referral_devices", 1,
                      "CREATE TABLE IF NOT EXISTS referral_devices (device TEXT NOT NULL, invitee TEXT NOT NULL, "
                      "counted_at BIGINT NOT NULL, PRIMARY KEY (device, invitee))");
    // The index is on `referrals`, which EnsureTables makes, so EnsureTables has to run first
    // wherever this is called.
    PrepareSchemaPart(database, "referral_inviters", 1,
                      "CREATE INDEX IF NOT EXISTS referrals_by_inviter ON referrals (inviter, counted_at)");
}

// The constant exists for its initialiser, which hands over these schema parts during static
// initialisation.
const bool partsAdded = AddSchemaParts([](Database& database) {
    EnsureTables(database);
    PrepareReferralCounts(database);
});

// True only for a JSON boolean `true` under "claimed". A missing record, text that does not parse,
// or a value such as 1 or "true" counts as unclaimed, so the countdown goes on.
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
        // A staged answer replaces the whole reply and returns before the database is touched, so
        // it does not start the player's countdown. The inner block releases the lock before the
        // queries below.
        const std::scoped_lock lock(stagedLock);
        if (stagedStarterPack)
            return stagedStarterPack->Dump();
    }
    Database& database = call.store.Connection();
    EnsureTables(database);
    // Only the first call inserts a row. Later ones meet the primary key and change nothing, so
    // asking again never restarts the countdown.
    database.Execute("INSERT INTO starter_packs VALUES (?, ?) ON CONFLICT DO NOTHING", {call.playerId, call.now});
    const int64_t firstCall =
        database.QueryInteger("SELECT first_call FROM starter_packs WHERE player = ?", {call.playerId})
            .value_or(call.now);
    // Were StarterPackSeconds 600 and the first call at 1000, a call at 1450 would have 150 left,
    // and one at 1700 would have 0 rather than -100.
    const int64_t secondsLeft = HasClaimedStarterPack(call)
                                    ? 0
                                    : std::max<int64_t>(0, firstCall + OfferFunctions::StarterPackSeconds - call.now);
    const bool available = secondsLeft > 0;
    // The same time goes out twice: `remaining_time` in seconds and `remainingTime` in
    // milliseconds, so 150 and 150000.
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
        // ReferralLink writes the count as a JSON string, so this is the usual form. std::stoll
        // throws on text that starts with no number or is out of range, which ends in 0 below.
        if (value.IsString())
            return std::max<int64_t>(0, std::stoll(value.AsString()));
    } catch (const std::exception&) {
    }
    return 0;
}

// Wrong parameters and spent limits throw, while a repeated referral or an account that is not new
// gets an ordinary message. The referral's own rows are written only after every check has passed.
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
    // Looked up before the limits, so that repeating a counted call gets this answer and not a
    // rate refusal.
    if (database.QueryInteger("SELECT 1 FROM referrals WHERE invitee = ?", {call.playerId}))
        return "Referral already counted";
    // Only an account made since the link: after its inviter's, and not long before it names them.
    const OfferFunctions::ReferralRules rules = OfferFunctions::CurrentReferralRules();
    const std::optional<int64_t> bornAt = Limits::BornAt(database, call.playerId);
    const std::optional<int64_t> inviterBornAt = Limits::BornAt(database, inviter);
    // An invitee of unknown age is turned down, but an inviter of unknown age only skips the
    // comparison. With newAccountSeconds at 3600, an account born at 10000 still counts at 13600
    // and no longer at 13601.
    if (!bornAt || call.now - *bornAt > rules.newAccountSeconds || (inviterBornAt && *inviterBornAt > *bornAt))
        return "Referral not counted: only a new account counts";
    // However many accounts a device makes, it counts only so many in a while.
    PrepareReferralCounts(database);
    const int64_t since = call.now - rules.perDeviceSeconds;
    // Clears expired rows of every device. With a window of 100 at second 1000, a row of 900 goes
    // and one of 901 stays, the same edge as the count below uses.
    database.Execute("DELETE FROM referral_devices WHERE counted_at <= ?", {since});
    // Counts rows of any invitee on any device this player has, so accounts sharing a device use
    // up one allowance.
    const int64_t fromDevice =
        database
            .QueryInteger("SELECT count(*) FROM referral_devices WHERE counted_at > ? AND device IN "
                          "(SELECT secret_digest FROM devices WHERE player = ?)",
                          {since, call.playerId})
            .value_or(0);
    if (fromDevice >= rules.perDevice) {
        // The oldest row left is the first to expire: counted at 940 with a window of 100, it asks
        // a call at 1000 to wait 40 seconds.
        const int64_t freeAt = database
                                   .QueryInteger("SELECT min(counted_at) FROM referral_devices WHERE device IN "
                                                 "(SELECT secret_digest FROM devices WHERE player = ?)",
                                                 {call.playerId})
                                   .value_or(call.now) +
                               rules.perDeviceSeconds;
        throw RateLimitedError(static_cast<int>(std::max<int64_t>(1, freeAt - call.now)),
                               "Too many referrals from this device: at most " + std::to_string(rules.perDevice) +
                                   " in " + std::to_string(rules.perDeviceSeconds) + " s");
    }
    // However many devices name an inviter, they are credited only so many in a while.
    const int64_t inviterSince = call.now - rules.perInviterSeconds;
    // Old referrals are filtered out here, not deleted, since their rows are what stops an invitee
    // from counting again.
    auto credited = database.Query("SELECT count(*), min(counted_at) FROM referrals WHERE inviter = ? AND "
                                   "counted_at > ?",
                                   {inviter, inviterSince});
    if (credited.Next() && credited.Integer(0) >= rules.perInviter) {
        // The minimum is NULL when no row matched, which gets here only if perInviter is 0; the
        // wait is then the whole window.
        const int64_t freeAt = (credited.IsNull(1) ? call.now : credited.Integer(1)) + rules.perInviterSeconds;
        throw RateLimitedError(static_cast<int>(std::max<int64_t>(1, freeAt - call.now)),
                               "Too many referrals for this player: at most " + std::to_string(rules.perInviter) +
                                   " in " + std::to_string(rules.perInviterSeconds) + " s");
    }
    // The digests are collected first, so that the query's rows are finished with before the
    // inserts use the same connection.
    std::vector<std::string> devices;
    for (auto rows = database.Query("SELECT secret_digest FROM devices WHERE player = ?", {call.playerId});
         rows.Next();)
        devices.push_back(rows.Text(0));
    for (const std::string& device : devices)
        database.Execute("INSERT INTO referral_devices (device, invitee, counted_at) VALUES (?, ?, ?)",
                         {device, call.playerId, call.now});
    database.Execute("INSERT INTO referrals (invitee, inviter, counted_at) VALUES (?, ?, ?)",
                     {call.playerId, inviter, call.now});
    // A running total in the inviter's private record, not tied to the window: "7" becomes "8",
    // and a missing or unreadable count becomes "1".
    const int64_t count = StoredCount(call.store.RecordOf(inviter, Visibility::Private, "referral_count")) + 1;
    call.store.WriteRecord(inviter, Visibility::Private, "referral_count", Json(std::to_string(count)).Dump());
    return "Referral counted";
}

} // namespace

// The rules are set first, so settings out of range throw before either function is registered.
void AddOfferFunctions() {
    const Json settings = Engine::Content::ReadJson("cloud/functions.json");
    const Json& referral = settings["referralLink"];
    OfferFunctions::SetReferralRules({.newAccountSeconds = referral["newAccountSeconds"].AsInt(),
                                      .perDevice = referral["perDevice"]["most"].AsInt(),
                                      .perDeviceSeconds = referral["perDevice"]["seconds"].AsInt(),
                                      .perInviter = referral["perInviter"]["most"].AsInt(),
                                      .perInviterSeconds = referral["perInviter"]["seconds"].AsInt()});
    CloudStore::AddFunction("Starter_Pack", StarterPack);
    CloudStore::AddFunction("referralLink", ReferralLink);
}

// A limit of 0 is allowed and refuses every referral, but a window must last at least a second.
// The check comes before the assignment, so rejected rules leave the current ones in force.
void OfferFunctions::SetReferralRules(const ReferralRules& rules) {
    if (rules.newAccountSeconds < 0 || rules.perDevice < 0 || rules.perDeviceSeconds < 1 || rules.perInviter < 0 ||
        rules.perInviterSeconds < 1)
        throw std::invalid_argument("The referral's settings are out of range");
    const std::scoped_lock lock(stagedLock);
    referralRules = rules;
}

// Returns a copy, so a call keeps one consistent set of rules even if they are replaced while it
// runs.
OfferFunctions::ReferralRules OfferFunctions::CurrentReferralRules() {
    const std::scoped_lock lock(stagedLock);
    return referralRules;
}

// An empty `record` ends the staging, and StarterPack goes back to the stored countdown.
void OfferFunctions::StageStarterPack(std::optional<Json> record) {
    const std::scoped_lock lock(stagedLock);
    stagedStarterPack = std::move(record);
}

} // namespace Services
