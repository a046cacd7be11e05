/*
 * Loads the running game on purpose, with busy processor time, a lowered frame rate, held memory,
 * bursts of short-lived objects and single long stalls, so that its behaviour under strain can be
 * watched. Keyboard bindings, preset methods and a debug window set flags and values; routines
 * held in Loop records read them again on each round. Update times frames, applies the frame rate
 * and starts or stops the repeated spikes, while a monitor routine works out the figures shown.
 * Awake must let an instance through before Start, Update and OnDestroy do anything. A separate
 * component throws a test exception at regular intervals.
 */
#include "game/debug/stress_tester.h"

#if BRISQUAY_DEBUG

#include "engine/base/memory.h"
#include "engine/data/content.h"
#include "engine/debug_draw/debug_draw.h"
#include "engine/input/input_action.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"

#include <cmath>

using namespace Engine;

REGISTER_COMPONENT(PerformanceStressTester);
REGISTER_COMPONENT(Tarv::GameCrasher);

namespace {

constexpr std::string_view Prefix = "[PerformanceStressTester] ";
constexpr size_t BlockBytes = 1'048'576;
// Bounds the work of one spike: it ends after this many cycles even if its time is not up.
constexpr int CycleLimit = 10001;

template <class... Arguments>
void Line(std::string_view format, const Arguments&... arguments) {
    Log::Info("{0}{1}", Prefix, Format(format, arguments...));
}

const char* OnOff(bool on) {
    return on ? "ENABLED" : "DISABLED";
}

// Spins on the calling thread, so the frame is really held up, where a routine's wait would let it
// go on. Zero or negative seconds return at once.
void BusyWait(double seconds) {
    const double end = Time::Precise() + seconds;
    while (Time::Precise() < end) {
    }
}

template <class T>
void CheckRange(std::string_view field, T value, T low, T high) {
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // rejected too.
    if (!(value >= low && value <= high))
        throw ContentError(Format("PerformanceStressTester: {0} is {1}, outside {2} to {3}", field, value, low, high));
}

/// Frees the heap that the dropped blocks and destroyed objects held.
void CollectGarbage() {
    Memory::ReleaseFreed();
}

} // namespace

PerformanceStressTester::PerformanceStressTester() = default;
PerformanceStressTester::~PerformanceStressTester() = default;

// The values are checked before the duplicate test, so a bad value throws even on an instance that
// would be destroyed anyway.
void PerformanceStressTester::Awake() {
    CheckRange("cpuStressIntensity", cpuStressIntensity, 0.f, 1.f);
    CheckRange("targetFrameRate", targetFrameRate, 5, 60);
    CheckRange("memoryAllocMB", memoryAllocMB, 1, 100);
    CheckRange("gcStressInterval", gcStressInterval, 0.1f, 5.f);
    CheckRange("cpuSpikeMs", cpuSpikeMs, 50, 500);
    CheckRange("spikeInterval", spikeInterval, 0.5f, 10.f);

    // Another instance is already in charge. This one returns before settingUp is set, so its
    // OnDestroy neither resets the frame rate nor clears Instance under the surviving one.
    if (Instance && Instance.Get() != this) {
        Destroy(sceneObject);
        return;
    }
    Instance = this;
    // Only an object without a parent is kept across scenes; under a parent, its lifetime follows
    // that parent.
    if (!transform->Parent())
        Scenes::KeepAcrossScenes(sceneObject);
    settingUp = true;
    // The actions capture this, so a binding must not outlive the component; OnDestroy disables
    // and clears them. They are created here but react only once Start has enabled them.
    const auto bind = [this](const char* name, const char* key, std::function<void()> action) {
        auto binding = std::make_unique<InputAction>(name, key);
        binding->performed.Add(this, std::move(action));
        bindings.push_back(std::move(binding));
    };
    bind("StressCpu", "<Keyboard>/c", [this] { ToggleCpuStress(); });
    bind("StressFrameRate", "<Keyboard>/f", [this] { ToggleFrameRateStress(); });
    bind("StressMemory", "<Keyboard>/m", [this] { ToggleMemoryStress(); });
    bind("StressGC", "<Keyboard>/g", [this] { ToggleGCStress(); });
    bind("StressReset", "<Keyboard>/r", [this] { ResetAllStress(); });
    bind("StressUI", "<Keyboard>/u", [this] { showUI = !showUI; });
    bind("StressSpike", "<Keyboard>/h", [this] { TriggerHeavyCpuSpike(-1); });
}

