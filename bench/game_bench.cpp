// Plays the real game under the playtest driver, and prints what it costs.

#include "engine/async/worker.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_order.h"
#include "engine/render/screen.h"
#include "engine/scene/frame_loop.h"
#include "playtest/board.h"
#include "playtest/driver.h"
#include "playtest/screen.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <sys/resource.h>

using namespace Engine;

namespace {

constexpr int Explosions = 10;
constexpr double AutoPlaySeconds = 1800;
constexpr int Openings = 5;

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// The page faults the calling thread has taken so far, each a trip into the kernel that its CPU time counts.
long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// The stretches of a frame, each ended by the frame loop's phase of that index, then the draw list.
constexpr std::array<std::pair<Phase, std::string_view>, 10> Stretches{{
    {Phase::Input, "input"},
    {Phase::AfterFixedStep, "fixed steps"},
    {Phase::Tweens, "updates, routines, tweens"},
    {Phase::Animators, "animators"},
    {Phase::Particles, "late updates, particles"},
    {Phase::Audio, "audio"},
    {Phase::Canvases, "canvases"},
    {Phase::Layout, "layout"},
    {Phase::Draw, "draw"},
    {Phase::FrameEnded, "end of frame"},
}};
/// Then the bench's own: collecting the draw order, and painting it into the draw list.
constexpr std::array<std::string_view, 2> DrawStretches{"draw order", "draw list"};
using StretchTimes = std::array<double, Stretches.size() + DrawStretches.size()>;

/// Milliseconds on the steady clock, which is read without a call into the kernel.
double WallMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Reads the steady clock as each phase of the frame loop ends, so that a frame's time can be told apart by stretch.
/// The thread's CPU clock would be a call into the kernel each time, over a microsecond on a virtual machine, which the
/// frame would count a dozen times over.
class PhaseClock : public Object {
public:
    PhaseClock() {
        for (size_t stretch = 0; stretch < Stretches.size(); ++stretch)
            FrameLoop::On(Stretches[stretch].first).Add(this, [this, stretch] { Mark(stretch); });
    }
    ~PhaseClock() {
        for (const auto& [phase, name] : Stretches)
            FrameLoop::On(phase).RemoveAll(this);
    }
    PhaseClock(const PhaseClock&) = delete;
    PhaseClock& operator=(const PhaseClock&) = delete;

    void Begin() {
        times = {};
        last = WallMilliseconds();
    }
    void Mark(size_t stretch) {
        const double now = WallMilliseconds();
        times.at(stretch) += now - last;
        last = now;
    }
    const StretchTimes& Times() const { return times; }

private:
    StretchTimes times{};
    double last = 0;
};

/// Runs frames as the game's window does, up to where OpenGL would take over. The disk and back-end work that the
/// driver runs inside the call that queues it goes to the worker's thread, as in the game, so that the main thread's
/// time is what the game's frame costs.
struct FrameMeter {
    FrameMeter() { Worker::SetThreaded(true); }
    ~FrameMeter() { Worker::SetThreaded(false); }
    FrameMeter(const FrameMeter&) = delete;
    FrameMeter& operator=(const FrameMeter&) = delete;

    /// The frame's time is the thread's CPU time from the first read of its clock to the second; the page faults are
    /// counted outside them.
    void Step(Playtest::Driver& driver) {
        const long faults = PageFaults();
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        clock.Begin();
        driver.Step();
        list.Reset(Screen::Size());
        order.Collect();
        clock.Mark(Stretches.size());
        order.Paint(list);
        clock.Mark(Stretches.size() + 1);
        const double milliseconds = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) * 1000;
        const StretchTimes& stretches = clock.Times();
        frames.push_back({milliseconds, std::accumulate(stretches.begin(), stretches.end(), 0.0), stretches,
                          Count(frames), PageFaults() - faults});
        mostDrawCalls = std::max(mostDrawCalls, list.Batches().size());
    }

