#pragma once

#include "services/backend/database.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace Server {

class NoticeOutbox;

/// The back end's store behind the server: one connection to a PostgreSQL database, through libpq. Each write is
/// SERIALIZABLE, so a call written as read-modify-write in one transaction acts as if it ran alone, however many
/// servers share the database; one that lost a race throws a Services::RetryableConflict, and the caller runs the
/// whole call again (see RunWithRetries). A locking write is READ COMMITTED, and only a deadlock makes it run again.
///
/// Statements are the rules' one dialect: `?` becomes `$1`, `$2`, ... and the table types are read as 64-bit integers
/// and doubles. Each statement is prepared once per connection, with its parameters' types; those that every
/// transaction sends (its BEGIN, COMMIT or ROLLBACK), as the connection opens.
class PostgresDatabase final : public Services::Database {
public:
    /// `connection` is a libpq connection string. `schema`, when given, is a schema of the database that this
    /// connection alone uses, made if there is none: letters, digits and '_' only.
    /// `outbox`, when given, takes the notices of each transaction that commits (see NotifyAtCommit).
    explicit PostgresDatabase(const std::string& connection, const std::string& schema = "",
                              std::shared_ptr<NoticeOutbox> outbox = nullptr);
    ~PostgresDatabase() override;

    Rows Query(Sql sql, Parameters parameters = {}) override;
    int Execute(Sql sql, Parameters parameters = {}) override;
    /// Kept until the transaction's next statement or its COMMIT, and sent before it in one pipeline.
    void ExecuteLater(Sql sql, Parameters parameters = {}) override;
    /// Kept until the transaction's next statement (its BEGIN's too), and sent before it in one pipeline; never with
    /// the COMMIT, which waits for the check.
    void CheckLater(Sql sql, Parameters parameters, Check check) override;
    /// Kept as ExecuteLater keeps its statement; in a read apart or a write apart it runs at once.
    void QueryAtCommit(Sql sql, Parameters parameters, Take take) override;
    /// In a round trip of their own, with the BEGIN if it waits.
    void AnswerChecks() override;
    /// The round trips to the database that the process's stores have made so far, those sent without waiting for the
    /// answer (a read's COMMIT, a ROLLBACK) among them: for tests that hold a call to the round trips it costs.
    static int64_t RoundTrips();
    void ExecuteScript(Sql sql) override;
    /// Once a connection while the schema is guarded (a friends list asks each time whether there are stand-ins).
    bool HasTable(std::string_view name) override;
    /// Kept in the table `schema_version`.
    std::optional<int64_t> SchemaVersion() override;
    void SetSchemaVersion(int64_t version) override;
    /// A lock of the database's own until the transaction ends. The transaction may change the schema: once it commits,
    /// the servers are told, and look at the schema again.
    void LockSchema() override;
    /// The cluster's next transaction number in this transaction's snapshot, less those that this connection took: it
    /// counts the writes of every database and schema of the cluster. Once asked, each commit asks whether it took
    /// one: the server, which never asks, pays nothing for it.
    int64_t OthersCommits() override;
    /// The check rides on the transaction's first round trip, with its BEGIN and its first statement: it reads the
    /// version in `schema_version` and the count and sum of the parts' versions, and reads the parts themselves only
    /// when those moved. Under SERIALIZABLE an upgrade that races a transaction conflicts with it, and the run again
    /// sees the upgrade. With an outbox, whose listener hears the notice that a transaction making or upgrading tables
    /// sends (see LockSchema), a connection checks once, and then again only once a notice came or while the listener
    /// does not listen; a write during which a notice came checks before its COMMIT.
    void GuardSchema(int64_t version) override;
    bool GuardsSchema() const override { return guardVersion.has_value(); }
    /// Once the transaction has committed, the notice goes to the outbox, whose sender NOTIFYs the servers' notice
    /// channel: the commit takes no lock of the notices' queue. Without an outbox, in a transaction that took the
    /// schema's lock, or while the outbox's listener does not listen, a NOTIFY of the transaction's own, which
    /// PostgreSQL hands out at its commit. A COMMIT whose answer was lost posts its notices all the same.
    void NotifyAtCommit(std::string_view notice) override;
    void NotifyServersAtCommit(std::string_view notice) override;

