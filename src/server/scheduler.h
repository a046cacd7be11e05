#pragma once

#include "server/transactions.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Server {

/// Back-end work that comes due on the clock, such as the stand-in players' turns and the rollovers, and must be done
/// once however many servers share the database. Each job runs at most once a period across all of them: in one
/// transaction that holds the job's advisory lock and finds in `scheduled_work` that its period has come round.
class Scheduler {
public:
    struct Job {
        std::string name;
        std::chrono::seconds period;
        /// Runs inside the transaction; throwing rolls it back, and the job is due again at the next tick.
        std::function<void(LibpqConnection&)> work;
    };

    /// Ticks every `tick` until it is destroyed. `prepare` runs before the first tick that finds the database, and
    /// until it succeeds: the back end's store makes its schema there, before this adds a table beside it.
    Scheduler(LibpqPool& pool, int retries, std::vector<Job> jobs, std::chrono::milliseconds tick,
              std::function<void()> prepare = {});
    ~Scheduler();

    /// Runs each job that is due now; whether each ran, in order. What the timer calls, and tests.
    std::vector<bool> RunDue();

    /// The table of when each job last ran, made if it is missing.
    static void CreateTable(LibpqConnection& connection);

private:
    void Run(std::chrono::milliseconds tick);

    LibpqPool& pool;
    const int retries;
    const std::vector<Job> jobs;
    const std::function<void()> prepare;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread thread;
};

} // namespace Server
