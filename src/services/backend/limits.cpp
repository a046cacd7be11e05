#include "services/backend/limits.h"

#include "engine/data/content.h"
#include "engine/data/json.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Services::Limits {
namespace {

std::mutex settingsLock;
Settings settings;

/// What the refusal calls the action, in the player's words.
const char* Described(Action action) {
    switch (action) {
    case Action::ChatLine: return "chat lines";
    case Action::DirectMessage: return "messages and gifts";
    case Action::FriendRequest: return "friend requests";
    case Action::Attack: return "attacks";
    case Action::ScoreSubmission: return "scores";
    }
    return "calls";
}

Rate RateFrom(const Engine::Json& document, std::string_view name) {
    const Engine::Json& rate = document["rates"][name];
    return {.most = rate["most"].AsInt(), .seconds = rate["seconds"].AsInt()};
}

std::map<std::string, int64_t, std::less<>> SizesByKey(const Engine::Json& table) {
    std::map<std::string, int64_t, std::less<>> sizes;
    for (const auto& [key, bytes] : table.AsObject())
        sizes.emplace(key, bytes.AsInt());
    return sizes;
}

std::string AtMost(int64_t bytes) {
    return "at most " + std::to_string(bytes) + " bytes";
}

} // namespace

void Load() {
    const Engine::Json document = Engine::Content::ReadJson("cloud/limits.json");
    const Engine::Json& sizes = document["sizes"];
    Set({.chatLine = RateFrom(document, "chatLine"),
         .directMessage = RateFrom(document, "directMessage"),
         .friendRequest = RateFrom(document, "friendRequest"),
         .attack = RateFrom(document, "attack"),
         .scoreSubmission = RateFrom(document, "scoreSubmission"),
         .recordKeyBytes = sizes["recordKeyBytes"].AsInt(),
         .recordValueBytes = sizes["recordValueBytes"].AsInt(),
         .nameBytes = sizes["nameBytes"].AsInt(),
         .publicValueBytes = SizesByKey(sizes["publicValueBytes"]),
         .otherPublicValueBytes = sizes["otherPublicValueBytes"].AsInt(),
         .accountKeys = sizes["accountKeys"].AsInt(),
         .accountBytes = sizes["accountBytes"].AsInt(),
         .publicBytes = sizes["publicBytes"].AsInt()});
}

void Set(const Settings& chosen) {
    for (const Action action :
         {Action::ChatLine, Action::DirectMessage, Action::FriendRequest, Action::Attack, Action::ScoreSubmission})
        if (const Rate rate = RateOf(chosen, action); rate.most < 0 || rate.seconds < 1)
            throw std::invalid_argument("The limit of " + std::string(Described(action)) + " is out of range");
    if (chosen.recordKeyBytes < 1 || chosen.recordValueBytes < 1 || chosen.nameBytes < 1 ||
        chosen.otherPublicValueBytes < 1 || chosen.accountKeys < 1 || chosen.accountBytes < 1 ||
        chosen.publicBytes < 1 ||
        std::ranges::any_of(chosen.publicValueBytes, [](const auto& size) { return size.second < 1; }))
        throw std::invalid_argument("The back end's size limits must be at least 1");
    const std::scoped_lock lock(settingsLock);
    settings = chosen;
}

Settings Current() {
    const std::scoped_lock lock(settingsLock);
    return settings;
}

Rate RateOf(const Settings& of, Action action) {
    switch (action) {
    case Action::ChatLine: return of.chatLine;
    case Action::DirectMessage: return of.directMessage;
    case Action::FriendRequest: return of.friendRequest;
    case Action::Attack: return of.attack;
    case Action::ScoreSubmission: return of.scoreSubmission;
    }
    throw std::invalid_argument("No such action");
}

void PrepareCounters(Database& database) {
    PrepareSchemaPart(database, "rate_counters", 1,
                      "CREATE TABLE IF NOT EXISTS rate_counters (player TEXT NOT NULL, action TEXT NOT NULL, "
                      "window_start BIGINT NOT NULL, calls BIGINT NOT NULL, PRIMARY KEY (player, action))");
}

void Count(Database& database, const std::string& player, Action action, int64_t now) {
    const Rate rate = RateOf(Current(), action);
    PrepareCounters(database);
    const int64_t windowStart = now - ((now % rate.seconds) + rate.seconds) % rate.seconds;
    const auto refuse = [&] {
        throw RateLimitedError(static_cast<int>(windowStart + rate.seconds - now),
                               "Too many " + std::string(Described(action)) + ": at most " + std::to_string(rate.most) +
                                   " in " + std::to_string(rate.seconds) + " s");
    };
    // One statement, which takes the counter's row before it looks at it: players' calls at once wait on their own rows
    // alone, and none reads a row that another's call writes. A full window is left as it is, so a flood of calls past
    // the limit writes nothing that others could meet, and the statement gives no count.
    std::optional<int64_t> calls;
    try {
        calls = database.QueryInteger(
            "INSERT INTO rate_counters (player, action, window_start, calls) VALUES (?, ?, ?, 1) "
            "ON CONFLICT (player, action) DO UPDATE SET "
            "calls = CASE WHEN rate_counters.window_start = excluded.window_start "
            "THEN rate_counters.calls + 1 ELSE 1 END, window_start = excluded.window_start "
            "WHERE rate_counters.window_start <> excluded.window_start OR rate_counters.calls < ? "
            "RETURNING calls",
            {player, Engine::EnumName(action), windowStart, rate.most});
    } catch (const RetryableConflict& conflict) {
        throw CountConflict(conflict.what(), action);
    }
    if (!calls || *calls > rate.most)
        refuse();
}

