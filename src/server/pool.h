#pragma once

#include "services/errors.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Server {

/// At most `size` connections to the database, opened when first wanted and shared by the threads that run calls. A
/// connection found lost is dropped when it comes back, and the next caller opens a new one: after the database
/// restarts, the pool mends itself call by call.
template <class Connection>
class Pool {
public:
    using Open = std::function<std::unique_ptr<Connection>()>;
    using IsOpen = std::function<bool(const Connection&)>;

    /// A connection for one caller, handed back when it goes.
    class Lease {
    public:
        Lease(Lease&& other) noexcept : pool(other.pool), connection(std::move(other.connection)), fresh(other.fresh) {}
        ~Lease() {
            if (connection)
                pool->Return(std::move(connection));
        }
        Connection& operator*() const { return *connection; }
        Connection* operator->() const { return connection.get(); }
        /// Whether it was opened for this lease rather than taken from the idle ones.
        bool IsFresh() const { return fresh; }
        /// Closes it rather than handing it back.
        void Discard() {
            connection.reset();
            pool->Return(nullptr);
        }

    private:
        friend class Pool;
        Lease(Pool* pool, std::unique_ptr<Connection> connection, bool fresh)
            : pool(pool), connection(std::move(connection)), fresh(fresh) {}
        Pool* pool;
        std::unique_ptr<Connection> connection;
        bool fresh;
    };

    Pool(Open open, IsOpen isOpen, int size, std::chrono::milliseconds wait)
        : open(std::move(open)), isOpen(std::move(isOpen)), size(size), wait(wait) {}

    /// Waits for a connection as long as the pool was told, then throws a ServiceError of kind Database. Opening one
    /// may throw too.
    Lease Acquire() {
        std::unique_lock lock(mutex);
        if (!freed.wait_for(lock, wait, [&] { return !idle.empty() || count < size; }))
            throw Services::ServiceError(Services::ErrorKind::Database, "Every connection to the database is busy");
        while (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            if (isOpen(*connection))
                return Lease(this, std::move(connection), false);
            --count;
        }
        ++count; // The place is taken while the connection opens, outside the lock.
        lock.unlock();
        try {
            return Lease(this, open(), true);
        } catch (...) {
            lock.lock();
            --count;
            freed.notify_one();
            throw;
        }
    }

    /// Connections open now, busy or idle.
    int Count() const {
        std::lock_guard lock(mutex);
        return count;
    }

    /// Holds at most `most` from now on: those beyond are closed as they come back.
    void Resize(int most) {
        std::lock_guard lock(mutex);
        size = most;
        while (count > size && !idle.empty()) {
            idle.pop_back();
            --count;
        }
        freed.notify_all();
    }

private:
    void Return(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex);
        if (connection && isOpen(*connection) && count <= size)
            idle.push_back(std::move(connection));
        else
            --count;
        freed.notify_one();
    }

    Open open;
    IsOpen isOpen;
    int size;
    const std::chrono::milliseconds wait;
    mutable std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Connection>> idle;
    int count = 0; ///< Idle, leased and opening.
};

} // namespace Server
