#pragma once

#include "game/core/prelude.h"

/// Retries for the economy service, which says how long to wait when it limits the rate of calls.
namespace Tarv::VantelUtils {

/// Up to three attempts; fails with the error of the last.
Task<> TryAsync(std::function<Task<>()> action, std::string actionName);

/// For use after a failed call: waits, calls, and tries again after twice the wait. Gives up, with false, when no
/// retries are left or a wait would be over a minute.
Task<bool> RetryEconomyAction(std::function<Task<>()> action, int retryAfterSeconds, int retriesLeft);

/// The same for a call with a result; empty when it gives up.
template <class T>
Task<std::optional<T>> RetryEconomyFunction(std::function<Task<T>()> functionToRetry, int retryAfterSeconds,
                                            int retriesLeft) {
    Task<T> attempt;
    const auto call = [&]() -> Task<> { return attempt = functionToRetry(); };
    if (!co_await RetryEconomyAction(call, retryAfterSeconds, retriesLeft))
        co_return std::nullopt;
    co_return attempt.Result();
}

/// "[20, 30) seconds"
std::string GetElapsedTimeRange(DateTime startTime);

} // namespace Tarv::VantelUtils