void PerformanceStressTester::Start() {
    if (!settingUp)
        return;
    for (const auto& binding : bindings)
        binding->Enable();
    if (!monitorLoop.held)
        StartLoop(monitorLoop, MonitorLoop());
    Line("Initialized - Use keyboard shortcuts: C (CPU), F (Frame), M (Memory), G (GC), H (Heavy Spike), R (Reset), "
         "U (UI)");
}

// Ending the tests first hands back the platform's frame rate and the held memory, neither of
// which would return just because the component goes.
void PerformanceStressTester::OnDestroy() {
    if (!settingUp)
        return;
    ResetAllStress();
    for (const auto& binding : bindings)
        binding->Disable();
    bindings.clear();
    if (Instance.Get() == this)
        Instance = nullptr;
}

// Does nothing for a loop already held, so a second start cannot put two routines on the same job.
// StopLoop clears the mark and makes the loop startable again.
void PerformanceStressTester::StartLoop(Loop& loop, Routine routine) {
    if (loop.held)
        return;
    loop.held = true;
    loop.handle = StartRoutine(std::move(routine));
}

void PerformanceStressTester::StopLoop(Loop& loop) {
    if (!loop.held)
        return;
    loop.handle.Stop();
    loop.handle = nullptr;
    loop.held = false;
}

void PerformanceStressTester::StopCpu() {
    StopLoop(cpuLoop);
}

void PerformanceStressTester::StopFrameRate() {
    StopLoop(frameRateLoop);
    // Update overwrites this setting in each frame while the test is on, so stopping the routine
    // alone would leave the low rate in force.
    Lifecycle::targetFrameRate = PlatformFrameRate;
}

void PerformanceStressTester::StopMemory() {
    StopLoop(memoryLoop);
    // The blocks have to be dropped before the collection, which can return only memory that is
    // already free.
    memoryHog.clear();
    CollectGarbage();
}

void PerformanceStressTester::StopGC() {
    StopLoop(gcLoop);
}

// The flag is flipped first because the routine runs only while it is true.
void PerformanceStressTester::ToggleCpuStress() {
    enableCpuStress = !enableCpuStress;
    enableCpuStress ? StartLoop(cpuLoop, CpuLoop()) : StopCpu();
    Line("CPU Stress: {0} (Intensity: {1:F2})", OnOff(enableCpuStress), cpuStressIntensity);
}

void PerformanceStressTester::ToggleFrameRateStress() {
    enableFrameRateStress = !enableFrameRateStress;
    enableFrameRateStress ? StartLoop(frameRateLoop, FrameRateLoop()) : StopFrameRate();
    Line("Frame Rate Stress: {0} (Target: {1} FPS)", OnOff(enableFrameRateStress), targetFrameRate);
}

void PerformanceStressTester::ToggleMemoryStress() {
    enableMemoryStress = !enableMemoryStress;
    enableMemoryStress ? StartLoop(memoryLoop, MemoryLoop()) : StopMemory();
    Line("Memory Stress: {0} ({1} MB)", OnOff(enableMemoryStress), memoryAllocMB);
}

void PerformanceStressTester::ToggleGCStress() {
    enableGCStress = !enableGCStress;
    enableGCStress ? StartLoop(gcLoop, GCLoop()) : StopGC();
    Line("GC Stress: {0} (Interval: {1:F1}s)", OnOff(enableGCStress), gcStressInterval);
}

void PerformanceStressTester::ResetAllStress() {
    // The flags are cleared before the stops: with enableFrameRateStress still true, the next
    // Update would write the low frame rate again over the one StopFrameRate restores.
    enableConsistentSpikes = enableCpuStress = enableFrameRateStress = enableMemoryStress = enableGCStress = false;
    StopCpu();
    StopFrameRate();
    StopMemory();
    StopGC();
    StopConsistentSpikes();
    Line("All stress tests DISABLED");
}

// The new value is stored before any toggle, so the toggle's log line shows it. If the test
// already runs with the wanted state, only the value changes, and the routine picks it up on its
// next round without a restart.
void PerformanceStressTester::SetCpuStress(bool enable, float intensity) {
    cpuStressIntensity = intensity;
    if (enable != enableCpuStress)
        ToggleCpuStress();
}

void PerformanceStressTester::SetFrameRateStress(bool enable, int fps) {
    targetFrameRate = fps;
    if (enable != enableFrameRateStress)
        ToggleFrameRateStress();
}

