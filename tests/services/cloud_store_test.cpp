#include "server/postgres/retries.h"
#include "services/backend/cloud_store.h"
#include "services/backend/crypto.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/purchase_ledger.h"
#include "services/local/storage/disk.h"
#include "services/local/storage/sqlite_database.h"
#include "support/services_fixture.h"

#include <sys/wait.h>

#include <atomic>
#include <set>
#include <thread>

using namespace Services;
using enum Visibility;
using Items = CloudStore::Items;

namespace {

class StoreTest : public ServicesFixture {
protected:
    explicit StoreTest(StoreKind kind) : ServicesFixture(kind) {}

    CloudStore::Caller Guest(const std::string& device) { return {store.SignInAsGuest(device, 0).accessToken}; }
    std::string IdOf(const std::string& device) { return store.SignInAsGuest(device, 0).playerId; }
    std::string Token(Provider provider, const std::string& user) {
        return store.IssueProviderToken(provider, {.subject = user, .expiresAt = 100});
    }

    const std::filesystem::path file = folder / "world.sqlite"; ///< The SQLite store's.
    CloudStore store{StoreOf("world")};
};

/// On either store.
class Store : public StoreTest, public testing::WithParamInterface<StoreKind> {
protected:
    Store() : StoreTest(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Stores, Store, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), NameOfStore);

/// On SQLite's file alone.
class SqliteStore : public StoreTest {
protected:
    SqliteStore() : StoreTest(StoreKind::Sqlite) {}
};

int RefusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const RequestFailedError& error) {
        return error.code;
    }
    return 0;
}

} // namespace

TEST_P(Store, OthersReadOnlyThePublicRecordAndWriteNeither) {
    // PostgreSQL keeps no NUL in a text, so neither store does: one is refused as bad input, and nothing is kept.
    const Items hostile{{"'; DROP TABLE records; --", "\"%_' OR 1=1 ? $1"}};
    store.Save(Guest("a"), Private, hostile);
    EXPECT_THROW(store.Save(Guest("a"), Private, {{"nul", std::string(1, '\0')}}), ValidationError);
    store.Save(Guest("a"), Public, {{"name", "A"}});

    CloudStore otherProcess(StoreOf("world"));
    const CloudStore::Caller b = Guest("b");
    EXPECT_EQ(otherProcess.LoadPublic(b, IdOf("a")), (Items{{"name", "A"}}));
    EXPECT_TRUE(otherProcess.LoadPublic(b, "' OR '1'='1").empty());
    EXPECT_TRUE(otherProcess.Load(b, Private).empty());
    otherProcess.Save(b, Public, {{"name", "B"}});

    // A's claims under B's signature, and a provider's token that names A.
    const std::string a = Guest("a").accessToken;
    const std::string spliced = a.substr(0, a.rfind('.')) + b.accessToken.substr(b.accessToken.rfind('.'));
    for (const std::string& token : {spliced, Token(Provider::Apple, IdOf("a")), std::string()}) {
        EXPECT_EQ(RefusalOf([&] { store.Load({token}, Private); }), ErrorCode::Unauthorized);
        EXPECT_EQ(RefusalOf([&] { store.Save({token}, Public, {{"name", "B"}}); }), ErrorCode::Unauthorized);
    }
    EXPECT_EQ(store.Load(Guest("a"), Private), hostile);
    EXPECT_EQ(store.Load(Guest("a"), Public), (Items{{"name", "A"}}));
}

