#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A length of time in ticks of 100 ns; it may be negative. Arithmetic stops at the limits.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;
    static const TimeSpan Zero, MaxValue;

    constexpr TimeSpan() = default;
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan FromTicks(int64_t ticks) {
        TimeSpan span;
        span.ticks = ticks;
        return span;
    }
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);
    /// Reads "[-][d.]hh:mm[:ss[.fffffff]]", or a whole number of days.
    static std::optional<TimeSpan> Parse(std::string_view text);

    constexpr int64_t Ticks() const { return ticks; }
    // The parts of the span, as a clock would show them.
    int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }

    /// "[-][d.]hh:mm:ss[.fffffff]", or a pattern of d, h, m, s and f such as "hh\:mm\:ss", which shows no sign.
    std::string ToString(std::string_view pattern = {}) const;

    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan operator-() const { return TimeSpan() - *this; }
    TimeSpan operator*(double factor) const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{};
inline constexpr TimeSpan TimeSpan::MaxValue = TimeSpan::FromTicks(INT64_MAX);

enum class DateTimeKind { Unspecified, Utc, Local };
enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A date and time in ticks of 100 ns since the start of year 1. Comparing and subtracting ignore the kind, and
/// arithmetic stops at the years 1 and 9999. The present moment comes from Clock.
class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    static const DateTime MinValue, MaxValue, UnixEpoch;

    constexpr DateTime() = default;
    /// Throws std::out_of_range for a date or time that does not exist.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) {
        DateTime time;
        time.ticks = ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks;
        time.kind = kind;
        return time;
    }
    static DateTime FromUnixSeconds(int64_t seconds);
    static DateTime FromUnixMilliseconds(int64_t milliseconds);
    static DateTime FromBinary(int64_t binary);
    /// Reads ISO 8601 (the time is optional, and a space may stand for the T), "MM/dd/yyyy HH:mm:ss" and HTTP dates.
    /// A text that names its zone gives UTC; any other gives an unspecified kind.
    static std::optional<DateTime> Parse(std::string_view text);
    static int DaysInMonth(int year, int month);

    /// How far the device's time zone is ahead of UTC. The application sets it at launch; it starts as zero.
    static void SetLocalOffset(TimeSpan offset);
    static TimeSpan LocalOffset();

    constexpr int64_t Ticks() const { return ticks; }
    constexpr DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    Weekday DayOfWeek() const;
    int Hour() const { return TimeOfDay().Hours(); }
    int Minute() const { return TimeOfDay().Minutes(); }
    int Second() const { return TimeOfDay().Seconds(); }
    int Millisecond() const { return TimeOfDay().Milliseconds(); }
    /// Midnight at the start of this day.
    DateTime Date() const { return *this - TimeOfDay(); }
    TimeSpan TimeOfDay() const { return TimeSpan::FromTicks(ticks % TimeSpan::TicksPerDay); }

    DateTime AddMilliseconds(double milliseconds) const { return *this + TimeSpan::FromMilliseconds(milliseconds); }
    DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
    DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
    DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
    DateTime AddDays(double days) const { return *this + TimeSpan::FromDays(days); }
    /// The day is cut back to the last one of a shorter month.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    /// The same reading of the clock under another kind.
    DateTime WithKind(DateTimeKind newKind) const { return FromTicks(ticks, newKind); }
    /// Takes an unspecified time as local.
    DateTime ToUniversalTime() const;
    /// Takes an unspecified time as UTC.
    DateTime ToLocalTime() const;

    // These two take an unspecified time as UTC.
    int64_t ToUnixSeconds() const;
    int64_t ToUnixMilliseconds() const;
    /// The ticks, with the kind in the top two bits.
    int64_t ToBinary() const;
    /// "2024-03-09T17:05:00.25Z": only as much of a fraction as is needed, and the zone that the kind implies.
    std::string ToIso() const;
    /// "MM/dd/yyyy HH:mm:ss"; a standard pattern (o, s, u, r, d, t, T, g, G); or one of y, M, d, H, h, m, s, f, t, z
    /// and K such as "yyyy-MM-dd HH:mm".
    std::string ToString(std::string_view pattern = {}) const;

    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(DateTime other) const { return TimeSpan::FromTicks(ticks - other.ticks); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr bool operator==(const DateTime& other) const { return ticks == other.ticks; }
    constexpr auto operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }

private:
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

inline constexpr DateTime DateTime::MinValue{};
inline constexpr DateTime DateTime::MaxValue = DateTime::FromTicks(MaxTicks);
inline constexpr DateTime DateTime::UnixEpoch = DateTime::FromTicks(621'355'968'000'000'000, DateTimeKind::Utc);

} // namespace Engine