void PerformanceStressTester::SetMemoryStress(bool enable, int mb) {
    memoryAllocMB = mb;
    if (enable != enableMemoryStress)
        ToggleMemoryStress();
}

void PerformanceStressTester::SetGCStress(bool enable, float interval) {
    gcStressInterval = interval;
    if (enable != enableGCStress)
        ToggleGCStress();
}

// A preset only switches tests on. Memory or object stress that already runs goes on beside it;
// ResetAllStress gives a clean start.
void PerformanceStressTester::StartBasicStressTest() {
    SetCpuStress(true, 0.5f);
    SetFrameRateStress(true, 20);
    Line("Basic stress test started");
}

void PerformanceStressTester::StartMobileDeviceSimulation() {
    SetCpuStress(true, 0.3f);
    SetFrameRateStress(true, 30);
    SetMemoryStress(true, 25);
    Line("Mobile device simulation started");
}

// After the basic preset, CPU stress keeps running and its intensity just rises from 0.5 to 0.7,
// while the frame rate target falls from 20 to 15.
void PerformanceStressTester::StartLowEndDeviceSimulation() {
    SetCpuStress(true, 0.7f);
    SetFrameRateStress(true, 15);
    SetMemoryStress(true, 50);
    SetGCStress(true, 1);
    Line("Low-end device simulation started");
}

// Blocks the calling thread until the time or the cycle limit is reached. The value -1 stands for
// cpuSpikeMs; 0 ends before the first cycle. The time is checked between cycles only, so a spike
// can overrun by part of a cycle, and the closing line logs the actual length.
void PerformanceStressTester::TriggerHeavyCpuSpike(int durationMs) {
    const int duration = durationMs == -1 ? cpuSpikeMs : durationMs;
    Line("Triggering CONSISTENT CPU spike for {0}ms - expect major frame drop!", duration);
    const double start = Time::Precise();
    const double end = start + duration / 1000.0;
    int cycles = 0;
    // Being volatile, it forces the writes below to happen, so the compiler cannot drop the
    // calculations as unused.
    volatile double sink = 0;
    while (Time::Precise() < end) {
        const float r = float(++cycles);
        for (int i = 0; i < 5000; ++i) {
            const float a = std::sin(0.0001f * i + r), b = std::cos(0.0002f * i + r), c = std::tan(0.0003f * i + r);
            // The sum of squares is not negative, so the root is defined, and the added 1 keeps
            // the logarithm at 0 or above even for a tiny root.
            const float d = std::log10(std::abs(std::sqrt(a * a + b * b + c * c)) + 1);
            float e = std::pow(std::exp(0.1f * d), 0.33f);
            if (e > 1000000)
                e = 1;
            const double f = std::sin(0.00001 * i), g = std::cos(0.00002 * i);
            // Each hundredth step also builds a string and changes its case twice, which adds
            // formatting and allocation to the arithmetic: 50 strings in a cycle of 5000 steps.
            if (i % 100 == 0) {
                std::string text = Format("Spike{0}_{1}_{2:F3}_{3:F6}", cycles, i, e, std::sqrt(f * f + g * g));
                for (char& letter : text)
                    letter = char(std::toupper(static_cast<unsigned char>(letter)));
                for (char& letter : text)
                    letter = char(std::tolower(static_cast<unsigned char>(letter)));
                sink = sink + double(text.size());
            }
            sink = sink + e;
        }
        if (cycles >= CycleLimit) {
            Log::Warning("{0}CPU spike hit iteration limit! Target: {1}ms", Prefix, duration);
            break;
        }
    }
    Line("CONSISTENT CPU spike completed! Target: {0}ms, Actual: {1:F1}ms, Iterations: {2}", duration,
         (Time::Precise() - start) * 1000, cycles);
}

void PerformanceStressTester::StartConsistentSpikes() {
    if (spikeLoop.held)
        return;
    StartLoop(spikeLoop, SpikeLoop());
    Line("Started consistent CPU spikes - {0}ms every {1}s", cpuSpikeMs, spikeInterval);
}

void PerformanceStressTester::StopConsistentSpikes() {
    if (!spikeLoop.held)
        return;
    StopLoop(spikeLoop);
    Line("Stopped consistent CPU spikes");
}

