#include "server/postgres/notice_outbox.h"
#include "server/postgres/postgres_database.h"
#include "server/push.h"
#include "server/scheduler.h"
#include "server/transactions.h"
#include "server_fixture.h"
#include "services/backend/schema_parts.h"

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace ServerTests;
using Server::LibpqConnection;

namespace {

TEST(Transactions, ConflictingCallsAreRunAgainUntilEachCountsOnce) {
    const auto database = DatabaseOfItsOwn("database_test"); // Its tables are no back end's.
    auto pool = Server::MakeLibpqPool(database, 4);
    Server::Transact(*pool, 0, [](LibpqConnection& connection) {
        connection.Execute("DROP TABLE IF EXISTS counted_calls");
        connection.Execute("CREATE TABLE counted_calls (id INT PRIMARY KEY, count INT NOT NULL)");
        connection.Execute("INSERT INTO counted_calls VALUES (1, 0)");
    });
    // Read, then write what was read plus one: without the retries, conflicting calls would fail or lose counts.
    std::atomic<int> runs = 0;
    const auto increment = [&] {
        for (int index = 0; index < 25; ++index)
            Server::Transact(*pool, 50, [&](LibpqConnection& connection) {
                ++runs;
                const auto count = std::stoi(connection.Execute("SELECT count FROM counted_calls").Text(0, 0));
                connection.Execute("UPDATE counted_calls SET count = $1", {std::to_string(count + 1)});
            });
    };
    std::vector<std::future<void>> callers;
    for (int index = 0; index < 4; ++index)
        callers.push_back(std::async(std::launch::async, increment));
    for (auto& caller : callers)
        caller.get();
    const auto count = Server::Transact(*pool, 0, [](LibpqConnection& connection) {
        return connection.Execute("SELECT count FROM counted_calls").Text(0, 0);
    });
    EXPECT_EQ(count, "100");
    EXPECT_GT(runs.load(), 100) << "No call met another";
    EXPECT_LE(pool->Count(), 4);

    // Out of retries, the conflict reaches the caller as too many calls at once, and what the call did is rolled back.
    Server::LibpqConnection other(database);
    EXPECT_THROW(Server::Transact(*pool, 0,
                                  [&](LibpqConnection& connection) {
                                      connection.Execute("SELECT count FROM counted_calls");
                                      other.Execute("UPDATE counted_calls SET count = 0");
                                      connection.Execute("UPDATE counted_calls SET count = count + 1000");
                                  }),
                 Services::RateLimitedError);
    EXPECT_EQ(other.Execute("SELECT count FROM counted_calls").Text(0, 0), "0");
}

TEST(Pool, HoldsAtMostItsSizeAndMendsItselfWhenTheDatabaseDropsItsConnections) {
    const auto database = DatabaseOfItsOwn("database_test"); // Its tables are no back end's.
    auto pool = Server::MakeLibpqPool(database, 2, std::chrono::milliseconds(200));
    {
        auto first = pool->Acquire();
        auto second = pool->Acquire();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(pool->Acquire(), Services::ServiceError);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
    }
    const auto backend = [&] {
        return Server::Transact(*pool, 0, [](LibpqConnection& connection) {
            return connection.Execute("SELECT pg_backend_pid()").Text(0, 0);
        });
    };
    // As when PostgreSQL restarts: every connection of the pool is cut while idle.
    std::vector<std::string> cut;
    {
        auto first = pool->Acquire();
        auto second = pool->Acquire();
        for (auto* lease : {&first, &second})
            cut.push_back((*lease)->Execute("SELECT pg_backend_pid()").Text(0, 0));
    }
    Server::LibpqConnection administrator(database);
    for (const auto& pid : cut) {
        administrator.Execute("SELECT pg_terminate_backend($1::int)", {pid});
        for (int tries = 0;
             tries < 100 &&
             administrator.Execute("SELECT 1 FROM pg_stat_activity WHERE pid = $1::int", {pid}).Rows() > 0;
             ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string after;
    EXPECT_NO_THROW(after = backend());
    EXPECT_FALSE(std::ranges::count(cut, after));
    EXPECT_NO_THROW(backend());
    EXPECT_LE(pool->Count(), 2);

    // Made smaller while its connections are out (another server came to share the database), it closes those
    // beyond its size as they come back; made larger, it opens more.
    {
        auto first = pool->Acquire();
        auto second = pool->Acquire();
        pool->Resize(1);
        EXPECT_THROW(pool->Acquire(), Services::ServiceError);
    }
    EXPECT_EQ(pool->Count(), 1);
    pool->Resize(3);
    auto first = pool->Acquire();
    auto second = pool->Acquire();
    auto third = pool->Acquire();
    EXPECT_EQ(pool->Count(), 3);
}

TEST(Pool, CallersAreServedInTheOrderTheyCame) {
    // A connection that comes back goes to whoever waited longest, and one who asks meanwhile waits behind them; a
    // place freed by a connection that was dropped lets the first waiter open one.
    int opened = 0;
    Server::Pool<int> pool([&] { return std::make_unique<int>(++opened); }, [](const int&) { return true; }, 1,
                           std::chrono::milliseconds(5000));
    std::optional<Server::Pool<int>::Lease> held(pool.Acquire());
    std::mutex mutex;
    std::vector<int> served;
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller) {
        callers.emplace_back([&, caller] {
            auto lease = pool.Acquire();
            std::lock_guard lock(mutex);
            served.push_back(caller);
            if (caller == 1)
                lease.Discard();
        });
        while (pool.Waiting() < caller + 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The holder hands it back and at once asks again: it comes after those who waited.
    held.reset();
    held.emplace(pool.Acquire());
    served.push_back(-1);
    held.reset();
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(served, (std::vector<int>{0, 1, 2, 3, -1}));
    EXPECT_EQ(opened, 2) << "one more, for the place of the discarded one";
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Waiting(), 0);
}

TEST(Scheduler, AJobRunsOnceAPeriodHoweverManyServersShareTheDatabase) {
    const auto database = DatabaseOfItsOwn("database_test"); // Its tables are no back end's.
    std::vector<std::unique_ptr<Server::LibpqPool>> pools;
    {
        auto pool = Server::MakeLibpqPool(database, 1);
        Server::Transact(*pool, 0, [](LibpqConnection& connection) {
            Server::Scheduler::CreateTable(connection);
            connection.Execute("DELETE FROM scheduled_work WHERE job = 'test rollover'");
            connection.Execute("DROP TABLE IF EXISTS rollovers");
            connection.Execute("CREATE TABLE rollovers (at TIMESTAMPTZ NOT NULL DEFAULT now())");
        });
    }
    // Four servers, each with a timer that never fires by itself: the test runs their ticks at once.
    std::vector<std::unique_ptr<Server::Scheduler>> servers;
    for (int index = 0; index < 4; ++index) {
        pools.push_back(Server::MakeLibpqPool(database, 2));
        const Server::Scheduler::Job rollover{
            "test rollover", std::chrono::seconds(2),
            [](LibpqConnection& connection) { connection.Execute("INSERT INTO rollovers DEFAULT VALUES"); }};
        servers.push_back(std::make_unique<Server::Scheduler>(*pools.back(), 10, std::vector{rollover},
                                                              std::chrono::milliseconds(0)));
    }
    const auto tickAll = [&] {
        std::vector<std::future<std::vector<bool>>> ticks;
        for (int round = 0; round < 3; ++round)
            for (auto& server : servers)
                ticks.push_back(std::async(std::launch::async, [&server] { return server->RunDue(); }));
        int ran = 0;
        for (auto& tick : ticks)
            ran += tick.get()[0] ? 1 : 0;
        return ran;
    };
    const auto rollovers = [&] {
        LibpqConnection connection(database);
        return connection.Execute("SELECT count(*) FROM rollovers").Text(0, 0);
    };
    EXPECT_EQ(tickAll(), 1);
    EXPECT_EQ(rollovers(), "1");
    EXPECT_EQ(tickAll(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(tickAll(), 1);
    EXPECT_EQ(rollovers(), "2");

    // A job that fails leaves nothing behind and is due again.
    LibpqConnection connection(database);
    connection.Execute("DELETE FROM scheduled_work WHERE job = 'failing'");
    const Server::Scheduler::Job failing{"failing", std::chrono::seconds(60), [](LibpqConnection& connection) {
                                             connection.Execute("INSERT INTO rollovers DEFAULT VALUES");
                                             throw std::runtime_error("the rule failed");
                                         }};
    Server::Scheduler once(*pools[0], 0, {failing}, std::chrono::milliseconds(0));
    EXPECT_EQ(once.RunDue(), std::vector{false});
    EXPECT_EQ(rollovers(), "2");
    EXPECT_EQ(connection.Execute("SELECT 1 FROM scheduled_work WHERE job = 'failing'").Rows(), 0);
}

} // namespace

// A guarded connection asks once whether a table is there, and knows better once the tables change: made by another
// connection (whose part the schema's check sees), or made by itself in a transaction that rolled back.
TEST(PostgresStore, WhatATableLookFoundHoldsUntilTheTablesChange) {
    using Access = Services::Database::Access;
    const std::string schema = "table_looks_" + std::to_string(getpid());
    Server::PostgresDatabase first(TestDatabase(), schema), second(TestDatabase(), schema);
    {
        Services::Database::Transaction transaction(first, Access::Write);
        first.ExecuteScript("DROP TABLE IF EXISTS looked_for; DROP TABLE IF EXISTS schema_parts");
        first.SetSchemaVersion(1);
        transaction.Commit();
    }
    first.GuardSchema(1);
    second.GuardSchema(1);
    const auto has = [&](Server::PostgresDatabase& store) {
        Services::Database::Transaction transaction(store, Access::Read);
        store.Query("SELECT 1").Next();
        const bool found = store.HasTable("looked_for");
        transaction.Commit();
        return found;
    };
    EXPECT_FALSE(has(first));
    EXPECT_FALSE(has(first));
    {
        Services::Database::Transaction transaction(second, Access::Write);
        Services::PrepareSchemaPart(second, "looked_for_" + std::to_string(getpid()), 1,
                                    "CREATE TABLE looked_for (id INTEGER PRIMARY KEY)");
        transaction.Commit();
    }
    EXPECT_TRUE(has(first)) << "the other connection's table";
    {
        Services::Database::Transaction transaction(first, Access::Write);
        first.ExecuteScript("DROP TABLE looked_for");
        EXPECT_FALSE(first.HasTable("looked_for"));
    }
    EXPECT_TRUE(has(first)) << "the drop rolled back";
    // A write rolled back that ran no script changed no table: the look found before it holds, without a statement.
    {
        Services::Database::Transaction transaction(first, Access::Write);
        first.Query("SELECT 1").Next();
    }
    const int64_t before = Server::PostgresDatabase::RoundTrips();
    {
        Services::Database::Transaction transaction(first, Access::Read);
        EXPECT_TRUE(first.HasTable("looked_for"));
    }
    EXPECT_EQ(Server::PostgresDatabase::RoundTrips(), before);
}

TEST(PostgresStore, StatementsKeptForTheNextRoundTripRunInOrderAndFailWhereTheyAreSent) {
    Server::PostgresDatabase store(TestDatabase(), "kept_statements_" + std::to_string(getpid()));
    using Access = Services::Database::Access;
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteScript("DROP TABLE IF EXISTS kept; CREATE TABLE kept (id INTEGER PRIMARY KEY, value TEXT)");
        transaction.Commit();
    }
    const auto count = [&] {
        Services::Database::Transaction transaction(store, Access::Read);
        return store.QueryInteger("SELECT count(*) FROM kept").value_or(-1);
    };
    // What follows a kept statement sees it, and a commit sends the ones after.
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteLater("INSERT INTO kept VALUES (?, ?)", {int64_t{1}, "one"}); // With the BEGIN: at once.
        store.ExecuteLater("INSERT INTO kept VALUES (?, ?)", {int64_t{2}, "two"});
        EXPECT_EQ(store.QueryInteger("SELECT count(*) FROM kept"), 2);
        store.ExecuteLater("UPDATE kept SET value = ? WHERE id = ?", {"second", int64_t{2}});
        store.ExecuteLater("INSERT INTO kept VALUES (?, ?)", {int64_t{3}, "three"});
        transaction.Commit();
    }
    EXPECT_EQ(count(), 3);
    // A rolled-back transaction's kept statements never run; a failing one fails the commit it went with, whatever
    // was sent after it, and the connection serves the next transaction.
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.Execute("DELETE FROM kept WHERE id = 1");
        store.ExecuteLater("INSERT INTO kept VALUES (?, ?)", {int64_t{4}, "four"});
    }
    EXPECT_EQ(count(), 3);
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "sent with the commit" : "sent with the next statement");
        try {
            Services::Database::Transaction transaction(store, Access::Write);
            store.Execute("DELETE FROM kept WHERE id = 3");
            store.ExecuteLater("INSERT INTO kept VALUES (?, ?)", {int64_t{2}, "again"});
            store.ExecuteLater("INSERT INTO kept VALUES (?, ?, ?)", {int64_t{5}, "five", "too many"});
            if (!commit)
                store.Query("SELECT 1");
            transaction.Commit();
            ADD_FAILURE() << "A duplicate key was written";
        } catch (const Services::ServiceError& error) {
            EXPECT_EQ(error.kind, Services::ErrorKind::Sql);
            EXPECT_NE(std::string(error.what()).find("duplicate key"), std::string::npos) << error.what();
        }
        EXPECT_EQ(count(), 3);
    }
    Services::Database::Transaction transaction(store, Access::Write);
    store.Execute("DELETE FROM kept");
    store.ExecuteLater("INSERT INTO kept VALUES (?, ?, ?)", {int64_t{5}, "five", "too many"});
    EXPECT_THROW(transaction.Commit(), Services::ServiceError);
}

