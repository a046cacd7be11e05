/*
 * Opens serializable transactions on pooled libpq connections and tells conflicts and lost
 * connections apart from other failures. Begin gives Transact a lease whose transaction is already
 * open, so Transact has only to commit or roll back.
 */
#include "server/transactions.h"

#include <algorithm>
#include <random>
#include <thread>

namespace Server {

std::unique_ptr<LibpqPool> MakeLibpqPool(const std::string& connection, int size, std::chrono::milliseconds wait) {
    return std::make_unique<LibpqPool>([connection] { return std::make_unique<LibpqConnection>(connection); },
                                       [](const LibpqConnection& open) { return open.IsOpen(); }, size, wait);
}

LibpqPool::Lease Begin(LibpqPool& pool) {
    // Each idle connection that was cut is dropped in turn; one opened now is the last to try.
    for (;;) {
        auto lease = pool.Acquire();
        try {
            lease->Execute("BEGIN ISOLATION LEVEL SERIALIZABLE");
            return lease;
        } catch (const std::exception& error) {
            if (lease.IsFresh() || !IsUnreachable(error))
                throw;
            lease.Discard();
        }
    }
}

bool IsConflict(const std::exception& error) {
    const auto* refused = dynamic_cast<const SqlError*>(&error);
    // A conflict is either the database's own refusal or a RetryableConflict thrown by the code
    // that ran in the transaction.
    return (refused && refused->IsConflict()) || dynamic_cast<const Services::RetryableConflict*>(&error);
}

bool IsUnreachable(const std::exception& error) {
    const auto* failure = dynamic_cast<const Services::ServiceError*>(&error);
    return failure && failure->kind == Services::ErrorKind::Database;
}

Services::RateLimitedError TooManyAtOnce() {
    return Services::RateLimitedError(1, "The call met others at once; try again");
}

void WaitBeforeRetry(int attempt) {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    // Attempt 0 waits 0.25 to 1 ms, attempt 3 waits 2 to 8 ms. The random spread keeps calls that
    // collided from waking together and colliding again. A negative attempt would make the shift
    // undefined.
    const int most = 1 << std::min(attempt, 8); // Up to 256 ms: calls that met again and again spread out further.
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(most * 250, most * 1000)(jitter)));
}

} // namespace Server
