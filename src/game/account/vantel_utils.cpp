/*
 * Repeats economy calls that throw, and names the ten-second band an elapsed time falls in.
 * TryAsync makes the first call itself and passes the last error on. RetryEconomyAction begins
 * with a wait, because its caller has already failed once, and reports the outcome as a bool.
 */
#include "game/account/vantel_utils.h"

#include "game/core/debug_logs.h"
#include "services/errors.h"

namespace Tarv::VantelUtils {

static constexpr int MaxAttempts = 3;
static constexpr int LongestWaitSeconds = 60;

// Waits 2 seconds after the first failure and 4 after the second, unless a RateLimitedError brings
// its own RetryAfter. The third failure is rethrown.
Task<> TryAsync(std::function<Task<>()> action, std::string actionName) {
    for (int attempt = 1;; ++attempt) {
        int waitSeconds = 1 << attempt;
        try {
            co_await action();
            DebugLogs::Add("Vantel", "{0} Result: Success", actionName);
            co_return;
        } catch (const std::exception& error) {
            if (attempt == MaxAttempts) {
                Log::Error("{0} Result: Failed after {1} attempts.", actionName, MaxAttempts);
                throw;
            }
            const auto* limit = dynamic_cast<const Services::RateLimitedError*>(&error);
            if (limit)
                waitSeconds = limit->RetryAfter;
            Log::Warning("{0} Attempt {1} failed{2}: {3}. Retrying in {4} seconds...", actionName, attempt,
                         limit ? " due to rate limiting" : "", error.what(), waitSeconds);
        }
        // Kept outside the handler because co_await is not allowed in a catch block.
        co_await RealSeconds(waitSeconds);
    }
}

// `retriesLeft` counts the calls after the first one made here: 10 seconds with 2 left allows
// calls after waits of 10, 20 and 40. Starting at 20 with 5 left, it stops after 20 and 40, since
// 80 is over the limit.
Task<bool> RetryEconomyAction(std::function<Task<>()> action, int retryAfterSeconds, int retriesLeft) {
    for (; retryAfterSeconds <= LongestWaitSeconds; retryAfterSeconds *= 2, --retriesLeft) {
        Log::Info("Economy returned a rate limit exception. Retrying after {0} seconds", retryAfterSeconds);
        co_await RealSeconds(retryAfterSeconds);
        try {
            co_await action();
            Log::Info("Economy retry successfully completed");
            co_return true;
        } catch (const std::exception& error) {
            if (retriesLeft < 1) {
                Log::Error("{0}", error.what());
                co_return false;
            }
        }
    }
    Log::Info("Economy returned a rate limit exception with an extended Retry After time of {0} seconds. Suggest "
              "manually retrying at a later time.",
              retryAfterSeconds);
    co_return false;
}

std::string GetElapsedTimeRange(DateTime startTime) {
    const double seconds = (Clock::UtcNow() - startTime.ToUniversalTime()).TotalSeconds();
    if (seconds < 0)
        return "N/A";
    // 25.3 seconds gives 2 * 10, so "[20, 30) seconds"; exactly 30 falls in the next band.
    const int64_t band = FloorToLong(seconds / 10) * 10;
    return Format("[{0}, {1}) seconds", band, band + 10);
}

} // namespace Tarv::VantelUtils
