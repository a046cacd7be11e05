#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Server {

/// The threads that run calls, in the order they were handed in. A call handed in while a thread is idle goes straight
/// to the one that went idle last, whose stack and caches are still warm, and wakes that one alone; one handed in
/// while every thread is busy waits in line for the first to finish, which takes it without sleeping. So a busy
/// server hands a call from thread to thread once, and never wakes a thread that finds nothing to do. An idle thread
/// sleeps on a wake of its own, not on a condition variable of the shared lock: one woken from that retakes the lock
/// as if others wanted it, and so enters the kernel again to let it go.
class CallThreads {
public:
    using Call = std::function<void()>;

    explicit CallThreads(int count);
    /// Joins.
    ~CallThreads();
    CallThreads(const CallThreads&) = delete;
    CallThreads& operator=(const CallThreads&) = delete;

    /// Runs `call` on one of the threads. Once they have ended (see Join) it is dropped at once, never run.
    void Post(Call call);
    /// Runs the calls in line and those handed in meanwhile, and ends the threads as soon as none runs and none waits.
    void Join();

private:
    /// A thread; while it is idle, the call handed to it, or none once the threads end.
    struct Thread {
        enum : uint32_t { Awake, Sleeping, Woken };
        std::atomic<uint32_t> state = Awake;
        Call call;

        /// Returns once woken, at once if it was woken since it last slept.
        void Sleep();
        void Wake();
    };

    void Run(Thread& self);
    /// Wakes the idle threads with nothing: they end. Under the lock.
    void End();

    std::mutex mutex;
    std::deque<Call> waiting;  ///< Only while no thread is idle.
    std::vector<Thread*> idle; ///< The one that went idle last at the back.
    int running = 0;           ///< Calls running now.
    bool joining = false;
    bool ended = false; ///< Joining, and nothing ran or waited: the threads end.
    std::vector<std::unique_ptr<Thread>> states;
    std::vector<std::thread> threads;
};

} // namespace Server
