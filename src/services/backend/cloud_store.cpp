/*
 * Keeps players' records and balances in SQL tables and runs the back end's named functions on
 * them. A client call begins a transaction through Begin, which opens the database on first use,
 * and has its caller authenticated. Calls that change something commit as their last step, so a
 * throw on the way skips the commit. Functions and player hooks live in lists shared by the whole
 * process; a function runs inside the transaction that CallFunction began, and works through
 * helpers that begin none of their own.
 */
#include "services/backend/cloud_store.h"

#include "services/backend/crypto.h"
#include "services/backend/limits.h"
#include "services/backend/schema_parts.h"
#include "services/backend/session_cache.h"

#include <map>

namespace Services {
namespace {

using Access = Database::Access;

// Rows that belong to a player reference players with ON DELETE CASCADE, so deleting the one
// players row clears them too. A new table of player data needs the same reference or a removal
// hook. As is_public is part of the records key, a player may hold a public and a private record
// under the same key, independent of each other.
constexpr Database::Sql Schema = R"(
    CREATE TABLE IF NOT EXISTS secrets (name TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS players (
        number INTEGER PRIMARY KEY AUTOINCREMENT,
        id TEXT UNIQUE,
        name TEXT UNIQUE,
        last_seen INTEGER NOT NULL DEFAULT 0,
        economy_window_start INTEGER NOT NULL DEFAULT 0, -- Of files from before the balance calls' bucket; unused.
        economy_calls INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE IF NOT EXISTS devices (
        secret_digest TEXT PRIMARY KEY,
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE);
    CREATE TABLE IF NOT EXISTS identities (
        provider TEXT NOT NULL,
        subject TEXT NOT NULL,
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        PRIMARY KEY (provider, subject));
    CREATE TABLE IF NOT EXISTS records (
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        is_public INTEGER NOT NULL,
        key TEXT NOT NULL,
        value TEXT NOT NULL,
        PRIMARY KEY (player, is_public, key));
    CREATE TABLE IF NOT EXISTS balances (
        player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
        currency TEXT NOT NULL,
        amount INTEGER NOT NULL,
        PRIMARY KEY (player, currency));
)";

constexpr int MaxItemsPerPage = 100;

/// Private keys that only the back end's functions and tools write.
bool IsOwnedByBackEnd(const std::string& key, const std::string& environment) {
    // The match is exact, and callers ask only about private records: a public record of the same
    // name is open to its player.
    if (key == "Mailbox" || key == "incomingAttacks")
        return true;
    // The development back end lets a client simulate a referral.
    return key == "referral_count" && environment != "dev";
}

// A static inside the function is built on first use, so a function can be added during static
// initialization of another source file, whatever the order.
std::map<std::string, CloudStore::Function>& Functions() {
    static std::map<std::string, CloudStore::Function> functions;
    return functions;
}

std::vector<CloudStore::Removal>& Removals() {
    static std::vector<CloudStore::Removal> removals;
    return removals;
}

// Shares the Removal type because both kinds of hook take the database and a player id.
std::vector<CloudStore::Removal>& Namings() {
    static std::vector<CloudStore::Removal> namings;
    return namings;
}

/// False for an empty store. Throws for one that is not ours to write.
bool HasSchema(Database& database) {
    const std::optional<int64_t> version = database.SchemaVersion();
    if (version == CloudStore::SchemaVersion)
        return true;
    if (!version)
        return false;
    const std::string message =
        "The database has schema version " + std::to_string(*version) + ", which this game cannot use";
    // A newer version gets an error type of its own, so that a caller can tell it from a version
    // that is too old.
    if (*version > CloudStore::SchemaVersion)
        throw NewerSchemaError(message);
    throw ServiceError(ErrorKind::Database, message);
}

// Gives the integer the is_public column holds: 1 for public, 0 for private. Reads and writes must
// both bind it through here to meet the same rows.
int64_t IsPublic(Visibility visibility) {
    return visibility == Visibility::Public;
}

} // namespace

// Does nothing once open. The member is set only at the very end, so an Open that throws leaves
// the store closed and the next call starts over with a new connection.
void CloudStore::Open() {
    if (database)
        return;
    std::unique_ptr<Database> opened = connect();
    // Looks at the version before anything is written: a store with another version throws here
    // and stays as it was.
    const bool isNew = !HasSchema(*opened);
    opened->BeginServing();
    if (isNew) {
        Database::Transaction transaction(*opened, Access::Write);
        opened->LockSchema();
        // Another process may have got there first, and a transaction's snapshot may not show it: then what it made
        // stays, or the transaction conflicts with it.
        if (!HasSchema(*opened)) {
            opened->ExecuteScript(Schema);
            opened->SetSchemaVersion(SchemaVersion);
            // The secret lies in the database rather than in the process, so all processes on this
            // store find the same one; a secret already there is kept.
            opened->Execute("INSERT INTO secrets VALUES ('signing', ?) ON CONFLICT DO NOTHING", {Crypto::NewSecret()});
        }
        transaction.Commit();
    }
    // A newer process may upgrade the schema while this one runs: from then on this one writes nothing.
    opened->GuardSchema(SchemaVersion);
    {
        // A sign-up, a locking write, makes no tables: those it writes are made first.
        Database::Transaction transaction(*opened, Access::Write);
        Limits::PrepareBirths(*opened);
        Limits::PrepareRecordSizes(*opened);
        // This part carries its own version, 1, apart from SchemaVersion. With shard in the key,
        // one address may have several rows for the same second, one for each shard.
        PrepareSchemaPart(*opened, "guest_sign_ups", 1, R"(
            CREATE TABLE IF NOT EXISTS guest_sign_up_addresses (
                address TEXT NOT NULL,
                shard INTEGER NOT NULL,
                newest INTEGER NOT NULL,
                PRIMARY KEY (address, shard));
            CREATE TABLE IF NOT EXISTS guest_sign_ups (
                address TEXT NOT NULL,
                second INTEGER NOT NULL,
                shard INTEGER NOT NULL,
                made INTEGER NOT NULL,
                PRIMARY KEY (address, second, shard));
        )");
        transaction.Commit();
    }
    database = std::move(opened);
}

// Counts a write as it begins, whether or not it later commits; the two read modes don't count.
// The transaction refers to this store's database, so it must end before the store does.
Database::Transaction CloudStore::Begin(Access access) {
    Open();
    if (access != Access::Read && access != Access::ReadApart)
        ++writesBegun;
    return {*database, access};
}

int64_t CloudStore::OthersCommits() {
    Open();
    return database->OthersCommits();
}

// Saves all the items or none: a single bad key, a refused size or a failed condition throws
// before the commit.
void CloudStore::Save(const Caller& caller, Visibility visibility, const Items& items,
                      const std::vector<Unchanged>& unchanged) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    AfterChecks([&] {
        // Looks at the batch as a whole, before any of its items is queued for writing.
        Limits::CheckAccount(*database, player, visibility, items);
        // A write holds what it read until it commits: no other save lands between this look and the batch.
        for (const Unchanged& condition : unchanged)
            RequireUnchanged(player, visibility, condition);
        for (const auto& [key, value] : items) {
            if (key.empty())
                throw ValidationError("key", "must not be empty");
            Limits::CheckRecord(key, value, visibility);
            if (visibility == Visibility::Private && IsOwnedByBackEnd(key, caller.environment))
                throw RequestFailedError(ErrorCode::Unauthorized, "Only the back end writes the key " + key);
            WriteRecord(player, visibility, key, value);
        }
    });
    transaction.Commit();
}

// A record is read in one statement: the read needs no snapshot of its own.
CloudStore::Items CloudStore::Load(const Caller& caller, Visibility visibility) {
    const auto transaction = Begin(Access::ReadApart);
    return ItemsOf(Authenticate(caller), visibility);
}

// The caller's own id is dropped: authentication serves only to refuse a bad session. An id
// without public records, or without a player, gives an empty list and no error.
CloudStore::Items CloudStore::LoadPublic(const Caller& caller, const std::string& playerId) {
    const auto transaction = Begin(Access::ReadApart);
    Authenticate(caller);
    return ItemsOf(playerId, Visibility::Public);
}

void CloudStore::Delete(const Caller& caller, Visibility visibility, const std::string& key) {
    auto transaction = Begin(Access::Write);
    if (visibility == Visibility::Private && IsOwnedByBackEnd(key, caller.environment))
        throw RequestFailedError(ErrorCode::Unauthorized, "Only the back end writes the key " + key);
    // Deleting a key that isn't there succeeds and changes nothing.
    database->Execute("DELETE FROM records WHERE player = ? AND is_public = ? AND key = ?",
                      {Authenticate(caller), IsPublic(visibility), key});
    transaction.Commit();
}

// Compare and swap on one private key; a `lastRead` of nullopt demands that the key doesn't exist
// yet. If two devices read the same value and both save a different one, the first wins and the
// second gets Conflict, and has to read again.
void CloudStore::SaveIfUnchanged(const Caller& caller, const std::string& key,
                                 const std::optional<std::string>& lastRead, const std::string& value) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    AfterChecks([&] {
        if (key.empty())
            throw ValidationError("key", "must not be empty");
        Limits::CheckRecord(key, value);
        // The owner may rewrite its own inbox, as it acknowledges what it read; the other owned keys stay the back
        // end's.
        if (key != "incomingAttacks" && IsOwnedByBackEnd(key, caller.environment))
            throw RequestFailedError(ErrorCode::Unauthorized, "Only the back end writes the key " + key);
        Limits::CheckAccount(*database, player, Visibility::Private, {{{key, value}}});
        // Must be queued before the write below, or it would compare `lastRead` with the new
        // value.
        RequireUnchanged(player, Visibility::Private, {key, lastRead});
        WriteRecord(player, Visibility::Private, key, value);
    });
    transaction.Commit();
}

