#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Services {

/// One connection to the back end's store: an SQLite file inside the game, a PostgreSQL database behind the server.
/// Failures throw a ServiceError of kind Database or Sql; a transaction that lost a race with another connection
/// throws a RetryableConflict, after which the whole call may run again.
///
/// The back end's rules write one dialect that both stores run: `?` placeholders, `INSERT ... ON CONFLICT (...) DO
/// NOTHING / DO UPDATE SET` (the updated table's columns named with the table), `RETURNING` for generated numbers,
/// ordering by columns of their own, `OCTET_LENGTH` for a text's length in bytes, and `FOR UPDATE` at the end of a
/// SELECT for the rows a locking write holds (see Access; a store whose writes run one at a time reads it as nothing).
/// Tables are made with the types TEXT, INTEGER (64 bits), REAL (double) and `INTEGER PRIMARY KEY AUTOINCREMENT` for a
/// number that is never handed out twice; each store reads those words in its own way.
class Database {
public:
    /// Only a literal can be a statement, so values cannot get into one except as bound parameters.
    struct Sql {
        consteval Sql(const char* text) : text(text) {}
        const char* text;
    };
    using Parameter = std::variant<int64_t, double, std::string_view>;
    using Parameters = std::initializer_list<Parameter>;

    /// What a store gives for the rows of one statement.
    class Cursor {
    public:
        virtual ~Cursor() = default;
        virtual bool Next() = 0;
        virtual int64_t Integer(int column) const = 0;
        virtual double Real(int column) const = 0;
        virtual bool IsNull(int column) const = 0;
        virtual std::string Text(int column) const = 0;
    };

    class Rows {
    public:
        explicit Rows(std::unique_ptr<Cursor> cursor) : cursor(std::move(cursor)) {}
        /// Moves to the next row; false when there is none.
        bool Next() { return cursor->Next(); }
        int64_t Integer(int column) const { return cursor->Integer(column); }
        double Real(int column) const { return cursor->Real(column); }
        bool IsNull(int column) const { return cursor->IsNull(column); }
        std::string Text(int column) const { return cursor->Text(column); }

    private:
        std::unique_ptr<Cursor> cursor;
    };

    /// A read may see a snapshot; a write holds what it read until it commits. A locking write holds only the rows it
    /// writes and those it takes `FOR UPDATE`, and each of its statements sees what others committed before it: its
    /// rules stand on those rows and on statements whole by themselves, such as an upsert, never on anything else it
    /// read. It then waits for another that holds the same rows, and never conflicts with others over what it read.
    /// A write apart reads what its checks need, each statement standing by itself, and writes only by ExecuteLater,
    /// each write whole by itself (one whose WHERE makes it come out the same however often it runs), telling no
    /// notices: a store may run its reads without a transaction, each one's own, and its writes, once the checks
    /// passed, in a locking write of their own; so one that writes nothing costs the store no transaction of its own.
    /// A read apart is a read whose statements each stand by themselves (a list read in one statement): a store may
    /// run each without a transaction, so that it costs the store no BEGIN or COMMIT. It writes nothing and tells no
    /// notices.
    enum class Access { Read, Write, LockingWrite, WriteApart, ReadApart };

    /// Rolls back unless it is committed.
    class Transaction {
    public:
        Transaction(Database& database, Access access) : database(database) { database.Begin(access); }
        Transaction(const Transaction&) = delete;
        ~Transaction() {
            database.RollBackIfOpen();
            database.partsSeen.clear();
        }
        void Commit() {
            database.Commit();
            database.partsFound.merge(database.partsSeen);
            database.partsSeen.clear();
        }

    private:
        Database& database;
    };

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    virtual ~Database() = default;

