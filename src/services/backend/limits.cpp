#include "services/backend/limits.h"

#include "engine/data/content.h"
#include "engine/data/json.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <mutex>
#include <stdexcept>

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
         .nameBytes = sizes["nameBytes"].AsInt()});
}

void Set(const Settings& chosen) {
    for (const Action action :
         {Action::ChatLine, Action::DirectMessage, Action::FriendRequest, Action::Attack, Action::ScoreSubmission})
        if (const Rate rate = RateOf(chosen, action); rate.most < 0 || rate.seconds < 1)
            throw std::invalid_argument("The limit of " + std::string(Described(action)) + " is out of range");
    if (chosen.recordKeyBytes < 1 || chosen.recordValueBytes < 1 || chosen.nameBytes < 1)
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

void CheckRecord(const std::string& key, const std::string& value) {
    const Settings limits = Current();
    if (std::ssize(key) > limits.recordKeyBytes)
        throw ValidationError("key", "at most " + std::to_string(limits.recordKeyBytes) + " bytes");
    if (key.find('\0') != std::string::npos)
        throw ValidationError("key", "must not hold a NUL character");
    if (std::ssize(value) > limits.recordValueBytes)
        throw ValidationError("value", "at most " + std::to_string(limits.recordValueBytes) + " bytes");
}

void RecordBirth(Database& database, const std::string& player, std::optional<int64_t> bornAt) {
    PrepareBirths(database);
    // Nobody reads its count: it goes with the next statement.
    if (bornAt)
        database.ExecuteLater("INSERT INTO account_births (player, born_at) VALUES (?, ?) "
                              "ON CONFLICT (player) DO UPDATE SET born_at = excluded.born_at",
                              {player, *bornAt});
    else
        database.ExecuteLater("INSERT INTO account_births (player, born_at) VALUES (?, NULL) "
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
