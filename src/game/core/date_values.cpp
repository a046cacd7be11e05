/*
 * Turns clock readings into configuration values, short "ago" texts and daily reset times. The
 * reset functions all build on GetCurrentDayResetTime, so its rule for which day a moment belongs
 * to decides the others.
 */
#include "game/core/date_values.h"

#include "engine/data/content.h"
#include "game/online/server_time.h"

namespace Tarv {

SerializableDateTime::SerializableDateTime() : SerializableDateTime(Clock::LocalNow().Date()) {}

void SerializableDateTime::SetTimeOfDay(int hour, int minute, int second) {
    // Starts from midnight and clamps each part, so the result stays on the same date: hour 25
    // becomes 23, not 1 on the next day.
    SetDateTime(DateTime().Date() + TimeSpan(Clamp(hour, 0, 23), Clamp(minute, 0, 59), Clamp(second, 0, 59)));
}

std::string TimeAgoFormatter::FormatTimeAgo(int64_t unixTimestamp) {
    return unixTimestamp < 1 ? "" : FormatTimeSpanAsAgo(GetCurrentTime() - DateTime::FromUnixSeconds(unixTimestamp));
}

// Names only the largest unit and drops the rest, so 47 hours gives "1d ago".
std::string TimeAgoFormatter::FormatTimeSpanAsAgo(TimeSpan span) {
    if (span.Days() > 0)
        return Format("{0}d ago", span.Days());
    if (span.Hours() > 0)
        return Format("{0}h ago", span.Hours());
    if (span.Minutes() > 0)
        return Format("{0}m ago", span.Minutes());
    return "Just now";
}

DateTime TimeAgoFormatter::GetCurrentTime() {
    const ServerTime& server = ServerTime::Instance();
    return server.HasServerTime() ? server.GetServerTimeUTC() : Clock::UtcNow();
}

DateTime DateTimeHelper::SubtractDays(DateTime dateTime, int days) {
    return dateTime - TimeSpan::FromDays(days);
}

DateTime DayResetUtility::GetFirstDayResetAfterStart(DateTime startTime, int resetHourUTC) {
    const DateTime reset = GetCurrentDayResetTime(startTime, resetHourUTC);
    // With resets at 8, a start at 10:00 gives 08:00 tomorrow, and a start at 08:00 gives itself.
    return reset == startTime ? reset : reset.AddDays(1);
}

int DayResetUtility::GetDaysSinceFirstReset(DateTime firstReset, DateTime currentTime) {
    // Counts full 24-hour periods: from Monday 05:00 to Wednesday 04:00 is 1.
    return (currentTime - firstReset).Days();
}

DateTime DayResetUtility::GetCurrentDayResetTime(DateTime currentTime, int resetHourUTC) {
    const DateTime reset = currentTime.Date().WithKind(DateTimeKind::Utc).AddHours(resetHourUTC);
    // With resets at 5, 03:00 still belongs to the day that began at 05:00 yesterday.
    return currentTime < reset ? reset.AddDays(-1) : reset;
}

DateTime DayResetUtility::GetNextDayResetTime(DateTime currentTime, int resetHourUTC) {
    return GetCurrentDayResetTime(currentTime, resetHourUTC).AddDays(1);
}

TimeSpan DayResetUtility::GetTimeUntilNextDayReset(DateTime currentTime, int resetHourUTC) {
    // Exactly on a reset this gives a full day, not zero.
    return GetNextDayResetTime(currentTime, resetHourUTC) - currentTime;
}

bool DayResetUtility::HasPassedDayReset(DateTime timeToCheck, DateTime currentTime, int resetHourUTC) {
    // A time exactly on the current reset already belongs to the new day, so this is false for it.
    return timeToCheck < GetCurrentDayResetTime(currentTime, resetHourUTC);
}

std::string BuildDate::GetBuildDate() {
    constexpr std::string_view Path = "BuildDate.txt";
    return Content::Exists(Path) ? Trim(Content::Read(Path)) : "none";
}

} // namespace Tarv