// A player's id is drawn at random, so that nobody can list the players of a world by counting: two worlds' first
// players differ, and none is the id that counting would give. Ids already given stay as they are, and the back end's
// own players still follow the count, the same in every replay.
TEST_P(Store, NewPlayersIdsAreRandomAndTheBackEndsOwnFollowTheCount) {
    CloudStore::SetCountedIds(false); // As the game launches; the fixture counts, for runs that replay.
    const auto counted = [](int number) { return Crypto::Digest("player " + std::to_string(number)).substr(0, 28); };
    CloudStore otherWorld(StoreOf("other_world"));
    std::set<std::string> ids;
    for (CloudStore* world : {&store, &otherWorld}) {
        const std::string first = world->SignInAsGuest("device", 0).playerId;
        EXPECT_EQ(first.size(), 28u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
        EXPECT_NE(first, counted(1));
        EXPECT_EQ(world->SignInAsGuest("device", 5).playerId, first) << "an account keeps its id";
        ids.insert(first);
    }
    EXPECT_EQ(ids.size(), 2u);
    const std::string provider = store.SignInWith(Provider::Apple, Token(Provider::Apple, "user"), "phone", 0).playerId;
    EXPECT_NE(provider, counted(2));
    EXPECT_EQ(store.AddNamedPlayer("Rival"), counted(3));
}

TEST_P(Store, IdentitiesLinkMoveAndGoWithTheirAccount) {
    const std::string token = Token(Provider::Facebook, "user");
    store.Link(Guest("a"), Provider::Facebook, token, LinkMode::OnlyIfFree);
    EXPECT_EQ(RefusalOf([&] { store.Link(Guest("b"), Provider::Facebook, token, LinkMode::OnlyIfFree); }),
              ErrorCode::AlreadyLinked);
    store.Link(Guest("b"), Provider::Facebook, token, LinkMode::Force);
    store.Save(Guest("b"), Private, {{"coins", "1"}});
    EXPECT_EQ(RefusalOf([&] { store.Link(Guest("a"), Provider::Facebook, token, LinkMode::Force); }),
              ErrorCode::AlreadyLinked);

    EXPECT_EQ(store.SignInWith(Provider::Facebook, token, "c", 0).playerId, IdOf("b"));
    EXPECT_EQ(IdOf("c"), IdOf("b"));
    EXPECT_EQ(RefusalOf([&] { store.SignInWith(Provider::Apple, token, "c", 0); }), ErrorCode::Unauthorized);
    EXPECT_EQ(RefusalOf([&] { store.SignInWith(Provider::Facebook, token, "c", 100); }), ErrorCode::Unauthorized);

    const CloudStore::Caller b = Guest("b");
    const std::string deleted = IdOf("b");
    EXPECT_NE(store.Rename(b, "Sam"), store.Rename(Guest("a"), "Sam"));
    store.DeleteAccount(b);
    EXPECT_EQ(RefusalOf([&] { store.Save(b, Private, {{"coins", "2"}}); }), ErrorCode::Unauthorized);
    EXPECT_NE(store.SignInWith(Provider::Facebook, token, "b", 0).playerId, deleted);
}

// A name is what other players read as this player, with its tag: it holds only characters that show, so that it
// cannot pass for nobody or for another player's, nor break a line.
TEST_P(Store, ANameHoldsOnlyCharactersThatShow) {
    const CloudStore::Caller ann = Guest("ann");
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"Ann", true},           {"Zoë", true},   {"日本語", true}, {"🦊", true},
        {"\u0915\u093f", true}, // A Devanagari letter and its vowel sign.
        {"\U0001fa77", true},   // The pink heart, newer than the C library's tables.
        {"\U0001fabf", true},   // The goose, as new.
        {"A\u0301", true},      // A letter and its combining accent.
        {"A B", false},          {"A\tB", false}, {"A\x7f", false}, // DEL
        {"A\u0085B", false},                                        // The next line, a control of the upper range.
        {"A\u00a0B", false},                                        // A space that does not break.
        {"A\u3000B", false},                                        // The ideographic space.
        {"A\u2028B", false},                                        // The line separator.
        {"\u200b", false},                                          // The zero-width space.
        {"\u202eAnn", false},                                       // Right to left override.
        {"\ufeffAnn", false},                                       // The byte order mark.
        {"\u3164", false},                                          // A filler that shows as nothing.
        {"\u2800", false},                                          // The Braille blank.
        {"\u0301", false},                                          // A combining mark with nothing to sit on.
        {"\u0301\u0300", false},                                    // Marks alone.
        {"\u17b4\u17b5", false},                                    // Khmer's inherent vowels, which draw nothing.
        {"\ue000", false},                                          // Private use.
        {"\U000f0000", false},                                      // Private use, a plane of its own.
        {"\uffff", false},                                          // A noncharacter.
        {"\U0001fffe", false},                                      // A noncharacter of another plane.
        {"A\xff", false},                                           // No UTF-8.
        {"A\xc3", false},                                           // A cut character.
        {"\xc0\xaf", false},                                        // An overlong '/'.
        {"\xed\xa0\x80", false},                                    // A surrogate.
        {"A#1", false},
    };
    for (const auto& [name, taken] : cases) {
        const int refused = RefusalOf([&] { store.Rename(ann, name); });
        EXPECT_EQ(refused, taken ? 0 : ErrorCode::Invalid) << Engine::Json(name).Dump();
        if (taken)
            EXPECT_TRUE(store.PlayerName(ann, IfUnnamed::LeaveEmpty).starts_with(name + "#"));
    }
    EXPECT_TRUE(store.PlayerName(ann, IfUnnamed::LeaveEmpty).starts_with("A\u0301#"));
}

