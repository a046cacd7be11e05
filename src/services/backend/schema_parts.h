#pragma once

#include "services/backend/database.h"

#include <string>

namespace Services {

/// Makes the tables of one part of the back end if the file has none, and records the part's schema version in
/// `schema_parts`. A file whose part has another version is refused with a ServiceError of kind Database, so that it
/// is never written. Inside a write transaction.
void PrepareSchemaPart(Database& database, const std::string& part, int version, Database::Sql tables);

} // namespace Services