    void Report(std::string_view title) {
        std::ranges::sort(frames, {}, &Frame::milliseconds);
        const auto percentile = [this](size_t percent) -> const Frame& {
            return frames[(frames.size() - 1) * percent / 100];
        };
        std::cout << Format("{0}: {1} frames; median {2:F2} ms, 99th percentile {3:F2} ms, worst {4:F2} ms; at most "
                            "{5} draw calls\n",
                            title, frames.size(), percentile(50).milliseconds, percentile(99).milliseconds,
                            percentile(100).milliseconds, mostDrawCalls);
        ReportStretches("median frame", {&percentile(50), 1});
        ReportStretches("slowest 1% on average", std::span(frames).subspan(frames.size() * 99 / 100));
        ReportSlowest(std::span(frames).last(std::min<size_t>(frames.size(), ListedSlowest)));
    }

private:
    struct Frame {
        double milliseconds;
        double wallMilliseconds; ///< More than its CPU time when the thread waited for a core.
        StretchTimes stretches;
        int index;
        long pageFaults;
    };

    static constexpr size_t ListedSlowest = 6;

    /// Each of `some` frames by its place in the run, with its time on the wall clock, its slowest stretch and its page
    /// faults.
    static void ReportSlowest(std::span<const Frame> some) {
        std::cout << "  slowest frames, by place in the run:";
        for (const Frame& frame : some) {
            const auto slowest = std::ranges::max_element(frame.stretches) - frame.stretches.begin();
            const std::string_view name =
                slowest < Count(Stretches) ? Stretches[slowest].second : DrawStretches[slowest - Count(Stretches)];
            std::cout << Format(" #{0} {1:F2} ms ({2:F2} on the wall clock, {3} {4:F2}, {5} page faults);", frame.index,
                                frame.milliseconds, frame.wallMilliseconds, name, frame.stretches[slowest],
                                frame.pageFaults);
        }
        std::cout << '\n';
    }

    /// Where the time of `some` frames went on the wall clock, on average.
    static void ReportStretches(std::string_view title, std::span<const Frame> some) {
        StretchTimes mean{};
        for (const Frame& frame : some)
            for (size_t stretch = 0; stretch < mean.size(); ++stretch)
                mean[stretch] += frame.stretches[stretch] / static_cast<double>(some.size());
        std::cout << Format("  {0}, ms on the wall clock:", title);
        for (size_t stretch = 0; stretch < Stretches.size(); ++stretch)
            std::cout << Format(" {0} {1:F3};", Stretches[stretch].second, mean[stretch]);
        for (size_t stretch = 0; stretch < DrawStretches.size(); ++stretch)
            std::cout << Format(" {0} {1:F3};", DrawStretches[stretch], mean[Stretches.size() + stretch]);
        std::cout << '\n';
    }

    PhaseClock clock;
    DrawOrder order;
    DrawList list;
    std::vector<Frame> frames;
    size_t mostDrawCalls = 0;
};

/// The first frame drawn builds every mesh of the screen, as the game's first frame does; it is told apart from the
/// board's idle frames after it.
void MeasureIdleBoard(Playtest::Driver& driver) {
    {
        FrameMeter first;
        first.Step(driver);
        first.Report("First frame drawn");
    }
    FrameMeter meter;
    for (int frame = 0; frame < 10 * Playtest::Driver::FramesPerSecond; ++frame)
        meter.Step(driver);
    meter.Report("Idle board");
}

/// Two colour eliminators turn every cell into a slot machine.
void MeasureWholeBoardExplosions(Playtest::Driver& driver) {
    std::vector<std::string> rows(9, "~~~~~~~~~");
    rows[4] = "~~~~@@~~~";
    FrameMeter meter;
    for (int explosion = 0; explosion < Explosions; ++explosion) {
        driver.Run("set board " + Join("/", rows));
        driver.Run("swap 4 4 5 4");
        while (!Playtest::BusyWith().empty() && !Playtest::AnyPopupOpen())
            meter.Step(driver);
        driver.Run("settle");
    }
    meter.Report("Whole-board explosion");
}

