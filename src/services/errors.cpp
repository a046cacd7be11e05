/*
 * Maps exceptions to kinds by their runtime type, and relates kinds to the wider families they
 * belong to.
 */
#include "services/errors.h"

#include "engine/async/task.h"

namespace Services {

ErrorKind KindOf(const std::exception& error) {
    if (dynamic_cast<const Engine::Cancelled*>(&error))
        return ErrorKind::Cancellation;
    if (dynamic_cast<const Engine::TimedOut*>(&error))
        return ErrorKind::Timeout;
    // Subclasses match too, so a RateLimitedError gives its stored kind, RateLimited.
    const auto* serviceError = dynamic_cast<const ServiceError*>(&error);
    return serviceError ? serviceError->kind : ErrorKind::Other;
}

bool IsKindOf(ErrorKind kind, ErrorKind family) {
    // The relation runs one way: Sql is in the Database family, but Database is not in Sql's.
    switch (kind) {
    case ErrorKind::Sql:
    case ErrorKind::RetryableConflict: return family == kind || family == ErrorKind::Database;
    case ErrorKind::Authentication:
    case ErrorKind::RateLimited:
    case ErrorKind::Validation: return family == kind || family == ErrorKind::RequestFailed;
    default: return family == kind;
    }
}

} // namespace Services