// Each call checks the token anew, though the keys and the token last read are kept between calls.
TEST_P(Store, ATokenShownAgainIsCheckedAgainstTheSecretAndClockOfThatCall) {
    CloudStore::Caller a = Guest("a");
    const std::string provider = Token(Provider::Google, "user");
    store.Save(a, Private, {{"coins", "1"}});
    EXPECT_EQ(store.Load(a, Private), (Items{{"coins", "1"}}));

    a.now = 3600; // The session's hour is over.
    EXPECT_EQ(RefusalOf([&] { store.Load(a, Private); }), ErrorCode::Unauthorized);
    a.now = 0;
    EXPECT_EQ(store.Load(a, Private), (Items{{"coins", "1"}}));

    // Another back end, with its own secret, knows neither the token nor the player.
    CloudStore elsewhere(StoreOf("elsewhere"));
    EXPECT_EQ(elsewhere.Load({elsewhere.SignInAsGuest("a", 0).accessToken}, Private), Items{});
    EXPECT_EQ(RefusalOf([&] { elsewhere.Load(a, Private); }), ErrorCode::Unauthorized);

    // The secret replaced: a session it signed is refused once the secret that the store read last is over a second
    // old. Within that second the check reads only the device, and the session holds while its device is bound; one
    // whose device is not has the next check read the secret, as a world may have been lost. The steady clock is held,
    // so that a slow run does not end that second before the test looks.
    const auto refusal = [&](const CloudStore::Caller& caller) -> std::string {
        try {
            store.Load(caller, Private);
        } catch (const AuthenticationError& error) {
            return error.what();
        }
        return "";
    };
    const CloudStore::Caller gone = Guest("gone");
    store.DeleteAccount(gone);
    HoldSteadyClock();
    for (const bool aged : {false, true}) {
        SCOPED_TRACE(aged ? "the secret kept over a second old" : "the secret kept just read");
        const CloudStore::Caller bound = Guest("b");
        store.AsBackEnd(Database::Access::Write, [](Database& database) {
            database.Execute("UPDATE secrets SET value = ? WHERE name = 'signing'", {Crypto::NewSecret()});
        });
        if (aged) {
            AgeKeptSecrets();
        } else {
            EXPECT_EQ(refusal(bound), "");
            EXPECT_EQ(refusal(gone), "The device is no longer signed in to the account");
        }
        EXPECT_TRUE(refusal(bound).starts_with("Unauthorized: invalid token"));
    }
    EXPECT_EQ(RefusalOf([&] { store.Load(a, Private); }), ErrorCode::Unauthorized);
    EXPECT_EQ(RefusalOf([&] { store.SignInWith(Provider::Google, provider, "a", 0); }), ErrorCode::Unauthorized);
    EXPECT_EQ(store.Load(Guest("a"), Private), (Items{{"coins", "1"}}));
    EXPECT_EQ(store.SignInWith(Provider::Google, Token(Provider::Google, "user"), "b", 0).accessToken.empty(), false);
}

