#include "server/call_threads.h"

#include "engine/base/log.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Server {

void CallThreads::Thread::Sleep() {
    uint32_t seen = Awake;
    if (state.compare_exchange_strong(seen, Sleeping, std::memory_order_acquire)) {
        // The kernel sleeps only while it still reads Sleeping there, so a wake that comes first is never missed.
        while (state.load(std::memory_order_acquire) == Sleeping)
            syscall(SYS_futex, &state, FUTEX_WAIT_PRIVATE, Sleeping, nullptr, nullptr, 0);
    }
    state.store(Awake, std::memory_order_relaxed);
}

void CallThreads::Thread::Wake() {
    if (state.exchange(Woken, std::memory_order_release) == Sleeping)
        syscall(SYS_futex, &state, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

CallThreads::CallThreads(int count) {
    states.reserve(count);
    threads.reserve(count);
    for (int index = 0; index < count; ++index) {
        states.push_back(std::make_unique<Thread>());
        threads.emplace_back([this, self = states.back().get()] {
            // A call that is handed in, or whose database answers, waits for the network thread that runs to block
            // rather than taking the processor from it at once: on a busy processor the network threads read and
            // answer everything ready in one go, where each wake would switch threads twice. An idle processor
            // still takes the call at once. The policy needs no privilege; where it is refused nothing changes.
            sched_param unused{};
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &unused);
            Run(*self);
        });
    }
}

CallThreads::~CallThreads() {
    Join();
}

void CallThreads::Post(Call call) {
    std::unique_lock lock(mutex);
    if (ended) {
        lock.unlock();
        call = nullptr; // What it holds goes here, outside the lock.
        return;
    }
    if (idle.empty()) {
        waiting.push_back(std::move(call));
        return;
    }
    Thread* taker = idle.back();
    idle.pop_back();
    taker->call = std::move(call);
    ++running;
    lock.unlock();
    taker->Wake();
}

void CallThreads::Join() {
    {
        std::lock_guard lock(mutex);
        joining = true;
        if (!ended && running == 0 && waiting.empty())
            End();
    }
    for (auto& thread : threads) {
        if (thread.joinable())
            thread.join();
    }
}

void CallThreads::End() {
    ended = true;
    for (Thread* thread : idle)
        thread->Wake();
    idle.clear();
}

void CallThreads::Run(Thread& self) {
    std::unique_lock lock(mutex);
    for (;;) {
        Call call;
        if (!waiting.empty()) {
            call = std::move(waiting.front());
            waiting.pop_front();
            ++running;
            lock.unlock();
        } else if (ended) {
            return;
        } else {
            idle.push_back(&self);
            lock.unlock();
            // Whoever takes it off the idle ones hands it its call first, under the lock.
            self.Sleep();
            if (!self.call)
                return;
            call = std::move(self.call);
            self.call = nullptr;
        }
        try {
            call();
        } catch (...) {
            Engine::Log::Exception("a call's thread");
        }
        call = nullptr; // What it holds goes before the next call is taken.
        lock.lock();
        --running;
        if (joining && !ended && running == 0 && waiting.empty())
            End();
    }
}

} // namespace Server
