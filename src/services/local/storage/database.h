#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace Services {

/// One connection to an SQLite file. Failures throw a ServiceError of kind Database or Sql.
class Database {
public:
    /// Only a literal can be a statement, so values cannot get into one except as bound parameters.
    struct Sql {
        consteval Sql(const char* text) : text(text) {}
        const char* text;
    };
    using Parameters = std::initializer_list<std::variant<int64_t, double, std::string_view>>;

    class StatementCache;

    class Rows {
    public:
        /// Moves to the next row; false when there is none.
        bool Next();
        int64_t Integer(int column) const;
        double Real(int column) const;
        bool IsNull(int column) const;
        std::string Text(int column) const;

    private:
        friend class Database;
        /// Hands the statement back to its database's cache.
        struct Return {
            void operator()(sqlite3_stmt* statement) const;
            StatementCache* cache;
            const char* text;
        };
        Rows(StatementCache& cache, const char* text, sqlite3_stmt* prepared);

        std::unique_ptr<sqlite3_stmt, Return> statement;
    };

    enum class Access { Read, Write };

    /// Rolls back unless it is committed.
    class Transaction {
    public:
        Transaction(Database& database, Access access);
        Transaction(const Transaction&) = delete;
        ~Transaction();
        void Commit();

    private:
        Database& database;
    };

    /// Creates the file, for its owner only, if there is none.
    explicit Database(const std::filesystem::path& file);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    Rows Query(Sql sql, Parameters parameters = {});
    /// The first column of the first row.
    std::optional<std::string> QueryText(Sql sql, Parameters parameters = {});
    std::optional<int64_t> QueryInteger(Sql sql, Parameters parameters = {});
    /// Gives the number of rows changed.
    int Execute(Sql sql, Parameters parameters = {});
    /// Several statements, without parameters.
    void ExecuteScript(Sql sql);
    /// Commits append to a log beside the file, which reaches the disk at checkpoints rather than at every commit: a
    /// committed transaction survives the process being killed, though not the machine losing power before the next
    /// checkpoint.
    void UseWriteAheadLog();

private:
    sqlite3_stmt* Prepare(const char* text);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection;
    /// After the connection, so that its statements are finalised before the connection closes.
    std::unique_ptr<StatementCache> statements;
};

} // namespace Services
