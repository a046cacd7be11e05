#pragma once

#include "engine/base/enums.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Services {

/// What went wrong, as retry policies tell failures apart. Other is any exception that is not a ServiceError, and Web
/// a failure of the transport. Sql is a kind of Database. RequestFailed, and its three kinds after it, mean that the
/// back end understood the request and refused it. RetryableConflict, a kind of Database, is a transaction that lost a
/// race with another one and was rolled back whole: running the call again may well succeed.
ENUM(ErrorKind, Other, Timeout, HttpRequest, Web, Socket, Io, UnauthorizedAccess, Database, Sql, Cancellation,
     RequestFailed, Authentication, RateLimited, Validation, RetryableConflict);

ErrorKind KindOf(const std::exception& error);
/// Whether `kind` is `family` itself or one of its subkinds.
bool IsKindOf(ErrorKind kind, ErrorKind family);

/// The base of every failure that a service reports.
class ServiceError : public std::runtime_error {
public:
    ServiceError(ErrorKind kind, const std::string& message, std::optional<int> httpStatus = std::nullopt)
        : runtime_error(message), kind(kind), httpStatus(httpStatus) {}

    ErrorKind kind;
    std::optional<int> httpStatus; ///< Only of HttpRequest and Web failures.
};

/// A store's transaction rolled back as it met another's writes (a serialization failure or a deadlock). The back end's
/// server runs the whole call again; the embedded back end, whose writers take turns, never throws it.
class RetryableConflict : public ServiceError {
public:
    explicit RetryableConflict(const std::string& message) : ServiceError(ErrorKind::RetryableConflict, message) {}
};

enum class TransportStatus { ConnectionClosed, NameResolutionFailure };

class WebError : public ServiceError {
public:
    WebError(const std::string& message, TransportStatus status, std::optional<int> httpStatus = std::nullopt)
        : ServiceError(ErrorKind::Web, message, httpStatus), status(status) {}

    TransportStatus status;
};

/// Values of RequestFailedError::code.
namespace ErrorCode {
constexpr int Invalid = 400;
constexpr int Unauthorized = 401;
constexpr int Forbidden = 403; ///< The caller is known, but may not do this now (an attack without its ticket).
constexpr int NotFound = 404;
constexpr int AlreadyLinked = 409; ///< The identity belongs to another account.
constexpr int Conflict = 409;      ///< The value changed since the caller read it.
constexpr int TooManyRequests = 429;
constexpr int Unavailable = 503;
} // namespace ErrorCode

class RequestFailedError : public ServiceError {
public:
    RequestFailedError(int code, const std::string& message, ErrorKind kind = ErrorKind::RequestFailed)
        : ServiceError(kind, message), code(code) {}

    int code;
};

class AuthenticationError : public RequestFailedError {
public:
    AuthenticationError(int code, const std::string& message)
        : RequestFailedError(code, message, ErrorKind::Authentication) {}
};

class RateLimitedError : public RequestFailedError {
public:
    explicit RateLimitedError(int retryAfter, const std::string& message = "Too many requests")
        : RequestFailedError(ErrorCode::TooManyRequests, message, ErrorKind::RateLimited), RetryAfter(retryAfter) {}

    int RetryAfter; ///< Whole seconds.
};

class ValidationError : public RequestFailedError {
public:
    struct Detail {
        std::string field;
        std::vector<std::string> messages;
    };

    ValidationError(const std::string& field, const std::string& message)
        : RequestFailedError(ErrorCode::Invalid, field + ": " + message, ErrorKind::Validation),
          details{{field, {message}}} {}

    std::vector<Detail> details;
};

} // namespace Services
