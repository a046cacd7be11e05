// What a frame costs for each component, tween and routine in it.

#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/transform.h"
#include "engine/tween/tweens.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

// The benchmarks share this clock and none sets it back, so game time runs on from one to the
// next. It moves a sixtieth of a second a frame, however long the frame really takes.
VirtualClock gameClock(DateTime(2026, 1, 1));

class Mover : public Component {
public:
    void Update() override { transform->SetLocalPosition(transform->LocalPosition() + Vector3(Time::Delta(), 0, 0)); }
};

class Waiter : public Component {
public:
    void Start() override { StartRoutine(CountFrames()); }

private:
    Routine CountFrames() {
        for (;; ++frames)
            co_await NextFrame();
    }

    int64_t frames = 0;
};

class Sleeper : public Component {
public:
    void Start() override { StartRoutine(Doze()); }

private:
    Routine Doze() {
        // A wait of one second spans about 60 frames, so this measures mostly routines that stay
        // asleep, where Waiter's resume every frame.
        for (;; ++naps)
            co_await Seconds(1);
    }

    int64_t naps = 0;
};

void RunFrame() {
    gameClock.Advance(1.0 / 60);
    FrameLoop::Step();
}

/// Times frames with `count` objects, each set going by `prepare`.
void MeasureFrames(benchmark::State& state, int count, void (*prepare)(SceneObject&)) {
    Clock::SetSource(&gameClock);
    std::vector<Ref<SceneObject>> objects;
    for (int index = 0; index < count; ++index)
        prepare(*objects.emplace_back(SceneObject::Create("Item")));
    // Left out of the timing, so that the work of the objects' first frame doesn't count.
    RunFrame();

    for ([[maybe_unused]] const auto iteration : state)
        RunFrame();
    using benchmark::Counter;
    // Inverting the rate gives seconds per item: a frame of 2 ms with 10,000 objects shows as 200
    // ns.
    state.counters["per item"] = Counter(count, Counter::kIsIterationInvariantRate | Counter::kInvert);

    // Endless tweens don't finish by themselves, and would otherwise run on into the next
    // benchmark.
    Tweens::KillAll();
    for (const Ref<SceneObject>& object : objects)
        Destroy(object);
    RunFrame();
}

void Updates(benchmark::State& state) {
    MeasureFrames(state, 10'000, [](SceneObject& object) { object.AddComponent<Mover>(); });
}
BENCHMARK(Updates)->Name("update");

void PositionTweens(benchmark::State& state) {
    MeasureFrames(state, 800, [](SceneObject& object) {
        // A single pass lasts 300 frames, and the library may choose to time more than that;
        // endless loops keep all 800 tweens moving.
        Tweens::Move(object.transform, {10, 10, 0}, 5).SetLoops(Tween::Endless, LoopType::Yoyo);
    });
}
BENCHMARK(PositionTweens)->Name("tween");

void WaitingRoutines(benchmark::State& state) {
    MeasureFrames(state, 1000, [](SceneObject& object) { object.AddComponent<Waiter>(); });
}
BENCHMARK(WaitingRoutines)->Name("routine");

void TimedWaits(benchmark::State& state) {
    MeasureFrames(state, 1000, [](SceneObject& object) { object.AddComponent<Sleeper>(); });
}
BENCHMARK(TimedWaits)->Name("timed wait");

} // namespace

BENCHMARK_MAIN();
