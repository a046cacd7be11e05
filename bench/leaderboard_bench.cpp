// Times the embedded back end's leaderboard with 100,000 entries: a page, the range around a player, a submission.

#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_store.h"
#include "services/backend/limits.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>

using namespace Services;

namespace {

constexpr int Entries = 100'000;
constexpr int Samples = 500;
constexpr const char* Board = "PlayerXP_Global";
// Every call is made at this one instant, so all the submissions count as simultaneous, however
// long the run takes.
constexpr int64_t Now = 1'772'625'600; // 2026-03-04 12:00 UTC.

// Counts the calling thread alone: work that a call hands to another thread shows up only in the
// wall-clock time.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// On the wall clock, and in the thread's CPU time, which a machine busy with other work leaves alone.
struct Timings {
    void Measure(const std::function<void()>& call) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMilliseconds();
        call();
        // The CPU clock is read inside the wall clock's span, so the wall time also holds these
        // two reads and the push.
        cpuMilliseconds.push_back(ThreadMilliseconds() - cpuStart);
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    void Report(std::string_view title) {
        // Sorts the caller's vector in place, so the order of the calls is lost. It needs at least
        // one sample. With 500, the median is index 249, the 99th percentile 494 and the worst
        // 499.
        const auto percentile = [](std::vector<double>& times, size_t percent) {
            std::ranges::sort(times);
            return times[(times.size() - 1) * percent / 100];
        };
        std::cout << title << ": median " << percentile(milliseconds, 50) << " ms, 99th percentile "
                  << percentile(milliseconds, 99) << " ms, worst " << percentile(milliseconds, 100) << " ms over "
                  << milliseconds.size() << " calls; in CPU time median " << percentile(cpuMilliseconds, 50)
                  << " ms, 99th percentile " << percentile(cpuMilliseconds, 99) << " ms\n";
    }

    std::vector<double> milliseconds, cpuMilliseconds;
};

} // namespace

int main() {
    // One player submits 500 times in a few seconds, past what the back end lets a player submit in play.
    Limits::Settings limits;
    limits.scoreSubmission = {1'000'000, 60, 500'000};
    Limits::Set(limits);
    const auto file = std::filesystem::temp_directory_path() / "leaderboard_bench.sqlite";
    // Entries left by a run that was cut short would otherwise add to this one's. A file that
    // isn't there is no error.
    std::filesystem::remove(file);
    CloudStore store(file);
    LeaderboardStore boards({{Board}});
    boards.EnsureTables(store);

    const auto started = std::chrono::steady_clock::now();
    // The fixed seed gives each run the same sequence of scores, so that runs can be compared.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> scores(0, 5'000);
    store.AsBackEnd(Database::Access::Write, [&](Database& database) {
        // One short of the full number: the guest's own submission below makes the 100,000th
        // entry.
        for (int entry = 0; entry < Entries - 1; ++entry)
            boards.SetScoreIn(database, Now, store.AddNamedPlayer("Rival"), Board, scores(random));
    });
    const CloudStore::Session session = store.SignInAsGuest("bench device", Now);
    const CloudStore::Caller caller{session.accessToken, Now};
    boards.AddScore(store, caller, Board, 1, std::nullopt, "");
    std::cout << "Filled in " << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
              << " s\n";
    // Asks for a page of a single entry just to read the total, which shows whether the fill came
    // out as meant.
    std::cout << "Entries: " << boards.Page(store, caller, Board, 0, 1, false).total << "\n";

    Timings page, range, submission;
    for (int sample = 0; sample < Samples; ++sample) {
        // The player stands anywhere on the board.
        boards.SetScore(store, Now, session.playerId, Board, scores(random));
        page.Measure([&] { boards.Page(store, caller, Board, 0, 100, true); });
        range.Measure([&] { boards.Range(store, caller, Board, 10, true); });
        // Drawn outside the timed call. It comes from the same spread as the score just set, so
        // about half the submissions beat the player's standing score and the rest don't, and the
        // timings mix both cases.
        const double score = scores(random);
        submission.Measure([&] { boards.AddScore(store, caller, Board, score, std::nullopt, ""); });
    }
    page.Report("Page of 100 from the top");
    range.Report("Range of 10 either side of the player");
    submission.Report("Submission");
    std::filesystem::remove(file);
}
