/*
 * Judges an exception by its kind, status code and text, and works out the wait before the next
 * attempt. The tests are separate and change nothing; combining them is left to the caller.
 */
#include "game/online/retry_policy.h"

#include "game/core/prelude.h"

namespace Tarv {

using Services::KindOf;

bool NonFailureExceptionInfo::Matches(const std::exception& error) const {
    return Services::IsKindOf(KindOf(error), ExceptionType) && Contains(error.what(), MessagePattern);
}

bool RetryPolicy::ShouldRetry(const std::exception& error) const {
    // The custom check can only add retries: when it returns false, the kind and the status code
    // still decide.
    if ((CustomRetryCheck && CustomRetryCheck(error)) || RetryableExceptions.contains(KindOf(error)))
        return true;
    const std::optional<int> status = TryGetHttpStatusCode(error);
    return status && RetryableStatusCodes.contains(*status);
}

std::optional<int> RetryPolicy::TryGetHttpStatusCode(const std::exception& error) {
    const auto* serviceError = dynamic_cast<const Services::ServiceError*>(&error);
    if (serviceError && serviceError->httpStatus)
        return serviceError->httpStatus;

    // Falls back on the message text: "status code 503 from host" leaves "503 from host" after the
    // split and trim, then "503". Without a space, the whole rest is parsed.
    const std::vector<std::string> pieces = Split(error.what(), "status code");
    if (pieces.size() < 2)
        return std::nullopt;
    const std::string rest = Trim(pieces[1]);
    return ParseInt(rest.substr(0, rest.find(' ')));
}

bool RetryPolicy::IsConnectivityIssue(const std::exception& error) const {
    constexpr std::array Telltales{"network", "connection", "connectivity", "internet"};
    return ConnectivityExceptions.contains(KindOf(error)) ||
           std::ranges::any_of(Telltales, [&](const char* word) { return Contains(error.what(), word); });
}

RetryPolicy& RetryPolicy::AddNonFailureException(ErrorKind exceptionType, std::string messagePattern) {
    NonFailureExceptions.push_back({exceptionType, std::move(messagePattern)});
    return *this;
}

bool RetryPolicy::IsNonFailureException(const std::exception& error) const {
    return std::ranges::any_of(NonFailureExceptions, [&](const auto& expected) { return expected.Matches(error); });
}

int RetryPolicy::DelayMsAfter(int failedAttempts) const {
    // With the defaults, failures 1 to 5 give 1000, 2000, 4000, 8000 and 10000 ms, the last cut
    // from 16000. The limit is applied before the conversion, so a large power cannot overflow
    // int.
    const double delay = InitialDelayMs * std::pow(double(BackoffMultiplier), failedAttempts - 1);
    return int(std::min(delay, double(MaxDelayMs)));
}

} // namespace Tarv
