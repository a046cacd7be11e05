/*
 * Drives the engine's frame loop on a virtual clock, which moves on by a fixed sixtieth of a
 * second before each step.
 */
#pragma once

#include "engine/base/time.h"
#include "engine/scene/frame_loop.h"

namespace Engine {

inline constexpr double TestFrameSeconds = 1.0 / 60;

/// Replaces the system's clock from its first use on.
inline VirtualClock& TestClock() {
    static VirtualClock clock(DateTime(2026, 1, 5, 12, 0, 0, DateTimeKind::Utc));
    [[maybe_unused]] static const bool installed = (Clock::SetSource(&clock), true);
    return clock;
}

inline void RunFrames(int count = 1) {
    for (int frame = 0; frame < count; ++frame) {
        TestClock().Advance(TestFrameSeconds);
        FrameLoop::Step();
    }
}

// Rounds to whole frames: 0.5 s runs 30, and less than half a frame runs none.
inline void RunSeconds(double seconds) {
    RunFrames(static_cast<int>(std::lround(seconds / TestFrameSeconds)));
}

} // namespace Engine
