/*
 * Switches the global target frame rate between 15 and -1 and keeps a clamped intensity.
 */
#include "game/online/lag_simulator.h"

#include "engine/scene/register.h"

namespace Tarv {
namespace {

constexpr int LaggingFrameRate = 15;
constexpr int PlatformFrameRate = -1;
constexpr int MaxIntensity = 1000;

} // namespace

REGISTER_COMPONENT(LagSimulator);

void LagSimulator::ToggleLag(bool enable) {
    _simulateLag = enable;
    // Switching off writes -1, not the rate that was set before.
    Lifecycle::targetFrameRate = enable ? LaggingFrameRate : PlatformFrameRate;
    if (enable)
        Log::Warning("Simulating lag at {0} intensity", _lagIntensity);
}

void LagSimulator::SetLagIntensity(int intensity) {
    // 0 becomes 1, and 5000 becomes 1000.
    _lagIntensity = std::clamp(intensity, 1, MaxIntensity);
}

} // namespace Tarv
