#pragma once

#include "services/backend/database.h"

#include <filesystem>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace Services {

/// The back end's store inside the game: one connection to an SQLite file, which several processes may share.
/// Writers take the file's lock when they begin, so transactions run one after another and never conflict.
class SqliteDatabase final : public Database {
public:
    /// Creates the file, for its owner only, if there is none.
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase() override;

    Rows Query(Sql sql, Parameters parameters = {}) override;
    int Execute(Sql sql, Parameters parameters = {}) override;
    void ExecuteScript(Sql sql) override;
    bool HasTable(std::string_view name) override;
    /// The file's user version.
    std::optional<int64_t> SchemaVersion() override;
    void SetSchemaVersion(int64_t version) override;
    /// A writer already holds the file's lock.
    void LockSchema() override {}
    int64_t OthersCommits() override;
    /// Commits append to a log beside the file, which reaches the disk at checkpoints rather than at every commit: a
    /// committed transaction survives the process being killed, though not the machine losing power before the next
    /// checkpoint.
    void BeginServing() override;

    class StatementCache;

protected:
    void Begin(Access access) override;
    void Commit() override;
    void RollBackIfOpen() noexcept override;

private:
    sqlite3_stmt* Prepare(const char* text);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> connection;
    /// After the connection, so that its statements are finalised before the connection closes.
    std::unique_ptr<StatementCache> statements;
};

} // namespace Services