/// Taps `button` as a player does and runs frames until `shown` is on screen: the milliseconds that took, and the
/// frames.
std::pair<double, int> Open(Playtest::Driver& driver, std::string_view button, std::string_view shown) {
    constexpr int TapFrames = 3;
    constexpr int MostFrames = 10 * Playtest::Driver::FramesPerSecond;
    const auto start = std::chrono::steady_clock::now();
    driver.Run(Format("tap {0}", button));
    int frames = TapFrames;
    for (; !Playtest::FindShown(shown); ++frames) {
        if (frames > MostFrames)
            throw std::runtime_error(Format("{0} did not show {1}", button, shown));
        driver.Step();
    }
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), frames};
}

struct OpeningMeter {
    void Add(std::pair<double, int> opening) {
        milliseconds.push_back(opening.first);
        mostFrames = std::max(mostFrames, opening.second);
    }

    void Report(std::string_view title) {
        const double first = milliseconds.front();
        std::ranges::sort(milliseconds);
        std::cout << Format("{0} opens: first in {1:F1} ms, then median {2:F1} ms, worst {3:F1} ms, at most {4} frames "
                            "({5:F0} ms at 60 frames a second)\n",
                            title, first, milliseconds[milliseconds.size() / 2], milliseconds.back(), mostFrames,
                            mostFrames * 1000.0 / Playtest::Driver::FramesPerSecond);
    }

    std::vector<double> milliseconds;
    int mostFrames = 0;
};

/// The building screen from the HUD, the leaderboard from there, and the store from the HUD, each opened and closed
/// again.
void MeasureScreenOpenings(Playtest::Driver& driver) {
    OpeningMeter building, leaderboard, store;
    for (int opening = 0; opening < Openings; ++opening) {
        building.Add(Open(driver, "BuildButton", "BuildingCanvasBackButton"));
        driver.Run("wait 1");
        leaderboard.Add(Open(driver, "XPLeaderboardButton", "Board/Viewport/Content/XPLeaderboardRow"));
        driver.Run("wait 1");
        driver.Run("tap PlayerXPLeaderboardPopup/Close");
        driver.Run("wait 1");
        driver.Run("tap BuildingCanvasBackButton");
        driver.Run("wait 2");
        store.Add(Open(driver, "StoreButton", "Store/Close"));
        driver.Run("wait 1");
        driver.Run("tap Store/Close");
        driver.Run("wait 2");
    }
    building.Report("The building screen");
    leaderboard.Report("The leaderboard");
    store.Report("The store");
}

void MeasureAutoPlay(Playtest::Driver& driver) {
    const double cpuStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double gameStart = Time::Real();
    while (Time::Real() - gameStart < AutoPlaySeconds) {
        driver.Run("swap-any");
        driver.Run("settle");
    }
    std::cout << Format("Headless play: {0:F0} game seconds for each CPU second\n",
                        (Time::Real() - gameStart) / (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart));
}

} // namespace

/// With no arguments, every measure in turn; otherwise those named, e.g. `game_bench explosions` under a profiler.
int main(int argc, char** argv) {
    const std::vector<std::pair<std::string_view, void (*)(Playtest::Driver&)>> measures{
        {"idle", MeasureIdleBoard},
        {"explosions", MeasureWholeBoardExplosions},
        {"openings", MeasureScreenOpenings},
        {"autoplay", MeasureAutoPlay},
    };
    const std::vector<std::string_view> chosen(argv + 1, argv + argc);
    const auto isChosen = [&chosen](std::string_view name) {
        return chosen.empty() || std::ranges::find(chosen, name) != chosen.end();
    };
    for (const std::string_view name : chosen)
        if (std::ranges::find(measures, name, &decltype(measures)::value_type::first) == measures.end()) {
            std::cerr << "game_bench [idle] [explosions] [openings] [autoplay]\n";
            return 2;
        }

    const std::string folder = Playtest::CreateTemporaryFolder();
    Log::SetOutputLevel(LogLevel::Error);
    Playtest::DriverOptions options;
    options.launch = App::LaunchOptions(folder);
    options.launch.size = {1080, 1920};
    Playtest::Driver driver(options);
    for (const char* command : {"stage veteran", "start", "set wallet Moves 100000"})
        driver.Run(command);

    for (const auto& [name, measure] : measures)
        if (isChosen(name))
            measure(driver);

    driver.Quit();
    std::filesystem::remove_all(folder);
}
