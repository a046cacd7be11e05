#pragma once

#include "app/composition.h"
#include "engine/base/time.h"
#include "engine/window/headless_window.h"
#include "playtest/log_watch.h"
#include "playtest/registry.h"

#include <filesystem>

namespace Playtest {

struct DriverOptions {
    App::LaunchOptions launch;
    uint64_t seed = 1;
    std::vector<std::string> overlays; ///< Later ones win.
    /// Where a screenshot or a ledger named by a relative path goes; the temporary folder if empty.
    std::string screenshots;
    Engine::DateTime date{2026, 3, 4, 12, 0, 0, Engine::DateTimeKind::Utc};
    /// A script that does not say it reads lines that only a debug build logs fails on a debug build if what it looks
    /// for in the log holds only thanks to them: on the build that players get it would not.
    bool checkLinesInEveryBuild = false;
    /// The game as the executable launches it, with the stand-in players that fill its world. Otherwise the world is
    /// quiet until a script asks for stand-ins.
    bool asLaunched = false;
};

/// The real game without a window, on a virtual clock. There is one in a process. The first scene is loaded when a
/// command first needs the game, so that staging can come before it.
class Driver {
public:
    static constexpr int FramesPerSecond = 60;

    explicit Driver(const DriverOptions& options);
    Driver(const Driver&) = delete;
    ~Driver();

    /// Runs one command and gives what it answers beside "ok". Throws if it fails.
    Engine::Json Run(std::string_view line);

    void Launch();
    /// Launching will load nothing: the caller sets the scene itself.
    void SkipLaunch() { launched = true; }
    bool IsLaunched() const { return launched; }
    /// Quits cleanly.
    void Quit();

    void Step();
    void Wait(double seconds);
    /// Runs frames until `done`, which is asked first. False if that many seconds were not enough.
    bool RunUntil(const std::function<bool()>& done, double withinSeconds);
    /// Time passes with no frame, as for a suspended app.
    void SkipTime(double seconds) {
        clock.Advance(seconds);
        pace.virtualMark += seconds;
    }

    Engine::Json State();
    /// Throws for an unknown name.
    Engine::Json StateField(const std::string& name);
    Engine::Bitmap Screenshot();
    int DrawCalls() const { return display.DrawCalls(); }
    /// A relative path is taken from the folder of `--screenshots`, whose folders are made for it.
    std::filesystem::path OutputFile(const std::string& path) const;

    const uint64_t seed;
    const std::string screenshots;
    const bool checkLinesInEveryBuild;
    LogWatch log;
    /// What `remember` has kept. This and the next go on to the next process.
    Engine::Json remembered = Engine::Json::Object();
    std::vector<std::string> lastingCommands;

private:
    /// On a server, whose world moves by the real clock, the virtual clock runs no faster than the real one, so that
    /// what a script waits for comes as it would for a player: a line of another player's within a second is a
    /// second of the real clock. Time skipped moves the virtual mark with it.
    struct Pace {
        double realMark = -1; ///< Time::Precise() when the virtual clock stood at `virtualMark`; -1 before the first.
        double virtualMark = 0;
    };
    void KeepPace();

    Engine::VirtualClock clock;
    Pace pace;
    Engine::HeadlessWindow window;
    Engine::Display display;
    bool launched = false;
};

/// The memory that this process holds.
int64_t ResidentBytes();
/// A data folder that nothing else uses. The caller removes it.
std::string CreateTemporaryFolder();

} // namespace Playtest
