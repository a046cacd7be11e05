#pragma once

#include "services/errors.h"

#include <chrono>
#include <random>
#include <thread>

namespace Server {

/// Runs `call`, a whole back-end call in one transaction, again while its transaction loses a race with another's
/// (Services::RetryableConflict), up to `attempts` times in all, after a short pause that grows and varies so that the
/// same two calls do not meet again. The last conflict is thrown.
template <class Call>
auto RunWithRetries(Call&& call, int attempts = 10) -> decltype(call()) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    for (int attempt = 1;; ++attempt) {
        try {
            return call();
        } catch (const Services::RetryableConflict&) {
            if (attempt >= attempts)
                throw;
            const int most = 1 << std::min(attempt, 6); // Up to 64 ms.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(most * 250, most * 1000)(jitter)));
        }
    }
}

} // namespace Server
