#pragma once

#include "services/errors.h"

#include <functional>
#include <set>

namespace Tarv {

using Services::ErrorKind;

/// A failure that a service is expected to report now and then.
struct NonFailureExceptionInfo {
    bool Matches(const std::exception& error) const;

    ErrorKind ExceptionType; ///< Its subkinds match too.
    std::string MessagePattern;
};

/// When, and how patiently, one service's calls are tried again.
class RetryPolicy {
public:
    bool ShouldRetry(const std::exception& error) const;
    static std::optional<int> TryGetHttpStatusCode(const std::exception& error);
    bool IsConnectivityIssue(const std::exception& error) const;
    RetryPolicy& AddNonFailureException(ErrorKind exceptionType, std::string messagePattern = "");
    bool IsNonFailureException(const std::exception& error) const;
    int DelayMsAfter(int failedAttempts) const;

    int MaxRetries = 3; ///< Counts the first attempt too.
    int InitialDelayMs = 1000;
    float BackoffMultiplier = 2;
    int MaxDelayMs = 10000;
    // These two sets hold exact kinds: a subkind does not match its parent's entry.
    std::set<ErrorKind> RetryableExceptions;
    std::set<ErrorKind> ConnectivityExceptions{ErrorKind::Web, ErrorKind::Socket};
    std::set<int> RetryableStatusCodes{429, 503, 504};
    std::function<bool(const std::exception&)> CustomRetryCheck;
    std::vector<NonFailureExceptionInfo> NonFailureExceptions;
};

} // namespace Tarv
