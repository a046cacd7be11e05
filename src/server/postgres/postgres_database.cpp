#include "server/postgres/postgres_database.h"

#include "engine/data/json.h"
#include "server/postgres/notice_outbox.h"
#include "services/backend/schema_parts.h"
#include "services/errors.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Server {
namespace {

using Services::ErrorKind;
using Services::ServiceError;

// The types of the parameters, as PostgreSQL numbers them.
constexpr Oid Int8 = 20;
constexpr Oid Float8 = 701;
constexpr Oid Text = 25;

/// Any number of the back end's own, for the lock of its schema.
constexpr int64_t SchemaLock = 0x4272'6973'7175'6179;

/// The round trips of the process's connections (see PostgresDatabase::RoundTrips).
std::atomic<int64_t> roundTrips = 0;

/// Has a locking write wait for any upgrade of the schema under way (an upgrade holds the lock of LockSchema until it
/// commits) and hold any other off until it ends: the look that follows, unlike a snapshot's, then holds for all of
/// its statements. Two locking writes that both went on to LockSchema would wait for each other: their rules make
/// their tables beforehand, in a write.
const std::string HoldSchema = "SELECT pg_advisory_xact_lock_shared(" + std::to_string(SchemaLock) + ")";

/// The statements of every transaction, prepared as each connection opens, so that none is parsed again: PostgreSQL
/// runs a prepared COMMIT or ROLLBACK in a transaction that failed too (a COMMIT there answers ROLLBACK). Their names
/// are no names of the statements that Send prepares ("s1", "s2", ...).
struct FixedStatement {
    const char* name;
    const char* text;
};
constexpr const char* BeginWrite = "begin_write";
constexpr const char* BeginRead = "begin_read";
/// Each statement on what was committed when it began; the rows it writes or takes FOR UPDATE are held.
constexpr const char* BeginLockingWrite = "begin_locking_write";
constexpr const char* CommitName = "commit";
constexpr const char* RollbackName = "rollback";
constexpr const char* HoldSchemaName = "hold_schema";
const FixedStatement FixedStatements[] = {{BeginWrite, "BEGIN ISOLATION LEVEL SERIALIZABLE"},
                                          {BeginRead, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"},
                                          {BeginLockingWrite, "BEGIN ISOLATION LEVEL READ COMMITTED"},
                                          {CommitName, "COMMIT"},
                                          {RollbackName, "ROLLBACK"},
                                          {HoldSchemaName, HoldSchema.c_str()}};

/// The name of the BEGIN of a transaction of `access`.
const char* BeginOf(Services::Database::Access access) {
    using Access = Services::Database::Access;
    return access == Access::Read ? BeginRead : access == Access::Write ? BeginWrite : BeginLockingWrite;
}

/// Sends a fixed statement in the pipeline, or at once outside it.
bool SendFixed(pg_conn* open, const char* name) {
    return PQsendQueryPrepared(open, name, 0, nullptr, nullptr, nullptr, 0) == 1;
}
/// The schema's version as a whole, and the count and sum of its parts' versions, which only grow.
constexpr const char* SchemaLook =
    "SELECT (SELECT max(version) FROM schema_version), (SELECT count(*) FROM schema_parts), "
    "(SELECT coalesce(sum(version), 0)::bigint FROM schema_parts)";
constexpr const char* SchemaLookName = "schema_look";

int64_t IntegerOf(const pg_result* result, int column) {
    if (PQntuples(result) < 1 || PQgetisnull(result, 0, column))
        return 0;
    return std::strtoll(PQgetvalue(result, 0, column), nullptr, 10);
}

/// The primary message only: the details name the values of a row, which may be a player's.
[[noreturn]] void ThrowFailure(const pg_result* result, pg_conn* connection) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string message = std::string("Database failure: ") + (primary ? primary : PQerrorMessage(connection));
    const std::string_view code = state ? state : "";
    if (code == "40001" || code == "40P01")
        throw Services::RetryableConflict(message);
    // Integrity, data and syntax: what the statement or its values did, not the database's state.
    const bool statement = code.starts_with("23") || code.starts_with("22") || code.starts_with("42");
    throw ServiceError(statement ? ErrorKind::Sql : ErrorKind::Database, message);
}

bool IsWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// The rows of one statement's result, read as text.
class PostgresCursor final : public Services::Database::Cursor {
public:
    explicit PostgresCursor(std::unique_ptr<pg_result, void (*)(pg_result*)> result)
        : result(std::move(result)), rows(PQntuples(this->result.get())) {}

