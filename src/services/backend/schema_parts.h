#pragma once

#include "services/backend/database.h"
#include "services/errors.h"

#include <functional>
#include <optional>
#include <string>

namespace Services {

/// Brings one part of the back end's tables to `version`, recording each part's version in `schema_parts`. A store
/// without the part gets `tables`; one at an older version is handed to `upgrade` with the version it holds, which
/// brings it up to `version` (it may be none for a part that never changed). A store whose part has a newer version,
/// or an older one that nothing upgrades, is refused with a ServiceError of kind Database (a NewerSchemaError for a
/// newer one), so that it is never written. Inside a write transaction, which the upgrade belongs to: a failure leaves
/// the part as it was. Gives whether it made the tables.
using SchemaUpgrade = std::function<void(Database& database, int64_t heldVersion)>;
bool PrepareSchemaPart(Database& database, const std::string& part, int version, Database::Sql tables,
                       const SchemaUpgrade& upgrade = {});

/// Has `prepare` make or upgrade its parts of the tables whenever the whole schema is made at once (PrepareEveryPart),
/// in the order of the calls. For the files of the parts, as they start; gives true.
bool AddSchemaParts(std::function<void(Database& database)> prepare);
/// Makes or upgrades every part that AddSchemaParts was given, in the caller's write transaction, on a store whose own
/// tables are there: for a server before it serves, so that its first calls at once never race to make tables.
void PrepareEveryPart(Database& database);

/// The store's schema, as a whole or a part of it, is newer than this process knows: another process, of a newer
/// version, upgraded it. Nothing is written to it.
class NewerSchemaError : public ServiceError {
public:
    explicit NewerSchemaError(const std::string& message) : ServiceError(ErrorKind::Database, message) {}
};

/// The version this process brings `part` to: known once PrepareSchemaPart was first asked for the part, nothing
/// before. Any thread.
std::optional<int64_t> KnownPartVersion(const std::string& part);

} // namespace Services
