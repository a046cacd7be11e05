#pragma once

#include "services/backend/limits.h"
#include "services/errors.h"

#include <chrono>
#include <exception>
#include <type_traits>

namespace Server {

/// Whether the failure is a conflict with another transaction, after which the whole call may run again: a
/// Services::RetryableConflict of the back end's store, or a serialization failure or deadlock of the server's own
/// statements.
bool IsConflict(const std::exception& error);
/// A short pause before the `attempt`th run again, growing and varying so that the same two calls do not meet again.
void WaitBeforeRetry(int attempt);
/// What a call answers that met others at every run it had time for: a refusal as too many at once (429, a second's
/// pause), which a client waits out as any rate's, not a failure of the server.
Services::RateLimitedError TooManyAtOnce();

/// Runs `call`, a whole call in one transaction, again while its transaction loses a race with another's (see
/// IsConflict): at least `attempts` times in all, and after those as long as `time` has not passed since the first
/// run began, the pauses between growing. Any other failure is thrown. A last conflict is refused as a limit, never as
/// a failure: at a rate counter, which only the player's own calls at once meet, as the rate's refusal; elsewhere as
/// too many calls at once.
template <class Call>
auto RunWithRetries(Call&& call, int attempts = 10, std::chrono::steady_clock::duration time = {}) -> decltype(call()) {
    const auto began = std::chrono::steady_clock::now();
    const auto done = [&](int attempt) {
        return attempt >= attempts && std::chrono::steady_clock::now() - began >= time;
    };
    for (int attempt = 1;; ++attempt) {
        try {
            return call();
        } catch (const Services::Limits::CountConflict& conflict) {
            if (done(attempt))
                throw conflict.Refusal();
        } catch (const std::exception& error) {
            if (!IsConflict(error))
                throw;
            if (done(attempt))
                throw TooManyAtOnce();
        }
        WaitBeforeRetry(attempt);
    }
}

} // namespace Server