TEST(PostgresStore, AKeptCheckIsAnsweredBeforeAnythingReadAfterItAndNothingCommitsUnlessItPasses) {
    Server::PostgresDatabase store(TestDatabase(), "kept_checks_" + std::to_string(getpid()));
    using Access = Services::Database::Access;
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteScript("DROP TABLE IF EXISTS checked; CREATE TABLE checked (id INTEGER PRIMARY KEY)");
        store.Execute("INSERT INTO checked VALUES (1)");
        transaction.Commit();
    }
    const auto count = [&] {
        Services::Database::Transaction transaction(store, Access::Read);
        return store.QueryInteger("SELECT count(*) FROM checked").value_or(-1);
    };
    struct Refused {};
    // The check sees its own rows, and runs before the statement it went with gives its own.
    const auto check = [](bool& ran, bool pass) {
        return [&ran, pass](Services::Database::Rows& rows) {
            ran = true;
            EXPECT_TRUE(rows.Next());
            EXPECT_EQ(rows.Integer(0), 1);
            if (!pass)
                throw Refused{};
        };
    };
    // How the transaction goes on after its check: a statement whose rows are read, a kept write with the commit, a
    // statement that fails as the check would refuse (a duplicate key), or nothing at all.
    enum class Then { Query, KeptWrite, Failing, Nothing };
    for (const Access access : {Access::Write, Access::Read, Access::LockingWrite}) {
        for (const Then then : {Then::Query, Then::KeptWrite, Then::Failing, Then::Nothing}) {
            if (access == Access::Read && then != Then::Query && then != Then::Nothing)
                continue;
            for (const bool pass : {true, false}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(access)) + " " + std::to_string(static_cast<int>(then)) +
                             (pass ? " passing" : " refusing"));
                bool ran = false;
                const auto run = [&] {
                    Services::Database::Transaction transaction(store, access);
                    store.CheckLater("SELECT id FROM checked WHERE id = ?", {int64_t{1}}, check(ran, pass));
                    EXPECT_EQ(ran, false) << "sent with the next statement";
                    if (then == Then::Query) {
                        EXPECT_EQ(store.QueryInteger("SELECT count(*) FROM checked"), 1);
                        EXPECT_TRUE(ran);
                    } else if (then == Then::KeptWrite) {
                        store.ExecuteLater("INSERT INTO checked VALUES (2)");
                    } else if (then == Then::Failing) {
                        store.Execute("INSERT INTO checked VALUES (1)");
                    }
                    transaction.Commit();
                };
                if (pass && then == Then::Failing)
                    EXPECT_THROW(run(), Services::ServiceError);
                else if (pass)
                    EXPECT_NO_THROW(run());
                else
                    EXPECT_THROW(run(), Refused);
                EXPECT_TRUE(ran);
                EXPECT_EQ(count(), pass && then == Then::KeptWrite ? 2 : 1);
                Services::Database::Transaction transaction(store, Access::Write);
                store.Execute("DELETE FROM checked WHERE id <> 1");
                transaction.Commit();
            }
        }
    }
}

