#include "server/call_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Holds the calls that wait on it until it opens.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    /// Whether it opened within the time.
    bool Wait(std::chrono::milliseconds most = 30s) {
        std::unique_lock lock(mutex);
        return opened.wait_for(lock, most, [&] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

} // namespace

// Every thread takes a call of its own at once, so that as many calls as threads run side by side; the calls beyond
// wait for one to finish; and joining runs what waits, and what the calls hand in meanwhile, before the threads end.
TEST(CallThreads, EachThreadTakesACallAtOnceTheRestWaitAndJoiningRunsThemAll) {
    constexpr int Threads = 4;
    Server::CallThreads threads(Threads);
    std::mutex mutex;
    std::condition_variable arrived;
    int running = 0;
    Gate release;
    std::vector<bool> sideBySide;
    for (int call = 0; call < Threads; ++call)
        threads.Post([&] {
            std::unique_lock lock(mutex);
            ++running;
            arrived.notify_all();
            sideBySide.push_back(arrived.wait_for(lock, 5s, [&] { return running == Threads; }));
            arrived.notify_all();
            lock.unlock();
            release.Wait();
        });
    std::vector<int> ran;
    for (int call = 0; call < 20; ++call)
        threads.Post([&, call] {
            std::lock_guard lock(mutex);
            ran.push_back(call);
            if (call == 19)
                threads.Post([&] {
                    std::lock_guard lock(mutex);
                    ran.push_back(20);
                });
        });
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, 5s, [&] { return sideBySide.size() == Threads; });
        EXPECT_EQ(sideBySide, std::vector<bool>(Threads, true));
        EXPECT_TRUE(ran.empty());
    }
    release.Open();
    threads.Join();
    std::ranges::sort(ran);
    std::vector<int> every(21);
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(ran, every);

    // Once ended, a call is never run, and what it holds goes at once.
    auto held = std::make_shared<int>(1);
    bool late = false;
    threads.Post([&late, held] { late = true; });
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(late);
}

// With one thread, the order is exact.
TEST(CallThreads, OneThreadRunsTheCallsExactlyInTurn) {
    Server::CallThreads threads(1);
    Gate release;
    threads.Post([&] { release.Wait(); });
    std::vector<int> order;
    for (int call = 0; call < 50; ++call)
        threads.Post([&order, call] { order.push_back(call); });
    release.Open();
    threads.Join();
    ASSERT_EQ(order.size(), 50u);
    for (int call = 0; call < 50; ++call)
        EXPECT_EQ(order[call], call);
}