// Queues the comparison and returns before it has run, so Conflict may surface at a later
// statement or at the commit. The lambda copies `unchanged` because SaveIfUnchanged passes a
// temporary that is gone by then.
void CloudStore::RequireUnchanged(const std::string& playerId, Visibility visibility, const Unchanged& unchanged) {
    if (unchanged.key.empty())
        throw ValidationError("key", "must not be empty");
    // A check, so that the look goes with the save's other statements, in its first round trip, however many keys it
    // stands on: the save commits only once it passed.
    database->CheckLater(
        "SELECT value FROM records WHERE player = ? AND is_public = ? AND key = ?",
        {playerId, IsPublic(visibility), unchanged.key}, [unchanged](Database::Rows& rows) {
            const std::optional<std::string> held = rows.Next() ? std::optional(rows.Text(0)) : std::nullopt;
            // Equal text passes at once; otherwise the parsed values count, so `{"a": 1}` and
            // `{"a":1}` are the same.
            const auto same = [](const std::string& stored, const std::string& read) {
                if (stored == read)
                    return true;
                // A value held damaged went out as its text (the records' load), and so was read.
                Engine::Json held(stored);
                // If the stored text doesn't parse, `held` stays a JSON string of it: a stored
                // `oops` equals a read `"oops"`.
                try {
                    held = Engine::Json::Parse(stored);
                } catch (const std::exception&) {
                }
                // What the caller claims to have read must parse here; if it doesn't, it counts as
                // changed.
                try {
                    return held == Engine::Json::Parse(read);
                } catch (const std::exception&) {
                    return false;
                }
            };
            // Absent on both sides passes, absent on one side is a conflict, and only two present
            // values are compared.
            if (held.has_value() != unchanged.lastRead.has_value() || (held && !same(*held, *unchanged.lastRead)))
                throw RequestFailedError(ErrorCode::Conflict,
                                         "The key " + unchanged.key + " changed since it was read");
        });
}

