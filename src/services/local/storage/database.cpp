#include "services/local/storage/database.h"

#include "services/errors.h"
#include "services/local/storage/disk.h"

#include <sqlite3.h>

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

Database::Rows::Rows(sqlite3_stmt* prepared) : statement(prepared, sqlite3_finalize) {}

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
    database.ExecuteScript(access == Access::Write ? Sql("BEGIN IMMEDIATE") : Sql("BEGIN"));
}

Database::Transaction::~Transaction() {
    if (!sqlite3_get_autocommit(database.connection.get()))
        sqlite3_exec(database.connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
    database.ExecuteScript("COMMIT");
}

Database::Database(const std::filesystem::path& file) : connection(nullptr, sqlite3_close_v2) {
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

Database::Rows Database::Query(Sql sql, Parameters parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.get(), sql.text, -1, &statement, nullptr) != SQLITE_OK)
        ThrowLastError(connection.get());

    Rows rows(statement);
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
