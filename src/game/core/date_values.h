#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// A reading of the clock in configuration, without a time zone. Setting a part drops the fraction of a second.
class SerializableDateTime {
    FIELDS(dateTimeTicks)

public:
    /// The start of today on this device.
    SerializableDateTime();
    explicit SerializableDateTime(Engine::DateTime value) : dateTimeTicks(value.Ticks()) {}

    Engine::DateTime DateTime() const { return Engine::DateTime::FromTicks(dateTimeTicks); }
    void SetDateTime(Engine::DateTime value) { dateTimeTicks = value.Ticks(); }

    int Year() const { return DateTime().Year(); }
    int Month() const { return DateTime().Month(); }
    int Day() const { return DateTime().Day(); }
    int Hour() const { return DateTime().Hour(); }
    int Minute() const { return DateTime().Minute(); }
    int Second() const { return DateTime().Second(); }

    // These throw, with nothing changed, for a date that does not exist.
    void SetYear(int year) { SetDateTime({year, Month(), Day(), Hour(), Minute(), Second()}); }
    void SetMonth(int month) { SetDateTime({Year(), month, Day(), Hour(), Minute(), Second()}); }
    void SetDay(int day) { SetDateTime({Year(), Month(), day, Hour(), Minute(), Second()}); }
    // These clamp.
    void SetHour(int hour) { SetTimeOfDay(hour, Minute(), Second()); }
    void SetMinute(int minute) { SetTimeOfDay(Hour(), minute, Second()); }
    void SetSecond(int second) { SetTimeOfDay(Hour(), Minute(), second); }

    /// Strictly between the first and the last possible date.
    bool IsValid() const { return dateTimeTicks > 0 && dateTimeTicks < Engine::DateTime::MaxTicks; }
    size_t GetHashCode() const { return std::hash<int64_t>()(dateTimeTicks); }
    auto operator<=>(const SerializableDateTime&) const = default;

    int64_t dateTimeTicks;

private:
    void SetTimeOfDay(int hour, int minute, int second);
};

struct SerializableTimeSpan {
    FIELDS(Days, Hours)

    /// Drops the minutes and all below.
    static SerializableTimeSpan FromTimeSpan(TimeSpan span) { return {span.Days(), span.Hours()}; }
    TimeSpan ToTimeSpan() const { return {Days, Hours, 0, 0}; }
    std::string ToString() const { return Format("{0} days, {1} hours", Days, Hours); }

    int Days = 0;
    int Hours = 0;
};

/// "3h ago"
namespace TimeAgoFormatter {
/// Empty for a timestamp that was never set.
std::string FormatTimeAgo(int64_t unixTimestamp);
std::string FormatTimeSpanAsAgo(TimeSpan span);
/// The server's time once it is known, until then the device's.
DateTime GetCurrentTime();
} // namespace TimeAgoFormatter

namespace DateTimeHelper {
/// Stops at the first possible date.
DateTime SubtractDays(DateTime dateTime, int days);
} // namespace DateTimeHelper

/// Days that turn at a fixed hour. All times are read as UTC.
namespace DayResetUtility {
/// A start exactly on a reset is its own first reset.
DateTime GetFirstDayResetAfterStart(DateTime startTime, int resetHourUTC);
int GetDaysSinceFirstReset(DateTime firstReset, DateTime currentTime);
/// The latest reset at or before `currentTime`.
DateTime GetCurrentDayResetTime(DateTime currentTime, int resetHourUTC);
DateTime GetNextDayResetTime(DateTime currentTime, int resetHourUTC);
TimeSpan GetTimeUntilNextDayReset(DateTime currentTime, int resetHourUTC);
bool HasPassedDayReset(DateTime timeToCheck, DateTime currentTime, int resetHourUTC);
} // namespace DayResetUtility

namespace BuildDate {
/// "none" when the content has no such file.
std::string GetBuildDate();
} // namespace BuildDate

} // namespace Tarv
