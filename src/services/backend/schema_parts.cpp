/*
 * Keeps a process-wide list of functions that prepare tables, and brings a single part of the
 * schema to the version its caller names. AddSchemaParts fills the list during start-up and
 * PrepareEveryPart runs it; PrepareSchemaPart can also be called directly and does the version
 * check, the upgrade and the recording.
 */
#include "services/backend/schema_parts.h"

#include "services/errors.h"

#include <map>
#include <mutex>
#include <vector>

namespace Services {
namespace {

std::mutex knownLock;

std::map<std::string, int64_t, std::less<>>& Known() {
    static std::map<std::string, int64_t, std::less<>> known;
    return known;
}

// A function's static is made on first use, so other files can register while their own globals
// are still being initialised, in whatever order.
std::vector<std::function<void(Database&)>>& Preparers() {
    static std::vector<std::function<void(Database&)>> preparers;
    return preparers;
}

} // namespace

bool AddSchemaParts(std::function<void(Database& database)> prepare) {
    const std::scoped_lock lock(knownLock);
    Preparers().push_back(std::move(prepare));
    return true;
}

void PrepareEveryPart(Database& database) {
    std::vector<std::function<void(Database&)>> preparers;
    {
        // Copied so that the lock is free while the functions run: PrepareSchemaPart takes the
        // same mutex, which is not recursive.
        const std::scoped_lock lock(knownLock);
        preparers = Preparers();
    }
    for (const auto& prepare : preparers)
        prepare(database);
}

std::optional<int64_t> KnownPartVersion(const std::string& part) {
    const std::scoped_lock lock(knownLock);
    const auto found = Known().find(part);
    return found == Known().end() ? std::nullopt : std::optional(found->second);
}

bool PrepareSchemaPart(Database& database, const std::string& part, int version, Database::Sql tables,
                       const SchemaUpgrade& upgrade) {
    {
        const std::scoped_lock lock(knownLock);
        Known()[part] = version;
    }
    if (const auto found = database.partsFound.find(part);
        found != database.partsFound.end() && found->second == version)
        return false;
    const auto held = database.HasTable("schema_parts")
                          ? database.QueryInteger("SELECT version FROM schema_parts WHERE name = ?", {part})
                          : std::nullopt;
    const auto seen = [&] {
        if (database.GuardsSchema())
            database.partsSeen.insert_or_assign(part, version);
    };
    if (held == version) {
        seen();
        return false;
    }
    // Returns only for an older version that has an `upgrade`. With `version` 2, a stored 3 throws
    // NewerSchemaError, and a stored 1 passes or throws by whether there is one.
    const auto refuseAt = [&](int64_t stored) {
        const std::string message = "The database's " + part + " tables have schema version " + std::to_string(stored) +
                                    ", which this game cannot use";
        if (stored > version)
            throw NewerSchemaError(message + " (it knows " + std::to_string(version) + ")");
        if (!upgrade)
            throw ServiceError(ErrorKind::Database, message);
    };
    if (held)
        refuseAt(*held);
    // Another connection may be making or upgrading the same part; what it did shows once it is done.
    database.LockSchema();
    // Read again under the lock, as `held` may be out of date: if another connection went from 1
    // to 2 meanwhile, upgrading again would repeat its changes.
    const auto now = database.HasTable("schema_parts")
                         ? database.QueryInteger("SELECT version FROM schema_parts WHERE name = ?", {part})
                         : std::nullopt;
    if (now == version) {
        seen();
        return false;
    }
    database.ExecuteScript("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL)");
    if (now) {
        refuseAt(*now);
        upgrade(database, *now);
    } else {
        database.ExecuteScript(tables);
    }
    // Recorded last, so a throw from the tables' script or the upgrade never leaves the new
    // version written.
    database.Execute("INSERT INTO schema_parts VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET version = ?",
                     {part, int64_t{version}, int64_t{version}});
    seen();
    return !now;
}

} // namespace Services
