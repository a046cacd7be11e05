#include "services/backend/attack_functions.h"

#include "engine/base/random.h"
#include "engine/data/content.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"
#include "services/backend/stand_ins.h"
#include "services/errors.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>

namespace Services {
namespace {

using Engine::MixBits;
using Engine::StableHash;

using Engine::Json;
using Call = CloudStore::FunctionCall;
using namespace AttackFunctions;

std::atomic<int64_t> maxCoinsStolen = DefaultMaxCoinsStolen;
std::mutex rulesLock;
TicketRules ticketRules;

constexpr int64_t HourSeconds = 3600;
/// A wallet's amounts are counted up to this, far above any balance, so that sums cannot overflow.
constexpr int64_t MostOfAWallet = int64_t{1} << 50;

/// The tickets handed out, kept while they count towards the hour's or may still be spent.
void PrepareTickets(Database& database) {
    PrepareSchemaPart(database, "attack_tickets", 1,
                      "CREATE TABLE IF NOT EXISTS attack_tickets ("
                      "player TEXT NOT NULL, serial BIGINT NOT NULL, feature TEXT NOT NULL, bet BIGINT NOT NULL, "
                      "issued_at BIGINT NOT NULL, spent_at BIGINT, target TEXT, PRIMARY KEY (player, serial))");
}

/// What each player lost to other players' attacks, kept for an hour.
void PrepareLosses(Database& database) {
    PrepareSchemaPart(database, "attack_losses", 1,
                      "CREATE TABLE IF NOT EXISTS attack_losses (target TEXT NOT NULL, taken_at BIGINT NOT NULL, "
                      "coins BIGINT NOT NULL); "
                      "CREATE INDEX IF NOT EXISTS attack_losses_by_target ON attack_losses (target, taken_at)");
}

/// The stand-ins' raids, one a target and period.
void PrepareRaids(Database& database) {
    PrepareSchemaPart(database, "raids", 1,
                      "CREATE TABLE IF NOT EXISTS stand_in_raids ("
                      "target TEXT NOT NULL, period INTEGER NOT NULL, PRIMARY KEY (target, period))");
}

const bool partsAdded = AddSchemaParts([](Database& database) {
    PrepareTickets(database);
    PrepareLosses(database);
    PrepareRaids(database);
});

/// The minigame of a feature type that an attack names, as tickets name it; empty for none.
std::string MinigameOf(const std::string& featureType) {
    if (featureType == "VaultHeist")
        return featureType;
    if (featureType == "RaidMinigame" || featureType == "CasinoCashOut")
        return "RaidMinigame";
    return "";
}

/// The keys of the attacker's public record that travel with an attack.
constexpr const char* SnapshotKeys[] = {"playerName", "profileImageUrl", "avatarFilename",
                                        "playerXP",   "latestCasino",    "status"};

std::optional<int64_t> WholeNumber(const Json& value) {
    if (value.IsInteger())
        return value.AsInt();
    if (value.IsNumber()) {
        // Past the range of a whole number is out of any range the rules take.
        const double number = value.AsDouble();
        if (!(std::abs(number) < 9e18))
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (!value.IsString())
        return std::nullopt;
    const std::string& text = value.AsString();
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

Json ParsedOr(const std::string& text, Json otherwise) {
    try {
        return Json::Parse(text);
    } catch (const std::exception&) {
        return otherwise;
    }
}

/// The most bytes of any public value that the functions read (the public wallet's): the statements below leave longer
/// ones in the database.
constexpr int64_t LongestReadBytes = 16384;

/// Whether a public value of `key`, as its stored JSON text, is within that key's size. One saved before the sizes
/// held may be past it: it is left out of whatever goes to other players, as if it were not there.
bool IsWithinSize(const Limits::Settings& limits, std::string_view key, const std::string& text) {
    return std::ssize(text) <= std::min(Limits::PublicValueBytes(limits, key), LongestReadBytes);
}

/// Has the store send a read with the call's next statement, in its round trip (see Database::CheckLater), for a read
/// that no later statement's parameters need: gives what `read` makes of its rows, there once that statement is
/// answered. `read` throws nothing.
template <class Value, class Read>
std::shared_ptr<const Value> ReadWithNext(Database& database, Database::Sql sql, Database::Parameters parameters,
                                          Read read) {
    auto value = std::make_shared<Value>();
    database.CheckLater(sql, parameters, [value, read](Database::Rows& rows) { *value = read(rows); });
    return value;
}

/// The keys of a public record that an attack reads, each within LongestReadBytes: of its target, what tells its
/// shields; of its attacker, what its snapshot carries.
#define TARGET_KEYS "key IN ('CloudWallet', 'shieldsUsedInSocialAttacks') AND OCTET_LENGTH(value) <= ?"
#define ATTACKER_KEYS                                                                                                  \
    "key IN ('profileImageUrl', 'avatarFilename', 'playerXP', 'latestCasino', 'status') AND OCTET_LENGTH(value) <= ?"

/// The values of a player's public record that the functions read, by key, each within its size.
using PublicRecord = std::vector<std::pair<std::string, Json>>;

/// Adds a value of a player's public record, `key` and `text` of one row, where it is within its size.
void AddPublicValue(const Limits::Settings& limits, PublicRecord& record, std::string key, const std::string& text) {
    if (IsWithinSize(limits, key, text))
        record.emplace_back(std::move(key), ParsedOr(text, Json()));
}

/// What an attack's record tells of its attacker: their account's checked name (empty for none) and their public
/// record.
struct Attacker {
    std::string name;
    PublicRecord record;
};

/// The attacker, in one look that goes with the next statement.
std::shared_ptr<const Attacker> ReadAttacker(Database& database, const std::string& playerId) {
    return ReadWithNext<Attacker>(
        database,
        "SELECT 0, COALESCE(name, ''), '' FROM players WHERE id = ? UNION ALL "
        "SELECT 1, key, value FROM records WHERE player = ? AND is_public = 1 AND " ATTACKER_KEYS,
        {playerId, playerId, LongestReadBytes}, [](Database::Rows& rows) {
            const auto limits = Limits::Held();
            Attacker attacker;
            while (rows.Next())
                if (rows.Integer(0) == 0)
                    attacker.name = rows.Text(1);
                else
                    AddPublicValue(*limits, attacker.record, rows.Text(1), rows.Text(2));
            return attacker;
        });
}

/// What a target lost to attacks in the last hour, and whether older losses wait to be let go of.
struct HoursLosses {
    int64_t lost = 0;
    bool anyOlder = false;
};

/// What an attack reads of its two sides: the target's attack inbox as its stored text, if any, public record and
/// losses of the hour, and the attacker.
struct Sides {
    std::optional<std::string> inbox;
    PublicRecord targetRecord;
    HoursLosses losses;
    Attacker attacker;
};

/// A whole number that a statement gives as text (0 for none).
int64_t NumberOfText(const std::string& text) {
    int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

/// The rows of one player, as the attacker of the tickets and the target of the losses, whose tables' indexes start
/// with the player: the id bounded from both sides as well, which changes nothing that is read but keeps the plan's
/// estimate at a row or so whatever the planner knows of the table, so that the index is read straight to the player's
/// rows (for a few rows a plan would otherwise gather the index's matches before it reads the table). Their parameters
/// are the player's id three times.
#define TICKETS_OF "player = ? AND player >= ? AND player <= ?"
#define LOSSES_OF "target = ? AND target >= ? AND target <= ?"

/// Both sides, in one look that goes with the next statement; refuses a target that is no player. The losses come as
/// texts, as every row's columns are of one type: their sum over the hour, and their oldest second.
std::shared_ptr<const Sides> ReadSides(Database& database, const std::string& targetId, const std::string& attackerId,
                                       int64_t now) {
    PrepareLosses(database);
    auto sides = std::make_shared<Sides>();
    database.CheckLater(
        "SELECT 0, '', '' FROM players WHERE id = ? UNION ALL "
        "SELECT 1, key, value FROM records WHERE player = ? AND is_public = 0 AND key = ? UNION ALL "
        "SELECT 2, key, value FROM records WHERE player = ? AND is_public = 1 AND " TARGET_KEYS " UNION ALL "
        "SELECT 3, COALESCE(name, ''), '' FROM players WHERE id = ? UNION ALL "
        "SELECT 4, key, value FROM records WHERE player = ? AND is_public = 1 AND " ATTACKER_KEYS " UNION ALL "
        "SELECT 5, CAST(COALESCE(SUM(CASE WHEN taken_at > ? THEN coins ELSE 0 END), 0) AS TEXT), "
        "CAST(COALESCE(MIN(taken_at), ?) AS TEXT) FROM attack_losses WHERE " LOSSES_OF,
        {targetId, targetId, AttackFunctions::InboxKey, targetId, LongestReadBytes, attackerId, attackerId,
         LongestReadBytes, now - HourSeconds, now, targetId, targetId, targetId},
        [sides, targetId, now](Database::Rows& rows) {
            const auto limits = Limits::Held();
            bool found = false;
            while (rows.Next())
                switch (rows.Integer(0)) {
                case 0: found = true; break;
                case 1: sides->inbox = rows.Text(2); break;
                case 2: AddPublicValue(*limits, sides->targetRecord, rows.Text(1), rows.Text(2)); break;
                case 3: sides->attacker.name = rows.Text(1); break;
                case 4: AddPublicValue(*limits, sides->attacker.record, rows.Text(1), rows.Text(2)); break;
                default:
                    sides->losses = {.lost = NumberOfText(rows.Text(1)),
                                     .anyOlder = NumberOfText(rows.Text(2)) <= now - HourSeconds};
                }
            if (!found)
                throw RequestFailedError(ErrorCode::NotFound, "There is no player " + targetId);
        });
    return sides;
}

#undef TARGET_KEYS
#undef ATTACKER_KEYS

const Json* Member(const PublicRecord& record, std::string_view key) {
    const Json* found = nullptr;
    for (const auto& [name, value] : record)
        if (name == key)
            found = &value;
    return found;
}

/// The sum of a wallet's deposits of one currency, from a "CloudWallet" value, which the game saves as the JSON text of
/// the wallet. A deposit below 0 counts as 0.
int64_t AmountOf(const Json& stored, std::string_view currency) {
    const Json wallet = stored.IsString() ? ParsedOr(stored.AsString(), Json()) : stored;
    const Json* deposits = wallet.IsObject() ? wallet.Find("Deposits") : nullptr;
    if (!deposits || !deposits->IsArray())
        return 0;
    int64_t amount = 0;
    for (const Json& deposit : deposits->AsArray()) {
        const Json* type = deposit.IsObject() ? deposit.Find("Type") : nullptr;
        const Json* value = deposit.IsObject() ? deposit.Find("Amount") : nullptr;
        if (type && type->IsString() && type->AsString() == currency && value)
            amount = std::min(amount + std::clamp<int64_t>(WholeNumber(*value).value_or(0), 0, MostOfAWallet),
                              MostOfAWallet);
    }
    return amount;
}

/// The Shields of a public "CloudWallet".
int64_t ShieldsOf(const PublicRecord& record) {
    const Json* stored = Member(record, "CloudWallet");
    return stored ? AmountOf(*stored, "Shields") : 0;
}

/// The Moves of a saved wallet's stored text.
int64_t MovesOf(const std::string& wallet) {
    return AmountOf(ParsedOr(wallet, Json()), "Moves");
}

int64_t NumberOf(const PublicRecord& record, std::string_view key) {
    const Json* value = Member(record, key);
    return value ? WholeNumber(*value).value_or(0) : 0;
}

int64_t Clamped(const Json& parameters, std::string_view name, int64_t otherwise, int64_t least, int64_t most) {
    const Json* value = parameters.IsObject() ? parameters.Find(name) : nullptr;
    const int64_t number = value ? WholeNumber(*value).value_or(otherwise) : otherwise;
    return std::clamp(number, least, most);
}

/// How far ahead of the back end's clock a save's second may be, as devices' clocks run a little apart. A record that
/// claims a later save is no active player's: else a client that wrote a far future second would stand first in
/// everyone's list of targets for good.
constexpr int64_t FutureSaveSeconds = 3600;

std::string GetActivePlayers(Call& call) {
    const int64_t limit = Clamped(call.parameters, "playerLimit", 10, 1, 50);
    const int64_t lookbackDays = Clamped(call.parameters, "lookbackDays", 3, 1, 30);
    const int64_t offlineMinutes = Clamped(call.parameters, "offlineThresholdMinutes", 1, 0, 1440);

    struct Candidate {
        std::string id;
        std::vector<std::pair<std::string, Json>> record;
    };
    std::vector<Candidate> candidates;
    // One read: the save second that each public record holds (a whole number, bare or in a JSON text; 0 for anything
    // else) picks the newest savers, and the keys of their public records that the game reads come with them, each
    // within its size: however large a record, the answer stays small.
    auto rows = call.store.Connection().Query(
        "WITH saves AS (SELECT player, CASE WHEN value LIKE '\"%\"' THEN SUBSTR(value, 2, LENGTH(value) - 2) "
        "ELSE value END AS digits FROM records WHERE is_public = 1 AND key = 'LastSaveTimestamp'), "
        "stamped AS (SELECT player, CASE WHEN digits <> '' AND LENGTH(digits) <= 18 AND "
        "TRIM(digits, '0123456789') = '' THEN CAST(digits AS BIGINT) ELSE 0 END AS saved_at FROM saves), "
        "chosen AS (SELECT p.id, p.number, s.saved_at FROM players p JOIN stamped s ON s.player = p.id "
        "WHERE p.id <> ? AND p.last_seen <= ? AND s.saved_at > 0 AND s.saved_at >= ? AND s.saved_at <= ? "
        "ORDER BY s.saved_at DESC, p.number LIMIT ?) "
        "SELECT c.id, r.key, r.value FROM chosen c JOIN records r ON r.player = c.id AND r.is_public = 1 "
        "AND r.key IN ('playerName', 'playerXP', 'latestCasino', 'status', 'LastSaveTimestamp', 'profileImageUrl', "
        "'avatarFilename', 'shieldsUsedInSocialAttacks', 'ftue-first-casino-completed', 'CloudWallet') "
        "AND OCTET_LENGTH(r.value) <= ? ORDER BY c.saved_at DESC, c.number, r.key",
        {call.playerId, call.now - offlineMinutes * 60, call.now - lookbackDays * 86400, call.now + FutureSaveSeconds,
         limit, LongestReadBytes});
    const auto limits = Limits::Held();
    while (rows.Next()) {
        if (candidates.empty() || candidates.back().id != rows.Text(0))
            candidates.push_back({rows.Text(0), {}});
        if (std::string key = rows.Text(1), text = rows.Text(2); IsWithinSize(*limits, key, text))
            candidates.back().record.emplace_back(std::move(key), ParsedOr(text, Json()));
    }

    Json::Array players;
    for (Candidate& candidate : candidates) {
        const int64_t shields = ShieldsOf(candidate.record);
        Json::Object entry{{"playerId", candidate.id}};
        int number = 0;
        // The wallet stays here: its shields go as "shieldCount".
        for (auto& [key, value] : candidate.record)
            if (key != "CloudWallet")
                entry.emplace_back(std::to_string(number++), Json::Object{{"key", key}, {"value", std::move(value)}});
        entry.emplace_back(std::to_string(number), Json::Object{{"key", "shieldCount"}, {"value", shields}});
        players.emplace_back(std::move(entry));
    }
    return Json(Json::Object{{"players", std::move(players)}}).Dump();
}

std::string SocialAttackTicket(Call& call) {
    const Json& parameters = call.parameters;
    const Json* feature = parameters.IsObject() ? parameters.Find("featureType") : nullptr;
    const std::string minigame = feature && feature->IsString() ? MinigameOf(feature->AsString()) : "";
    if (minigame.empty())
        throw ValidationError("featureType", "must be VaultHeist or RaidMinigame");
    const TicketRules rules = CurrentTicketRules();
    Database& database = call.store.Connection();
    PrepareTickets(database);
    // One look at the attacker's own saved wallet (the private record's, or the public one's where it has none) and
    // tickets: those past both the hour and their spending go, but for the newest, spent or not, so that a serial is
    // never handed out again (a report that names it is of that round alone); those of the hour count; the next serial
    // follows the newest. Only a ticket past the hour's also reads the second at which the oldest of the hour's last
    // `ticketsPerHour` tickets leaves the hour.
    const int64_t keptAfter = call.now - std::max(HourSeconds, rules.ticketSeconds);
    const int64_t hourAfter = call.now - HourSeconds;
    struct {
        int64_t moves = 0, newest = 0, ofTheHour = 0;
        bool anyGone = false;
        std::optional<int64_t> leavesTheHour;
    } held;
    {
        auto rows = database.Query(
            "SELECT (SELECT value FROM records WHERE player = ? AND key = 'CloudWallet' AND is_public IN (0, 1) "
            "ORDER BY is_public LIMIT 1), COALESCE(MAX(serial), 0), "
            "COALESCE(SUM(CASE WHEN issued_at > ? THEN 1 ELSE 0 END), 0), "
            "CASE WHEN MIN(CASE WHEN issued_at <= ? THEN serial END) < MAX(serial) THEN 1 ELSE 0 END, "
            "CASE WHEN SUM(CASE WHEN issued_at > ? THEN 1 ELSE 0 END) >= ? THEN (SELECT issued_at FROM attack_tickets "
            "WHERE " TICKETS_OF " AND issued_at > ? ORDER BY issued_at DESC LIMIT 1 OFFSET ?) END "
            "FROM attack_tickets WHERE " TICKETS_OF,
            {call.playerId, hourAfter, keptAfter, hourAfter, rules.ticketsPerHour, call.playerId, call.playerId,
             call.playerId, hourAfter, std::max<int64_t>(rules.ticketsPerHour, 1) - 1, call.playerId, call.playerId,
             call.playerId});
        if (rows.Next())
            held = {.moves = rows.IsNull(0) ? 0 : MovesOf(rows.Text(0)),
                    .newest = rows.Integer(1),
                    .ofTheHour = rows.Integer(2),
                    .anyGone = rows.Integer(3) != 0,
                    .leavesTheHour = rows.IsNull(4) ? std::nullopt : std::optional(rows.Integer(4))};
    }
    const int64_t serial = held.newest + 1;
    // The round's bet, as far as the attacker's own saved Moves allow it.
    const int64_t bet =
        std::min(Clamped(parameters, "betMultiplier", 1, 1, rules.betMultiplierMost), BetAllowed(rules, held.moves));
    if (held.anyGone)
        database.ExecuteLater("DELETE FROM attack_tickets WHERE player = ? AND issued_at <= ? AND serial < "
                              "(SELECT MAX(serial) FROM attack_tickets WHERE player = ?)",
                              {call.playerId, keptAfter, call.playerId});
    if (held.ofTheHour >= rules.ticketsPerHour) {
        const int64_t freeAt = held.leavesTheHour.value_or(call.now) + HourSeconds;
        throw RateLimitedError(static_cast<int>(std::max<int64_t>(1, freeAt - call.now)),
                               "Too many raids and heists: at most " + std::to_string(rules.ticketsPerHour) +
                                   " an hour");
    }
    database.ExecuteLater("INSERT INTO attack_tickets (player, serial, feature, bet, issued_at) VALUES (?, ?, ?, ?, ?)",
                          {call.playerId, serial, minigame, bet, call.now});
    return Json(Json::Object{{"ok", true},
                             {"ticket", serial},
                             {"coinsMost", std::min(MaxCoinsStolen(), MostCoinsOfRound(rules, minigame, bet))},
                             {"expiresAt", call.now + rules.ticketSeconds},
                             {"expiresIn", rules.ticketSeconds}})
        .Dump();
}

constexpr const char* NoTicket = "No attack ticket: an attack follows a raid or a heist, one attack each";

/// Spends the caller's ticket of the minigame numbered `serial`, or without one the newest good ticket, on `targetId`,
/// and gives the most coins its round could take; nothing where the ticket was spent already, by an earlier report of
/// the same round. Refuses an attack without a good ticket.
std::optional<int64_t> SpendTicket(Call& call, const std::string& minigame, const std::string& targetId,
                                   std::optional<int64_t> serial) {
    const TicketRules rules = CurrentTicketRules();
    Database& database = call.store.Connection();
    PrepareTickets(database);
    // Found and spent in one statement; only a refusal looks again, to tell a round reported already.
    if (serial) {
        auto spent = database.Query(
            "UPDATE attack_tickets SET spent_at = ?, target = ? WHERE player = ? AND serial = ? "
            "AND feature = ? AND spent_at IS NULL AND issued_at > ? AND issued_at <= ? "
            "RETURNING bet",
            {call.now, targetId, call.playerId, *serial, minigame, call.now - rules.ticketSeconds, call.now});
        if (spent.Next())
            return MostCoinsOfRound(rules, minigame, spent.Integer(0));
        // Spent once: of two reports of one round, the second finds it spent.
        if (database.QueryInteger("SELECT 1 FROM attack_tickets WHERE player = ? AND serial = ? AND feature = ? AND "
                                  "spent_at IS NOT NULL",
                                  {call.playerId, *serial, minigame}))
            return std::nullopt;
        throw RequestFailedError(ErrorCode::Forbidden, NoTicket);
    }
    auto spent = database.Query("UPDATE attack_tickets SET spent_at = ?, target = ? WHERE player = ? AND serial = "
                                "(SELECT serial FROM attack_tickets WHERE " TICKETS_OF " AND feature = ? AND "
                                "spent_at IS NULL AND issued_at > ? AND issued_at <= ? "
                                "ORDER BY issued_at DESC, serial DESC LIMIT 1) RETURNING bet",
                                {call.now, targetId, call.playerId, call.playerId, call.playerId, call.playerId,
                                 minigame, call.now - rules.ticketSeconds, call.now});
    if (!spent.Next())
        throw RequestFailedError(ErrorCode::Forbidden, NoTicket);
    const int64_t bet = spent.Integer(0);
    return MostCoinsOfRound(rules, minigame, bet);
}

#undef LOSSES_OF
#undef TICKETS_OF

/// Gives back the attack that Limits::Count took of the caller's in this call, for a report that takes nothing: the
/// count set the row of the caller's attacks one below what it held at this second, and this write, which goes with the
/// COMMIT, sets it back. The count took the row's lock, so nothing came between.
void GiveBackAttack(Database& database, const std::string& playerId) {
    database.ExecuteLater("UPDATE rate_counters SET level = level + 1 WHERE player = ? AND action = ?",
                          {playerId, std::string(Engine::EnumName(Limits::Action::Attack))});
}

/// Of `coins`, what the target may still lose to attacks in the last hour, `losses` as read, which is then counted as
/// lost.
int64_t TakeWithinTheHour(Call& call, const std::string& targetId, const HoursLosses& losses, int64_t coins) {
    if (coins <= 0)
        return 0;
    Database& database = call.store.Connection();
    if (losses.anyOlder)
        database.ExecuteLater("DELETE FROM attack_losses WHERE target = ? AND taken_at <= ?",
                              {targetId, call.now - HourSeconds});
    const int64_t taken = std::clamp<int64_t>(CurrentTicketRules().lossPerHour - losses.lost, 0, coins);
    if (taken > 0)
        database.ExecuteLater("INSERT INTO attack_losses (target, taken_at, coins) VALUES (?, ?, ?)",
                              {targetId, call.now, taken});
    return taken;
}

/// The shields the target has that no attack broke: a shield broken by an attack that the target has not
/// acknowledged yet is already spent.
int64_t ShieldsLeft(const PublicRecord& record, const Json::Array& inbox) {
    int64_t shields = ShieldsOf(record) - NumberOf(record, "shieldsUsedInSocialAttacks");
    for (const Json& pending : inbox)
        if (const Json* used = pending.Find("shieldUsed"); used && used->IsBool() && used->AsBool())
            --shields;
    return shields;
}

/// The attacks of an inbox as stored (none for no inbox); refuses one that holds no list of attacks, as Inbox does.
Json::Array InboxOf(const std::optional<std::string>& stored, const std::string& playerId);

/// Appends to the records of an inbox as read, as Append does, with the attacker as read.
int64_t AppendTo(CloudStore& store, Json::Array records, const Attacker& attacker, const Attack& attack);

std::string SocialAttackPlayer(Call& call) {
    const Json& parameters = call.parameters;
    const Json* target = parameters.IsObject() ? parameters.Find("targetId") : nullptr;
    if (!target || !target->IsString() || target->AsString().empty())
        throw ValidationError("targetId", "must be a player id");
    const Json* feature = parameters.Find("featureType");
    if (!feature || !feature->IsString() ||
        (feature->AsString() != "VaultHeist" && feature->AsString() != "RaidMinigame" &&
         feature->AsString() != "CasinoCashOut"))
        throw ValidationError("featureType", "must be VaultHeist or RaidMinigame");
    const Json* shieldValue = parameters.Find("shieldUsed");
    if (shieldValue && !shieldValue->IsBool())
        throw ValidationError("shieldUsed", "must be true or false");
    const Json* ticketValue = parameters.Find("ticket");
    const std::optional<int64_t> ticket = ticketValue ? WholeNumber(*ticketValue) : std::nullopt;
    if (ticketValue && (!ticket || *ticket < 1))
        throw ValidationError("ticket", "must be the serial of a ticket");
    const Json* coinsValue = parameters.Find("coinsStolen");
    const std::optional<int64_t> coins = coinsValue ? WholeNumber(*coinsValue) : int64_t{0};
    if (!coins || *coins < 0 || *coins > MaxCoinsStolen())
        throw ValidationError("coinsStolen", "must be between 0 and " + std::to_string(MaxCoinsStolen()));

    const std::string& targetId = target->AsString();
    if (targetId == call.playerId)
        throw RequestFailedError(ErrorCode::Invalid, "A player cannot attack themselves");
    // What the attack reads goes with the count of the caller's attacks and the ticket's spending; what it writes goes
    // with the COMMIT.
    Database& database = call.store.Connection();
    const auto sides = ReadSides(database, targetId, call.playerId, call.now);

    const bool shieldUsed = shieldValue && shieldValue->AsBool();
    Limits::Count(database, call.playerId, Limits::Action::Attack, call.now);
    const std::string minigame = MinigameOf(feature->AsString());
    const std::optional<int64_t> most = SpendTicket(call, minigame, targetId, ticket);
    if (!most) { // Its round was reported already: the game asks again after an answer it lost, or a kill.
        GiveBackAttack(database, call.playerId);
        return Json(Json::Object{{"ok", true}, {"coinsStolen", 0}, {"alreadyReported", true}}).Dump();
    }
    // An inbox that does not read is kept as it is for its owner to see, and the attack is refused.
    Json::Array inbox = InboxOf(sides->inbox, targetId);
    const int64_t shieldsLeft = ShieldsLeft(sides->targetRecord, inbox);
    if (shieldUsed && shieldsLeft <= 0)
        throw ValidationError("shieldUsed", "the target has no shield left");

    // A heist's first pick on a target with a shield left breaks it, whatever the attacker claims: it takes nothing.
    const bool shielded = shieldUsed || (minigame == "VaultHeist" && shieldsLeft > 0);
    const int64_t taken = shielded ? 0 : TakeWithinTheHour(call, targetId, sides->losses, std::min(*coins, *most));
    const int64_t count = AppendTo(call.store, std::move(inbox), sides->attacker,
                                   {.attackerId = call.playerId,
                                    .targetId = targetId,
                                    .featureType = feature->AsString(),
                                    .coinsStolen = taken,
                                    .shieldUsed = shielded,
                                    .time = call.now});
    return Json(Json::Object{{"ok", true}, {"newCount", count}, {"coinsStolen", taken}}).Dump();
}

constexpr int64_t AboutSeconds = 120;
constexpr int64_t RaidCoinsStep = 1000;

} // namespace

int64_t AttackFunctions::RaidAsStandIns(CloudStore& store, int64_t now) {
    if (!StandIns::IsWanted())
        return INT64_MAX;
    return store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        int64_t nextRaid = INT64_MAX;
        if (!database.HasTable("stand_ins"))
            return nextRaid;
        std::vector<std::pair<std::string, int64_t>> standIns;
        for (auto rows = database.Query("SELECT player, seed FROM stand_ins ORDER BY number"); rows.Next();)
            standIns.emplace_back(rows.Text(0), rows.Integer(1));
        if (standIns.empty())
            return nextRaid;
        PrepareRaids(database);
        std::vector<std::string> around;
        for (auto rows = database.Query(
                 "SELECT p.id FROM players p JOIN records r ON r.player = p.id AND r.is_public = 1 AND "
                 "r.key = 'ftue-first-casino-completed' AND r.value = 'true' WHERE p.last_seen >= ? AND p.id IN "
                 "(SELECT player FROM devices) AND p.id NOT IN (SELECT player FROM stand_ins) ORDER BY p.number",
                 {now - AboutSeconds});
             rows.Next();)
            around.push_back(rows.Text(0));
        for (const std::string& target : around) {
            const uint64_t salt = StableHash(target);
            const auto shift = static_cast<int64_t>(salt % RaidPeriodSeconds);
            const int64_t period = (now + shift) / RaidPeriodSeconds;
            nextRaid = std::min(nextRaid, (period + 1) * RaidPeriodSeconds - shift);
            if (!database.Execute("INSERT INTO stand_in_raids VALUES (?, ?) ON CONFLICT DO NOTHING", {target, period}))
                continue;
            const uint64_t roll = MixBits(salt ^ static_cast<uint64_t>(period));
            // About one period in three.
            if (roll % 3 != 0)
                continue;
            const auto& [raider, seed] = standIns.at(MixBits(roll) % standIns.size());
            try {
                Append(store, {.attackerId = raider,
                               .targetId = target,
                               .featureType = "RaidMinigame",
                               .coinsStolen = RaidCoinsStep * static_cast<int64_t>(1 + MixBits(roll ^ seed) % 20),
                               .time = now});
            } catch (const ServiceError&) {
                // An inbox that does not read is left for its owner.
            }
        }
        return nextRaid;
    });
}

/// [[multiplier, minMoves, maxMoves], ...], highest bet first; the highest's maxMoves is never read.
std::vector<BetRange> BetRangesOf(const Json& table) {
    std::vector<BetRange> ranges;
    for (const Json& range : table.AsArray()) {
        const Json::Array& bounds = range.AsArray();
        if (bounds.size() != 3)
            throw std::invalid_argument("A bet range of the attack tickets is not [bet, least Moves, most Moves]");
        ranges.push_back(
            {.multiplier = bounds[0].AsInt(), .minMoves = bounds[1].AsInt(), .maxMoves = bounds[2].AsInt()});
    }
    return ranges;
}

void AddAttackFunctions() {
    const Json settings = Engine::Content::ReadJson("cloud/functions.json");
    const Json& attack = settings["SocialAttackPlayer"];
    AttackFunctions::SetMaxCoinsStolen(attack["maxCoinsStolen"].AsInt());
    const Json& round = attack["mostOfARound"];
    SetTicketRules({.stolenShare = round["stolenShare"].AsDouble(),
                    .raidBankrollMost = round["raidBankroll"].AsInt(),
                    .heistLootMost = round["heistLoot"].AsInt(),
                    .betMultiplierMost = round["betMultiplier"].AsInt(),
                    .ticketsPerHour = attack["ticketsPerHour"].AsInt(),
                    .ticketSeconds = attack["ticketSeconds"].AsInt(),
                    .lossPerHour = attack["lossPerHour"].AsInt(),
                    .inboxMost = attack["inboxMost"].AsInt(),
                    .betByMoves = BetRangesOf(attack["betByMoves"])});
    CloudStore::AddFunction("GetActivePlayers", GetActivePlayers);
    CloudStore::AddFunction("SocialAttackTicket", SocialAttackTicket);
    CloudStore::AddFunction("SocialAttackPlayer", SocialAttackPlayer);
}

void AttackFunctions::SetTicketRules(const TicketRules& rules) {
    if (!(rules.stolenShare >= 0) || rules.raidBankrollMost < 0 || rules.heistLootMost < 0 ||
        rules.betMultiplierMost < 1 || rules.ticketsPerHour < 0 || rules.ticketSeconds < 1 || rules.lossPerHour < 0 ||
        rules.inboxMost < 1 || rules.betByMoves.empty() ||
        rules.betByMoves.front().multiplier != rules.betMultiplierMost ||
        std::ranges::any_of(
            rules.betByMoves,
            [&](const BetRange& range) { return range.multiplier < 1 || range.multiplier > rules.betMultiplierMost; }))
        throw std::invalid_argument("The attack tickets' settings are out of range");
    const std::scoped_lock lock(rulesLock);
    ticketRules = rules;
}

AttackFunctions::TicketRules AttackFunctions::CurrentTicketRules() {
    const std::scoped_lock lock(rulesLock);
    return ticketRules;
}

std::optional<int64_t> AttackFunctions::BetRangeOf(const TicketRules& rules, int64_t moves) {
    for (const BetRange& range : rules.betByMoves)
        if (moves >= range.minMoves && (range.multiplier == rules.betMultiplierMost || moves <= range.maxMoves))
            return range.multiplier;
    return std::nullopt;
}

int64_t AttackFunctions::BetAllowed(const TicketRules& rules, int64_t moves) {
    moves = std::clamp<int64_t>(moves, 0, MostOfAWallet);
    int64_t allowed = 1;
    for (const BetRange& range : rules.betByMoves)
        if (BetRangeOf(rules, moves + range.multiplier).value_or(0) >= range.multiplier)
            allowed = std::max(allowed, range.multiplier);
    return allowed;
}

int64_t AttackFunctions::MostCoinsOfRound(const TicketRules& rules, const std::string& featureType,
                                          int64_t betMultiplier) {
    const std::string minigame = MinigameOf(featureType);
    const int64_t loot = minigame == "RaidMinigame"
                             ? rules.raidBankrollMost * std::clamp<int64_t>(betMultiplier, 1, rules.betMultiplierMost)
                             : rules.heistLootMost;
    // As the game takes its share of the loot: in single precision, to the nearest coin, halves to even.
    const float share = static_cast<float>(loot) * static_cast<float>(rules.stolenShare);
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(share)));
}