std::string PerformanceStressTester::GetStatusReport() const {
    return Format("CPU: {0}, Frame: {1}, Memory: {2}, GC: {3} | FPS: {4}", enableCpuStress, enableFrameRateStress,
                  enableMemoryStress, enableGCStress, currentFPS);
}

Routine PerformanceStressTester::CpuLoop() {
    while (enableCpuStress) {
        // The intensity is a share of a 16 ms frame: 0.5 spins for 8 ms in each frame, 1 for the
        // full 16 ms.
        BusyWait(cpuStressIntensity * 0.016);
        co_await NextFrame();
    }
}

Routine PerformanceStressTester::FrameRateLoop() {
    while (enableFrameRateStress) {
        const double target = 1.0 / targetFrameRate;
        // Fills up what the last frame lacked: for 20 frames a second the target is 50 ms, so a
        // frame of 16 ms brings a wait of 34 ms. A frame that was slow enough gets none.
        if (Time::UnscaledDelta() < target)
            BusyWait(target - Time::UnscaledDelta());
        co_await NextFrame();
    }
}

Routine PerformanceStressTester::MemoryLoop() {
    while (enableMemoryStress) {
        std::vector<uint8_t> block(BlockBytes);
        // Touched, so that the system really hands the pages over.
        for (size_t i = 0; i < block.size(); i += 4096)
            block[i] = uint8_t(i);
        memoryHog.push_back(std::move(block));
        // Trims the oldest blocks down to the limit. With a limit of 25 the queue fills in about
        // 2.5 seconds; after that each round adds one block and frees one, so allocation goes on
        // at a steady size. A lowered limit takes effect on the next round.
        while (int(memoryHog.size()) > memoryAllocMB)
            memoryHog.pop_front();
        co_await Seconds(0.1);
    }
}

Routine PerformanceStressTester::GCLoop() {
    while (enableGCStress) {
        // Drops references that a routine stopped halfway may have left in the shared batch.
        gcBatch.clear();
        for (int i = 0; i < 100; ++i)
            gcBatch.push_back(SceneObject::Create(Format("GCStressObject_{0}", i)));
        // The objects live for a moment before they are destroyed together, so one round takes
        // about 0.1 seconds plus gcStressInterval.
        co_await Seconds(0.1);
        for (const Ref<SceneObject>& object : gcBatch) {
            // An object may have gone during the wait, for instance with its scene, so each
            // reference is tested before use.
            if (object)
                DestroyImmediate(object);
        }
        CollectGarbage();
        co_await Seconds(gcStressInterval);
        gcBatch.clear();
    }
}

Routine PerformanceStressTester::SpikeLoop() {
    while (true) {
        // Waits before the first spike too. The next wait starts only after a spike has ended, so
        // an interval of 2 seconds with spikes of 200 ms gives one about every 2.2 seconds.
        co_await Seconds(spikeInterval);
        if (enableConsistentSpikes)
            TriggerHeavyCpuSpike(-1);
    }
}

Routine PerformanceStressTester::MonitorLoop() {
    while (true) {
        float sum = 0;
        for (const float frameTime : frameTimeHistory)
            sum += frameTime;
        // The rate comes from the mean frame time and not from a mean of rates, so long frames
        // weigh in fully: a mean of 0.05 seconds reads as 20.
        averageFrameTime = sum / float(frameTimeHistory.size());
        // Before any frame was timed the mean is 0, which has no rate: it reads 0.
        currentFPS = averageFrameTime > 0 ? int(std::nearbyint(1 / averageFrameTime)) : 0;
        usedMemoryMB = int64_t(uint32_t(Memory::HeapBytesInUse())) / int64_t(BlockBytes);
        if (logPerformanceData)
            Line("Performance: {0} FPS, {1:F1}ms, {2} MB", currentFPS, averageFrameTime * 1000, usedMemoryMB);
        co_await Seconds(1);
    }
}

void PerformanceStressTester::Update() {
    if (!settingUp)
        return;
    // The history is a ring: the index wraps at its length, so the newest time replaces the oldest
    // and MonitorLoop can sum the entries in whatever order they lie.
    frameTimeHistory.at(frameTimeIndex) = Time::UnscaledDelta();
    frameTimeIndex = (frameTimeIndex + 1) % int(frameTimeHistory.size());
    // Reading and clearing the flag in one step gives one spike for each time it is set.
    if (std::exchange(triggerCpuSpike, false))
        TriggerHeavyCpuSpike(-1);
    // Here the flag decides and the loop follows. Code that sets or clears enableConsistentSpikes,
    // such as the window's check box, need not start or stop the loop itself.
    if (enableConsistentSpikes && !spikeLoop.held)
        StartConsistentSpikes();
    else if (!enableConsistentSpikes && spikeLoop.held)
        StopConsistentSpikes();
    if (enableFrameRateStress)
        Lifecycle::targetFrameRate = targetFrameRate;
    if (showUI)
        DrawWindow();
}

