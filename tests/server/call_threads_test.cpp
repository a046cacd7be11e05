#include "server/call_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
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

// A call handed in just as a thread finishes the one before it, and so while that thread goes idle and sleeps, still
// wakes it; from several threads at once every call runs once; and a call that throws leaves its thread serving.
TEST(CallThreads, ACallHandedInAsItsThreadGoesIdleWakesItAndEveryCallRunsOnce) {
    for (const int count : {1, 3}) {
        auto threads = std::make_unique<Server::CallThreads>(count);
        // One call at a time, each handed in the moment the one before ends, by a thread that watches for it without
        // sleeping: the thread that ran it is between saying so and sleeping, and a wake it misses leaves a call unrun.
        std::atomic<int> ran = 0;
        for (int call = 0; call < 20'000; ++call) {
            threads->Post([&ran, call] {
                ran.store(call + 1, std::memory_order_release);
                if (call % 1000 == 0)
                    throw std::runtime_error("a call that fails");
            });
            const auto most = std::chrono::steady_clock::now() + 10s;
            while (ran.load(std::memory_order_acquire) != call + 1 && std::chrono::steady_clock::now() < most)
                std::this_thread::yield();
            if (ran.load() != call + 1) {
                (void)threads.release(); // Its sleeping thread would never join.
                FAIL() << count << " threads: a call waited with its thread asleep, after " << ran.load() << " calls";
            }
        }

        std::vector<std::atomic<int>> runs(40'000);
        std::vector<std::thread> posters;
        for (int poster = 0; poster < 4; ++poster)
            posters.emplace_back([&, poster] {
                for (int call = poster; call < static_cast<int>(runs.size()); call += 4)
                    threads->Post([&runs, call] { runs[call].fetch_add(1, std::memory_order_relaxed); });
            });
        for (auto& poster : posters)
            poster.join();
        threads->Join();
        EXPECT_EQ(std::ranges::count_if(runs, [](const auto& run) { return run.load() != 1; }), 0) << count;
    }
}