    /// The statement as PostgreSQL reads it.
    static std::string Translate(const char* text);

protected:
    void Begin(Access access) override;
    void Commit() override;
    void RollBackIfOpen() noexcept override;

private:
    using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;
    /// A prepared statement's key: its literal and its parameters' types.
    using Key = std::pair<const char*, std::string>;
    /// A statement with its parameters as text, and their types; and the check given its rows, for one of CheckLater,
    /// or whoever takes them, for one of QueryAtCommit.
    struct Bound {
        const char* sql = nullptr;
        std::string signature;
        std::vector<std::string> texts;
        std::vector<unsigned int> types;
        Check check;
        Take take;
    };
    static Bound Bind(Sql sql, Parameters parameters);
    /// Bind, whose refusal of the parameters comes after the answers of the checks kept.
    Bound BindAfterChecks(Sql sql, Parameters parameters);
    Result Run(Sql sql, Parameters parameters);
    /// Sends the statements kept by ExecuteLater and CheckLater, then `last` (if any) and a COMMIT (if `commit`), in
    /// one round trip; throws the first failure, then runs the checks, and gives the result of `last` or the COMMIT.
    /// Each takes `last` from its caller.
    Result RunKept(Bound* last, bool commit);
    /// The transaction's first round trip: its BEGIN, the schema's check, the statements kept and `last` (if any).
    Result RunFirst(Bound* last);
    /// Sends the statement in the pipeline, prepared first if it is new to the connection; adds what each of its
    /// results answers to `expected`: the preparation's key, then nothing for the statement.
    bool Send(pg_conn* open, const Bound& statement, std::vector<std::optional<Key>>& expected);
    /// Has each statement's check, in turn, read its result: `results[at[i]]` is the result of `statements[i]`. Only
    /// those whose results come before `before`, the first failure's.
    static void RunChecks(const std::vector<Bound>& statements, const std::vector<size_t>& at,
                          std::vector<Result>& results, size_t before);
    /// Gives each statement of QueryAtCommit its rows, once every statement sent with it succeeded.
    static void RunTakes(std::vector<Bound>& statements, const std::vector<size_t>& at, std::vector<Result>& results);
    /// Refuses with a NewerSchemaError a schema newer than this process knows, from the check's row. The parts are
    /// looked at again, when they changed, only if `mayRead`: a transaction in which a statement failed sends nothing
    /// more, and leaves that look to the next.
    void CheckSchema(const pg_result* look, bool mayRead = true);
    /// Throws unless `result` succeeded. A failure inside a transaction is its first, which the rest then throws.
    Result Checked(Result result);
    /// Throws the open transaction's first failure, if a statement failed: PostgreSQL would refuse any other statement
    /// in it ("current transaction is aborted"), which would hide the failure that counts.
    void ThrowIfFailed() const;
    void Connect();
    /// Connects again after the connection was lost, unless inside a transaction.
    void Reconnect();
    /// Reads and drops the answers of a statement sent without waiting (a COMMIT or ROLLBACK), if there is one.
    void TakeResults() noexcept;

    std::string connectionText;
    std::string schema;
    std::shared_ptr<NoticeOutbox> outbox;
    /// The open transaction's statements of ExecuteLater, not sent yet.
    std::vector<Bound> kept;
    /// The open transaction's notices, for the outbox once it commits.
    std::vector<std::string> notices;
    std::vector<std::string> laterNotices; ///< Those of NotifyServersAtCommit.
    /// The open transaction took the schema's lock: it may make or upgrade tables.
    bool changesSchema = false;
    /// The open transaction ran a script, which may have made or taken away tables.
    bool ranScript = false;
    std::unique_ptr<pg_conn, void (*)(pg_conn*)> connection;
    /// Whether a transaction was begun and not yet ended. A connection lost meanwhile is not made again until it ends:
    /// the rest of the transaction would run outside it.
    bool inTransaction = false;
    /// The open transaction's first failure of a statement, after which nothing more is sent in it.
    std::exception_ptr failure;
    /// A transaction begun whose BEGIN waits for its first statement, to go with it.
    std::optional<Access> pendingBegin;
    Access begunAccess = Access::Write;
    /// A COMMIT or ROLLBACK was sent whose answer is not read yet.
    bool resultsWaiting = false;
    /// What GuardSchema was given, and the parts' count and sum of versions last found no newer than this process's.
    std::optional<int64_t> guardVersion;
    std::pair<int64_t, int64_t> partsChecked{-1, -1};
    /// The outbox's news of the schema at the last check that passed on this connection.
    std::optional<uint64_t> schemaNewsChecked;
    /// The outbox's news of the schema when the open transaction began without a look at the schema.
    std::optional<uint64_t> newsSkipped;
    /// Which tables HasTable found there or not, while the schema is guarded: kept until the check finds the parts
    /// changed, this connection changes tables itself or a transaction rolls back, and the connection is made again.
    std::map<std::string, bool, std::less<>> tablesFound;
    bool guardPrepared = false;
    bool countsOwnCommits = false;
    int64_t ownTransactionNumbers = 0;
    /// Prepared statements by their literal and their parameters' types.
    std::map<Key, std::string> prepared;
    /// The number of the connection's last prepared statement's name: names are never given twice on one connection,
    /// as a statement forgotten here after a failed batch may still be prepared there.
    int64_t preparedNames = 0;
};

} // namespace Server