TEST(PostgresStore, AStatementAtCommitGoesWithTheCommitAndGivesItsRowsOnlyOnceCommitted) {
    Server::PostgresDatabase store(TestDatabase(), "at_commit_" + std::to_string(getpid()));
    using Access = Services::Database::Access;
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteScript("DROP TABLE IF EXISTS numbered; "
                            "CREATE TABLE numbered (id BIGSERIAL PRIMARY KEY, value TEXT UNIQUE)");
        transaction.Commit();
    }
    const auto count = [&] {
        Services::Database::Transaction transaction(store, Access::Read);
        return store.QueryInteger("SELECT count(*) FROM numbered").value_or(-1);
    };
    const auto insert = [&](std::optional<int64_t>& id, std::string_view value) {
        store.QueryAtCommit("INSERT INTO numbered (value) VALUES (?) RETURNING id", {value},
                            [&id](Services::Database::Rows& rows) { id = rows.Next() ? rows.Integer(0) : -1; });
    };
    // After a first statement, the statement and the COMMIT are one round trip, and its number comes with the commit.
    {
        std::optional<int64_t> id;
        Services::Database::Transaction transaction(store, Access::Write);
        EXPECT_EQ(store.QueryInteger("SELECT count(*) FROM numbered"), 0);
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        insert(id, "one");
        EXPECT_FALSE(id);
        transaction.Commit();
        EXPECT_EQ(Server::PostgresDatabase::RoundTrips() - before, 1);
        EXPECT_GT(id.value_or(0), 0);
    }
    // A statement that comes after it sends it first; the rows are given then.
    {
        std::optional<int64_t> id;
        Services::Database::Transaction transaction(store, Access::Write);
        insert(id, "two");
        EXPECT_EQ(store.QueryInteger("SELECT count(*) FROM numbered"), 2);
        EXPECT_TRUE(id);
        transaction.Commit();
    }
    // One rolled back, or whose commit fails, gives nothing.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "failing at the commit" : "rolled back");
        std::optional<int64_t> id;
        try {
            Services::Database::Transaction transaction(store, Access::Write);
            store.Execute("DELETE FROM numbered WHERE value = 'none'");
            insert(id, commit ? "one" : "three");
            if (commit)
                transaction.Commit();
        } catch (const Services::ServiceError& error) {
            EXPECT_TRUE(commit) << error.what();
        }
        EXPECT_FALSE(id);
        EXPECT_EQ(count(), 2);
    }
    // A read apart sends its statements without a transaction: one round trip, and nothing waits on the connection.
    std::optional<int64_t> counted;
    {
        const int64_t before = Server::PostgresDatabase::RoundTrips();
        Services::Database::Transaction transaction(store, Access::ReadApart);
        store.QueryAtCommit("SELECT count(*) FROM numbered", {}, [&counted](Services::Database::Rows& rows) {
            counted = rows.Next() ? rows.Integer(0) : -1;
        });
        EXPECT_EQ(counted, 2);
        EXPECT_THROW(store.ExecuteLater("DELETE FROM numbered"), std::logic_error);
        transaction.Commit();
        EXPECT_EQ(Server::PostgresDatabase::RoundTrips() - before, 1);
    }
    EXPECT_EQ(count(), 2);
}