void AttackFunctions::SetMaxCoinsStolen(int64_t most) {
    maxCoinsStolen = std::max(most, DefaultMaxCoinsStolen);
}

int64_t AttackFunctions::MaxCoinsStolen() {
    return maxCoinsStolen;
}

Json::Array AttackFunctions::Inbox(CloudStore& store, const std::string& playerId) {
    return InboxOf(store.RecordOf(playerId, Visibility::Private, InboxKey), playerId);
}

namespace {

Json::Array InboxOf(const std::optional<std::string>& stored, const std::string& playerId) {
    if (!stored)
        return {};
    const Json value = Json::Parse(*stored);
    // The inbox is a text that holds the array.
    Json records = value.IsString() ? Json::Parse(value.AsString()) : value;
    if (!records.IsArray())
        throw ServiceError(ErrorKind::Database, "The inbox of " + playerId + " does not hold a list");
    for (const Json& record : records.AsArray())
        if (!record.IsObject())
            throw ServiceError(ErrorKind::Database, "The inbox of " + playerId + " holds something other than attacks");
    return std::move(records.AsArray());
}

/// Leaves out of an attack's snapshot what is past its key's size: an inbox written before the sizes held, or by its
/// owner, keeps only what the game shows of an attacker.
void BoundSnapshot(const Limits::Settings& limits, Json& record) {
    Json* snapshot = record.Find("attackerSnapshot");
    if (!snapshot || !snapshot->IsObject())
        return;
    Json::Object bounded;
    for (auto& [key, value] : snapshot->AsObject())
        if (IsWithinSize(limits, key, value.Dump()))
            bounded.emplace_back(key, std::move(value));
    *snapshot = std::move(bounded);
}

/// Keeps the `most` newest of an inbox's records, by their time, each in its place: the game writes its list back
/// newest first, and the back end appends.
void KeepNewest(Json::Array& records, int64_t most) {
    if (std::ssize(records) <= most)
        return;
    const auto timeOf = [](const Json& record) {
        const Json* time = record.Find("timestamp");
        return time ? WholeNumber(*time).value_or(0) : 0;
    };
    std::vector<size_t> byAge(records.size());
    std::iota(byAge.begin(), byAge.end(), size_t{0});
    std::ranges::stable_sort(byAge, {}, [&](size_t at) { return timeOf(records[at]); });
    std::vector<bool> dropped(records.size());
    for (size_t at = 0; at < records.size() - static_cast<size_t>(most); ++at)
        dropped[byAge[at]] = true;
    Json::Array kept;
    for (size_t at = 0; at < records.size(); ++at)
        if (!dropped[at])
            kept.push_back(std::move(records[at]));
    records = std::move(kept);
}

int64_t AppendTo(CloudStore& store, Json::Array records, const Attacker& attacker, const Attack& attack) {
    // The attacker is named by their account's checked name with its tag, never by what their public record says;
    // one who chose no name has an empty one.
    const std::string& name = attacker.name;
    Json::Object snapshot;
    for (const char* key : SnapshotKeys)
        if (std::string_view(key) == "playerName")
            snapshot.emplace_back(key, name);
        else if (const Json* value = Member(attacker.record, key))
            snapshot.emplace_back(key, *value);
    // Each record is small, and the inbox keeps a bounded number of them, so that an attack costs the same however
    // many came before it, and the owner's records always load.
    const auto limits = Limits::Held();
    for (Json& record : records)
        BoundSnapshot(*limits, record);
    const int64_t coins = std::clamp<int64_t>(attack.coinsStolen, 0, std::numeric_limits<int32_t>::max());
    records.emplace_back(Json::Object{
        {"attackerId", attack.attackerId},
        {"attackerName", name},
        {"timestamp", attack.time},
        {"coinsStolen", attack.shieldUsed ? 0 : coins},
        {"featureType", attack.featureType == "RaidMinigame" ? std::string("CasinoCashOut") : attack.featureType},
        {"shieldUsed", attack.shieldUsed},
        {"attackerSnapshot", std::move(snapshot)},
    });
    KeepNewest(records, CurrentTicketRules().inboxMost);
    const int64_t count = std::ssize(records);
    store.WriteRecord(attack.targetId, Visibility::Private, InboxKey, Json(Json(std::move(records)).Dump()).Dump());
    return count;
}

} // namespace

int64_t AttackFunctions::Append(CloudStore& store, const Attack& attack) {
    // An inbox that does not read is kept as it is for its owner to see, and the attack is refused. The attacker is
    // read with the inbox.
    const auto attacker = ReadAttacker(store.Connection(), attack.attackerId);
    Json::Array inbox = Inbox(store, attack.targetId);
    return AppendTo(store, std::move(inbox), *attacker, attack);
}

} // namespace Services
