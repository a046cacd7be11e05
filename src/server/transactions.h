#pragma once

#include "server/libpq_connection.h"
#include "server/pool.h"
#include "server/postgres/retries.h"

#include <chrono>
#include <string>
#include <type_traits>

namespace Server {

using LibpqPool = Pool<LibpqConnection>;

std::unique_ptr<LibpqPool> MakeLibpqPool(const std::string& connection, int size,
                                         std::chrono::milliseconds wait = std::chrono::seconds(10));

/// Whether the failure is that the database cannot be reached.
bool IsUnreachable(const std::exception& error);

/// A connection with a serializable transaction begun on it. A connection that the database dropped while it sat idle
/// is replaced, as nothing was sent on it yet.
LibpqPool::Lease Begin(LibpqPool& pool);

/// Runs `work(connection)` in one serializable transaction, again after a conflict up to `retries` more times.
template <class Work>
auto Transact(LibpqPool& pool, int retries, Work work) {
    return RunWithRetries(
        [&] {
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
        },
        retries + 1);
}

} // namespace Server