TEST(PostgresStore, ACommitWhoseAnswerIsLostStillSendsItsNotices) {
    // The outbox's listener listens, so the notices wait in the outbox once their transaction committed.
    const auto outbox = std::make_shared<Server::NoticeOutbox>();
    outbox->SetListening(true);
    Server::PostgresDatabase store(TestDatabase(), "lost_commit_" + std::to_string(getpid()), outbox);
    using Access = Services::Database::Access;
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteScript("DROP TABLE IF EXISTS lost; CREATE TABLE lost (id INTEGER)");
        transaction.Commit();
    }
    outbox->Take();
    LibpqConnection administrator(TestDatabase());
    // Kept for the COMMIT, or sent before it: either way the connection is cut before the COMMIT's answer comes.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a kept statement goes with the commit" : "only the commit");
        Services::Database::Transaction transaction(store, Access::Write);
        const std::string pid = store.QueryText("SELECT pg_backend_pid()::text").value();
        if (later)
            store.ExecuteLater("INSERT INTO lost VALUES (1)");
        else
            store.Execute("INSERT INTO lost VALUES (1)");
        store.NotifyAtCommit(R"({"changed":"social","players":["lost"]})");
        administrator.Execute("SELECT pg_terminate_backend($1::int)", {pid});
        EXPECT_THROW(transaction.Commit(), Services::ServiceError);
        EXPECT_EQ(outbox->Take(), std::vector<std::string>{R"({"changed":"social","players":["lost"]})"})
            << "what may have committed is told";
    }
    // A transaction that failed for itself tells nothing.
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.Execute("INSERT INTO lost VALUES (2)");
        store.NotifyAtCommit(R"({"changed":"social","players":["lost"]})");
        store.ExecuteLater("INSERT INTO lost VALUES ('not a number')");
        EXPECT_THROW(transaction.Commit(), Services::ServiceError);
    }
    EXPECT_TRUE(outbox->IsEmpty());
}