CloudStore::Items CloudStore::ItemsOf(const std::string& playerId, Visibility visibility) {
    auto rows = database->Query("SELECT key, value FROM records WHERE player = ? AND is_public = ? ORDER BY key",
                                {playerId, IsPublic(visibility)});
    Items items;
    while (rows.Next())
        items.emplace_back(rows.Text(0), rows.Text(1));
    return items;
}

BalancesPage CloudStore::Balances(const Caller& caller, int itemsPerPage, const std::string& afterCurrencyId) {
    // A write although it only reads balances, because counting the call writes.
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    CountEconomyCall(player, caller.now);
    // The count may wait for the next statement: its refusal, and the session's, come before the call's own.
    BalancesPage page = AfterChecks([&] {
        if (itemsPerPage < 1 || itemsPerPage > MaxItemsPerPage)
            throw ValidationError("itemsPerPage", "must be between 1 and " + std::to_string(MaxItemsPerPage));
        BalancesPage read;
        // One more than asked for tells whether there is a next page.
        auto rows = database->Query("SELECT currency, amount FROM balances WHERE player = ? AND currency > ? "
                                    "ORDER BY currency LIMIT ?",
                                    {player, afterCurrencyId, int64_t{itemsPerPage} + 1});
        while (rows.Next()) {
            // With 2 per page and currencies A, B and C, the query fetches 3 rows. A and B find 0
            // and 1 entries and are added; C finds 2, sets HasNext and is left out. The next page
            // is asked for with B.
            read.HasNext = std::ssize(read.Balances) == itemsPerPage;
            if (!read.HasNext)
                read.Balances.push_back({rows.Text(0), rows.Integer(1)});
        }
        return read;
    });
    transaction.Commit();
    return page;
}

