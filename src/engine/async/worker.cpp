#include "engine/async/worker.h"

#include "engine/base/guard.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace Engine {
namespace {

class WorkerThread {
public:
    static WorkerThread& Instance() {
        static WorkerThread worker;
        return worker;
    }

    void Push(std::packaged_task<void()> job) {
        const std::scoped_lock lock(mutex);
        jobs.push_back(std::move(job));
        jobAdded.notify_one();
    }

private:
    WorkerThread() { std::thread(&WorkerThread::Run, this).detach(); }

    [[noreturn]] void Run() {
        while (true) {
            std::unique_lock lock(mutex);
            jobAdded.wait(lock, [this] { return !jobs.empty(); });
            std::packaged_task<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
        }
    }

    std::mutex mutex;
    std::condition_variable jobAdded;
    std::deque<std::packaged_task<void()>> jobs;
};

bool isThreaded = false;
std::mutex postedMutex;
std::vector<std::function<void()>> postedActions;

std::future<void> Submit(std::function<void()> job) {
    std::packaged_task<void()> packaged(std::move(job));
    std::future<void> outcome = packaged.get_future();
    if (isThreaded)
        WorkerThread::Instance().Push(std::move(packaged));
    else
        packaged();
    return outcome;
}

} // namespace

void Worker::SetThreaded(bool threaded) {
    Drain();
    isThreaded = threaded;
}

Task<> Worker::Queue(std::function<void()> job) {
    std::future<void> outcome = Submit(std::move(job));
    do {
        co_await NextFrame();
    } while (outcome.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
    outcome.get();
}

void Worker::Drain() {
    Submit([] {}).wait();
}

void PostToMain(std::function<void()> action) {
    const std::scoped_lock lock(postedMutex);
    postedActions.push_back(std::move(action));
}

void RunPostedActions() {
    std::unique_lock lock(postedMutex);
    const auto actions = std::exchange(postedActions, {});
    lock.unlock();
    for (const auto& action : actions)
        Guarded("posted action", action);
}

} // namespace Engine