void PerformanceStressTester::DrawWindow() {
    const DebugTextStyle style{14, Color::White};
    const DebugTextStyle heading{14, Color{1, 0.85f, 0.4f, 1}};
    constexpr float Row = 20, Bar = 24, Margin = 8;
    // The contents are laid out from the rectangle as it was when drawing began, since the call
    // below returns a new one that is stored in windowRect.
    const Rect shown = windowRect;
    float y = shown.y + Bar + 4;
    const float width = windowRect.width - 2 * Margin;
    // Hands out rows from top to bottom by moving the shared y, so the order of the calls is the
    // layout. Two pixels of each row stay empty as a gap: a label row of 20 has a region 18 high,
    // a button row of 24 one of 22.
    const auto next = [&](float height) {
        const Rect region{shown.x + Margin, y, width, height - 2};
        y += height;
        return region;
    };
    const auto label = [&](std::string_view text, const DebugTextStyle& with) {
        DebugDraw::Label(next(Row), text, with);
    };
    const auto button = [&](std::string_view text) {
        return DebugDraw::Button(next(Row + 4), text, Color{0.25f, 0.4f, 0.6f, 1}, style);
    };
    const auto check = [&](std::string_view name, bool& flag) {
        // The text is built before the box is drawn, so it shows the state the flag had at that
        // moment.
        const std::string text = std::string(name) + (flag ? "ON" : "OFF");
        DebugDraw::CheckBox(next(Row), text, flag, style);
    };

    windowRect = DebugDraw::Window(shown, "Performance Stress Tester", style, [&] {
        label("=== PERFORMANCE METRICS ===", heading);
        label(Format("FPS: {0}", currentFPS), style);
        label(Format("Frame Time: {0:F1}ms", averageFrameTime * 1000), style);
        label(Format("Memory: {0} MB", usedMemoryMB), style);
        y += 10;
        label("=== QUICK CONTROLS ===", heading);
        if (button("Basic Stress Test"))
            StartBasicStressTest();
        if (button("Mobile Device Sim"))
            StartMobileDeviceSimulation();
        if (button("Low-End Device Sim"))
            StartLowEndDeviceSimulation();
        if (button("RESET ALL STRESS"))
            ResetAllStress();
        y += 5;
        label("=== HEAVY CPU SPIKES ===", heading);
        if (button(Format("TRIGGER {0}ms CPU SPIKE", cpuSpikeMs)))
            TriggerHeavyCpuSpike(-1);
        if (button("123ms CPU Spike"))
            TriggerHeavyCpuSpike(123);
        if (button("200ms CPU Spike"))
            TriggerHeavyCpuSpike(200);
        y += 10;
        label("=== INDIVIDUAL CONTROLS ===", heading);
        check("CPU Stress ", enableCpuStress);
        check("Frame Rate Stress ", enableFrameRateStress);
        check("Memory Stress ", enableMemoryStress);
        check("GC Stress ", enableGCStress);
        check("Consistent Spikes ", enableConsistentSpikes);
        y += 10;
        label("=== KEYBOARD SHORTCUTS ===", heading);
        label("C - Toggle CPU Stress", style);
        label("F - Toggle Frame Rate Stress", style);
        label("M - Toggle Memory Stress", style);
        label("G - Toggle GC Stress", style);
        label(Format("H - Heavy CPU Spike ({0}ms)", cpuSpikeMs), style);
        label("R - Reset All Stress", style);
        label("U - Toggle UI", style);
    });
    // The window grows to hold its content.
    windowRect.height = std::max(windowRect.height, y + Margin - shown.y);
}

namespace Tarv {

void GameCrasher::Update() {
    if (updatesBeforeException < 1) {
        // The counter is reset before the throw, since nothing after it runs; otherwise each later
        // update would throw as well. From 60, the next 60 updates count down to 0 and the 61st
        // throws again.
        updatesBeforeException = 60;
        throw std::runtime_error("test exception please ignore");
    }
    --updatesBeforeException;
}

} // namespace Tarv

#endif