// Adds `change`, which may be negative, and returns the new balance. A currency the player never
// held counts as 0.
int64_t CloudStore::ChangeBalance(const Caller& caller, const std::string& currencyId, int64_t change) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    CountEconomyCall(player, caller.now);
    const int64_t balance = AfterChecks([&] {
        if (currencyId.empty())
            throw ValidationError("currencyId", "must not be empty");
        const auto held = database->QueryInteger("SELECT amount FROM balances WHERE player = ? AND currency = ?",
                                                 {player, currencyId});
        int64_t changed = 0;
        // The builtin detects overflow without performing it, which would be undefined for signed
        // integers. Holding 100, a change of -30 gives 70, while -150 would give -50 and is
        // refused.
        if (__builtin_add_overflow(held.value_or(0), change, &changed) || changed < 0)
            throw ValidationError("amount", "would take the balance out of range");
        // A balance that reaches 0 keeps its row, so Balances goes on listing it.
        database->Execute("INSERT INTO balances VALUES (?, ?, ?) "
                          "ON CONFLICT (player, currency) DO UPDATE SET amount = excluded.amount",
                          {player, currencyId, changed});
        return changed;
    });
    transaction.Commit();
    return balance;
}

// Balances and ChangeBalance count under the same action, so they draw on one allowance per
// player.
void CloudStore::CountEconomyCall(const std::string& playerId, int64_t now) {
    Limits::Count(*database, playerId, Limits::Action::EconomyCall, now);
}

std::string CloudStore::CallFunction(const Caller& caller, const std::string& name, const Engine::Json& parameters) {
    auto transaction = Begin(Access::Write);
    const std::string player = Authenticate(caller);
    // Answered before the lookup, so a function added under either name would never run.
    if (name == "UpdateUserState_Dev" || name == "UpdateUserState_Prod") {
        database->Execute("UPDATE players SET last_seen = ? WHERE id = ?", {caller.now, player});
        transaction.Commit();
        return "User state updated";
    }
    std::string answer = AfterChecks([&] {
        const auto function = Functions().find(name);
        if (function == Functions().end())
            throw RequestFailedError(ErrorCode::NotFound, "There is no cloud function named " + name);
        // The function gets this store with the transaction already begun: what it writes is
        // committed together with its answer, and if it throws, the commit is skipped.
        FunctionCall call{*this, player, parameters, caller.now, caller.environment};
        return function->second(call);
    });
    transaction.Commit();
    return answer;
}

// Adding a name again replaces the earlier function, for all stores of the process.
void CloudStore::AddFunction(const std::string& name, Function function) {
    Functions()[name] = std::move(function);
}

// Hooks run in the order they were added, and one added twice runs twice.
void CloudStore::OnRemovingPlayer(Removal work) {
    Removals().push_back(std::move(work));
}

void CloudStore::OnNamingPlayer(Removal work) {
    Namings().push_back(std::move(work));
}

void CloudStore::TellNaming(const std::string& playerId) {
    for (const Removal& naming : Namings())
        naming(*database, playerId);
}

// Begins and commits nothing itself, so it belongs inside a caller's write transaction. The hooks
// go first, while the player's rows still exist for them to read; one that throws stops the
// removal.
void CloudStore::RemovePlayer(const std::string& playerId) {
    for (const Removal& removal : Removals())
        removal(*database, playerId);
    database->Execute("DELETE FROM players WHERE id = ?", {playerId});
    // Its devices went with it: their sessions are refused on every server once they heard.
    database->NotifyServersAtCommit(SessionCache::NoticeOfPlayer(playerId));
}

// Opens the store if need be, unlike RecordOf, WriteRecord and PlayerExists, which use the
// database directly and need it open.
Database& CloudStore::Connection() {
    Open();
    return *database;
}

// Gives nullopt for a missing record. It takes any player id and authenticates no one: that is up
// to the caller.
std::optional<std::string> CloudStore::RecordOf(const std::string& playerId, Visibility visibility,
                                                const std::string& key) {
    return database->QueryText("SELECT value FROM records WHERE player = ? AND is_public = ? AND key = ?",
                               {playerId, IsPublic(visibility), key});
}

// Checks neither size nor ownership, so callers do that first. The statement is only queued, so an
// error in it can appear later than this call.
void CloudStore::WriteRecord(const std::string& playerId, Visibility visibility, const std::string& key,
                             const std::string& value) {
    database->ExecuteLater("INSERT INTO records VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (player, is_public, key) DO UPDATE SET value = excluded.value",
                           {playerId, IsPublic(visibility), key, value});
}

bool CloudStore::PlayerExists(const std::string& playerId) {
    return database->QueryInteger("SELECT 1 FROM players WHERE id = ?", {playerId}).has_value();
}

} // namespace Services