RateLimitedError CountConflict::Refusal() const {
    return RateLimitedError(1, "Too many " + std::string(Described(action)) + " at once");
}

void CheckRecord(const std::string& key, const std::string& value, Visibility visibility) {
    const Settings limits = Current();
    if (std::ssize(key) > limits.recordKeyBytes)
        throw ValidationError("key", AtMost(limits.recordKeyBytes));
    if (key.find('\0') != std::string::npos)
        throw ValidationError("key", "must not hold a NUL character");
    if (std::ssize(value) > limits.recordValueBytes)
        throw ValidationError("value", AtMost(limits.recordValueBytes));
    if (visibility == Visibility::Public && std::ssize(value) > PublicValueBytes(limits, key))
        throw ValidationError(key, AtMost(PublicValueBytes(limits, key)));
}

int64_t PublicValueBytes(const Settings& of, std::string_view key) {
    const auto named = of.publicValueBytes.find(key);
    return std::min(named == of.publicValueBytes.end() ? of.otherPublicValueBytes : named->second, of.recordValueBytes);
}

void CheckAccount(Database& database, const std::string& player, Visibility visibility,
                  std::span<const std::pair<std::string, std::string>> items) {
    const bool isPublic = visibility == Visibility::Public;
    std::vector<std::pair<std::string, int64_t>> saved; // Each key that counts, with its size.
    for (const auto& [key, value] : items)
        if (isPublic || (key != "Mailbox" && key != "incomingAttacks"))
            saved.emplace_back(key, std::ssize(key) + std::ssize(value));
    // The sizes alone, which PostgreSQL keeps beside each value: no value is read. A check, so that the statement goes
    // with the save's first, in its first round trip.
    database.CheckLater(
        "SELECT is_public, key, OCTET_LENGTH(key) + OCTET_LENGTH(value) FROM records "
        "WHERE player = ? AND (is_public = 1 OR key NOT IN ('Mailbox', 'incomingAttacks'))",
        {player}, [limits = Current(), isPublic, saved = std::move(saved)](Database::Rows& rows) {
            struct Totals {
                int64_t keys = 0, bytes = 0, publicBytes = 0;
                void Add(bool ofPublic, int64_t size, int sign) {
                    keys += sign;
                    bytes += sign * size;
                    publicBytes += ofPublic ? sign * size : 0;
                }
            };
            Totals before;
            std::map<std::string, int64_t, std::less<>> sizesOfSide;
            while (rows.Next()) {
                before.Add(rows.Integer(0) == 1, rows.Integer(2), 1);
                if ((rows.Integer(0) == 1) == isPublic)
                    sizesOfSide.emplace(rows.Text(1), rows.Integer(2));
            }
            Totals after = before;
            for (const auto& [key, size] : saved) {
                if (const auto held = sizesOfSide.find(key); held != sizesOfSide.end()) {
                    after.Add(isPublic, held->second, -1);
                    sizesOfSide.erase(held);
                }
                after.Add(isPublic, size, 1);
            }
            const auto past = [](int64_t now, int64_t was, int64_t most) { return now > most && now > was; };
            if (past(after.keys, before.keys, limits.accountKeys))
                throw ValidationError("items",
                                      "an account keeps at most " + std::to_string(limits.accountKeys) + " keys");
            if (past(after.bytes, before.bytes, limits.accountBytes))
                throw ValidationError("items", "an account keeps " + AtMost(limits.accountBytes) + " of records");
            if (past(after.publicBytes, before.publicBytes, limits.publicBytes))
                throw ValidationError("items", "a public record keeps " + AtMost(limits.publicBytes));
        });
}

void PrepareRecordSizes(Database& database) {
    PrepareSchemaPart(database, "record_sizes", 1, R"(
        DELETE FROM records WHERE is_public = 0 AND key = 'incomingAttacks' AND OCTET_LENGTH(value) >= 1048576;
        DELETE FROM records WHERE is_public = 1 AND OCTET_LENGTH(value) > 16384;
    )");
}

void RecordBirth(Database& database, const std::string& player, std::optional<int64_t> bornAt) {
    PrepareBirths(database);
    if (bornAt)
        database.Execute("INSERT INTO account_births (player, born_at) VALUES (?, ?) "
                         "ON CONFLICT (player) DO UPDATE SET born_at = excluded.born_at",
                         {player, *bornAt});
    else
        database.Execute("INSERT INTO account_births (player, born_at) VALUES (?, NULL) "
                         "ON CONFLICT (player) DO UPDATE SET born_at = NULL",
                         {player});
}

void PrepareBirths(Database& database) {
    // The accounts there are already are of unknown age.
    PrepareSchemaPart(database, "account_births", 1, R"(
        CREATE TABLE IF NOT EXISTS account_births (player TEXT PRIMARY KEY, born_at BIGINT);
        INSERT INTO account_births (player, born_at) SELECT id, NULL FROM players WHERE id IS NOT NULL;
    )");
}

std::optional<int64_t> BornAt(Database& database, const std::string& player) {
    PrepareBirths(database);
    return database.QueryInteger("SELECT born_at FROM account_births WHERE player = ? AND born_at IS NOT NULL",
                                 {player});
}

} // namespace Services::Limits