// A session holds only while its device is still signed in to its player.
TEST_P(Store, ATokenHoldsOnlyWhileItsDeviceIsBoundToItsPlayer) {
    const CloudStore::Session guest = store.SignInAsGuest("d", 0);
    const CloudStore::Caller first{guest.accessToken};
    store.Save(first, Private, {{"coins", "1"}});
    const std::string provider = Token(Provider::Facebook, "other");
    store.Link(Guest("e"), Provider::Facebook, provider, LinkMode::OnlyIfFree);
    const CloudStore::Session other = store.SignInWith(Provider::Facebook, provider, "d", 0);
    ASSERT_EQ(other.playerId, IdOf("e"));

    // Checked with the keys kept from earlier calls, and by a process that has none yet.
    CloudStore otherProcess(StoreOf("world"));
    for (CloudStore* checker : {&store, &otherProcess}) {
        EXPECT_EQ(RefusalOf([&] { checker->Load(first, Private); }), ErrorCode::Unauthorized);
        EXPECT_EQ(checker->Load({other.accessToken}, Private), Items{});
    }
    EXPECT_FALSE(store.Renew("d", guest.playerId, 0));

    // A token that names no device, as the back end issued before, holds while it lasts and its player is there, so
    // that a game running across the upgrade goes on; a new sign-in works.
    const std::string secret = store.AsBackEnd(Database::Access::Read, [](Database& database) {
        return database.QueryText("SELECT value FROM secrets WHERE name = 'signing'").value();
    });
    const std::string deviceless = SignToken({.issuer = "back-end", .subject = other.playerId, .expiresAt = 3600},
                                             Crypto::Signature(secret, "back-end"));
    for (CloudStore* checker : {&store, &otherProcess})
        EXPECT_EQ(checker->Load({deviceless}, Private), Items{});
    EXPECT_EQ(store.Load({store.SignInWith(Provider::Facebook, provider, "d", 0).accessToken}, Private), Items{});
}

// A session that no longer holds is refused as such, before any fault the call itself would find: its own input's,
// the store's, or the work's of another table.
TEST_P(Store, ASessionThatNoLongerHoldsIsRefusedBeforeAnyOtherFaultOfItsCall) {
    const CloudStore::Caller unbound{store.SignInAsGuest("d", 0).accessToken};
    store.Save(unbound, Private, {{"coins", "1"}});
    const std::string provider = Token(Provider::Facebook, "other");
    store.Link(Guest("e"), Provider::Facebook, provider, LinkMode::OnlyIfFree);
    store.SignInWith(Provider::Facebook, provider, "d", 0);
    const std::string nul("a\0b", 3);
    const std::vector<std::pair<const char*, std::function<void(const CloudStore::Caller&)>>> calls = {
        {"a name refused", [&](const auto& caller) { store.Rename(caller, "two words"); }},
        {"a key refused", [&](const auto& caller) { store.Save(caller, Private, {{"", "1"}}); }},
        {"a key refused, if unchanged", [&](const auto& caller) { store.SaveIfUnchanged(caller, "", {}, "1"); }},
        {"a key the store cannot keep", [&](const auto& caller) { store.Delete(caller, Private, nul); }},
        {"no such function", [&](const auto& caller) { store.CallFunction(caller, "NoSuchFunction"); }},
        {"a write's own refusal",
         [&](const auto& caller) {
             store.AsPlayer(caller, Database::Access::Write,
                            [](Database&, const std::string&) { throw ValidationError("what", "is refused"); });
         }},
        {"a read's own refusal",
         [&](const auto& caller) {
             store.AsPlayer(caller, Database::Access::Read,
                            [](Database&, const std::string&) { throw ValidationError("what", "is refused"); });
         }},
    };
    const auto refusedAsSession = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const AuthenticationError& error) {
            return error.code == ErrorCode::Unauthorized;
        } catch (const std::exception&) {
        }
        return false;
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(refusedAsSession([&] { call(unbound); })) << "a device signed in to another account";
    }
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        // The secret that signed a session that the keys kept verify is another world's, once they are a second old.
        const CloudStore::Caller signedBefore = Guest("d");
        store.AsBackEnd(Database::Access::Write, [](Database& database) {
            database.Execute("UPDATE secrets SET value = ? WHERE name = 'signing'", {Crypto::NewSecret()});
        });
        AgeKeptSecrets();
        EXPECT_TRUE(refusedAsSession([&] { call(signedBefore); })) << "a session of another secret";
    }
}

