#pragma once

#include "engine/base/enums.h"
#include "services/backend/database.h"
#include "services/cloud/cloud_save.h"
#include "services/errors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Services::Limits {

/// What a player may do only so often. Each is counted in the database, so that every process and server that shares
/// it holds the player to one count.
ENUM(Action, ChatLine, DirectMessage, FriendRequest, Attack, ScoreSubmission, EconomyCall);

/// A token bucket: it holds at most `capacity`, fills again at `perSecond`, and each call takes its cost from it. Over
/// any span of T seconds it passes at most `capacity + perSecond * T`, wherever the span begins. The bucket's level is
/// kept with the row it bounds, as `level` at the second `at`.
struct Bucket {
    double capacity = 0;
    double perSecond = 0;

    /// The bucket that passes at most `most` in any `seconds`, `atOnce` of them without a pause.
    static Bucket Passing(double most, double seconds, double atOnce);

    struct Level {
        double level = 0;
        int64_t at = 0;
    };
    /// What the bucket holds at `now`, filled since `held.at`.
    double LevelAt(const Level& held, int64_t now) const;
    /// Whether `cost` can be taken from `level`.
    static bool Holds(double level, double cost);
    /// The seconds until `level` holds `cost` (at least 1); for a bucket that never fills, the most whole seconds that
    /// a refusal carries.
    int64_t SecondsUntil(double level, double cost) const;
};

/// At most `most` calls in any `seconds`, of which `atOnce` may come at once: the rest follow at the pace that fills
/// the bucket again, (most - atOnce) in `seconds`.
struct Rate {
    int64_t most = 0;
    int64_t seconds = 1;
    int64_t atOnce = 0;

    Bucket AsBucket() const;
};

/// The back end's limits, which content/cloud/limits.json sets.
struct Settings {
    Rate chatLine{60, 60, 40};
    Rate directMessage{120, 60, 100}; ///< Gifts go to friends as direct messages.
    Rate friendRequest{60, 60, 30};   ///< Requests made and accepted.
    Rate attack{30, 60, 20};
    Rate scoreSubmission{240, 60, 120};
    Rate economyCall{120, 60, 60}; ///< Balances read and changed.
    int64_t recordKeyBytes = 128;
    int64_t recordValueBytes = 1 << 20; ///< Of a record's one value, as its JSON text.
    int64_t nameBytes = 100;
    /// A public value, as its JSON text, by its key: what other players are handed of the record (a name, an avatar's
    /// id, a casino's name). A key not named takes `otherPublicValueBytes`. Never above `recordValueBytes` either.
    std::map<std::string, int64_t, std::less<>> publicValueBytes{{"playerName", 256},
                                                                 {"playerID", 64},
                                                                 {"playerXP", 32},
                                                                 {"latestCasino", 256},
                                                                 {"status", 64},
                                                                 {"LastSaveTimestamp", 32},
                                                                 {"profileImageUrl", 1024},
                                                                 {"avatarFilename", 256},
                                                                 {"CloudWallet", 16384},
                                                                 {"shieldsUsedInSocialAttacks", 32},
                                                                 {"ftue-first-casino-completed", 16}};
    int64_t otherPublicValueBytes = 1024;
    /// What one account's records hold together, keys and values as JSON text, past which a save is refused. The keys
    /// that only the back end writes (the mail, the attack inbox) count for nothing: each keeps to bounds of its own.
    int64_t accountKeys = 1000;
    int64_t accountBytes = 4 << 20;
    int64_t publicBytes = 64 << 10; ///< Of those, the public record's, which any other player may load whole.
    /// The friend requests waiting for a player that their friends list holds, the newest: other players send them,
    /// and however many do, the list keeps to what the game loads. Older ones stay, and may still be accepted.
    int64_t requestsListed = 500;
};

/// Reads content/cloud/limits.json. On the main thread, before the back end's first call.
void Load();
void Set(const Settings& settings);
Settings Current();
/// The settings as they stand, without copying them: for a call's hot path. What a call holds stays as it was should
/// they be set anew meanwhile.
std::shared_ptr<const Settings> Held();
Rate RateOf(const Settings& settings, Action action);

/// Makes the counters' table where it is missing, as Count does, in a write transaction: for rules that count inside
/// a locking write, which makes no tables.
void PrepareCounters(Database& database);
/// Takes one `action` of `player` from its bucket, which its counter's row keeps. When the bucket is empty it refuses
/// with a RateLimitedError that names the action, its limit and when the bucket holds one call again. Inside the call's
/// write transaction, which a refusal rolls back. An empty bucket is refused before anything is written, so that the
/// player's calls past it never conflict with each other. The count is a check (Database::CheckLater): a store may
/// send it with the call's next statement, whose rows are seen only once it took the call. A count that the store ran
/// at once and that met another of the player's own throws a CountConflict; one sent later fails the statement it
/// went with, as any conflict.
void Count(Database& database, const std::string& player, Action action, int64_t now);

/// The player's own calls met at their rate counter. The whole call may run again, as after any conflict; one that
/// meets them every time is refused as the rate's (`Refusal`), never as a failure of the store.
class CountConflict : public RetryableConflict {
public:
    CountConflict(const std::string& message, Action action) : RetryableConflict(message), action(action) {}
    /// What a call that lost its every run answers: a RateLimitedError that asks for a second's pause.
    RateLimitedError Refusal() const;

    Action action;
};

/// Refuses a record's key or value beyond its size, and a key that holds a NUL, with a ValidationError.
void CheckRecord(const std::string& key, const std::string& value, Visibility visibility = Visibility::Private);
/// The most bytes of JSON text a public value of `key` may hold.
int64_t PublicValueBytes(const Settings& settings, std::string_view key);
/// Refuses, with a ValidationError, a save of `items` that would leave the player's records past one of the account's
/// bounds and grow them there (an account that a save from before the bounds left past one may still save less). Inside
/// the save's transaction, before it writes: one statement, a check of Database::CheckLater that goes with the
/// transaction's first.
void CheckAccount(Database& database, const std::string& player, Visibility visibility,
                  std::span<const std::pair<std::string, std::string>> items);

/// Drops, once, what a store holds from before records kept to their sizes and that no player's game could load: an
/// attack inbox of a megabyte or more (which only other players' attacks made, and whose losses then go too), and a
/// public value past the largest public size, which every player who looked at it would load. In a write transaction.
void PrepareRecordSizes(Database& database);

/// Keeps the back end's second at which an account was made. Accounts made before the back end kept it, and those
/// that it makes itself (bornAt empty), have none. Inside a write transaction.
void RecordBirth(Database& database, const std::string& player, std::optional<int64_t> bornAt);
/// Makes the births' table where it is missing, as RecordBirth does, in a write transaction: for sign-ups, which record
/// births inside a locking write.
void PrepareBirths(Database& database);
/// When the account was made; nothing for one of unknown age.
std::optional<int64_t> BornAt(Database& database, const std::string& player);

} // namespace Services::Limits