TEST(PostgresStore, AWriteDuringWhichANewerServerUpgradedTheSchemaLooksBeforeItCommits) {
    // Its server's listener hears the notices of the database, so that a transaction skips the look at the schema.
    const auto database = DatabaseOfItsOwn("newer_schema_commit_test");
    const std::string schema = "newer_at_commit_" + std::to_string(getpid());
    const auto outbox = std::make_shared<Server::NoticeOutbox>();
    Server::PushHub hub;
    Server::NoticeListener listener(database, hub, outbox);
    for (int tries = 0; tries < 300 && !listener.IsListening(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(listener.IsListening());
    Server::PostgresDatabase store(database, schema, outbox);
    using Access = Services::Database::Access;
    {
        Services::Database::Transaction transaction(store, Access::Write);
        store.ExecuteScript("DROP TABLE IF EXISTS schema_version; DROP TABLE IF EXISTS upgraded; "
                            "CREATE TABLE upgraded (id INTEGER); CREATE TABLE schema_version (version INTEGER)");
        store.Execute("INSERT INTO schema_version VALUES (1)");
        transaction.Commit();
    }
    store.GuardSchema(1);
    LibpqConnection newer(database);
    newer.Execute("SELECT pg_catalog.set_config('search_path', $1, false)", {schema});
    const auto rows = [&] { return newer.Execute("SELECT count(*) FROM upgraded").Text(0, 0); };
    // A locking write sees the upgrade at its commit; a serializable one conflicts with an upgrade that read the table
    // it wrote, and its run again sees the upgrade.
    for (const Access access : {Access::LockingWrite, Access::Write}) {
        SCOPED_TRACE(access == Access::Write ? "serializable" : "locking");
        newer.Execute("UPDATE schema_version SET version = 1");
        {
            Services::Database::Transaction looked(store, Access::Write);
            store.QueryInteger("SELECT count(*) FROM upgraded");
            looked.Commit();
        }
        Services::Database::Transaction transaction(store, access);
        store.Execute("INSERT INTO upgraded VALUES (1)");
        const uint64_t news = outbox->SchemaNews();
        newer.Execute("BEGIN ISOLATION LEVEL SERIALIZABLE");
        newer.Execute("SELECT count(*) FROM upgraded");
        newer.Execute("UPDATE schema_version SET version = 2");
        newer.Execute(R"(SELECT pg_notify('brisquay_changes', '{"changed":"schema"}'))");
        newer.Execute("COMMIT");
        for (int tries = 0; tries < 200 && outbox->SchemaNews() == news; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (access == Access::Write)
            EXPECT_THROW(transaction.Commit(), Services::RetryableConflict);
        else
            EXPECT_THROW(transaction.Commit(), Services::NewerSchemaError);
        EXPECT_EQ(rows(), "0") << "nothing written on the newer schema";
    }
}

// The server's own work that goes on past a failed statement sends nothing more in its transaction: the next statement
// and the COMMIT throw that first failure, so a transaction that failed is never taken for one that committed.
TEST(Transactions, AStatementThatFailedEndsItsTransactionWithItsOwnFailure) {
    const auto database = DatabaseOfItsOwn("database_test");
    auto pool = Server::MakeLibpqPool(database, 2);
    Server::Transact(*pool, 0, [](LibpqConnection& connection) {
        connection.Execute("DROP TABLE IF EXISTS failed_keys");
        connection.Execute("CREATE TABLE failed_keys (k TEXT PRIMARY KEY)");
        connection.Execute("INSERT INTO failed_keys VALUES ('taken')");
    });
    std::string first;
    try {
        Server::Transact(*pool, 0, [&](LibpqConnection& connection) {
            try {
                connection.Execute("INSERT INTO failed_keys VALUES ('taken')");
            } catch (const Server::SqlError& error) {
                first = error.what();
            }
            EXPECT_THROW(connection.Execute("SELECT 1"), Server::SqlError);
            connection.Execute("INSERT INTO failed_keys VALUES ('new')");
        });
        ADD_FAILURE() << "A failed transaction was taken for one that committed";
    } catch (const Server::SqlError& error) {
        EXPECT_EQ(error.what(), first);
        EXPECT_EQ(error.state, "23505");
    }
    EXPECT_NE(first.find("duplicate key"), std::string::npos) << first;
    // The connection serves the next transaction as ever.
    EXPECT_EQ(Server::Transact(*pool, 0,
                               [](LibpqConnection& connection) {
                                   return connection.Execute("SELECT count(*) FROM failed_keys").Text(0, 0);
                               }),
              "1");
}