    bool Next() override { return ++row < rows; }
    int64_t Integer(int column) const override {
        const char* text = Value(column);
        if (!text)
            return 0;
        if (text[0] == 't' || text[0] == 'f') // A truth value.
            return text[0] == 't';
        int64_t value = 0;
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error == std::errc() && stop == end)
            return value;
        return static_cast<int64_t>(std::strtod(text, nullptr)); // A real number, or a numeric sum.
    }
    double Real(int column) const override {
        const char* text = Value(column);
        return text ? std::strtod(text, nullptr) : 0;
    }
    bool IsNull(int column) const override { return PQgetisnull(result.get(), row, column); }
    std::string Text(int column) const override {
        const char* text = Value(column);
        return text ? std::string(text, PQgetlength(result.get(), row, column)) : std::string();
    }

private:
    /// Null for NULL.
    const char* Value(int column) const {
        if (row < 0 || row >= rows || column < 0 || column >= PQnfields(result.get()))
            throw ServiceError(ErrorKind::Sql, "Database failure: no such row or column");
        return PQgetisnull(result.get(), row, column) ? nullptr : PQgetvalue(result.get(), row, column);
    }

    std::unique_ptr<pg_result, void (*)(pg_result*)> result;
    int rows = 0;
    int row = -1;
};

/// The results of what a pipeline sent, each one's (a null ends each) up to its sync's, and leaves pipeline mode.
/// Nothing if `sent` is false; fewer than were sent if the connection broke.
std::vector<std::unique_ptr<pg_result, void (*)(pg_result*)>> PipelineResults(pg_conn* open, bool sent) {
    std::vector<std::unique_ptr<pg_result, void (*)(pg_result*)>> results;
    for (int nulls = 0; sent && nulls < 2;) {
        pg_result* result = PQgetResult(open);
        if (!result) {
            if (PQstatus(open) != CONNECTION_OK)
                break;
            ++nulls;
            continue;
        }
        nulls = 0;
        if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        results.emplace_back(result, PQclear);
    }
    PQexitPipelineMode(open);
    return results;
}

} // namespace

std::string PostgresDatabase::Translate(const char* text) {
    std::string out;
    const std::string_view sql(text);
    int placeholder = 0;
    for (size_t at = 0; at < sql.size();) {
        const char c = sql[at];
        if (c == '\'' || c == '"') { // A literal or a quoted name, copied whole.
            const size_t end = sql.find(c, at + 1);
            const size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out.append(sql.substr(at, stop - at));
            at = stop;
        } else if (c == '-' && sql.substr(at, 2) == "--") {
            const size_t end = sql.find('\n', at);
            const size_t stop = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(at, stop - at));
            at = stop;
        } else if (c == '?') {
            out += '$' + std::to_string(++placeholder);
            ++at;
        } else if (IsWordCharacter(c) && (at == 0 || !IsWordCharacter(sql[at - 1]))) {
            size_t end = at;
            while (end < sql.size() && IsWordCharacter(sql[end]))
                ++end;
            const std::string_view word = sql.substr(at, end - at);
            constexpr std::string_view Generated = "INTEGER PRIMARY KEY AUTOINCREMENT";
            if (sql.substr(at, Generated.size()) == Generated) {
                out += "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
                end = at + Generated.size();
            } else if (word == "INTEGER") {
                out += "BIGINT";
            } else if (word == "REAL") {
                out += "DOUBLE PRECISION";
            } else {
                out.append(word);
            }
            at = end;
        } else {
            out += c;
            ++at;
        }
    }
    return out;
}

PostgresDatabase::PostgresDatabase(const std::string& connectionText, const std::string& schema,
                                   std::shared_ptr<NoticeOutbox> outbox)
    : connectionText(connectionText), schema(schema), outbox(std::move(outbox)), connection(nullptr, PQfinish) {
    const bool plain = !schema.empty() && std::ranges::all_of(schema, IsWordCharacter);
    if (!schema.empty() && !plain)
        throw ServiceError(ErrorKind::Database, "A schema's name has letters, digits and '_' only");
    Connect();
}

