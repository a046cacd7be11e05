#pragma once

#include "services/backend/limits.h"

#include <exception>
#include <type_traits>

namespace Server {

/// Whether the failure is a conflict with another transaction, after which the whole call may run again: a
/// Services::RetryableConflict of the back end's store, or a serialization failure or deadlock of the server's own
/// statements.
bool IsConflict(const std::exception& error);
/// A short pause before the `attempt`th run again, growing and varying so that the same two calls do not meet again.
void WaitBeforeRetry(int attempt);

/// Runs `call`, a whole call in one transaction, again while its transaction loses a race with another's (see
/// IsConflict), up to `attempts` times in all. Any other failure, and the last conflict, is thrown; but a last conflict
/// at a rate counter, which only the player's own calls at once meet, is the rate's refusal.
template <class Call>
auto RunWithRetries(Call&& call, int attempts = 10) -> decltype(call()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return call();
        } catch (const Services::Limits::CountConflict& conflict) {
            if (attempt >= attempts)
                throw conflict.Refusal();
        } catch (const std::exception& error) {
            if (attempt >= attempts || !IsConflict(error))
                throw;
        }
        WaitBeforeRetry(attempt);
    }
}

} // namespace Server
