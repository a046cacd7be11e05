#pragma once

#include "services/errors.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace Server {

/// A statement of PostgreSQL that the database refused. Its SQLSTATE tells a conflict with another transaction, which
/// is worth running again, from a fault.
class SqlError : public Services::ServiceError {
public:
    SqlError(std::string state, const std::string& message)
        : ServiceError(Services::ErrorKind::Sql, message), state(std::move(state)) {}

    /// A serialization failure or a deadlock: the whole transaction may be run again.
    bool IsConflict() const { return state == "40001" || state == "40P01"; }

    std::string state;
};

/// One libpq connection, for the server's own work: the pool's health checks, the scheduler's locks and the push
/// channel's LISTEN. Failures throw a ServiceError: of kind Database when the server cannot be reached, SqlError when
/// it refused a statement.
class LibpqConnection {
public:
    /// Only a literal can be a statement, so values cannot get into one except as parameters ($1, $2, ...).
    struct Sql {
        consteval Sql(const char* text) : text(text) {}
        const char* text;
    };
    using Parameters = std::initializer_list<std::optional<std::string_view>>;

    class Result {
    public:
        int Rows() const;
        bool IsNull(int row, int column) const;
        std::string Text(int row, int column) const;

    private:
        friend class LibpqConnection;
        explicit Result(pg_result* result);
        std::shared_ptr<pg_result> result;
    };

    /// Throws a ServiceError of kind Database if it cannot connect.
    explicit LibpqConnection(const std::string& connection);
    ~LibpqConnection();
    LibpqConnection(const LibpqConnection&) = delete;

    /// Inside a transaction in which a statement failed, sends nothing but a ROLLBACK: any other throws that first
    /// failure again, which PostgreSQL's refusal of it ("current transaction is aborted") would hide.
    Result Execute(Sql sql, Parameters parameters = {});
    /// False once the connection is lost: the pool then opens another.
    bool IsOpen() const;
    pg_conn* Native() const { return connection; }

private:
    pg_conn* connection;
    /// The open transaction's first failure of a statement.
    std::exception_ptr failure;
};

} // namespace Server
