#include "services/local/storage/database.h"

#include "services/errors.h"
#include "services/local/storage/disk.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

namespace Services {
namespace {

/// How long another process may hold a lock before the call fails.
constexpr int LockWaitMilliseconds = 2000;

[[noreturn]] void ThrowLastError(sqlite3* connection) {
    const int code = sqlite3_errcode(connection);
    const ErrorKind kind = code == SQLITE_ERROR || code == SQLITE_CONSTRAINT ? ErrorKind::Sql : ErrorKind::Database;
    throw ServiceError(kind, std::string("Database failure: ") + sqlite3_errmsg(connection));
}

int Bind(sqlite3_stmt* statement, int position, int64_t value) {
    return sqlite3_bind_int64(statement, position, value);
}

int Bind(sqlite3_stmt* statement, int position, double value) {
    return sqlite3_bind_double(statement, position, value);
}

int Bind(sqlite3_stmt* statement, int position, std::string_view value) {
    // A null pointer would bind NULL.
    const char* text = value.empty() ? "" : value.data();
    return sqlite3_bind_text64(statement, position, text, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

/// Prepared statements not in use, by their literal: preparing a statement again costs more than running it.
class Database::StatementCache {
public:
    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    ~StatementCache() {
        for (const auto& [text, statement] : idle)
            sqlite3_finalize(statement);
    }

    /// Null if none is idle.
    sqlite3_stmt* Take(const char* text) {
        const std::scoped_lock lock(mutex);
        const auto found = idle.find(text);
        return found == idle.end() ? nullptr : idle.extract(found).mapped();
    }

    void Keep(const char* text, sqlite3_stmt* statement) {
        // Reset, it holds no lock and no value of its last run.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        const std::scoped_lock lock(mutex);
        if (!idle.emplace(text, statement).second)
            sqlite3_finalize(statement);
    }

private:
    std::map<const char*, sqlite3_stmt*> idle;
    std::mutex mutex;
};

Database::Rows::Rows(StatementCache& cache, const char* text, sqlite3_stmt* prepared)
    : statement(prepared, Return{&cache, text}) {}

void Database::Rows::Return::operator()(sqlite3_stmt* statement) const {
    cache->Keep(text, statement);
}

bool Database::Rows::Next() {
    const int result = sqlite3_step(statement.get());
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        ThrowLastError(sqlite3_db_handle(statement.get()));
    return result == SQLITE_ROW;
}

int64_t Database::Rows::Integer(int column) const {
    return sqlite3_column_int64(statement.get(), column);
}

double Database::Rows::Real(int column) const {
    return sqlite3_column_double(statement.get(), column);
}

bool Database::Rows::IsNull(int column) const {
    return sqlite3_column_type(statement.get(), column) == SQLITE_NULL;
}

std::string Database::Rows::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
    return text ? std::string(text, sqlite3_column_bytes(statement.get(), column)) : std::string();
}

Database::Transaction::Transaction(Database& database, Access access) : database(database) {
    // A writer takes its lock at once: upgrading a read lock later fails without waiting.
    database.Execute(access == Access::Write ? Sql("BEGIN IMMEDIATE") : Sql("BEGIN"));
}

Database::Transaction::~Transaction() {
    if (!sqlite3_get_autocommit(database.connection.get()))
        sqlite3_exec(database.connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
    database.Execute("COMMIT");
}

Database::Database(const std::filesystem::path& file)
    : connection(nullptr, sqlite3_close_v2), statements(std::make_unique<StatementCache>()) {
    // SQLite would create the file readable by everyone. Its side files copy the permissions.
    if (!exists(file))
        Disk::Append(file, "");

    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    connection.reset(opened);
    if (result != SQLITE_OK)
        ThrowLastError(opened);
    sqlite3_busy_timeout(opened, LockWaitMilliseconds);
    ExecuteScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

sqlite3_stmt* Database::Prepare(const char* text) {
    if (sqlite3_stmt* kept = statements->Take(text))
        return kept;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), text, -1, &statement, nullptr) != SQLITE_OK)
        ThrowLastError(connection.get());
    return statement;
}

Database::Rows Database::Query(Sql sql, Parameters parameters) {
    sqlite3_stmt* statement = Prepare(sql.text);
    Rows rows(*statements, sql.text, statement);
    int position = 0;
    for (const auto& parameter : parameters) {
        if (std::visit([&](auto value) { return Bind(statement, ++position, value); }, parameter) != SQLITE_OK)
            ThrowLastError(connection.get());
    }
    return rows;
}

std::optional<std::string> Database::QueryText(Sql sql, Parameters parameters) {
    Rows rows = Query(sql, parameters);
    return rows.Next() ? std::optional(rows.Text(0)) : std::nullopt;
}

std::optional<int64_t> Database::QueryInteger(Sql sql, Parameters parameters) {
    Rows rows = Query(sql, parameters);
    return rows.Next() ? std::optional(rows.Integer(0)) : std::nullopt;
}

int Database::Execute(Sql sql, Parameters parameters) {
    Query(sql, parameters).Next();
    return sqlite3_changes(connection.get());
}

void Database::ExecuteScript(Sql sql) {
    if (sqlite3_exec(connection.get(), sql.text, nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowLastError(connection.get());
}

void Database::UseWriteAheadLog() {
    // This switch does not wait for a lock by itself, and two first launches can make it at the same moment.
    constexpr int PauseMilliseconds = 10;
    for (int waited = 0;; waited += sqlite3_sleep(PauseMilliseconds)) {
        const int result = sqlite3_exec(connection.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            break;
        if (result != SQLITE_BUSY || waited >= LockWaitMilliseconds)
            ThrowLastError(connection.get());
    }
    // In this mode a commit no longer waits for the disk; what is committed stays whole and in order.
    ExecuteScript("PRAGMA synchronous = NORMAL");
}

} // namespace Services
