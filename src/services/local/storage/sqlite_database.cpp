#include "services/local/storage/sqlite_database.h"

#include "services/backend/cloud_store.h"
#include "services/errors.h"
#include "services/local/storage/disk.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <string_view>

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
class SqliteDatabase::StatementCache {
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

namespace {

/// One statement's rows; hands the statement back to its database's cache when done.
class SqliteCursor final : public Database::Cursor {
public:
    SqliteCursor(SqliteDatabase::StatementCache& cache, const char* text, sqlite3_stmt* statement)
        : cache(cache), text(text), statement(statement) {}
    SqliteCursor(const SqliteCursor&) = delete;
    ~SqliteCursor() override { cache.Keep(text, statement); }

    bool Next() override {
        const int result = sqlite3_step(statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            ThrowLastError(sqlite3_db_handle(statement));
        return result == SQLITE_ROW;
    }
    int64_t Integer(int column) const override { return sqlite3_column_int64(statement, column); }
    double Real(int column) const override { return sqlite3_column_double(statement, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(statement, column) == SQLITE_NULL; }
    std::string Text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
    }

private:
    SqliteDatabase::StatementCache& cache;
    const char* text;
    sqlite3_stmt* statement;
};

} // namespace

void SqliteDatabase::Begin(Access access) {
    // A writer takes its lock at once: upgrading a read lock later fails without waiting. A locking write is one more
    // writer: the lock of the whole file holds every row it reads, and a write apart (or a read apart) is one
    // transaction here.
    Execute(access == Access::Read || access == Access::ReadApart ? Sql("BEGIN") : Sql("BEGIN IMMEDIATE"));
}

void SqliteDatabase::RollBackIfOpen() noexcept {
    if (!sqlite3_get_autocommit(connection.get()))
        sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDatabase::Commit() {
    Execute("COMMIT");
}

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file)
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
    // A text's length in bytes, as PostgreSQL's OCTET_LENGTH gives it (SQLite's own LENGTH counts characters).
    sqlite3_create_function(
        opened, "OCTET_LENGTH", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
        [](sqlite3_context* context, int, sqlite3_value** values) {
            if (sqlite3_value_type(values[0]) == SQLITE_NULL)
                return sqlite3_result_null(context);
            sqlite3_result_int64(context, sqlite3_value_bytes(values[0]));
        },
        nullptr, nullptr);
    ExecuteScript("PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL");
}

SqliteDatabase::~SqliteDatabase() = default;

sqlite3_stmt* SqliteDatabase::Prepare(const char* text) {
    if (sqlite3_stmt* kept = statements->Take(text))
        return kept;
    // A lock of the rows read is no part of SQLite's dialect: a write here holds the whole file.
    constexpr std::string_view RowLock = " FOR UPDATE";
    std::string_view sql(text);
    if (sql.ends_with(RowLock))
        sql.remove_suffix(RowLock.size());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        ThrowLastError(connection.get());
    return statement;
}

Database::Rows SqliteDatabase::Query(Sql sql, Parameters parameters) {
    CheckTexts(parameters);
    sqlite3_stmt* statement = Prepare(sql.text);
    Rows rows(std::make_unique<SqliteCursor>(*statements, sql.text, statement));
    int position = 0;
    for (const auto& parameter : parameters) {
        if (std::visit([&](auto value) { return Bind(statement, ++position, value); }, parameter) != SQLITE_OK)
            ThrowLastError(connection.get());
    }
    return rows;
}

int SqliteDatabase::Execute(Sql sql, Parameters parameters) {
    Query(sql, parameters).Next();
    return sqlite3_changes(connection.get());
}

void SqliteDatabase::ExecuteScript(Sql sql) {
    if (sqlite3_exec(connection.get(), sql.text, nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowLastError(connection.get());
}

bool SqliteDatabase::HasTable(std::string_view name) {
    return QueryInteger("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {name}).has_value();
}

std::optional<int64_t> SqliteDatabase::SchemaVersion() {
    Rows file = Query("SELECT user_version, (SELECT count(*) FROM sqlite_master) FROM pragma_user_version");
    file.Next();
    if (file.Integer(0) == 0 && file.Integer(1) == 0)
        return std::nullopt;
    return file.Integer(0);
}

void SqliteDatabase::SetSchemaVersion(int64_t version) {
    // A pragma takes no parameters; the version is a number of the back end's own.
    const std::string statement = "PRAGMA user_version = " + std::to_string(version);
    if (sqlite3_exec(connection.get(), statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowLastError(connection.get());
}

int64_t SqliteDatabase::OthersCommits() {
    return QueryInteger("PRAGMA data_version").value();
}

void SqliteDatabase::BeginServing() {
    // This switch does not wait for a lock by itself, and two first launches can make it at the same moment.
    constexpr int PauseMilliseconds = 10;
    for (int waited = 0;; waited += sqlite3_sleep(PauseMilliseconds)) {
        const int result = sqlite3_exec(connection.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK)
            break;
        if (result != SQLITE_BUSY || waited >= LockWaitMilliseconds)
            ThrowLastError(connection.get());
    }
    // In this mode a commit no longer waits for the disk; what is committed stays whole and in order. A back end's
    // reads go round its tables' indexes, which stay in memory up to 16 MB rather than the default 2 MB.
    ExecuteScript("PRAGMA synchronous = NORMAL; PRAGMA cache_size = -16384");
}

CloudStore::CloudStore(const std::filesystem::path& file)
    : CloudStore([file] { return std::make_unique<SqliteDatabase>(file); }) {}

} // namespace Services
