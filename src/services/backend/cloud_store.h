#pragma once

#include "engine/data/json.h"
#include "services/backend/database.h"
#include "services/backend/token.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/cloud/economy.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Services {

class SessionCache;

/// The back end itself: accounts, records and balances in one store (an SQLite file, which several processes of the
/// game may share, or the server's PostgreSQL database). Each call blocks, and is one transaction. It learns who is
/// calling from the access token and from nothing else.
class CloudStore {
public:
    /// Where a guest sign-in comes from, where new guest accounts are counted by the client's address (the server):
    /// the address as it counts, and how many accounts it may make in any hour.
    struct GuestOrigin {
        std::string address;
        int mostPerHour = 0;
    };

    struct Caller {
        std::string accessToken;
        int64_t now = 0; ///< The server's clock, in Unix seconds.
        std::string environment = "production";
        std::optional<GuestOrigin> guestOrigin; ///< Nothing inside the game, which has one player.
    };

    struct Session {
        std::string playerId;
        std::string playerName;
        std::string accessToken;
        int64_t expiresAt = 0;
    };

    /// Keys with the JSON text of their values.
    using Items = std::vector<std::pair<std::string, std::string>>;

    static constexpr int SchemaVersion = 1;

    using SteadyClock = std::chrono::steady_clock;
    /// How long a session's check trusts the signing secret that the store last read from the database, by the
    /// process's steady clock: within it the check reads at most whether the device is still bound, so a secret
    /// replaced (by an operator, or in another world) ends the sessions it signed within about that long on every
    /// server.
    static constexpr SteadyClock::duration SecretTrustedFor = std::chrono::seconds(1);
    /// The steady clock that times that trust and the bindings' (see SessionCache), for tests that move it on in place
    /// of waiting; null for the system's. Any thread.
    static void SetSteadyClock(SteadyClock::time_point (*now)());
    static SteadyClock::time_point SteadyNow();

    /// Opens a connection to the store.
    using Connector = std::function<std::unique_ptr<Database>()>;

    /// The store is first touched by a call, and tried again by the next if that failed.
    explicit CloudStore(Connector connect) : connect(std::move(connect)) {}
    /// The embedded back end's SQLite file (made by services/local/storage).
    explicit CloudStore(const std::filesystem::path& file);
    void Open();
    /// Has the session checks keep what they find in `cache`, which the other stores of the process share, and take it
    /// while it serves (the server's stores): then a device bound anew, or a player removed, is refused on this process
    /// at once and on the others once their notice came, and at most half a minute after a check where no notice
    /// comes (a second while the process hears none). Without one, as in the game, each call reads its binding.
    void KeepSessionsIn(std::shared_ptr<SessionCache> cache) { sessions = std::move(cache); }

    // A device proves itself by a secret, which stays bound to the account it signed in to last.
    /// Given an origin, a sign-in that would make an account counts it against the origin's address, in its own
    /// transaction, and is refused with a RateLimitedError (its RetryAfter the wait until one more may come) past the
    /// address's most; a device that has its account signs in still.
    Session SignInAsGuest(const std::string& deviceSecret, int64_t now,
                          const std::optional<GuestOrigin>& origin = std::nullopt);
    /// Lets go of the counts of guest sign-ups older than an hour, which count no longer.
    void ForgetOldGuestSignUps(int64_t now);
    Session SignInWith(Provider provider, const std::string& token, const std::string& deviceSecret, int64_t now);
    /// Nothing if the device is no longer bound to that player.
    std::optional<Session> Renew(const std::string& deviceSecret, const std::string& playerId, int64_t now);
    void Link(const Caller& caller, Provider provider, const std::string& token, LinkMode mode);
    void Unlink(const Caller& caller, Provider provider);
    void DeleteAccount(const Caller& caller);
    std::string PlayerName(const Caller& caller, IfUnnamed ifUnnamed);
    std::string Rename(const Caller& caller, const std::string& name);

    // The identity provider that stands in for the outside ones.
    std::string IssueProviderToken(Provider provider, TokenClaims claims);
    TokenClaims VerifyProviderToken(Provider provider, const std::string& token, int64_t now);

    /// A save's condition: `key`, of the record written, still holds `lastRead` (the JSON text the caller read; none
    /// for a key that was absent).
    struct Unchanged {
        std::string key;
        std::optional<std::string> lastRead;
    };
    /// Writes all the items or none. Given conditions, refuses with ErrorCode::Conflict, writing nothing, unless each
    /// holds, in the same transaction as the write.
    void Save(const Caller& caller, Visibility visibility, const Items& items,
              const std::vector<Unchanged>& unchanged = {});
    Items Load(const Caller& caller, Visibility visibility);
    Items LoadPublic(const Caller& caller, const std::string& playerId);
    void Delete(const Caller& caller, Visibility visibility, const std::string& key);
    /// Writes one private key only while it still holds `lastRead` (the JSON text the caller read; none for a key
    /// that was absent), else refuses with ErrorCode::Conflict. The owner rewrites "incomingAttacks" only so.
    void SaveIfUnchanged(const Caller& caller, const std::string& key, const std::optional<std::string>& lastRead,
                         const std::string& value);

