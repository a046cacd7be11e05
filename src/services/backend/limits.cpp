#include "services/backend/limits.h"

#include "engine/data/content.h"
#include "engine/data/json.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace Services::Limits {
namespace {

constexpr Database::Sql CountersTable = "CREATE TABLE IF NOT EXISTS rate_counters (player TEXT NOT NULL, "
                                        "action TEXT NOT NULL, level REAL NOT NULL, at INTEGER NOT NULL, "
                                        "PRIMARY KEY (player, action))";

const bool partsAdded = AddSchemaParts([](Database& database) {
    PrepareCounters(database);
    PrepareBirths(database);
    PrepareRecordSizes(database);
});

std::mutex settingsLock;
std::shared_ptr<const Settings> settings = std::make_shared<const Settings>();

/// What the refusal calls the action, in the player's words.
const char* Described(Action action) {
    switch (action) {
    case Action::ChatLine: return "chat lines";
    case Action::DirectMessage: return "messages and gifts";
    case Action::FriendRequest: return "friend requests";
    case Action::Attack: return "attacks";
    case Action::ScoreSubmission: return "scores";
    case Action::EconomyCall: return "balance calls";
    }
    return "calls";
}

Rate RateFrom(const Engine::Json& document, std::string_view name) {
    const Engine::Json& rate = document["rates"][name];
    return {.most = rate["most"].AsInt(), .seconds = rate["seconds"].AsInt(), .atOnce = rate["atOnce"].AsInt()};
}

/// What a level a hair short of a whole call still counts as: the refills' sums of fractions round.
constexpr double Slack = 1e-9;

// What a counter's row holds at the call's second (the inserted row's `at`) before Bucket::LevelAt caps it at the
// bucket's capacity, with the same operations on doubles; its parameter perSecond.
#define FILLED_SINCE                                                                                                   \
    "(CASE WHEN rate_counters.level > 0 THEN rate_counters.level ELSE 0 END) + "                                       \
    "(CASE WHEN excluded.at > rate_counters.at THEN excluded.at - rate_counters.at ELSE 0 END) * ?"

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

Bucket Bucket::Passing(double most, double seconds, double atOnce) {
    return {.capacity = atOnce, .perSecond = seconds > 0 ? std::max(0.0, most - atOnce) / seconds : 0};
}

double Bucket::LevelAt(const Level& held, int64_t now) const {
    const double since = static_cast<double>(std::max<int64_t>(0, now - held.at));
    return std::min(capacity, std::max(0.0, held.level) + since * perSecond);
}

bool Bucket::Holds(double level, double cost) {
    return level + Slack >= cost;
}

int64_t Bucket::SecondsUntil(double level, double cost) const {
    // As far ahead as a refusal's whole seconds reach (some 68 years).
    constexpr int64_t Never = std::numeric_limits<int32_t>::max();
    if (cost > capacity + Slack || perSecond <= 0)
        return Never;
    const double wait = std::ceil((cost - level - Slack) / perSecond);
    return std::clamp(static_cast<int64_t>(wait), int64_t{1}, Never);
}

Bucket Rate::AsBucket() const {
    return Bucket::Passing(static_cast<double>(most), static_cast<double>(seconds), static_cast<double>(atOnce));
}

void Load() {
    const Engine::Json document = Engine::Content::ReadJson("cloud/limits.json");
    const Engine::Json& sizes = document["sizes"];
    Set({.chatLine = RateFrom(document, "chatLine"),
         .directMessage = RateFrom(document, "directMessage"),
         .friendRequest = RateFrom(document, "friendRequest"),
         .attack = RateFrom(document, "attack"),
         .scoreSubmission = RateFrom(document, "scoreSubmission"),
         .economyCall = RateFrom(document, "economyCall"),
         .recordKeyBytes = sizes["recordKeyBytes"].AsInt(),
         .recordValueBytes = sizes["recordValueBytes"].AsInt(),
         .nameBytes = sizes["nameBytes"].AsInt(),
         .publicValueBytes = SizesByKey(sizes["publicValueBytes"]),
         .otherPublicValueBytes = sizes["otherPublicValueBytes"].AsInt(),
         .accountKeys = sizes["accountKeys"].AsInt(),
         .accountBytes = sizes["accountBytes"].AsInt(),
         .publicBytes = sizes["publicBytes"].AsInt(),
         .requestsListed = sizes["requestsListed"].AsInt()});
}

void Set(const Settings& chosen) {
    for (const Action action : {Action::ChatLine, Action::DirectMessage, Action::FriendRequest, Action::Attack,
                                Action::ScoreSubmission, Action::EconomyCall})
        if (const Rate rate = RateOf(chosen, action); rate.most < 0 || rate.seconds < 1 ||
                                                      rate.atOnce < std::min<int64_t>(rate.most, 1) ||
                                                      rate.atOnce > rate.most)
            throw std::invalid_argument("The limit of " + std::string(Described(action)) + " is out of range");
    if (chosen.recordKeyBytes < 1 || chosen.recordValueBytes < 1 || chosen.nameBytes < 1 ||
        chosen.otherPublicValueBytes < 1 || chosen.accountKeys < 1 || chosen.accountBytes < 1 ||
        chosen.publicBytes < 1 || chosen.requestsListed < 1 ||
        std::ranges::any_of(chosen.publicValueBytes, [](const auto& size) { return size.second < 1; }))
        throw std::invalid_argument("The back end's size limits must be at least 1");
    auto replacing = std::make_shared<const Settings>(chosen);
    const std::scoped_lock lock(settingsLock);
    settings = std::move(replacing);
}

Settings Current() {
    return *Held();
}

std::shared_ptr<const Settings> Held() {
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
    case Action::EconomyCall: return of.economyCall;
    }
    throw std::invalid_argument("No such action");
}

