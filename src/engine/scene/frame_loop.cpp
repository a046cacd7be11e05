/*
 * Runs a frame in a fixed order, and handles focus, pause and quitting. `Step` mixes direct calls
 * to the scene graph with phases that other modules join through `On`, and resumes waiting
 * routines and tasks after each fixed step, after Update and at the end of the frame. Quitting
 * keeps running frames while held work lasts, then tears down the scenes.
 */
#include "engine/scene/frame_loop.h"

#include "engine/async/worker.h"
#include "engine/base/log.h"
#include "engine/scene/scene_graph.h"

namespace Engine {
namespace {

constexpr double LongestQuitSeconds = 10;

// Frame time in seconds that no fixed step has used yet; it carries over to the next frame.
double fixedTimeOwed = 0;

bool focused = true;
bool isPaused = false;
bool quitRequested = false;
bool quitting = false;
std::vector<Task<>> quitHolds;

void Raise(Phase phase) {
    FrameLoop::On(phase).Invoke();
}

void ResumeCoroutines(ResumePoint point) {
    Wait::BeginPass(point);
    ResumeRoutines(point);
    ResumeTasks(point);
}

void RunFixedStep() {
    SceneGraph::RunFixedUpdate();
    Raise(Phase::Physics);
    ResumeCoroutines(ResumePoint::FixedStep);
    Raise(Phase::AfterFixedStep);
}

bool HasHeldWork() {
    std::erase_if(quitHolds, [](const Task<>& work) { return work.IsDone(); });
    return !quitHolds.empty();
}

} // namespace

Event<>& FrameLoop::On(Phase phase) {
    // Made on first use, so handlers added at startup from other source files find it ready.
    // `FrameEnded` must stay the last phase, as it sets the size.
    static std::array<Event<>, static_cast<size_t>(Phase::FrameEnded) + 1> events;
    return events[static_cast<size_t>(phase)];
}

void FrameLoop::Step() {
    Time::BeginFrame();
    Raise(Phase::Input);
    SceneGraph::StartNewComponents();

    // During the fixed steps `Time::delta` reads as the fixed step; the frame's own length is put
    // back before Update.
    const float frameDelta = std::exchange(Time::delta, Time::FixedDelta);
    // If a fixed step were 0.02 s, a frame of 0.05 s would run two and leave 0.01 s owed. A short
    // frame may run none.
    for (fixedTimeOwed += frameDelta; fixedTimeOwed >= Time::FixedDelta; fixedTimeOwed -= Time::FixedDelta)
        RunFixedStep();
    Time::delta = frameDelta;

    SceneGraph::RunUpdate();
    DelayedCalls::RunDue();
    ResumeCoroutines(ResumePoint::Frame);
    RunPostedActions();
    Raise(Phase::Tweens);
    Raise(Phase::Animators);
    // Again, so that nothing made in this frame is drawn before its `Start` has set it up.
    SceneGraph::StartNewComponents();
    SceneGraph::RunLateUpdate();

    for (const Phase phase : {Phase::Particles, Phase::Audio, Phase::Canvases, Phase::Layout, Phase::Draw})
        Raise(phase);
    ResumeCoroutines(ResumePoint::EndOfFrame);
    SceneGraph::DestroyPending();
    ManagedObject::FreeRetired();
    Raise(Phase::FrameEnded);
}

Event<bool>& Lifecycle::OnFocus() {
    static Event<bool> event;
    return event;
}

Event<bool>& Lifecycle::OnPause() {
    static Event<bool> event;
    return event;
}

Event<>& Lifecycle::OnQuit() {
    static Event<> event;
    return event;
}

bool Lifecycle::HasFocus() {
    return focused;
}

void Lifecycle::NotifyFocus(bool hasFocus) {
    // The new state is stored before anyone is told, so `HasFocus` already agrees with the notice.
    // A repeated notice reaches nobody.
    if (std::exchange(focused, hasFocus) == hasFocus)
        return;
    SceneGraph::NotifyAll([&](Component& component) { component.OnFocus(hasFocus); });
    OnFocus().Invoke(hasFocus);
}

void Lifecycle::NotifyPause(bool paused) {
    if (std::exchange(isPaused, paused) == paused)
        return;
    SceneGraph::NotifyAll([&](Component& component) { component.OnPause(paused); });
    OnPause().Invoke(paused);
}

void Lifecycle::RequestQuit() {
    quitRequested = true;
}

bool Lifecycle::IsQuitRequested() {
    return quitRequested;
}

bool Lifecycle::IsQuitting() {
    return quitting;
}

void Lifecycle::HoldQuit(Task<> work) {
    // Called for its side effect: it drops finished work, so the list does not keep growing.
    HasHeldWork();
    quitHolds.push_back(std::move(work));
}

void Lifecycle::Quit(const std::function<void()>& runFrame) {
    if (std::exchange(quitting, true))
        return;
    SceneGraph::NotifyAll([](Component& component) { component.OnQuit(); });
    OnQuit().Invoke();

    const double deadline = Time::Real() + LongestQuitSeconds;
    // The deadline is checked between frames only, so a long frame can overrun it.
    while (HasHeldWork() && Time::Real() < deadline)
        runFrame();
    if (HasHeldWork())
        Log::Warning("Quitting with unfinished work after {0} s.", LongestQuitSeconds);

    // The list is read anew each time, because unloading shortens it.
    while (!Scenes::Loaded().empty())
        Scenes::Unload(Scenes::Loaded().back());
    SceneGraph::DestroyRoots(*Scenes::Persistent());
    Worker::Drain();
}

} // namespace Engine