    BalancesPage Balances(const Caller& caller, int itemsPerPage, const std::string& afterCurrencyId);
    int64_t ChangeBalance(const Caller& caller, const std::string& currencyId, int64_t change);

    std::string CallFunction(const Caller& caller, const std::string& name, const Engine::Json& parameters = {});

    /// What a function of the back end gets: its caller, taken from the sign-in, inside the call's one transaction.
    struct FunctionCall {
        CloudStore& store;
        std::string playerId;
        const Engine::Json& parameters;
        int64_t now = 0;
        std::string environment;
    };
    using Function = std::function<std::string(FunctionCall& call)>;
    /// Makes a function callable by name. Functions are the only way to write another player's record.
    static void AddFunction(const std::string& name, Function function);
    /// Has `work(database, playerId)` run inside the transaction that deletes an account, before its rows go: for
    /// the back end's other tables that keep figures about players. From a static initialiser or the main thread.
    using Removal = std::function<void(Database& database, const std::string& playerId)>;
    static void OnRemovingPlayer(Removal work);
    /// Has `work(database, playerId)` run inside the transaction that names or renames an account, once its new name
    /// is written: for what keeps copies of players' names elsewhere. From a static initialiser or the main thread.
    static void OnNamingPlayer(Removal work);
    /// Whether new players' ids follow the count of accounts, as the back end's own players' do, in place of being
    /// drawn at random: for runs that replay exactly by their seed (the playtest driver's), whose stand-ins and
    /// objectives follow the player's id. Off, the default, for every world that players share.
    static void SetCountedIds(bool counted);

    /// The open connection, for the back end's own tables. Only on the store's thread, inside a transaction.
    Database& Connection();
    [[nodiscard]] Database::Transaction BeginWrite() { return Begin(Database::Access::Write); }
    /// The write transactions begun on this connection so far; only on the store's thread.
    uint64_t WritesBegun() const { return writesBegun; }
    /// Counts up whenever another connection, of this process or another, has committed since the last look. Inside
    /// a transaction it holds for that transaction's view.
    int64_t OthersCommits();
    /// The JSON text of a key of any player's record; for functions only.
    std::optional<std::string> RecordOf(const std::string& playerId, Visibility visibility, const std::string& key);
    void WriteRecord(const std::string& playerId, Visibility visibility, const std::string& key,
                     const std::string& value);
    bool PlayerExists(const std::string& playerId);

