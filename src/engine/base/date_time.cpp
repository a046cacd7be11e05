/*
 * Builds time spans and dates from their parts, and converts dates to and from the calendar, Unix
 * time, a 64-bit binary form and local or universal time. Everything is reduced to ticks; for
 * calendar parts the day count goes through std::chrono, which counts from 1970 instead of year 1.
 * Sums saturate rather than overflow, and `FromTicks` then clamps dates to their range. The local
 * offset is one atomic value for the whole process, read at the moment of conversion, so it must
 * be set before local times are converted.
 */
#include "engine/base/date_time.h"

#include "engine/base/format.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

namespace Engine {

namespace {

namespace Calendar = std::chrono;

constexpr int64_t DaysBeforeUnixEpoch = DateTime::UnixEpoch.Ticks() / TimeSpan::TicksPerDay;
constexpr int KindShift = 62;
constexpr int64_t TicksMask = (int64_t{1} << KindShift) - 1;

std::atomic<int64_t> localOffsetTicks = 0;

TimeSpan FromUnits(double count, int64_t ticksPerUnit) {
    // The whole units are kept apart, because a double cannot hold every tick of a long span.
    const double whole = std::trunc(count);
    // `FromSeconds(1.25)` gives 10,000,000 ticks for the whole second and 2,500,000 for the rest.
    // `trunc` rounds towards zero, so both parts of a negative count are negative.
    return TimeSpan::FromTicks(SaturatingAdd(SaturatingMultiply(Saturate<int64_t>(whole), ticksPerUnit),
                                             RoundToLong((count - whole) * static_cast<double>(ticksPerUnit))));
}

Calendar::year_month_day CalendarDate(DateTime time) {
    return Calendar::sys_days(Calendar::days(time.Ticks() / TimeSpan::TicksPerDay - DaysBeforeUnixEpoch));
}

int64_t UnixUnits(DateTime time, int64_t ticksPerUnit) {
    const DateTime utc = time.Kind() == DateTimeKind::Local ? time.ToUniversalTime() : time;
    // Each side is divided before subtracting, so that times before 1970 round down: half a second
    // before the epoch gives -1, where dividing the difference would give 0.
    return utc.Ticks() / ticksPerUnit - DateTime::UnixEpoch.Ticks() / ticksPerUnit;
}

bool IsBetween(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : TimeSpan(FromDays(days) + FromHours(hours) + FromMinutes(minutes) + FromSeconds(seconds) +
               FromMilliseconds(milliseconds)) {}

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return FromUnits(milliseconds, TicksPerMillisecond);
}

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromUnits(seconds, TicksPerSecond);
}

TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromUnits(minutes, TicksPerMinute);
}

TimeSpan TimeSpan::FromHours(double hours) {
    return FromUnits(hours, TicksPerHour);
}

TimeSpan TimeSpan::FromDays(double days) {
    return FromUnits(days, TicksPerDay);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return FromTicks(SaturatingAdd(ticks, other.ticks));
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    return FromTicks(SaturatingSubtract(ticks, other.ticks));
}

