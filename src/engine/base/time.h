#pragma once

#include "engine/base/date_time.h"

#include <cstdint>

namespace Engine {

/// Where all time comes from.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    /// Steady seconds since launch.
    virtual double RealSeconds() const = 0;
    virtual DateTime UtcNow() const = 0;
    virtual TimeSpan UtcOffset() const = 0;
};

/// A clock that moves only when told to, for tests and the playtest driver. Its time zone is UTC.
class VirtualClock : public ClockSource {
public:
    explicit VirtualClock(DateTime dateAtLaunch) : dateAtLaunch(dateAtLaunch) {}

    void Advance(double bySeconds) { seconds += bySeconds; }
    double RealSeconds() const override { return seconds; }
    DateTime UtcNow() const override;
    TimeSpan UtcOffset() const override { return {}; }

    DateTime dateAtLaunch;

private:
    double seconds = 0;
};

/// The device's date.
namespace Clock {
DateTime UtcNow();
DateTime LocalNow();
TimeSpan UtcOffset();
/// `source` must outlive its use; null goes back to the system's clock.
void SetSource(const ClockSource* source);
} // namespace Clock

/// Frame time, in seconds. All but `Real` hold still for the length of a frame.
class Time {
public:
    static constexpr float FixedDelta = 0.02f;

    /// Scaled time since the last frame; `FixedDelta` inside a fixed step. A stall counts as a third of a second.
    static float Delta() { return delta; }
    static float UnscaledDelta() { return unscaledDelta; }
    /// Scaled time since launch.
    static double Now() { return now; }
    static double UnscaledNow() { return unscaledNow; }
    static double Real();
    /// Seconds from the processor's own clock, which moves within a frame too, also where `Real` follows a virtual
    /// clock: for busy-waits and for timing work.
    static double Precise();
    static int64_t FrameCount() { return frameCount; }

    static float Scale() { return scale; }
    /// Holds from the next frame on. 0 stops the game clock.
    static void SetScale(float value) { scale = value > 0 ? value : 0; }

private:
    friend class FrameLoop;
    /// Reads the clock for a new frame.
    static void BeginFrame();

    static inline float delta = 0;
    static inline float unscaledDelta = 0;
    static inline float scale = 1;
    static inline double now = 0;
    static inline double unscaledNow = 0;
    static inline int64_t frameCount = 0;
};

enum class Timing { Scaled, Unscaled };

} // namespace Engine
