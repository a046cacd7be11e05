// The services' tests run the back end on either store: an SQLite file, or a schema of the PostgreSQL cluster that
// CTest starts for them (tools/postgres.sh, its folder in BRISQUAY_TEST_POSTGRES).

#include "server/postgres/postgres_database.h"
#include "services/local/storage/sqlite_database.h"
#include "support/services_fixture.h"

#include <cstdlib>
#include <fstream>

namespace {

/// The cluster's connection string. Without a cluster the test fails: it never passes by running on SQLite alone.
std::string TestPostgres() {
    const char* folder = std::getenv("BRISQUAY_TEST_POSTGRES");
    if (!folder || !*folder)
        throw std::runtime_error("BRISQUAY_TEST_POSTGRES names no PostgreSQL cluster (tools/postgres.sh start DIR)");
    std::ifstream file(std::filesystem::path(folder) / "connection");
    std::string connection;
    if (!std::getline(file, connection) || connection.empty())
        throw std::runtime_error(std::string("The PostgreSQL cluster in ") + folder + " is not running");
    return connection;
}

const bool stores = [] {
    TestStores::postgres = [](const std::string& schema) -> StoreConnector {
        return [connection = TestPostgres(), schema] {
            return std::make_unique<Server::PostgresDatabase>(connection, schema);
        };
    };
    TestStores::sqlite = [](const std::filesystem::path& file) -> StoreConnector {
        return [file] { return std::make_unique<Services::SqliteDatabase>(file); };
    };
    return true;
}();

} // namespace