TEST_P(Store, BalancesArePagedCheckedAndRateLimited) {
    CloudStore::Caller caller = Guest("a");
    for (const char* currency : {"C", "A", "B"})
        store.ChangeBalance(caller, currency, 5);
    EXPECT_TRUE(store.Balances(caller, 2, "").HasNext);
    const BalancesPage last = store.Balances(caller, 2, "A");
    EXPECT_FALSE(last.HasNext);
    EXPECT_EQ(last.Balances.at(1).CurrencyId, "C");
    EXPECT_THROW(store.ChangeBalance(caller, "A", -6), ValidationError);
    EXPECT_THROW(store.ChangeBalance(caller, "A", INT64_MAX), ValidationError);

    // The calls of the bucket's burst are taken at once, the next once the bucket's pace has filled it by one.
    const Limits::Rate rate = Limits::Current().economyCall;
    caller.now = 45;
    int taken = 0;
    try {
        for (; taken <= rate.most; ++taken)
            store.Balances(caller, 1, "");
        ADD_FAILURE() << "never limited";
    } catch (const RateLimitedError& error) {
        caller.now += error.RetryAfter;
    }
    EXPECT_EQ(taken, rate.atOnce); // The calls before, at 0, are made good again by 45.
    EXPECT_EQ(caller.now, 45 + rate.seconds / (rate.most - rate.atOnce));
    EXPECT_EQ(store.ChangeBalance(caller, "A", -5), 0);
}

TEST_P(Store, ProcessesThatStartTogetherAllGetAnAccount) {
    constexpr int Players = 4;
    for (int player = 0; player < Players; ++player) {
        if (fork() == 0) {
            try {
                // The serializable store may have one conflict with another, as the server would retry it.
                Server::RunWithRetries(
                    [&] { store.Save(Guest(std::to_string(player)), Private, {{"who", std::to_string(player)}}); }, 50);
            } catch (const ServiceError& error) {
                std::fprintf(stderr, "%s\n", error.what());
            }
            _exit(0);
        }
    }
    while (wait(nullptr) > 0) {
    }
    for (int player = 0; player < Players; ++player)
        EXPECT_EQ(store.Load(Guest(std::to_string(player)), Private), (Items{{"who", std::to_string(player)}}));
}

