#pragma once

#include "engine/async/task.h"
#include "engine/base/event.h"
#include "engine/data/fields.h"

#include <string>
#include <vector>

namespace Engine {

/// The points of a frame at which the engine's other modules do their work, in order.
enum class Phase {
    Input,
    // New components start. Then, for each fixed step: FixedUpdate,
    Physics,
    AfterFixedStep,
    // Update, delayed calls, routines, tasks,
    Tweens,
    Animators,
    // components made since start, LateUpdate,
    Particles,
    Audio,
    Canvases,
    Layout,
    Draw,
    // end-of-frame waits, destruction,
    FrameEnded,
};

class FrameLoop {
public:
    /// Reads the clock and runs one frame.
    static void Step();
    static Event<>& On(Phase phase);
};

/// In a source file: `EVERY_FRAME(Phase::Tweens, AdvanceTweens);`
#define EVERY_FRAME(phase, function)                                                                                   \
    AT_STARTUP(::Engine::FrameLoop::On(phase).Add(::Engine::Owner::Forever(), function))

/// The process as the game sees it, and the three notices from the system. None is sent at launch.
namespace Lifecycle {

inline constexpr bool IsDebugBuild = BRISQUAY_DEBUG;
inline constexpr std::string_view Version = "0.1.0";
inline std::vector<std::string> arguments;
inline int targetFrameRate = 60;
/// Keeps the screen from going to sleep.
inline bool keepScreenAwake = false;

// Each is raised after the components have had the notice.
Event<bool>& OnFocus();
Event<bool>& OnPause();
Event<>& OnQuit();

bool HasFocus();
void NotifyFocus(bool hasFocus);
void NotifyPause(bool paused);

/// Asks the main loop to end after this frame.
void RequestQuit();
bool IsQuitRequested();
/// True from the quit notice on.
bool IsQuitting();
/// The process does not end before `work` has, within a bound.
void HoldQuit(Task<> work);
/// Sends the quit notice, calls `runFrame` until all held work is done, and tears the scenes down.
void Quit(const std::function<void()>& runFrame);

} // namespace Lifecycle
} // namespace Engine
