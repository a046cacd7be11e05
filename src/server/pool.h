#pragma once

#include "services/errors.h"

#include <chrono>
#include <condition_variable>
#include <deque>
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
    /// may throw too. Callers are served in the order they came: a connection that comes back goes to the one that
    /// waited longest, never to one that asks after it, so that no call waits much longer than the others.
    Lease Acquire() {
        std::unique_lock lock(mutex);
        if (waiting.empty()) {
            while (!idle.empty()) {
                auto connection = std::move(idle.back());
                idle.pop_back();
                if (isOpen(*connection))
                    return Lease(this, std::move(connection), false);
                --count;
            }
            if (count < size) {
                ++count; // The place is taken while the connection opens, outside the lock.
                return OpenTaken(lock);
            }
        }
        Waiter waiter;
        waiting.push_back(&waiter);
        if (!waiter.served.wait_for(lock, wait, [&] { return waiter.connection || waiter.mayOpen; })) {
            std::erase(waiting, &waiter);
            throw Services::ServiceError(Services::ErrorKind::Database, "Every connection to the database is busy");
        }
        if (waiter.mayOpen)
            return OpenTaken(lock);
        return Lease(this, std::move(waiter.connection), false);
    }
    /// Connections open now, busy or idle.
    int Count() const {
        std::lock_guard lock(mutex);
        return count;
    }
    /// Callers waiting for a connection now.
    int Waiting() const {
        std::lock_guard lock(mutex);
        return static_cast<int>(waiting.size());
    }
    /// Holds at most `most` from now on: those beyond are closed as they come back.
    void Resize(int most) {
        std::lock_guard lock(mutex);
        size = most;
        while (count > size && !idle.empty()) {
            idle.pop_back();
            --count;
        }
        LetWaitersOpen();
    }

private:
    /// One caller waiting, served by whoever hands it a connection or a place to open one.
    struct Waiter {
        std::condition_variable served;
        std::unique_ptr<Connection> connection;
        bool mayOpen = false;
    };

    /// Opens a connection in a place already counted; gives the place on if it cannot.
    Lease OpenTaken(std::unique_lock<std::mutex>& lock) {
        lock.unlock();
        try {
            return Lease(this, open(), true);
        } catch (...) {
            lock.lock();
            --count;
            LetWaitersOpen();
            throw;
        }
    }
    /// Gives the waiters, first come first, the places that the pool has free.
    void LetWaitersOpen() {
        while (!waiting.empty() && count < size) {
            Waiter* first = waiting.front();
            waiting.pop_front();
            ++count;
            first->mayOpen = true;
            first->served.notify_one();
        }
    }
    void Return(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex);
        if (connection && (!isOpen(*connection) || count > size))
            connection.reset();
        if (!connection) {
            --count;
            LetWaitersOpen();
            return;
        }
        if (waiting.empty()) {
            idle.push_back(std::move(connection));
            return;
        }
        Waiter* first = waiting.front();
        waiting.pop_front();
        first->connection = std::move(connection);
        first->served.notify_one();
    }

    Open open;
    IsOpen isOpen;
    int size;
    const std::chrono::milliseconds wait;
    mutable std::mutex mutex;
    std::deque<Waiter*> waiting;
    std::vector<std::unique_ptr<Connection>> idle;
    int count = 0; ///< Idle, leased and opening.
};

} // namespace Server
