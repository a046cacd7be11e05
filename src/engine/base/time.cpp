/*
 * Takes dates and real time from one replaceable source and derives the frame times from it.
 * BeginFrame measures the gap since `realAtLastFrame`, which SetSource sets anew, so that another
 * source's starting point does not count as elapsed time. Only Precise goes past the source.
 */
#include "engine/base/time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace Engine {
namespace {

constexpr float LongestDelta = 1.0f / 3;

class SystemClock : public ClockSource {
public:
    double RealSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - launch).count();
    }

    DateTime UtcNow() const override {
        const std::chrono::nanoseconds sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return DateTime::UnixEpoch + TimeSpan::FromTicks(sinceEpoch.count() / 100);
    }

    TimeSpan UtcOffset() const override {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
    }

private:
    std::chrono::steady_clock::time_point launch = std::chrono::steady_clock::now();
};

const ClockSource* chosenSource = nullptr;
double realAtLastFrame = 0;

const ClockSource& Source() {
    // Made on the first call, so its seconds count from then.
    static const SystemClock systemClock;
    return chosenSource ? *chosenSource : systemClock;
}

} // namespace

DateTime VirtualClock::UtcNow() const {
    return dateAtLaunch + TimeSpan::FromTicks(std::llround(seconds * TimeSpan::TicksPerSecond));
}

DateTime Clock::UtcNow() {
    return Source().UtcNow();
}

DateTime Clock::LocalNow() {
    return (UtcNow() + UtcOffset()).WithKind(DateTimeKind::Local);
}

// Each call also passes the offset on to DateTime, so LocalNow and SetSource refresh it there too.
TimeSpan Clock::UtcOffset() {
    const TimeSpan offset = Source().UtcOffset();
    DateTime::SetLocalOffset(offset);
    return offset;
}

void Clock::SetSource(const ClockSource* source) {
    chosenSource = source;
    realAtLastFrame = Source().RealSeconds();
    UtcOffset();
}

double Time::Real() {
    return Source().RealSeconds();
}

double Time::Precise() {
    using Steady = std::chrono::steady_clock;
    static const Steady::time_point start = Steady::now();
    return std::chrono::duration<double>(Steady::now() - start).count();
}

void Time::BeginFrame() {
    if (frameCount++ == 0)
        Clock::UtcOffset();
    const double real = Real();
    const double elapsed = real - std::exchange(realAtLastFrame, real);
    // The cap comes before the scale and leaves the unscaled time alone: a stall of 2 seconds at
    // scale 0.5 adds a sixth of a second to `now` but 2 to `unscaledNow`.
    const double scaled = std::min<double>(elapsed, LongestDelta) * scale;
    unscaledDelta = static_cast<float>(elapsed);
    unscaledNow += elapsed;
    delta = static_cast<float>(scaled);
    now += scaled;
}

} // namespace Engine
