#pragma once

#include "game/core/prelude.h"

#include <array>
#include <deque>

namespace Engine {
class InputAction;
}

/// Makes a fast device behave like a slow one: burns processor time, holds frames to a low rate, keeps memory, churns
/// objects and spikes the load. Measures the frame rate, the frame time and the heap once a second, and shows them in
/// a window that a drag moves. One lives at a time, across scenes. Debug builds only; no scene holds one.
class PerformanceStressTester : public Engine::Component {
public:
    FIELDS(enableCpuStress, enableFrameRateStress, enableMemoryStress, enableGCStress, cpuStressIntensity,
           targetFrameRate, memoryAllocMB, gcStressInterval, showUI, logPerformanceData, cpuSpikeMs,
           enableConsistentSpikes, spikeInterval, triggerCpuSpike)

    static constexpr int PlatformFrameRate = -1;

    PerformanceStressTester();
    ~PerformanceStressTester() override;

    bool enableCpuStress = false;
    bool enableFrameRateStress = false;
    bool enableMemoryStress = false;
    bool enableGCStress = false;
    float cpuStressIntensity = 0.5f; ///< 0 to 1: the share of 16 ms burnt each frame.
    int targetFrameRate = 15;        ///< 5 to 60.
    int memoryAllocMB = 10;          ///< 1 to 100 blocks of 1 MiB.
    float gcStressInterval = 1;      ///< 0.1 to 5 s.
    bool showUI = true;
    bool logPerformanceData = false;
    int cpuSpikeMs = 123; ///< 50 to 500.
    bool enableConsistentSpikes = false;
    float spikeInterval = 2; ///< 0.5 to 10 s.
    bool triggerCpuSpike = false;

    static inline Engine::Ref<PerformanceStressTester> Instance;

    void ToggleCpuStress();
    void ToggleFrameRateStress();
    void ToggleMemoryStress();
    void ToggleGCStress();
    void ResetAllStress();
    void SetCpuStress(bool enable, float intensity);
    void SetFrameRateStress(bool enable, int fps);
    void SetMemoryStress(bool enable, int mb);
    void SetGCStress(bool enable, float interval);
    void StartBasicStressTest();
    void StartMobileDeviceSimulation();
    void StartLowEndDeviceSimulation();
    /// Busy for at least `durationMs` inside the caller's frame; -1 is `cpuSpikeMs`.
    void TriggerHeavyCpuSpike(int durationMs);
    void TriggerCpuSpike(int milliseconds) { TriggerHeavyCpuSpike(milliseconds); }
    void StartConsistentSpikes();
    void StopConsistentSpikes();
    std::string GetStatusReport() const;

    int CurrentFPS() const { return currentFPS; }
    float AverageFrameTime() const { return averageFrameTime; }
    int64_t UsedMemoryMB() const { return usedMemoryMB; }
    int HeldBlocks() const { return int(memoryHog.size()); }
    Engine::Rect WindowRect() const { return windowRect; }

private:
    /// A loop's handle is held from its start until its stop operation, though the loop may have ended by itself.
    struct Loop {
        Engine::RoutineHandle handle;
        bool held = false;
    };

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartLoop(Loop& loop, Engine::Routine routine);
    static void StopLoop(Loop& loop);
    void StopCpu();
    void StopFrameRate();
    void StopMemory();
    void StopGC();
    void DrawWindow();

    Engine::Routine CpuLoop();
    Engine::Routine FrameRateLoop();
    Engine::Routine MemoryLoop();
    Engine::Routine GCLoop();
    Engine::Routine SpikeLoop();
    Engine::Routine MonitorLoop();

    std::array<float, 60> frameTimeHistory{};
    int frameTimeIndex = 0;
    float averageFrameTime = 0;
    int currentFPS = 0;
    int64_t usedMemoryMB = 0;
    std::deque<std::vector<uint8_t>> memoryHog;
    std::vector<Engine::Ref<Engine::SceneObject>> gcBatch;

    Loop cpuLoop, frameRateLoop, memoryLoop, gcLoop, monitorLoop, spikeLoop;
    std::vector<std::unique_ptr<Engine::InputAction>> bindings;
    Engine::Rect windowRect{10, 10, 300, 400};
    bool settingUp = false;
};

namespace Tarv {

/// Raises a test error on its first frame and then on every 61st, to exercise error reporting.
class GameCrasher : public Engine::Component {
public:
    int updatesBeforeException = 0;

private:
    void Start() override { updatesBeforeException = 0; }
    void Update() override;
};

} // namespace Tarv