TimeSpan TimeSpan::operator*(double factor) const {
    return FromTicks(Saturate<int64_t>(std::round(static_cast<long double>(ticks) * factor)));
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : kind(kind) {
    // The order matters: `DaysInMonth` is reached only with a valid year and month.
    const bool exists = IsBetween(year, 1, 9999) && IsBetween(month, 1, 12) &&
                        IsBetween(day, 1, DaysInMonth(year, month)) && IsBetween(hour, 0, 23) &&
                        IsBetween(minute, 0, 59) && IsBetween(second, 0, 59);
    if (!exists)
        throw std::out_of_range(Format("{0}-{1}-{2} {3}:{4}:{5} is no date.", year, month, day, hour, minute, second));
    const Calendar::sys_days date = Calendar::year(year) / month / day;
    // The calendar's count is negative before 1970; the added constant turns it into days since
    // the start of year 1.
    ticks = (date.time_since_epoch().count() + DaysBeforeUnixEpoch) * TimeSpan::TicksPerDay +
            TimeSpan(hour, minute, second).Ticks();
}

DateTime DateTime::FromUnixSeconds(int64_t seconds) {
    return UnixEpoch.AddSeconds(static_cast<double>(seconds));
}

DateTime DateTime::FromUnixMilliseconds(int64_t milliseconds) {
    return UnixEpoch.AddMilliseconds(static_cast<double>(milliseconds));
}

// A local time is stored as UTC, so that it names the same instant when read in another time zone.
DateTime DateTime::FromBinary(int64_t binary) {
    // Local is 2, so its kind bit lands on the sign bit and makes the number negative. The shift
    // further down therefore yields only 0 or 1, Unspecified or Utc.
    if (binary < 0)
        return FromTicks(binary & TicksMask, DateTimeKind::Utc).ToLocalTime();
    return FromTicks(binary & TicksMask, static_cast<DateTimeKind>(binary >> KindShift));
}

int64_t DateTime::ToBinary() const {
    // The offset in force now is taken off here, and `FromBinary` adds the one in force when it
    // reads. `MaxTicks` is below 2^62, so the ticks never reach the kind's bits.
    const int64_t stored = kind == DateTimeKind::Local ? ToUniversalTime().ticks : ticks;
    return stored | static_cast<int64_t>(kind) << KindShift;
}

int DateTime::DaysInMonth(int year, int month) {
    return static_cast<int>(static_cast<unsigned>((Calendar::year(year) / month / Calendar::last).day()));
}

void DateTime::SetLocalOffset(TimeSpan offset) {
    localOffsetTicks = offset.Ticks();
}

TimeSpan DateTime::LocalOffset() {
    return TimeSpan::FromTicks(localOffsetTicks);
}

int DateTime::Year() const {
    return static_cast<int>(CalendarDate(*this).year());
}

int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(*this).month()));
}

int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(*this).day()));
}

int DateTime::DayOfYear() const {
    // `Days()` drops the time of day, and the added 1 makes 1 January day 1.
    return (*this - DateTime(Year(), 1, 1)).Days() + 1;
}

// Day 0 must give 1, since Sunday is 0. For 1 January 1970, day 719,162, the remainder is 4, a
// Thursday.
Weekday DateTime::DayOfWeek() const {
    // The first day of year 1 was a Monday.
    return static_cast<Weekday>((ticks / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::AddMonths(int months) const {
    // Months are counted from year 0, so January of year 1 is 12. 31 January 2024 plus one month
    // gives 24,289, which splits into year 2024 and month 2, and the day is cut to 29. Past the
    // limits the month is clamped, while day and time of day are kept.
    const int64_t total = Clamp(int64_t{Year()} * 12 + Month() - 1 + months, 12, 9999 * 12 + 11);
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    return DateTime(year, month, std::min(Day(), DaysInMonth(year, month))).WithKind(kind) + TimeOfDay();
}

DateTime DateTime::ToUniversalTime() const {
    // The kind is changed first because subtracting keeps the kind of its left side. A time that
    // already is UTC must return untouched, or the offset would be taken off twice.
    return kind == DateTimeKind::Utc ? *this : WithKind(DateTimeKind::Utc) - LocalOffset();
}

DateTime DateTime::ToLocalTime() const {
    return kind == DateTimeKind::Local ? *this : WithKind(DateTimeKind::Local) + LocalOffset();
}

int64_t DateTime::ToUnixSeconds() const {
    return UnixUnits(*this, TimeSpan::TicksPerSecond);
}

int64_t DateTime::ToUnixMilliseconds() const {
    return UnixUnits(*this, TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::operator+(TimeSpan span) const {
    return FromTicks(SaturatingAdd(ticks, span.Ticks()), kind);
}

} // namespace Engine
