/*
 * Runs jobs in order on one background thread, or inside the submitting call when threading is
 * off. `Submit` wraps each job in a shared `Job`, which carries its end and its error back to
 * whoever holds the pointer. `Queue` polls that once a frame, while `Drain` blocks on it. In the
 * other direction, `PostToMain` collects actions under a lock until `RunPostedActions` runs them.
 */
#include "engine/async/worker.h"

#include "engine/base/guard.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace Engine {
namespace {

/// A queued job and what became of it. The thread that runs the job sets `error` and then `done`; the one that waits
/// reads them only once `done` is seen. The job is kept until both sides have let go, so that its captures end where
/// they always did.
struct Job {
    explicit Job(std::function<void()> run) : run(std::move(run)) {}

    void Run() noexcept {
        try {
            run();
        } catch (...) {
            error = std::current_exception();
        }
        // The release store pairs with the acquire in `IsDone` and `Wait`, so whoever sees `done`
        // also sees `error`.
        done.store(true, std::memory_order_release);
        done.notify_all();
    }

    bool IsDone() const { return done.load(std::memory_order_acquire); }

    void Wait() const { done.wait(false, std::memory_order_acquire); }

    void RethrowAnyError() const {
        if (error)
            std::rethrow_exception(error);
    }

    std::function<void()> run;
    std::exception_ptr error;
    std::atomic<bool> done = false;
};

using JobPointer = std::shared_ptr<Job>;

class WorkerThread {
public:
    static WorkerThread& Instance() {
        // Built on first use, so no thread starts until a job is submitted with threading on.
        static WorkerThread worker;
        return worker;
    }

    void Push(JobPointer job) {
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
            const JobPointer job = std::move(jobs.front());
            jobs.pop_front();
            // Unlocked before the job runs, so that others can push meanwhile, and so can the job
            // itself.
            lock.unlock();
            job->Run();
        }
    }

    std::mutex mutex;
    std::condition_variable jobAdded;
    std::deque<JobPointer> jobs;
};

bool isThreaded = false;
std::mutex postedMutex;
std::vector<std::function<void()>> postedActions;

JobPointer Submit(std::function<void()> run) {
    JobPointer job = std::make_shared<Job>(std::move(run));
    if (isThreaded)
        WorkerThread::Instance().Push(job);
    else
        job->Run();
    return job;
}

} // namespace

void Worker::SetThreaded(bool threaded) {
    // Without this, a job run inline after switching off could overtake those still queued.
    Drain();
    isThreaded = threaded;
}

Task<> Worker::Queue(std::function<void()> job) {
    const JobPointer outcome = Submit(std::move(job));
    // The wait comes before the question, so even a job that ran inside `Submit` ends this task a
    // frame later.
    do {
        co_await NextFrame();
    } while (!outcome->IsDone());
    outcome->RethrowAnyError();
}

void Worker::Post(std::function<void()> job) {
    Submit(std::move(job));
}

void Worker::Drain() {
    // Jobs run in order, so once this empty one is done, so are all those queued before it. Not to
    // be called from a job on the worker thread, which would wait for itself.
    Submit([] {})->Wait();
}

void PostToMain(std::function<void()> action) {
    const std::scoped_lock lock(postedMutex);
    postedActions.push_back(std::move(action));
}

void RunPostedActions() {
    std::unique_lock lock(postedMutex);
    // Taken out under the lock and run without it: an action that calls `PostToMain` does not
    // deadlock, and what it posts waits for the next call.
    const auto actions = std::exchange(postedActions, {});
    lock.unlock();
    for (const auto& action : actions)
        Guarded("posted action", action);
}

} // namespace Engine