    virtual Rows Query(Sql sql, Parameters parameters = {}) = 0;
    /// Refuses a text parameter that holds a NUL character with a ValidationError: PostgreSQL cannot keep one, so
    /// neither store does, and it is the caller's input at fault, not the store. Each store checks before it runs a
    /// statement.
    static void CheckTexts(Parameters parameters);
    /// The first column of the first row.
    std::optional<std::string> QueryText(Sql sql, Parameters parameters = {}) {
        Rows rows = Query(sql, parameters);
        return rows.Next() ? std::optional(rows.Text(0)) : std::nullopt;
    }
    std::optional<int64_t> QueryInteger(Sql sql, Parameters parameters = {}) {
        Rows rows = Query(sql, parameters);
        return rows.Next() ? std::optional(rows.Integer(0)) : std::nullopt;
    }
    /// Gives the number of rows changed.
    virtual int Execute(Sql sql, Parameters parameters = {}) = 0;
    /// A statement whose count of rows nobody reads, inside a transaction: a store may send it with the transaction's
    /// next statement or its commit, in one round trip, and then throws its failure from there.
    virtual void ExecuteLater(Sql sql, Parameters parameters = {}) { Execute(sql, parameters); }
    /// Is given the rows of a statement of a check, and throws to refuse the call.
    using Check = std::function<void(Rows& rows)>;
    /// A check that the transaction's work stands on, such as whether the caller's device is still bound: a store may
    /// send the statement with the transaction's next one, in one round trip, and gives `check` its rows before that
    /// one's answer is read, so that nothing read after the check is seen unless it passed. The transaction commits
    /// only once it passed. `check` may run after this returns: it keeps what it needs by value.
    virtual void CheckLater(Sql sql, Parameters parameters, Check check) {
        Rows rows = Query(sql, parameters);
        check(rows);
    }
    /// A statement whose rows the call needs only once the transaction committed, such as a number it hands out: a
    /// store may send it with the COMMIT, in one round trip. `take` is given its rows once they are answered, at the
    /// latest when the transaction commits, and never if it rolls back first; it throws nothing, and keeps what it
    /// needs by value or in what outlives the commit.
    using Take = std::function<void(Rows& rows)>;
    virtual void QueryAtCommit(Sql sql, Parameters parameters, Take take) {
        Rows rows = Query(sql, parameters);
        take(rows);
    }
    /// Has the checks of CheckLater that wait for a statement answered at once: for a call about to throw a fault of
    /// its own, which a check's refusal goes before.
    virtual void AnswerChecks() {}
    /// Several statements, without parameters.
    virtual void ExecuteScript(Sql sql) = 0;

    /// Whether the store has a table of that name.
    virtual bool HasTable(std::string_view name) = 0;
    /// The version of the store's schema as a whole: nothing for a store without any table, 0 for one with tables
    /// but no version (not the back end's).
    virtual std::optional<int64_t> SchemaVersion() = 0;
    virtual void SetSchemaVersion(int64_t version) = 0;
    /// Inside a write transaction that makes or upgrades tables: waits for any other connection doing the same. A
    /// locking write makes none: the tables its rules use are made beforehand, in a write.
    virtual void LockSchema() = 0;
    /// Counts up whenever another connection has committed since the last look, where the store can tell; inside a
    /// transaction it holds for that transaction's view.
    virtual int64_t OthersCommits() = 0;
    /// Once the database is known to be the back end's, before its first write: the store may tune it.
    virtual void BeginServing() {}
    /// From now on each transaction refuses with a NewerSchemaError (schema_parts.h), before it writes, once the
    /// store's schema is newer than this process knows: its version as a whole above `version`, or a part's above the
    /// version that PrepareSchemaPart was given for it. The server's store checks on the transaction's first round
    /// trip; a store shared by processes of one version only may check nothing.
    virtual void GuardSchema(int64_t /*version*/) {}
    /// Whether each transaction checks the schema as GuardSchema says.
    virtual bool GuardsSchema() const { return false; }

    /// The parts that PrepareSchemaPart found or made at its version on this connection, where the store guards the
    /// schema: it need not look again, as each transaction would refuse a newer one. Those of the open transaction
    /// join them when it commits.
    std::map<std::string, int64_t, std::less<>> partsFound;
    std::map<std::string, int64_t, std::less<>> partsSeen;
    /// Has whoever listens for the store's changes (the servers, for their push channels) told `notice`, a JSON
    /// object of a few hundred bytes at most such as {"changed": "social", "players": [...]}, once this transaction
    /// commits, and never if it rolls back. A store that nobody listens to leaves it: its clients poll.
    virtual void NotifyAtCommit(std::string_view notice) { (void)notice; }
    /// The same for a notice that only the servers read, not their players (a leaderboard's change), which may wait
    /// for the next sending of others' notices, up to a tenth of a second.
    virtual void NotifyServersAtCommit(std::string_view notice) { NotifyAtCommit(notice); }

protected:
    virtual void Begin(Access access) = 0;
    virtual void Commit() = 0;
    /// Nothing when no transaction is open; never throws.
    virtual void RollBackIfOpen() noexcept = 0;
};

} // namespace Services