PostgresDatabase::~PostgresDatabase() = default;

void PostgresDatabase::Connect() {
    resultsWaiting = false;
    schemaNewsChecked.reset();
    tablesFound.clear();
    prepared.clear();
    preparedNames = 0;
    guardPrepared = false;
    connection.reset(PQconnectdb(connectionText.c_str()));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
        throw ServiceError(ErrorKind::Database, std::string("Cannot reach the database: ") +
                                                    (connection ? PQerrorMessage(connection.get()) : "out of memory"));
    // Notices ("already exists, skipping") are no failures, and nobody reads them.
    PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
    // In one round trip: the setting, and the statements of every transaction.
    pg_conn* open = connection.get();
    bool sent = PQenterPipelineMode(open) == 1 && PQsendQueryParams(open, "SET client_min_messages = warning", 0,
                                                                    nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (const FixedStatement& fixed : FixedStatements)
        sent = sent && PQsendPrepare(open, fixed.name, fixed.text, 0, nullptr) == 1;
    sent = sent && PQpipelineSync(open) == 1;
    std::vector<Result> results = PipelineResults(open, sent);
    if (results.size() != 1 + std::size(FixedStatements))
        throw ServiceError(ErrorKind::Database, std::string("Cannot reach the database: ") + PQerrorMessage(open));
    for (Result& result : results)
        Checked(std::move(result));
    if (!schema.empty()) {
        // Two connections may make it at once; the lock has one wait for the other.
        const std::string make = "BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(SchemaLock) +
                                 "); CREATE SCHEMA IF NOT EXISTS \"" + schema + "\"; COMMIT";
        try {
            Checked(Result(PQexec(connection.get(), make.c_str()), PQclear));
        } catch (...) {
            PQclear(PQexec(connection.get(), "ROLLBACK"));
            throw;
        }
        const std::string use = "SET search_path TO \"" + schema + "\"";
        Checked(Result(PQexec(connection.get(), use.c_str()), PQclear));
    }
}

void PostgresDatabase::TakeResults() noexcept {
    if (!resultsWaiting)
        return;
    resultsWaiting = false;
    while (pg_result* result = PQgetResult(connection.get()))
        PQclear(result);
}

void PostgresDatabase::Reconnect() {
    TakeResults();
    if (PQstatus(connection.get()) == CONNECTION_OK)
        return;
    // Nothing of a transaction whose BEGIN waits was sent yet.
    if (inTransaction && !pendingBegin)
        throw ServiceError(ErrorKind::Database, "Database failure: the connection was lost inside a transaction");
    Connect();
}

PostgresDatabase::Result PostgresDatabase::Checked(Result result) {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return result;
    try {
        ThrowFailure(result.get(), connection.get());
    } catch (...) {
        if (inTransaction && !failure)
            failure = std::current_exception();
        throw;
    }
}

void PostgresDatabase::ThrowIfFailed() const {
    if (failure)
        std::rethrow_exception(failure);
}

PostgresDatabase::Bound PostgresDatabase::Bind(Sql sql, Parameters parameters) {
    // The database would cut the text short at a NUL.
    CheckTexts(parameters);
    Bound bound{.sql = sql.text};
    bound.texts.reserve(parameters.size());
    for (const Parameter& parameter : parameters) {
        if (const auto* integer = std::get_if<int64_t>(&parameter)) {
            bound.texts.push_back(std::to_string(*integer));
            bound.types.push_back(Int8);
        } else if (const auto* real = std::get_if<double>(&parameter)) {
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
            bound.texts.emplace_back(buffer, end);
            bound.types.push_back(Float8);
        } else {
            bound.texts.emplace_back(std::get<std::string_view>(parameter));
            bound.types.push_back(Text);
        }
    }
    bound.signature.assign(bound.types.size(), ' ');
    for (size_t i = 0; i < bound.types.size(); ++i)
        bound.signature[i] = bound.types[i] == Int8 ? 'i' : bound.types[i] == Float8 ? 'r' : 't';
    return bound;
}

PostgresDatabase::Bound PostgresDatabase::BindAfterChecks(Sql sql, Parameters parameters) {
    try {
        return Bind(sql, parameters);
    } catch (...) {
        AnswerChecks();
        throw;
    }
}

PostgresDatabase::Result PostgresDatabase::Run(Sql sql, Parameters parameters) {
    ThrowIfFailed();
    Reconnect();
    Bound bound = BindAfterChecks(sql, parameters);
    if (pendingBegin)
        return RunFirst(&bound);
    if (!kept.empty())
        return RunKept(&bound, false);

    std::vector<const char*> values;
    for (const std::string& text : bound.texts)
        values.push_back(text.c_str());
    auto [found, added] = prepared.try_emplace({sql.text, bound.signature});
    if (added) {
        found->second = "s" + std::to_string(++preparedNames);
        const std::string translated = Translate(sql.text);
        try {
            roundTrips.fetch_add(1, std::memory_order_relaxed);
            Checked(Result(PQprepare(connection.get(), found->second.c_str(), translated.c_str(),
                                     static_cast<int>(bound.types.size()), bound.types.data()),
                           PQclear));
        } catch (...) {
            prepared.erase(found);
            throw;
        }
    }
    roundTrips.fetch_add(1, std::memory_order_relaxed);
    return Checked(Result(PQexecPrepared(connection.get(), found->second.c_str(), static_cast<int>(values.size()),
                                         values.data(), nullptr, nullptr, 0),
                          PQclear));
}

bool PostgresDatabase::Send(pg_conn* open, const Bound& statement, std::vector<std::optional<Key>>& expected) {
    auto [found, added] = prepared.try_emplace({statement.sql, statement.signature});
    bool sent = true;
    if (added) {
        found->second = "s" + std::to_string(++preparedNames);
        const std::string translated = Translate(statement.sql);
        sent = PQsendPrepare(open, found->second.c_str(), translated.c_str(), static_cast<int>(statement.types.size()),
                             statement.types.data()) == 1;
        expected.emplace_back(found->first);
    }
    std::vector<const char*> values;
    for (const std::string& text : statement.texts)
        values.push_back(text.c_str());
    sent = sent && PQsendQueryPrepared(open, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                       nullptr, nullptr, 0) == 1;
    expected.emplace_back();
    return sent;
}

void PostgresDatabase::RunTakes(std::vector<Bound>& statements, const std::vector<size_t>& at,
                                std::vector<Result>& results) {
    for (size_t i = 0; i < statements.size(); ++i) {
        if (!statements[i].take)
            continue;
        Rows rows(std::make_unique<PostgresCursor>(std::move(results[at[i]])));
        statements[i].take(rows);
    }
}

int64_t PostgresDatabase::RoundTrips() {
    return roundTrips.load(std::memory_order_relaxed);
}

void PostgresDatabase::RunChecks(const std::vector<Bound>& statements, const std::vector<size_t>& at,
                                 std::vector<Result>& results, size_t before) {
    for (size_t i = 0; i < statements.size() && at[i] < before; ++i) {
        if (!statements[i].check)
            continue;
        Rows rows(std::make_unique<PostgresCursor>(std::move(results[at[i]])));
        statements[i].check(rows);
    }
}

PostgresDatabase::Result PostgresDatabase::RunKept(Bound* last, bool commit) {
    std::vector<Bound> sending = std::exchange(kept, {});
    if (last)
        sending.push_back(std::move(*last));
    pg_conn* open = connection.get();
    // What each result answers: a statement's preparation (by its key), or a statement or the COMMIT (nothing).
    std::vector<std::optional<Key>> expected;
    std::vector<size_t> at; // Where each statement's own result is.
    bool sent = PQenterPipelineMode(open) == 1;
    for (const Bound& statement : sending) {
        sent = sent && Send(open, statement, expected);
        at.push_back(expected.size() - 1);
    }
    if (commit) {
        sent = sent && SendFixed(open, CommitName);
        expected.emplace_back();
    }
    sent = sent && PQpipelineSync(open) == 1;
    roundTrips.fetch_add(1, std::memory_order_relaxed);
    std::vector<Result> results = PipelineResults(open, sent);
    if (results.size() != expected.size() || PQstatus(open) != CONNECTION_OK) {
        for (const auto& key : expected)
            if (key)
                prepared.erase(*key);
        throw ServiceError(ErrorKind::Database, std::string("Database failure: ") + PQerrorMessage(open));
    }
    // After the first failure nothing ran: the preparations that failed or did not run are made again next time, and
    // the first failure is what is thrown.
    std::optional<size_t> failed;
    for (size_t index = 0; index < results.size(); ++index) {
        const ExecStatusType status = PQresultStatus(results[index].get());
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            continue;
        if (expected[index])
            prepared.erase(*expected[index]);
        if (!failed && status != PGRES_PIPELINE_ABORTED)
            failed = index;
    }
    // A check that ran is answered first: a statement after it may have failed only as the check would refuse.
    RunChecks(sending, at, results, failed.value_or(results.size()));
    if (failed)
        Checked(std::move(results[*failed]));
    Result answer = !last && !commit ? Result(nullptr, PQclear) : Checked(std::move(results.back()));
    // A transaction that had failed answers its COMMIT so, and gives nothing.
    if (!commit || std::string_view(PQcmdStatus(answer.get())) != "ROLLBACK")
        RunTakes(sending, at, results);
    return answer;
}

PostgresDatabase::Result PostgresDatabase::RunFirst(Bound* last) {
    const Access access = *pendingBegin;
    std::vector<Bound> sending = std::exchange(kept, {});
    if (last)
        sending.push_back(std::move(*last));
    for (int attempt = 1;; ++attempt) {
        pg_conn* open = connection.get();
        // The outbox's listener tells of any change of the schema since the last check that passed.
        const uint64_t news = outbox ? outbox->SchemaNews() : 0;
        const bool heard = outbox && outbox->IsListening() && schemaNewsChecked == news;
        const bool guarded = guardVersion.has_value() && !heard;
        const bool prepareGuard = guarded && !guardPrepared;
        const bool holdSchema = guardVersion.has_value() && access == Access::LockingWrite;
        // A write apart reads without a BEGIN: what goes up to the pipeline's sync is a transaction of its own.
        const bool begins = access != Access::WriteApart && access != Access::ReadApart;
        // In one round trip: BEGIN, the schema's check, and the statements, each prepared first if it is new.
        bool sent = PQenterPipelineMode(open) == 1 && (!begins || SendFixed(open, BeginOf(access)));
        if (prepareGuard)
            sent = sent && PQsendPrepare(open, SchemaLookName, SchemaLook, 0, nullptr) == 1;
        if (holdSchema)
            sent = sent && SendFixed(open, HoldSchemaName);
        if (guarded)
            sent = sent && PQsendQueryPrepared(open, SchemaLookName, 0, nullptr, nullptr, nullptr, 0) == 1;
        const size_t first = begins + prepareGuard + holdSchema + guarded;
        std::vector<std::optional<Key>> expected(first);
        std::vector<size_t> at;
        for (const Bound& statement : sending) {
            sent = sent && Send(open, statement, expected);
            at.push_back(expected.size() - 1);
        }
        sent = sent && PQpipelineSync(open) == 1;
        roundTrips.fetch_add(1, std::memory_order_relaxed);
        std::vector<Result> results = PipelineResults(open, sent);
        if (results.size() != expected.size() || PQstatus(open) != CONNECTION_OK) {
            for (const auto& key : expected)
                if (key)
                    prepared.erase(*key);
            // The connection broke (the database dropped it while it sat idle, or restarted): nothing of the
            // transaction holds, so it is begun again once on a new one.
            if (attempt == 1 && PQstatus(open) != CONNECTION_OK) {
                Connect();
                continue;
            }
            throw ServiceError(ErrorKind::Database, std::string("Database failure: ") + PQerrorMessage(open));
        }
        pendingBegin.reset();
        newsSkipped = guardVersion.has_value() && !guarded ? std::optional(news) : std::nullopt;
        const auto succeeded = [](const Result& result) {
            const ExecStatusType status = PQresultStatus(result.get());
            return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        };
        for (size_t index = first; index < results.size(); ++index)
            if (expected[index] && !succeeded(results[index]))
                prepared.erase(*expected[index]);
        size_t index = 0;
        if (prepareGuard)
            guardPrepared = succeeded(results[begins]);
        if (begins)
            Checked(std::move(results[index++]));
        if (prepareGuard)
            Checked(std::move(results[index++]));
        if (holdSchema)
            Checked(std::move(results[index++]));
        // The statements' first failure (those after it did not run).
        size_t failed = first;
        while (failed < results.size() && succeeded(results[failed]))
            ++failed;
        const bool stands = failed == results.size();
        if (guarded) {
            const Result look = Checked(std::move(results[index++]));
            CheckSchema(look.get(), stands);
            if (outbox && stands)
                schemaNewsChecked = news;
        }
        // The checks that ran, then the statements' first failure, then the last one's rows: a statement after a check
        // may have failed only as the check would refuse.
        RunChecks(sending, at, results, failed);
        if (failed < results.size())
            Checked(std::move(results[failed]));
        Result answer = last ? Checked(std::move(results.back())) : Result(nullptr, PQclear);
        RunTakes(sending, at, results);
        return answer;
    }
}

void PostgresDatabase::CheckSchema(const pg_result* look, bool mayRead) {
    const int64_t version = IntegerOf(look, 0);
    if (version > *guardVersion)
        throw Services::NewerSchemaError("The database's schema has version " + std::to_string(version) +
                                         ", newer than this server's " + std::to_string(*guardVersion) +
                                         ": a newer server upgraded it, and this one writes nothing to it");
    const std::pair parts{IntegerOf(look, 1), IntegerOf(look, 2)};
    if (parts == partsChecked || !mayRead)
        return;
    // A part was made, upgraded or taken away since the last look, by this process or another: what PrepareSchemaPart
    // found, and which tables there are, is looked at again.
    partsFound.clear();
    tablesFound.clear();
    Rows rows = Query("SELECT name, version FROM schema_parts");
    while (rows.Next()) {
        const std::string part = rows.Text(0);
        const auto known = Services::KnownPartVersion(part);
        if (known && rows.Integer(1) > *known)
            throw Services::NewerSchemaError("The database's " + part + " tables have schema version " +
                                             std::to_string(rows.Integer(1)) + ", newer than this server's " +
                                             std::to_string(*known) +
                                             ": a newer server upgraded them, and this one writes nothing to them");
    }
    partsChecked = parts;
}

void PostgresDatabase::GuardSchema(int64_t version) {
    // The parts' table, which the check reads, is there from the start.
    if (!HasTable("schema_parts")) {
        Transaction transaction(*this, Access::Write);
        LockSchema();
        ExecuteScript("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL)");
        transaction.Commit();
    }
    guardVersion = version;
}

Services::Database::Rows PostgresDatabase::Query(Sql sql, Parameters parameters) {
    return Rows(std::make_unique<PostgresCursor>(Run(sql, parameters)));
}

int PostgresDatabase::Execute(Sql sql, Parameters parameters) {
    const Result result = Run(sql, parameters);
    return std::atoi(PQcmdTuples(result.get()));
}

void PostgresDatabase::CheckLater(Sql sql, Parameters parameters, Check check) {
    if (!inTransaction) {
        Database::CheckLater(sql, parameters, std::move(check));
        return;
    }
    Bound bound = Bind(sql, parameters);
    bound.check = std::move(check);
    kept.push_back(std::move(bound));
}

void PostgresDatabase::QueryAtCommit(Sql sql, Parameters parameters, Take take) {
    if (!inTransaction || begunAccess == Access::ReadApart) {
        Database::QueryAtCommit(sql, parameters, std::move(take));
        return;
    }
    // In a write apart it goes with the locking write that its writes begin.
    if (begunAccess == Access::WriteApart) {
        AnswerChecks();
        ThrowIfFailed();
        pendingBegin = begunAccess = Access::LockingWrite;
    }
    Bound bound = BindAfterChecks(sql, parameters);
    bound.take = std::move(take);
    kept.push_back(std::move(bound));
}

void PostgresDatabase::ExecuteLater(Sql sql, Parameters parameters) {
    // One before the first statement goes with the BEGIN and that statement.
    if (!inTransaction) {
        Execute(sql, parameters);
        return;
    }
    if (begunAccess == Access::ReadApart)
        throw std::logic_error("A read apart writes nothing");
    // A write apart writes in a locking write of its own, begun once its checks passed.
    if (begunAccess == Access::WriteApart) {
        AnswerChecks();
        ThrowIfFailed();
        pendingBegin = begunAccess = Access::LockingWrite;
    }
    kept.push_back(BindAfterChecks(sql, parameters));
}

void PostgresDatabase::AnswerChecks() {
    // A transaction that failed answers nothing more: its failure is what the call throws.
    if (failure)
        return;
    if (!std::ranges::any_of(kept, [](const Bound& statement) { return static_cast<bool>(statement.check); }))
        return;
    if (pendingBegin)
        RunFirst(nullptr);
    else
        RunKept(nullptr, false);
}

void PostgresDatabase::NotifyAtCommit(std::string_view notice) {
    // A write apart has no commit of its own until it writes, so a notice there would be lost.
    if (inTransaction && (begunAccess == Access::WriteApart || begunAccess == Access::ReadApart))
        throw std::logic_error("A write or read apart tells no notices");
    if (outbox) {
        notices.emplace_back(notice);
        return;
    }
    Run("SELECT pg_notify('brisquay_changes', ?)", {notice});
}

void PostgresDatabase::NotifyServersAtCommit(std::string_view notice) {
    if (outbox) {
        laterNotices.emplace_back(notice);
        return;
    }
    NotifyAtCommit(notice);
}

void PostgresDatabase::ExecuteScript(Sql sql) {
    ThrowIfFailed();
    tablesFound.clear();
    ranScript = inTransaction;
    if (pendingBegin)
        Run("SELECT 1", {});
    Reconnect();
    if (!kept.empty())
        RunKept(nullptr, false);
    roundTrips.fetch_add(1, std::memory_order_relaxed);
    Checked(Result(PQexec(connection.get(), Translate(sql.text).c_str()), PQclear));
}

bool PostgresDatabase::HasTable(std::string_view name) {
    // Where the schema is guarded, each change of the tables is a change of the parts, which the check sees.
    if (const auto found = tablesFound.find(name); found != tablesFound.end())
        return found->second;
    const bool has =
        QueryInteger("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() AND tablename = ?", {name})
            .has_value();
    if (guardVersion)
        tablesFound.emplace(name, has);
    return has;
}

std::optional<int64_t> PostgresDatabase::SchemaVersion() {
    if (HasTable("schema_version"))
        return QueryInteger("SELECT version FROM schema_version").value_or(0);
    if (QueryInteger("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()").value_or(0))
        return 0;
    return std::nullopt;
}

void PostgresDatabase::SetSchemaVersion(int64_t version) {
    ExecuteScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL); DELETE FROM schema_version");
    Execute("INSERT INTO schema_version VALUES (?)", {version});
}