    /// For the back end's other tables: `work(database, playerId)` in one transaction, as the caller. It commits when
    /// `work` returns.
    template <class Work>
    auto AsPlayer(const Caller& caller, Database::Access access, Work work) {
        auto transaction = Begin(access);
        const std::string player = Authenticate(caller);
        return Committing(transaction, [&] { return AfterChecks([&] { return work(*database, player); }); });
    }
    /// The same as a write apart (see Database::Access), whose session check also reads when the player was last seen:
    /// `work(database, playerId, lastSeen)`, where `lastSeen()` has the check answered and gives that second (nothing
    /// where the check did not read it), so that a call that would only move it forward a little need not write, and
    /// then costs the store its check alone.
    template <class Work>
    auto AsPlayerSeen(const Caller& caller, Work work) {
        auto transaction = Begin(Database::Access::WriteApart);
        const std::string player = Authenticate(caller, true);
        const auto lastSeen = [this] {
            database->AnswerChecks();
            return checkedLastSeen;
        };
        return Committing(transaction, [&] { return AfterChecks([&] { return work(*database, player, lastSeen); }); });
    }
    /// The same for the back end's own tools, which act for nobody.
    template <class Work>
    auto AsBackEnd(Database::Access access, Work work) {
        auto transaction = Begin(access);
        return Committing(transaction, [&] { return work(*database); });
    }
    /// A player that the back end makes by itself, named name#suffix. Only inside AsBackEnd or AsPlayer.
    std::string AddNamedPlayer(const std::string& name);

private:
    [[nodiscard]] Database::Transaction Begin(Database::Access access);
    template <class Work>
    static auto Committing(Database::Transaction& transaction, Work work) {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            transaction.Commit();
        } else {
            auto result = work();
            transaction.Commit();
            return result;
        }
    }
    /// Runs `work`, the rest of a call that Authenticate let in: should it throw, the session's check, which the store
    /// may keep for the call's next statement (see Database::CheckLater), is answered first, so that a session that no
    /// longer holds is refused as such and not for a fault of the call's own.
    template <class Work>
    auto AfterChecks(Work work) {
        try {
            return work();
        } catch (...) {
            database->AnswerChecks();
            throw;
        }
    }
    /// The key derived from the database's signing secret for `issuer`. The secret is read on every call, so that a
    /// new one, or another database, renews the keys kept.
    const std::string& SigningKey(std::string_view issuer);
    /// The caller's player id. With `readsLastSeen`, the session's check also reads the player's last_seen into
    /// `checkedLastSeen`, where it can.
    std::string Authenticate(const Caller& caller, bool readsLastSeen = false);
    /// A new account, made at `bornAt` by a sign-in, of a random id; none for one that the back end makes by itself,
    /// whose id follows the count of accounts.
    std::string CreatePlayer(std::optional<int64_t> bornAt);
    void RemovePlayer(const std::string& playerId);
    /// Binds a device that is bound to no account yet; false if it is bound already.
    bool BindNewDevice(const std::string& deviceSecret, const std::string& playerId);
    /// Binds the device to the player, in place of any account it was bound to.
    void BindDevice(const std::string& deviceSecret, const std::string& playerId);
    /// A new session token for the player, who has that name, on the device that holds the secret: it holds only
    /// while the device stays bound to the player.
    Session SessionOf(const std::string& playerId, const std::string& playerName, const std::string& deviceSecret,
                      int64_t now);
    /// The same, signed with `key`, the back end's signing key.
    Session SessionOf(const std::string& playerId, const std::string& playerName, const std::string& deviceSecret,
                      int64_t now, const std::string& key);
    /// The key for `issuer` made from the signing secret `secret`, which the store holds now.
    const std::string& KeyFrom(const std::string& secret, std::string_view issuer);
    /// Keeps `secret`, which the database held when the steady clock read `read` or later: the keys come from it, and
    /// the session checks trust it for SecretTrustedFor from then.
    void KeepSecret(const std::string& secret, SteadyClock::time_point read);
    /// Commits a transaction that binds a device anew or removes a player, then has `drop` let go of what this
    /// process kept of it, at once, where the other servers wait for its notice: also when the COMMIT failed, as one
    /// whose answer was lost may have committed.
    template <class Drop>
    void CommitUnbinding(Database::Transaction& transaction, Drop drop) {
        try {
            transaction.Commit();
        } catch (...) {
            if (sessions)
                drop(*sessions);
            throw;
        }
        if (sessions)
            drop(*sessions);
    }
    /// Counts a new guest account of `origin`, whose address had made `counted` in the hour as the sign-in's look saw
    /// it, or refuses it past its most.
    void CountGuestSignUp(const GuestOrigin& origin, int64_t now, int64_t counted);
    std::optional<std::string> PlayerOfDevice(const std::string& deviceSecret);
    std::optional<std::string> PlayerOfIdentity(Provider provider, const std::string& subject);
    std::string SubjectOf(Provider provider, const std::string& token, int64_t now);
    std::string NameOfPlayer(const std::string& playerId);
    std::string AssignName(const std::string& playerId, const std::string& name);
    /// Runs the work of OnNamingPlayer for the player just named.
    void TellNaming(const std::string& playerId);
    /// Throws the conflict unless the player's key holds what the caller read: a check (Database::CheckLater).
    void RequireUnchanged(const std::string& playerId, Visibility visibility, const Unchanged& unchanged);
    Items ItemsOf(const std::string& playerId, Visibility visibility);
    void CountEconomyCall(const std::string& playerId, int64_t now);

    Connector connect;
    std::unique_ptr<Database> database;
    uint64_t writesBegun = 0;
    std::optional<int64_t> checkedLastSeen; ///< What the last session check read of its player's last_seen.
    std::string keptSecret;                 ///< The signing secret that `keptKeys` come from.
    /// Until when the session checks take `keptSecret` for the database's without reading it; never once a check found
    /// its device unbound, which may be because the database is another world's.
    SteadyClock::time_point secretTrustedUntil = SteadyClock::time_point::min();
    std::map<std::string, std::string, std::less<>> keptKeys;
    std::shared_ptr<SessionCache> sessions; ///< None in the game.
    TokenChecker accessTokens;
    static constexpr int64_t SignUpShards = 16;
    static int64_t NextSignUpShard();
    const int64_t signUpShard = NextSignUpShard(); ///< The shard of an address's count that this connection holds.
};

} // namespace Services
