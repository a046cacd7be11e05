#include "services/backend/schema_parts.h"

#include "services/errors.h"

namespace Services {

void PrepareSchemaPart(Database& database, const std::string& part, int version, Database::Sql tables) {
    database.ExecuteScript("CREATE TABLE IF NOT EXISTS schema_parts (name TEXT PRIMARY KEY, version INTEGER NOT NULL)");
    const auto held = database.QueryInteger("SELECT version FROM schema_parts WHERE name = ?", {part});
    if (held == version)
        return;
    if (held)
        throw ServiceError(ErrorKind::Database, "The database's " + part + " tables have schema version " +
                                                    std::to_string(*held) + ", which this game cannot use");
    database.ExecuteScript(tables);
    database.Execute("INSERT INTO schema_parts VALUES (?, ?)", {part, int64_t{version}});
}

} // namespace Services