TEST_P(Store, SignUpsOfDifferentDevicesAtOnceDoNotConflict) {
    // A young store, as under load: each sign-up, as a guest or by a provider, runs once with no retry.
    constexpr int Threads = 8;
    constexpr int SignUps = 25;
    Guest("first"); // The store is made.
    std::atomic<int> conflicts = 0;
    std::vector<std::vector<std::pair<std::string, std::string>>> made(Threads); // Devices and their accounts.
    std::vector<std::thread> threads;
    for (int thread = 0; thread < Threads; ++thread)
        threads.emplace_back([&, thread] {
            CloudStore own(StoreOf("world"));
            for (int signUp = 0; signUp < SignUps; ++signUp) {
                const std::string device = "device " + std::to_string(thread) + "/" + std::to_string(signUp);
                try {
                    const auto session =
                        thread % 2 == 0 ? own.SignInAsGuest(device, 0)
                                        : own.SignInWith(Provider::Google,
                                                         own.IssueProviderToken(Provider::Google,
                                                                                {.subject = device, .expiresAt = 100}),
                                                         device, 0);
                    made[thread].emplace_back(device, session.playerId);
                } catch (const RetryableConflict&) {
                    ++conflicts;
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Before, three in four lost: to reads of the index pages that other sign-ups wrote, also by the checks of the
    // references to the new accounts.
    EXPECT_EQ(conflicts, 0);
    std::set<std::string> distinct;
    for (int thread = 0; thread < Threads; ++thread)
        for (const auto& [device, id] : made[thread]) {
            distinct.insert(id);
            EXPECT_EQ(IdOf(device), id);
            if (thread % 2 == 1) // The identity is bound to that account alone.
                EXPECT_EQ(store.SignInWith(Provider::Google, Token(Provider::Google, device), "another", 0).playerId,
                          id);
        }
    EXPECT_EQ(std::ssize(distinct), Threads * SignUps - conflicts);
}

TEST_P(Store, ANewerStoreIsRefusedAndNeverWritten) {
    const auto database = StoreOf("world")();
    database->ExecuteScript("CREATE TABLE kept (n INTEGER)");
    database->SetSchemaVersion(CloudStore::SchemaVersion + 1);
    try {
        Guest("a");
        ADD_FAILURE() << "A newer store was used";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.kind, ErrorKind::Database) << error.what();
    }
    EXPECT_FALSE(database->HasTable("players"));
    EXPECT_EQ(database->SchemaVersion(), CloudStore::SchemaVersion + 1);
}

TEST_F(SqliteStore, ACorruptNewerOrLockedFileFailsAndIsLeftAlone) {
    const auto expectUntouched = [&] {
        const auto before = Disk::Read(file);
        EXPECT_THROW(Guest("a"), ServiceError);
        EXPECT_EQ(Disk::Read(file), before);
        std::filesystem::remove(file);
    };
    Disk::Replace(file, std::string(4096, 'x'));
    expectUntouched();
    SqliteDatabase(file).ExecuteScript("PRAGMA user_version = 99");
    expectUntouched();

    const CloudStore::Caller caller = Guest("a");
    SqliteDatabase other(file);
    {
        const Database::Transaction lock(other, Database::Access::Write);
        EXPECT_THROW(store.Save(caller, Private, {{"key", "1"}}), ServiceError);
    }
    EXPECT_NO_THROW(store.Save(caller, Private, {{"key", "1"}}));
}

namespace {

/// A back-end file as released games made it: schema version 1, leaderboards whose counts SQLite's triggers kept
/// (version 2) and a ledger ordered by row numbers (version 1).
void WriteReleasedFile(const std::filesystem::path& file) {
    SqliteDatabase(file).ExecuteScript(R"(
        CREATE TABLE secrets (name TEXT PRIMARY KEY, value TEXT NOT NULL);
        CREATE TABLE players (number INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE, name TEXT UNIQUE,
            last_seen INTEGER NOT NULL DEFAULT 0, economy_window_start INTEGER NOT NULL DEFAULT 0,
            economy_calls INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE devices (secret_digest TEXT PRIMARY KEY,
            player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE);
        CREATE TABLE identities (provider TEXT NOT NULL, subject TEXT NOT NULL,
            player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE, PRIMARY KEY (provider, subject));
        CREATE TABLE records (player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
            is_public INTEGER NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (player, is_public, key));
        CREATE TABLE balances (player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE,
            currency TEXT NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY (player, currency));
        PRAGMA user_version = 1;
        INSERT INTO secrets VALUES ('signing', 'an old secret'), ('receipts', 'an old receipt key');
        INSERT INTO players (id, name) VALUES ('old-one', 'Old#1001'), ('old-two', 'Old#1002');
        INSERT INTO records VALUES ('old-one', 0, 'coins', '5');

        CREATE TABLE schema_parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL);
        CREATE TABLE leaderboard_scores (entry INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL,
            version TEXT NOT NULL, player TEXT NOT NULL REFERENCES players (id) ON DELETE CASCADE, score REAL NOT NULL,
            metadata TEXT, updated INTEGER NOT NULL, UNIQUE (board, version, player));
        CREATE INDEX leaderboard_order ON leaderboard_scores (board, version, score DESC, entry);
        CREATE INDEX leaderboard_player ON leaderboard_scores (player);
        CREATE TABLE leaderboard_counts (board TEXT NOT NULL, version TEXT NOT NULL, entries INTEGER NOT NULL,
            changes INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (board, version));
        CREATE TRIGGER leaderboard_entry_added AFTER INSERT ON leaderboard_scores BEGIN
            INSERT INTO leaderboard_counts (board, version, entries, changes) VALUES (new.board, new.version, 1, 1)
                ON CONFLICT DO UPDATE SET entries = entries + 1, changes = changes + 1;
        END;
        CREATE TRIGGER leaderboard_entry_removed AFTER DELETE ON leaderboard_scores BEGIN
            UPDATE leaderboard_counts SET entries = entries - 1, changes = changes + 1
                WHERE board = old.board AND version = old.version;
        END;
        INSERT INTO leaderboard_scores (board, version, player, score, updated) VALUES
            ('PlayerXP_Global', 'initial', 'old-one', 50, 0), ('PlayerXP_Global', 'initial', 'old-two', 70, 0);
        INSERT INTO schema_parts VALUES ('leaderboards', 2);

        CREATE TABLE store_transactions (id TEXT PRIMARY KEY, account TEXT NOT NULL, product TEXT NOT NULL,
            type TEXT NOT NULL, state INTEGER NOT NULL, receipt TEXT NOT NULL, created INTEGER NOT NULL,
            refunded INTEGER NOT NULL DEFAULT 0);
        CREATE INDEX store_transactions_of_account ON store_transactions (account, state);
        INSERT INTO store_transactions VALUES ('LS-second', 'device', 'b', 'Consumable', 1, '{}', 10, 0),
            ('LS-first', 'device', 'a', 'Consumable', 1, '{}', 10, 0);
        INSERT INTO schema_parts VALUES ('store', 1);
    )");
}

} // namespace

TEST_F(SqliteStore, AFileOfAReleasedGameOpensAndIsUpgradedInPlaceOnce) {
    WriteReleasedFile(file);
    const std::string xp = "PlayerXP_Global";
    LeaderboardStore boards({{xp}});
    const CloudStore::Caller caller = Guest("a");
    EXPECT_EQ(boards.AddScore(store, caller, xp, 60, std::nullopt, "").rank, 1);
    EXPECT_EQ(boards.Page(store, caller, xp, 0, 10, false).total, 3) << "counted once, not by a trigger too";
    store.DeleteAccount(caller);
    const CloudStore::Caller other = Guest("b");
    EXPECT_EQ(boards.AddScore(store, other, xp, 10, std::nullopt, "").rank, 2);
    EXPECT_EQ(boards.Page(store, other, xp, 0, 10, false).total, 3);

    PurchaseLedger ledger(store);
    const auto added = ledger.Record("device", {"c", ProductType::Consumable}, true, 10);
    const auto unfinished = ledger.Unfinished("device");
    ASSERT_EQ(unfinished.size(), 3u);
    EXPECT_EQ(unfinished[0].id, "LS-second");
    EXPECT_EQ(unfinished[1].id, "LS-first");
    EXPECT_EQ(unfinished[2].id, added.id);

    SqliteDatabase upgraded(file);
    EXPECT_EQ(upgraded.SchemaVersion(), 1);
    EXPECT_EQ(upgraded.QueryInteger("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 0);
    EXPECT_EQ(upgraded.QueryText("SELECT value FROM records WHERE player = 'old-one'"), "5");
    EXPECT_EQ(upgraded.QueryInteger("SELECT version FROM schema_parts WHERE name = 'leaderboards'"),
              LeaderboardStore::SchemaVersion);
    EXPECT_EQ(upgraded.QueryInteger("SELECT version FROM schema_parts WHERE name = 'store'"), 2);
}

TEST_F(SqliteStore, BoardsOfTheLastVersionKeepTheirCountsAndFindAPlayersEntryByItsOwnIndex) {
    const std::string xp = "PlayerXP_Global";
    {
        LeaderboardStore boards({{xp}});
        boards.AddScore(store, Guest("a"), xp, 50, std::nullopt, "");
        boards.AddScore(store, Guest("b"), xp, 70, std::nullopt, "");
    }
    {
        SqliteDatabase earlier(file);
        earlier.ExecuteScript(R"(
            DROP INDEX leaderboard_player_entry;
            CREATE INDEX leaderboard_player ON leaderboard_scores (player);
            ALTER TABLE leaderboard_scores DROP COLUMN allowance;
            ALTER TABLE leaderboard_scores DROP COLUMN allowance_at;
            UPDATE schema_parts SET version = 4 WHERE name = 'leaderboards';
            -- A count that a recount would mend, of a score below all: an upgrade from version 4 keeps the counts.
            INSERT INTO leaderboard_buckets VALUES ('PlayerXP_Global', 'initial', 0, 0, 99, 1);
        )");
    }
    CloudStore reopened(StoreOf("world"));
    LeaderboardStore boards({{xp}});
    const CloudStore::Caller c{reopened.SignInAsGuest("c", 0).accessToken};
    EXPECT_EQ(boards.AddScore(reopened, c, xp, 60, std::nullopt, "").rank, 1);
    EXPECT_EQ(boards.Page(reopened, c, xp, 0, 10, false).total, 4);
    SqliteDatabase upgraded(file);
    EXPECT_EQ(upgraded.QueryInteger("SELECT version FROM schema_parts WHERE name = 'leaderboards'"),
              LeaderboardStore::SchemaVersion);
    EXPECT_EQ(upgraded.QueryInteger("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                    "('leaderboard_player', 'leaderboard_player_entry')"),
              1);
    EXPECT_TRUE(upgraded.QueryInteger("SELECT 1 FROM sqlite_master WHERE name = 'leaderboard_player_entry'"));
}
