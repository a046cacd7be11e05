/*
 * Turns dates and spans into text and back. Writing goes through `Expand`, which splits a pattern
 * into runs of one letter and asks a callback for each run's text; `ToIso` skips patterns and
 * fills a fixed buffer. Reading goes through `Scanner`, which eats the text from the left and
 * remembers failure instead of stopping. The `Parse` methods therefore read everything first and
 * ask `Succeeded` once at the end, which also refuses leftover text.
 */
#include "engine/base/date_time.h"

#include "engine/base/text_utility.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr std::string_view MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr int FractionDigits = 7;

// Matched against the whole pattern, so a lone "d" means the short date; "%d" gives just the day,
// because `Expand` skips the percent sign. GMT is quoted because its M would otherwise be written
// as the month.
constexpr std::pair<std::string_view, std::string_view> StandardDatePatterns[] = {
    {"", "MM/dd/yyyy HH:mm:ss"},
    {"G", "MM/dd/yyyy HH:mm:ss"},
    {"g", "MM/dd/yyyy HH:mm"},
    {"d", "MM/dd/yyyy"},
    {"D", "dddd, dd MMMM yyyy"},
    {"t", "HH:mm"},
    {"T", "HH:mm:ss"},
    {"o", "yyyy-MM-ddTHH:mm:ss.fffffffK"},
    {"O", "yyyy-MM-ddTHH:mm:ss.fffffffK"},
    {"s", "yyyy-MM-ddTHH:mm:ss"},
    {"u", "yyyy-MM-dd HH:mm:ssZ"},
    {"r", "ddd, dd MMM yyyy HH:mm:ss 'GMT'"},
    {"R", "ddd, dd MMM yyyy HH:mm:ss 'GMT'"},
};

/// Copies the pattern's quoted and escaped text, and has `field(letter, count)` write each run of one character.
template <class Field>
std::string Expand(std::string_view pattern, Field field) {
    // "hh\:mm" calls `field('h', 2)`, copies the colon and calls `field('m', 2)`. Characters that
    // are no field letter reach the callback too, which must return them as they are.
    std::string text;
    for (size_t position = 0; position < pattern.size();) {
        const char mark = pattern[position++];
        if (mark == '\\' && position < pattern.size()) {
            text += pattern[position++];
        } else if (mark == '\'' || mark == '"') {
            // Without a closing quote, the rest of the pattern is copied and the loop ends.
            const size_t close = std::min(pattern.find(mark, position), pattern.size());
            text += pattern.substr(position, close - position);
            position = close + 1;
        } else if (mark != '%') {
            const size_t end = std::min(pattern.find_first_not_of(mark, position), pattern.size());
            text += field(mark, static_cast<int>(end - position) + 1);
            position = end;
        }
    }
    return text;
}

std::string Padded(int64_t number, int digits) {
    // The sign is dropped, so callers that need one write it themselves.
    return PadLeft(std::to_string(std::abs(number)), digits, '0');
}

std::string Fraction(int64_t ticks, int digits) {
    // Padding to all seven digits before cutting keeps the leading zeros: 50,000 ticks become
    // "0050000", and three digits of that are "005". The cut truncates, it does not round.
    return Padded(ticks % TimeSpan::TicksPerSecond, FractionDigits).substr(0, digits);
}

std::string Name(std::string_view full, int count) {
    return std::string(count == 3 ? full.substr(0, 3) : full);
}

std::string OffsetText(TimeSpan offset) {
    // The pattern shows no sign, so it is put in front: minus five and a half hours gives
    // "-05:30".
    return (offset < TimeSpan::Zero ? "-" : "+") + offset.ToString("hh:mm");
}

std::string DateField(DateTime time, char letter, int count) {
    switch (letter) {
    case 'y': return Padded(count <= 2 ? time.Year() % 100 : time.Year(), count);
    case 'M': return count <= 2 ? Padded(time.Month(), count) : Name(MonthNames[time.Month() - 1], count);
    case 'd': return count <= 2 ? Padded(time.Day(), count) : Name(DayNames[static_cast<int>(time.DayOfWeek())], count);
    case 'H': return Padded(time.Hour(), count);
    // Maps 0 to 12, 12 to 12 and 13 to 1.
    case 'h': return Padded((time.Hour() + 11) % 12 + 1, count);
    case 'm': return Padded(time.Minute(), count);
    case 's': return Padded(time.Second(), count);
    case 'f': return Fraction(time.Ticks(), count);
    case 't': return std::string(time.Hour() < 12 ? "AM" : "PM").substr(0, count);
    // An unspecified kind gets the local offset here, whereas `K` writes nothing for it.
    case 'z': return OffsetText(time.Kind() == DateTimeKind::Utc ? TimeSpan::Zero : DateTime::LocalOffset());
    case 'K':
        if (time.Kind() == DateTimeKind::Unspecified)
            return "";
        return time.Kind() == DateTimeKind::Utc ? "Z" : OffsetText(DateTime::LocalOffset());
    default: return std::string(count, letter);
    }
}