void PrepareCounters(Database& database) {
    // The first counters counted calls in fixed windows, which a run across a window's edge passed twice over: they
    // are a minute's counts at most, and give way to buckets that start full.
    PrepareSchemaPart(database, "rate_counters", 2, CountersTable, [](Database& upgraded, int64_t) {
        upgraded.ExecuteScript("DROP TABLE IF EXISTS rate_counters");
        upgraded.ExecuteScript(CountersTable);
    });
}

void Count(Database& database, const std::string& player, Action action, int64_t now) {
    const Rate rate = RateOf(*Held(), action);
    const Bucket bucket = rate.AsBucket();
    const auto refuse = [bucket, rate, action](double level) {
        return RateLimitedError(static_cast<int>(bucket.SecondsUntil(level, 1)),
                                "Too many " + std::string(Described(action)) + ": at most " +
                                    std::to_string(rate.most) + " in " + std::to_string(rate.seconds) + " s");
    };
    // A bucket that never holds a whole call refuses every one, whatever its row says.
    if (!Bucket::Holds(bucket.capacity, 1))
        throw refuse(bucket.capacity);
    PrepareCounters(database);
    const std::string name = Engine::EnumName(action);
    // One statement: a missing row is made full and takes the call; a row there is filled for the seconds since it
    // was written and takes the call, as Bucket::LevelAt and Bucket::Holds reckon (the same operations on doubles),
    // only where it then holds one. A bucket whose capacity holds a call holds one wherever its fill, uncapped, does,
    // so the condition reckons the fill alone. So an empty bucket is left as it is, and a flood of calls past the limit
    // writes nothing that others could meet; the row is held all the same, so that the player's calls at once wait on
    // their own row alone. A server whose clock is behind the one that wrote the row last does not move the row's
    // second back. It is a check, which a store may send with the call's next statement: nothing that one read is
    // seen, and nothing commits, unless the count took the call. Only a refusal looks at the row, which it finds as
    // it stood, to tell when the bucket holds a call again.
    try {
        database.CheckLater("INSERT INTO rate_counters (player, action, level, at) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (player, action) DO UPDATE SET level = "
                            "(CASE WHEN " FILLED_SINCE " < ? THEN " FILLED_SINCE " ELSE ? END) - 1, "
                            "at = CASE WHEN rate_counters.at > excluded.at THEN rate_counters.at ELSE excluded.at END "
                            "WHERE " FILLED_SINCE " + ? >= 1 RETURNING rate_counters.at",
                            {player, name, bucket.capacity - 1, now, bucket.perSecond, bucket.capacity,
                             bucket.perSecond, bucket.capacity, bucket.perSecond, Slack},
                            [&database, player, name, bucket, now, refuse](Database::Rows& rows) {
                                if (rows.Next())
                                    return;
                                // A store that sent the count with the call's next statement has run that one too:
                                // should it have failed, nothing more can be read, and the refusal asks for the wait of
                                // an empty bucket.
                                Bucket::Level held{.level = 0, .at = now};
                                try {
                                    Database::Rows look = database.Query(
                                        "SELECT level, at FROM rate_counters WHERE player = ? AND action = ?",
                                        {player, name});
                                    held = look.Next() ? Bucket::Level{look.Real(0), look.Integer(1)} : Bucket::Level{};
                                } catch (const ServiceError&) {
                                }
                                throw refuse(bucket.LevelAt(held, now));
                            });
    } catch (const RetryableConflict& conflict) {
        throw CountConflict(conflict.what(), action);
    }
}

#undef FILLED_SINCE

RateLimitedError CountConflict::Refusal() const {
    return RateLimitedError(1, "Too many " + std::string(Described(action)) + " at once");
}

void CheckRecord(const std::string& key, const std::string& value, Visibility visibility) {
    const auto held = Held();
    const Settings& limits = *held;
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
    // A save of nothing that counts grows nothing: it has nothing to look at.
    if (saved.empty())
        return;
    // The sizes alone, which PostgreSQL keeps beside each value: no value is read. A check, so that the statement goes
    // with the save's first, in its first round trip. Its order, which the primary key gives, and its LIMIT, which no
    // account reaches, have PostgreSQL's plan walk the key's index for the player's few rows, where it would gather
    // them in a bitmap first.
    database.CheckLater(
        "SELECT is_public, key, OCTET_LENGTH(key) + OCTET_LENGTH(value) FROM records "
        "WHERE player = ? AND (is_public = 1 OR key NOT IN ('Mailbox', 'incomingAttacks')) ORDER BY is_public, key "
        "LIMIT ?",
        {player, std::numeric_limits<int64_t>::max()},
        [limits = Held(), isPublic, saved = std::move(saved)](Database::Rows& rows) {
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
            if (past(after.keys, before.keys, limits->accountKeys))
                throw ValidationError("items",
                                      "an account keeps at most " + std::to_string(limits->accountKeys) + " keys");
            if (past(after.bytes, before.bytes, limits->accountBytes))
                throw ValidationError("items", "an account keeps " + AtMost(limits->accountBytes) + " of records");
            if (past(after.publicBytes, before.publicBytes, limits->publicBytes))
                throw ValidationError("items", "a public record keeps " + AtMost(limits->publicBytes));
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
