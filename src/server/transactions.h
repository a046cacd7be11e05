#pragma once

#include "server/libpq_connection.h"
#include "server/pool.h"

#include <chrono>
#include <exception>
#include <string>
#include <thread>

namespace Server {

using LibpqPool = Pool<LibpqConnection>;

std::unique_ptr<LibpqPool> MakeLibpqPool(const std::string& connection, int size,
                                         std::chrono::milliseconds wait = std::chrono::seconds(10));

/// Whether the failure is a conflict with another transaction, after which the whole call may run again: a
/// Services::RetryableConflict of the back end's store, or an SqlError of the server's own statements.
bool IsConflict(const std::exception& error);
/// Whether the failure is that the database cannot be reached.
bool IsUnreachable(const std::exception& error);
/// A short wait before the `attempt`th run again, spread so that two conflicting callers do not meet again.
void WaitBeforeRetry(int attempt);

/// Runs `work()` and, after a conflict with another transaction, again, at most `retries` more times.
template <class Work>
auto WithRetries(int retries, Work work) {
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const std::exception& error) {
            if (attempt > retries || !IsConflict(error))
                throw;
        }
        WaitBeforeRetry(attempt);
    }
}

/// A connection with a serializable transaction begun on it. A connection that the database dropped while it sat idle
/// is replaced, as nothing was sent on it yet.
LibpqPool::Lease Begin(LibpqPool& pool);

/// Runs `work(connection)` in one serializable transaction, again after a conflict up to `retries` more times.
template <class Work>
auto Transact(LibpqPool& pool, int retries, Work work) {
    return WithRetries(retries, [&] {
        auto lease = Begin(pool);
        try {
            if constexpr (std::is_void_v<decltype(work(*lease))>) {
                work(*lease);
                lease->Execute("COMMIT");
            } else {
                auto result = work(*lease);
                lease->Execute("COMMIT");
                return result;
            }
        } catch (...) {
            try {
                if (lease->IsOpen())
                    lease->Execute("ROLLBACK");
            } catch (...) {
                lease.Discard();
            }
            throw;
        }
    });
}

} // namespace Server
