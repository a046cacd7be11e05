/*
 * Runs parameterised statements over one blocking libpq connection and turns libpq's status codes
 * into exceptions. Execute sends a statement and hands its rows back as a Result, which stays
 * readable after later statements. A failure inside a transaction is remembered, so later calls on
 * the connection depend on how earlier ones ended.
 */
#include "server/libpq_connection.h"

#include <libpq-fe.h>
#include <vector>

namespace Server {

namespace {

/// libpq's message without its trailing line break.
std::string Message(const char* text) {
    std::string message = text ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

// Copies of a Result share the pg_result, and the last one to go frees it with PQclear.
LibpqConnection::Result::Result(pg_result* result) : result(result, PQclear) {}

int LibpqConnection::Result::Rows() const {
    return PQntuples(result.get());
}

bool LibpqConnection::Result::IsNull(int row, int column) const {
    return PQgetisnull(result.get(), row, column) != 0;
}

// A NULL reads as an empty string, so only IsNull tells the two apart.
std::string LibpqConnection::Result::Text(int row, int column) const {
    if (row >= Rows() || column >= PQnfields(result.get()))
        throw Services::ServiceError(Services::ErrorKind::Sql, "No such row or column in the result");
    return std::string(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
}

LibpqConnection::LibpqConnection(const std::string& text) : connection(PQconnectdb(text.c_str())) {
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = "The database cannot be reached: " + Message(PQerrorMessage(connection));
        // The destructor does not run when a constructor throws, so the connection is freed here,
        // after its message was copied out.
        PQfinish(connection);
        throw Services::ServiceError(Services::ErrorKind::Database, message);
    }
    // The server's own statements' notices ("table ... does not exist, skipping") tell nobody anything.
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
}

LibpqConnection::~LibpqConnection() {
    PQfinish(connection);
}

LibpqConnection::Result LibpqConnection::Execute(Sql sql, Parameters parameters) {
    // The failure outlasts the ROLLBACK itself and is dropped by the next call, which finds the
    // transaction no longer in error.
    if (failure) {
        if (PQtransactionStatus(connection) != PQTRANS_INERROR)
            failure = nullptr;
        else if (std::string_view(sql.text) != "ROLLBACK")
            std::rethrow_exception(failure);
    }
    std::vector<std::string> copies;
    // Without the reserve, growth could move short strings and leave the pointers in `values`
    // dangling.
    copies.reserve(parameters.size());
    std::vector<const char*> values;
    for (const auto& parameter : parameters) {
        if (parameter) {
            copies.emplace_back(*parameter);
            values.push_back(copies.back().c_str());
        } else {
            // A null pointer is how libpq takes an SQL NULL.
            values.push_back(nullptr);
        }
    }
    Result result(PQexecParams(connection, sql.text, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0));
    const auto status = PQresultStatus(result.result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    if (PQstatus(connection) != CONNECTION_OK)
        throw Services::ServiceError(Services::ErrorKind::Database,
                                     "The connection to the database was lost: " + Message(PQerrorMessage(connection)));
    const char* state = PQresultErrorField(result.result.get(), PG_DIAG_SQLSTATE);
    SqlError refused(state ? state : "", Message(PQresultErrorMessage(result.result.get())));
    // Outside a transaction block a refused statement leaves nothing to roll back, so nothing is
    // remembered.
    if (PQtransactionStatus(connection) == PQTRANS_INERROR)
        failure = std::make_exception_ptr(refused);
    throw refused;
}

bool LibpqConnection::IsOpen() const {
    return PQstatus(connection) == CONNECTION_OK;
}

} // namespace Server
