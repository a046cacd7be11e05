// Times what watching the other players costs the main thread: each frame, with friends and chat signed in, the
// stand-ins on and their messages arriving.

#include "engine/async/worker.h"
#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"
#include "services/cloud/authentication.h"
#include "services/cloud/chat.h"
#include "services/cloud/friends.h"
#include "services/local/install.h"
#include "services/local/staging.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>

using namespace Engine;
using namespace Services;

namespace {

// At 1/60 s a frame, 7,200 frames are 120 seconds of the game's time, however quickly they run.
constexpr int MeasuredFrames = 60 * 120;

// The first call makes the clock and sets it as the source of `Clock`; later calls only return it,
// since both statics are initialized once.
VirtualClock& TheClock() {
    static VirtualClock clock(DateTime(2026, 3, 4, 12, 0, 0, DateTimeKind::Utc));
    [[maybe_unused]] static const bool installed = (Clock::SetSource(&clock), true);
    return clock;
}

// This is the calling thread's processor time, so time spent asleep or on other threads does not
// count.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Step() {
    const double start = ThreadMilliseconds();
    TheClock().Advance(1.0 / 60);
    FrameLoop::Step();
    return ThreadMilliseconds() - start;
}

// The frames run here move the virtual clock too, but their times are dropped, so set-up stays out
// of the figures.
void Await(Task<> task) {
    while (!task.IsDone())
        Step();
    task.Result();
}

} // namespace

int main() {
    // Called for its effect: the virtual clock must be in place before the services are installed.
    TheClock();
    const auto folder = std::filesystem::temp_directory_path() / "social_bench";
    std::filesystem::remove_all(folder);
    Worker::SetThreaded(true);
    InstallLocal({.dataFolder = folder.string(), .standIns = true});
    Await(SignIn().SignInAnonymously());
    Staging::SetStandIns(true);
    Await(CloudFriends().Initialize());
    Await(Chat().Initialize());
    Await(Chat().SignIn("Bench"));
    Await(Chat().JoinGroupChannel("GlobalChat"));
    int received = 0;
    // Added after the channel is joined, so the count leaves out whatever arrived during set-up.
    Chat().channelMessageReceived.Add(Owner::Forever(), [&] { ++received; });

    std::vector<double> milliseconds;
    for (int frame = 0; frame < MeasuredFrames; ++frame)
        milliseconds.push_back(Step());
    Worker::Drain();
    std::ranges::sort(milliseconds);
    // Needs the sorted list. The index rounds down: of 7,200 times, 50 picks index 3599, 99 picks
    // 7127 and 100 the last.
    const auto percentile = [&](size_t percent) { return milliseconds[(milliseconds.size() - 1) * percent / 100]; };
    double total = 0;
    for (const double each : milliseconds)
        total += each;
    std::cout << "Main thread a frame over " << MeasuredFrames << " frames: mean " << total / MeasuredFrames
              << " ms, median " << percentile(50) << " ms, 99th percentile " << percentile(99) << " ms, worst "
              << percentile(100) << " ms; " << CloudFriends().IncomingRequests().size() << " requests and " << received
              << " chat messages arrived\n";
    FlushLocal();
    std::filesystem::remove_all(folder);
}