/// Takes a date or a span apart from the left. Once something expected is missing, `failed` stays set.
struct Scanner {
    // A view into the caller's string, which must outlive the scanner; the `Parse` methods keep
    // their trimmed copy for that.
    std::string_view rest;
    bool failed = false;

    bool Take(std::string_view text) {
        const bool found = rest.starts_with(text);
        rest.remove_prefix(found ? text.size() : 0);
        return found;
    }
    void Expect(std::string_view text) { failed |= !Take(text); }
    size_t DigitsAhead() const { return std::min(rest.find_first_not_of("0123456789"), rest.size()); }

    // Takes at most `maxDigits` digits and leaves any further ones in `rest`, where the next
    // `Expect` or `Succeeded` trips over them. Without a digit it returns 0 and sets `failed`. The
    // callers ask for seven digits at most, which fit an int.
    int Number(size_t maxDigits, int highest = std::numeric_limits<int>::max()) {
        const size_t count = std::min(DigitsAhead(), maxDigits);
        const int number = ParseInt(rest.substr(0, count)).value_or(0);
        failed |= count == 0 || number > highest;
        rest.remove_prefix(count);
        return number;
    }

    /// "hh:mm[:ss[.fffffff]]"
    TimeSpan TimeOfDay() {
        const int hours = Number(2, 23);
        Expect(":");
        const int minutes = Number(2, 59);
        const int seconds = Take(":") ? Number(2, 59) : 0;
        std::string fraction;
        if (Take(".")) {
            fraction = rest.substr(0, DigitsAhead());
            // A point without digits after it must fail, and expecting a "0" that cannot be there
            // does that. Otherwise this steps over the digits just copied.
            Expect(fraction.empty() ? "0" : fraction);
        }
        // Makes the fraction a count of ticks: "25" becomes "2500000", a quarter of a second.
        // Digits beyond the seventh are cut off.
        fraction.resize(FractionDigits, '0');
        return TimeSpan(hours, minutes, seconds) + TimeSpan::FromTicks(*ParseLong(fraction));
    }

    int MonthName() {
        for (int month = 1; month <= 12; ++month) {
            if (Take(MonthNames[month - 1].substr(0, 3)))
                return month;
        }
        failed = true;
        return 0;
    }

    DateTime Date() {
        int year = 0, month = 0, day = 0;
        // A comma at index 3 marks an HTTP date such as "Sat, 09 Mar 2024". The five characters up
        // to the day are skipped, so the weekday is not compared with the date.
        if (rest.find(", ") == 3) {
            rest.remove_prefix(5);
            day = Number(2);
            Expect(" ");
            month = MonthName();
            Expect(" ");
            year = Number(4);
        } else if (DigitsAhead() == 4) {
            year = Number(4);
            Expect("-");
            month = Number(2, 12);
            Expect("-");
            day = Number(2);
        } else {
            month = Number(2, 12);
            Expect("/");
            day = Number(2);
            Expect("/");
            year = Number(4);
        }
        // Checked from left to right, so that `DaysInMonth` sees only a real month. The
        // constructor throws for dates that do not exist, hence the default date on failure.
        failed = failed || year < 1 || month < 1 || day < 1 || day > DateTime::DaysInMonth(year, month);
        return failed ? DateTime() : DateTime(year, month, day);
    }

    // Gives how far the named zone is ahead of UTC, or nothing if the text names none, which is no
    // failure. "+05:30", "+0530" and "+05" are all read.
    std::optional<TimeSpan> Zone() {
        Take(" ");
        if (Take("Z") || Take("GMT") || Take("UTC"))
            return TimeSpan::Zero;
        const bool behind = Take("-");
        if (!behind && !Take("+"))
            return std::nullopt;
        // Read in its own statement because the order in which constructor arguments are evaluated
        // is not fixed, and the hours must leave `rest` before the minutes.
        const int hours = Number(2, 14);
        const TimeSpan offset(hours, Take(":") || DigitsAhead() > 0 ? Number(2, 59) : 0, 0);
        return behind ? -offset : offset;
    }

