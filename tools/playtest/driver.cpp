/*
 * Plays the game from script lines. Each line is matched to a registered command, whose handler
 * works through the driver to step frames, wait on a condition, read state or take pictures. Game
 * time comes from a virtual clock, installed before the game is composed and moved 1/60 s per
 * frame. Stepping or reading state loads the first scene if nothing has yet, so staging has to
 * come before either.
 */
#include "playtest/driver.h"

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/data/content.h"
#include "engine/render/frame_capture.h"
#include "engine/scene/frame_loop.h"
#include "services/local/cloud/cloud_link.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Playtest {

using namespace Engine;

namespace {

/// The command with the longest name that starts the line.
const Command& TakeCommand(Arguments& arguments) {
    const auto& commands = Registry::Get().commands;
    const std::string first = arguments.Word();
    for (const auto& [name, command] : commands) {
        // Names that go on after the first word are tried before the bare word, so with both "a"
        // and "a b" registered, the line "a b 3" runs "a b" with 3 left as its argument.
        if (name.starts_with(first + " ") && arguments.Take(name.substr(first.size() + 1)))
            return command;
    }
    if (const auto found = commands.find(first); found != commands.end())
        return found->second;
    throw Failure(Format("Unknown command \"{0}\"; \"help\" lists them", first));
}

} // namespace

Driver::Driver(const DriverOptions& options)
    : seed(options.seed), screenshots(options.screenshots), checkLinesInEveryBuild(options.checkLinesInEveryBuild),
      clock(options.date), window(options.launch.size) {
    Clock::SetSource(&clock);
    Random::Seed(options.seed);
    for (const std::string& overlay : options.overlays)
        Content::SetOverlay(overlay);
    App::LaunchOptions launch = options.launch;
    if (!options.asLaunched)
        launch.services.standIns = false;
    launch.services.countedIds = true; // A seed and a script replay exactly, the players' ids with them.
    App::Compose(launch);
    // Nothing is drawn on a virtual clock unless the game asks for a picture of its own frame.
    FrameLoop::On(Phase::Draw).Add(Owner::Forever(), [this] {
        if (FrameCapture::IsRequested())
            FrameCapture::OfferDrawnFrame([this] { return window.Capture([this] { App::DrawFrame(display); }); });
    });
}

Driver::~Driver() {
    // The clock is a member and is destroyed with the driver, so the global source has to let go
    // of it first.
    Clock::SetSource(nullptr);
}

Json Driver::Run(std::string_view line) {
    Arguments arguments(line);
    const Command& command = TakeCommand(arguments);
    Json reply = Json::Object{{"ok", true}};
    command.handler(*this, arguments, reply);
    // Comes after the handler has taken its words: a line with words left over throws although its
    // command has already acted, and a lasting one is then not recorded.
    arguments.ExpectEnd();
    if (command.lasts == Lasts::Run)
        lastingCommands.emplace_back(line);
    return reply;
}

void Driver::Launch() {
    // The flag is set before loading, so a call that returns here while the scene loads does not
    // load it twice.
    if (!std::exchange(launched, true))
        App::LoadFirstScene();
}

void Driver::Quit() {
    // Shutting down runs Step, which launches; without this, a game not yet launched would load
    // its first scene while quitting.
    SkipLaunch();
    if (!App::ShutDown([this] { Step(); }))
        Log::Error("The data folder could not be written on quit");
}

void Driver::Step() {
    Launch();
    KeepPace();
    clock.Advance(1.0 / FramesPerSecond);
    FrameLoop::Step();
}

void Driver::KeepPace() {
    // A frame that took longer than that leaves no debt for the frames after it.
    constexpr double LongestLag = 0.25;
    if (Services::IsInstalled<Services::CloudLink>())
        return; // The game's own back end keeps the virtual clock.
    // If the virtual clock has moved 16.7 ms since the marks and the real one 5 ms, the 11.7 ms
    // between them are slept off. The first call, and a lag above a quarter second, set both marks
    // anew instead.
    const double real = Time::Precise(), ahead = clock.RealSeconds() - pace.virtualMark - (real - pace.realMark);
    if (pace.realMark < 0 || ahead < -LongestLag) {
        pace = {real, clock.RealSeconds()};
    } else if (ahead > 0) {
        usleep(static_cast<useconds_t>(ahead * 1e6));
    }
}

void Driver::Wait(double seconds) {
    RunUntil([] { return false; }, seconds);
}

bool Driver::RunUntil(const std::function<bool()>& done, double withinSeconds) {
    Launch();
    // Half a second gives 30 frames. The condition is asked before each and once more after the
    // last, so zero seconds still asks it once, without a frame.
    for (int64_t framesLeft = RoundToLong(withinSeconds * FramesPerSecond); !done(); --framesLeft) {
        if (framesLeft <= 0)
            return false;
        Step();
    }
    return true;
}

Json Driver::State() {
    Json state;
    for (const auto& [name, read] : Registry::Get().stateFields)
        state[name] = StateField(name);
    return state;
}

Json Driver::StateField(const std::string& name) {
    const auto& fields = Registry::Get().stateFields;
    const auto field = fields.find(name);
    if (field == fields.end())
        throw Failure(Format("The state has no \"{0}\"", name));
    // Comes after the lookup, so a misspelt name fails without loading the scene.
    Launch();
    return field->second(*this);
}

Bitmap Driver::Screenshot() {
    if (Time::FrameCount() == 0)
        Step();
    return window.Capture([this] { App::DrawFrame(display); });
}

std::filesystem::path Driver::OutputFile(const std::string& path) const {
    std::filesystem::path file = path;
    if (file.is_relative())
        file =
            (screenshots.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(screenshots)) / file;
    // A new machine has none of its folders.
    std::filesystem::create_directories(file.parent_path());
    return file;
}

int64_t ResidentBytes() {
    int64_t mappedPages = 0, residentPages = 0;
    // The second number is the resident page count; if the file cannot be read, both stay 0 and so
    // does the result.
    std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

std::string CreateTemporaryFolder() {
    std::string path = std::filesystem::temp_directory_path() / "brisquay-XXXXXX";
    // mkdtemp replaces the X's in place, so the string then holds the folder's real name.
    if (!mkdtemp(path.data()))
        throw Failure("No temporary folder could be made");
    return path;
}

} // namespace Playtest