void PostgresDatabase::LockSchema() {
    Query("SELECT pg_advisory_xact_lock(?)", {SchemaLock}).Next();
    changesSchema = true;
    NotifyAtCommit(NoticeOutbox::SchemaNotice);
}

int64_t PostgresDatabase::OthersCommits() {
    countsOwnCommits = true;
    return QueryInteger("SELECT pg_snapshot_xmax(pg_current_snapshot())::text").value_or(0) - ownTransactionNumbers;
}

void PostgresDatabase::Begin(Access access) {
    // A connection that broke (the database restarted, or dropped it while idle) is made again: nothing of the
    // transaction is sent until its first statement, which goes with the BEGIN.
    inTransaction = false;
    failure = nullptr;
    pendingBegin.reset();
    notices.clear();
    laterNotices.clear();
    kept.clear();
    changesSchema = false;
    ranScript = false;
    newsSkipped.reset();
    Reconnect();
    pendingBegin = access;
    begunAccess = access;
    inTransaction = true;
}

void PostgresDatabase::Commit() {
    if (!inTransaction)
        throw ServiceError(ErrorKind::Database, "Database failure: no transaction to commit");
    // One whose statement failed, which a rule went on past, commits nothing: its first failure is the call's.
    ThrowIfFailed();
    // It wrote nothing: each read was a transaction of its own, and the last ones go now.
    if (begunAccess == Access::WriteApart || begunAccess == Access::ReadApart) {
        if (!kept.empty())
            pendingBegin ? RunFirst(nullptr) : RunKept(nullptr, false);
        pendingBegin.reset();
        inTransaction = false;
        return;
    }
    if (pendingBegin) {
        if (kept.empty()) { // It ran no statement: there is nothing to commit.
            pendingBegin.reset();
            inTransaction = false;
            return;
        }
        RunFirst(nullptr); // Its checks, with its BEGIN.
    }
    // A write that did not look at the schema, as its server had heard of no change, looks before it commits if a
    // notice of one came meanwhile: an upgrade that committed while it ran either shows (READ COMMITTED) or conflicts
    // with it (SERIALIZABLE, where an upgrade reading what it wrote would otherwise miss it).
    if (newsSkipped && begunAccess != Access::Read && outbox->SchemaNews() != *newsSkipped) {
        const uint64_t news = outbox->SchemaNews();
        CheckSchema(Run(SchemaLook, {}).get());
        schemaNewsChecked = news;
    }
    newsSkipped.reset();
    if (countsOwnCommits) {
        Rows taken = Query("SELECT pg_current_xact_id_if_assigned()::text");
        ownTransactionNumbers += taken.Next() && !taken.IsNull(0);
    }
    // A check is answered before the COMMIT goes.
    AnswerChecks();
    inTransaction = false;
    TakeResults();
    std::vector<std::string> committed = std::exchange(notices, {});
    std::vector<std::string> later = std::exchange(laterNotices, {});
    // The outbox sends what its listener can vouch for: should this server die before the sending, the other servers
    // see its listener gone. The notices of a change of the schema, which an older server must hear even then, and all
    // of them while the listener is not listening (starting, or connecting again, when a death would go unseen), go
    // with the COMMIT instead, which hands them out as it commits.
    if ((!committed.empty() || !later.empty()) && (changesSchema || !outbox->IsListening())) {
        Engine::Json::Array payloads;
        for (const std::string& notice : committed)
            payloads.emplace_back(notice);
        for (const std::string& notice : later)
            payloads.emplace_back(notice);
        kept.push_back(Bind("SELECT pg_catalog.pg_notify('brisquay_changes', notice) "
                            "FROM json_array_elements_text(?::json) AS notice",
                            {Engine::Json(std::move(payloads)).Dump()}));
        committed.clear();
        later.clear();
    }
    changesSchema = false;
    // A COMMIT whose answer was lost may have committed: its notices go all the same, as one too many only has
    // players read again.
    const auto commitOnce = [&](const auto& run) {
        try {
            const Result result = run();
            // A transaction that had failed ends so, without an error of its own.
            if (std::string_view(PQcmdStatus(result.get())) == "ROLLBACK")
                throw ServiceError(ErrorKind::Database,
                                   "Database failure: the transaction had failed and was rolled back");
        } catch (...) {
            if (outbox && PQstatus(connection.get()) != CONNECTION_OK)
                outbox->Post(std::move(committed), std::move(later));
            throw;
        }
        if (outbox)
            outbox->Post(std::move(committed), std::move(later));
    };
    if (!kept.empty()) { // The statements kept go with the COMMIT.
        commitOnce([&] { return RunKept(nullptr, true); });
        return;
    }
    // A read-only transaction on a snapshot has nothing to make durable and cannot fail to commit: its COMMIT goes
    // without waiting, and its answer is taken before the connection's next statement.
    if (begunAccess == Access::Read && committed.empty() && later.empty() && SendFixed(connection.get(), CommitName)) {
        roundTrips.fetch_add(1, std::memory_order_relaxed);
        resultsWaiting = true;
        return;
    }
    roundTrips.fetch_add(1, std::memory_order_relaxed);
    commitOnce([&] {
        return Checked(Result(PQexecPrepared(connection.get(), CommitName, 0, nullptr, nullptr, nullptr, 0), PQclear));
    });
}

void PostgresDatabase::RollBackIfOpen() noexcept {
    // The tables that it made or took away are so no longer; one that ran no script changed none.
    if (inTransaction && ranScript)
        tablesFound.clear();
    ranScript = false;
    inTransaction = false;
    failure = nullptr;
    pendingBegin.reset();
    notices.clear();
    laterNotices.clear();
    kept.clear();
    changesSchema = false;
    TakeResults();
    const PGTransactionStatusType status = PQtransactionStatus(connection.get());
    // Nothing waits on a rollback: it goes without waiting, like a read-only transaction's COMMIT.
    if (status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN) {
        roundTrips.fetch_add(1, std::memory_order_relaxed);
        resultsWaiting = SendFixed(connection.get(), RollbackName);
    }
}

} // namespace Server