    bool Succeeded() const { return !failed && rest.empty(); }
};

} // namespace

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    constexpr size_t MaxDayDigits = 7;
    const std::string trimmed = Trim(text);
    Scanner scanner{trimmed};
    const bool negative = scanner.Take("-");

    TimeSpan span;
    // A colon straight after the first digits means hours, as in "02:03". In "1.02:03" the colon
    // is at 4 but only one digit leads, and "5" has no colon, so both start with days.
    const bool startsWithDays = scanner.rest.find(':') != scanner.DigitsAhead();
    if (startsWithDays)
        span = FromDays(scanner.Number(MaxDayDigits));
    if (!startsWithDays || scanner.Take("."))
        span += scanner.TimeOfDay();

    if (!scanner.Succeeded())
        return std::nullopt;
    // The sign covers the whole span: "-1.12:00" is minus 36 hours.
    return negative ? -span : span;
}

std::string TimeSpan::ToString(std::string_view pattern) const {
    if (pattern.empty() || pattern == "c") {
        // Calls itself with patterns that are not empty, so it goes one level deep. A day, an
        // hour, a minute and 1.5 seconds give "1.01:01:01.5000000".
        return (ticks < 0 ? "-" : "") + ToString(Days() != 0 ? "d.hh:mm:ss" : "hh:mm:ss") +
               (ticks % TicksPerSecond != 0 ? ToString(".fffffff") : "");
    }
    return Expand(pattern, [this](char letter, int count) {
        switch (letter) {
        case 'd': return Padded(Days(), count);
        case 'h': return Padded(Hours(), count);
        case 'm': return Padded(Minutes(), count);
        case 's': return Padded(Seconds(), count);
        case 'f': return Fraction(ticks, count);
        default: return std::string(count, letter);
        }
    });
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    const std::string trimmed = Trim(text);
    Scanner scanner{trimmed};
    DateTime time = scanner.Date();
    if (scanner.Take("T") || scanner.Take(" "))
        time += scanner.TimeOfDay();
    // An offset ahead of UTC is subtracted: 10:00+02:00 is 08:00 UTC.
    if (const std::optional<TimeSpan> zone = scanner.Zone())
        time = time.WithKind(DateTimeKind::Utc) - *zone;

    if (!scanner.Succeeded())
        return std::nullopt;
    return time;
}

std::string DateTime::ToIso() const {
    // "yyyy-MM-ddTHH:mm:ss", then the fraction of the second without its trailing zeros, then the kind.
    char text[28];
    // Fills its digits from the right, which also writes the leading zeros.
    const auto put = [&text](size_t at, int64_t number, int digits) {
        for (size_t index = at + digits; index-- > at; number /= 10)
            text[index] = static_cast<char>('0' + number % 10);
    };
    const TimeSpan time = TimeOfDay();
    put(0, Year(), 4);
    text[4] = '-';
    put(5, Month(), 2);
    text[7] = '-';
    put(8, Day(), 2);
    text[10] = 'T';
    put(11, time.Hours(), 2);
    text[13] = ':';
    put(14, time.Minutes(), 2);
    text[16] = ':';
    put(17, time.Seconds(), 2);
    size_t length = 19;
    if (int64_t fraction = ticks % TimeSpan::TicksPerSecond; fraction != 0) {
        int digits = FractionDigits;
        // 50,000 ticks lose four zeros and become 5 with three digits left, written as ".005". The
        // loop ends because the fraction is not 0.
        for (; fraction % 10 == 0; fraction /= 10)
            --digits;
        text[length++] = '.';
        put(length, fraction, digits);
        length += digits;
    }
    std::string iso(text, length);
    if (kind == DateTimeKind::Utc)
        iso += 'Z';
    else if (kind == DateTimeKind::Local)
        iso += OffsetText(LocalOffset());
    return iso;
}

std::string DateTime::ToString(std::string_view pattern) const {
    for (const auto& [name, standard] : StandardDatePatterns) {
        // The loop may run on, since no standard pattern equals a later name.
        if (pattern == name)
            pattern = standard;
    }
    return Expand(pattern, [this](char letter, int count) { return DateField(*this, letter, count); });
}

} // namespace Engine
