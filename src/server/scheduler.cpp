/*
 * Runs periodic jobs on a thread of its own, at most once a period among servers that share a
 * database. Run waits a tick, prepares the tables until that has once succeeded, then calls
 * RunDue. Servers coordinate only through the database: a job's advisory lock, its work and its
 * row in scheduled_work belong to one transaction. The mutex guards only the stop flag.
 */
#include "server/scheduler.h"

#include "engine/base/log.h"

namespace Server {

namespace {

/// The advisory lock's key: a digest of the job's name that every server computes alike (64-bit FNV-1a).
std::string LockKey(const std::string& name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : "brisquay scheduled work: " + name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // PostgreSQL's bigint is signed, so digests from 2^63 up become negative keys.
    return std::to_string(static_cast<int64_t>(hash));
}

} // namespace

void Scheduler::CreateTable(LibpqConnection& connection) {
    connection.Execute("CREATE TABLE IF NOT EXISTS scheduled_work (job TEXT PRIMARY KEY, "
                       "last_run TIMESTAMPTZ NOT NULL)");
}

Scheduler::Scheduler(LibpqPool& pool, int retries, std::vector<Job> jobs, std::chrono::milliseconds tick,
                     std::function<void()> prepare)
    : pool(pool), retries(retries), jobs(std::move(jobs)), prepare(std::move(prepare)) {
    if (tick.count() > 0)
        thread = std::thread([this, tick] { Run(tick); });
}

Scheduler::~Scheduler() {
    {
        // Setting the flag under the mutex keeps the wake-up from slipping between the waiting
        // thread's check and its sleep. The join then waits for a running job to finish.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    if (thread.joinable())
        thread.join();
}

std::vector<bool> Scheduler::RunDue() {
    std::vector<bool> ran;
    for (const auto& job : jobs) {
        bool done = false;
        try {
            done = Transact(pool, retries, [&](LibpqConnection& connection) {
                // Another server holding it is running the job now: this one leaves it.
                const auto locked =
                    connection.Execute("SELECT pg_try_advisory_xact_lock($1::bigint)", {LockKey(job.name)});
                if (locked.Text(0, 0) != "t")
                    return false;
                // The database's clock decides. With a period of 30, a run 29 seconds ago blocks
                // the job; one 30 seconds ago, or no row, lets it run.
                const auto due = connection.Execute(
                    "SELECT 1 FROM scheduled_work WHERE job = $1 AND last_run > now() - make_interval(secs => $2)",
                    {job.name, std::to_string(job.period.count())});
                if (due.Rows() > 0)
                    return false;
                job.work(connection);
                connection.Execute("INSERT INTO scheduled_work (job, last_run) VALUES ($1, now()) "
                                   "ON CONFLICT (job) DO UPDATE SET last_run = excluded.last_run",
                                   {job.name});
                return true;
            });
        } catch (const std::exception& error) {
            // Caught for each job, so the jobs after it still run.
            Engine::Log::Warning("The scheduled work \"{0}\" failed, and is due again: {1}", job.name, error.what());
        }
        ran.push_back(done);
    }
    return ran;
}

void Scheduler::Run(std::chrono::milliseconds tick) {
    bool made = false;
    std::unique_lock lock(mutex);
    while (!stopped.wait_for(lock, tick, [&] { return stopping; })) {
        // Released during the work, so the destructor can set the flag meanwhile.
        lock.unlock();
        try {
            if (!made) {
                if (prepare)
                    prepare();
                Transact(pool, retries, [](LibpqConnection& connection) { CreateTable(connection); });
                // Reached only when both steps succeeded; otherwise both are repeated next tick.
                made = true;
            }
            RunDue();
        } catch (const std::exception& error) {
            Engine::Log::Warning("Scheduled work waits for the database: {0}", error.what());
        }
        lock.lock();
    }
}

} // namespace Server
