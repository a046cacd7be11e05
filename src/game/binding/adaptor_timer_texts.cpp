/*
 * Turns durations, counts, dates, fractions and raw player names into the strings that the
 * adaptors show. The timers that work in whole seconds clamp negative input to zero, split the
 * total by integer division and choose a pattern by the largest unit present, so what a pattern
 * leaves out is dropped and not rounded. Nothing is remembered between calls, so the helpers can
 * be called in any order.
 */
#include "game/binding/adaptor_base.h"

#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/number_text.h"

#include <regex>

namespace Tarv {

std::string AdaptorBase::HelperFormatTimer(TimeSpan duration, bool simpleFormat, bool hideSeconds, bool hideDays) {
    return HelperFormatTimer(Saturate<int64_t>(duration.TotalSeconds()), simpleFormat, hideSeconds, hideDays);
}

std::string AdaptorBase::HelperFormatTimer(int64_t seconds, bool simpleFormat, bool hideSeconds, bool hideDays) {
    const int64_t total = std::max<int64_t>(seconds, 0);
    const int64_t days = hideDays ? 0 : total / 86'400;
    // With hideDays, days is 0 and the hours keep the whole total: 90,000 seconds give 25 hours,
    // against 1 day and 1 hour without it.
    const int64_t hours = total / 3600 - days * 24;
    const int64_t minutes = total / 60 % 60;
    // All patterns share one argument order (0 days, 1 hours, 2 minutes, 3 seconds), so a pattern
    // may skip the units it does not show.
    const auto write = [&](std::string_view simple, std::string_view withUnits) {
        return Format(simpleFormat ? simple : withUnits, days, hours, minutes, total % 60);
    };

    if (days > 0)
        return write("{0}:{1:D2}:{2:D2}", "{0}d {1}h");
    // Three parts appear only when days are hidden and seconds are wanted: 3,725 seconds read
    // 1:02:05 or "1h 2m 5s". Otherwise the next case gives 1:02 or "1h 2m".
    if (hours > 0 && hideDays && !hideSeconds)
        return write("{1}:{2:D2}:{3:D2}", "{1}h {2}m {3}s");
    if (hours > 0)
        return write("{1}:{2:D2}", "{1}h {2}m");
    if (hideSeconds)
        return write("{2:D2}", "{2}m");
    // The simple form keeps its minutes at zero, so 45 seconds read 00:45, while the form with
    // units shortens to "45s".
    return write("{2:D2}:{3:D2}", minutes > 0 ? "{2}m {3}s" : "{3}s");
}

std::string AdaptorBase::HelperFormatNumber(int64_t number) {
    return ToString(number, "N0");
}

std::string AdaptorBase::HelperFormatNumber(uint64_t number) {
    return ToString(number, "N0");
}

std::string AdaptorBase::HelperFormatDateTime(DateTime date) {
    return date.ToString("d");
}

std::string AdaptorBase::HelperFormatPercentage(double value) {
    return ToString(value, "P");
}

std::string AdaptorBase::HelperFormatCompactNumber(int64_t number, bool removeTrailingZeros) {
    return FormatCompactNumber(number, removeTrailingZeros ? TrailingZeros::Remove : TrailingZeros::Keep);
}

std::string AdaptorBase::HelperFormatTimerInternal(TimeSpan duration) {
    const int64_t total = std::max<int64_t>(Saturate<int64_t>(duration.TotalSeconds()), 0);
    const int64_t days = total / 86'400, hours = total / 3600 % 24, minutes = total / 60 % 60, seconds = total % 60;
    if (days >= 1)
        return Format("{0} days, {1} hours, {2} minutes", days, hours, minutes);
    if (hours >= 1)
        return Format("{0} hours, {1} minutes, {2} seconds", hours, minutes, seconds);
    if (minutes >= 1)
        return Format("{0} minutes, {1} seconds", minutes, seconds);
    return Format("{0} seconds", seconds);
}

std::string AdaptorBase::HelperFormatFullScreenTimer(int64_t seconds) {
    const auto word = [](auto member) -> std::string {
        // Without the config or its strings the unit word is empty, and the text is the number
        // followed by a space.
        if (!CoreGameConfig::Exists())
            return "";
        const auto strings = CoreGameConfig::Instance()->CoreStrings.Current();
        return strings ? (strings->DateTime.*member).GetLocalizedString() : "";
    };
    using Words = CoreStringsData::DateTimeStrings;
    const int64_t total = std::max<int64_t>(seconds, 0);
    const int64_t days = total / 86'400, hours = total / 3600 % 24, minutes = total / 60 % 60;
    // Only the largest unit is shown: 100,000 seconds read as 1 day, and the remaining hours are
    // dropped.
    if (days >= 1)
        return Format("{0} {1}", days, word(days < 2 ? &Words::DayString : &Words::DaysString));
    if (hours >= 1)
        return Format("{0} {1}", hours, word(hours < 2 ? &Words::HourString : &Words::HoursString));
    // The seconds can be 0, which takes the plural, so the singular is tested with == 1 here and
    // not with < 2 as for the larger units.
    if (minutes == 0)
        return Format("{0} {1}", total % 60, word(total % 60 == 1 ? &Words::SecondString : &Words::SecondsString));
    return Format("{0} {1}", minutes, word(minutes < 2 ? &Words::MinuteString : &Words::MinutesString));
}

std::string AdaptorBase::HelperFormatTimerWithMilliseconds(double totalSeconds) {
    // The order of the arguments matters: a NaN compares false, so std::max returns its first
    // argument, 0.0.
    const double time = std::max(0.0, totalSeconds);
    const int64_t whole = static_cast<int64_t>(time);
    // The fraction is cut to hundredths, and minutes do not roll over into hours: 75.5 gives
    // 01:15.50 and 3,600 gives 60:00.00.
    return Format("{0:D2}:{1:D2}.{2:D2}", whole / 60, whole % 60, static_cast<int64_t>((time - whole) * 100));
}

std::string AdaptorBase::HelperFormatPlayerName(std::string_view rawName) {
    // A player who chose no name reads as in the friends, the chat and the heists.
    if (rawName.empty())
        return "Unknown Player";
    // A name without a tag is returned as it is, so its capitals get no spaces.
    if (rawName.find('#') == std::string_view::npos)
        return std::string(rawName);
    // Static, so that the patterns are compiled once. \B matches only inside a word, which spares
    // the first capital: "RedFox#1234" becomes "Red Fox#1234", and then "Red Fox" once the tag is
    // cut.
    static const std::regex Capital(R"((\B[A-Z]))"), Tag(R"(#\d+)");
    const std::string spaced = std::regex_replace(std::string(rawName), Capital, " $1");
    return std::regex_replace(spaced, Tag, "");
}

} // namespace Tarv
