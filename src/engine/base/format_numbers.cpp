#include "engine/base/format.h"

#include "engine/base/text_utility.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Engine::Formatting {

namespace {

/// A number as decimal digits. Rounding these, not the binary value, makes 2.675 show as 2.68, as a reader expects.
struct Decimal {
    bool negative = false;
    std::string digits; ///< No zeros at either end; empty for zero.
    int point = 0;      ///< How many digits stand before the decimal point; may lie outside them.

    bool IsZero() const { return digits.empty(); }
    char DigitAt(int index) const { return index >= 0 && index < std::ssize(digits) ? digits[index] : '0'; }
    int DecimalCount() const { return std::max(0, static_cast<int>(digits.size()) - point); }
    std::string SignText() const { return negative && !IsZero() ? "-" : ""; }

    void Tidy() {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (IsZero())
            point = 0;
    }

    /// Halves go away from zero.
    void RoundToDigits(int count) {
        if (count >= std::ssize(digits))
            return;
        const bool up = DigitAt(count) >= '5';
        digits.resize(std::max(count, 0));
        if (up) {
            digits.erase(digits.find_last_not_of('9') + 1);
            if (digits.empty()) {
                digits = "0";
                ++point;
            }
            ++digits.back();
        }
        Tidy();
    }
    void RoundToDecimals(int count) { RoundToDigits(point + count); }

    std::string Digits(int from, int to) const {
        std::string text;
        for (int index = from; index < to; ++index)
            text += DigitAt(index);
        return text;
    }
    std::string Whole(int minimumDigits) const { return Digits(std::min(0, point - minimumDigits), point); }
    std::string Fraction(int count) const { return count > 0 ? "." + Digits(point, point + count) : ""; }
};

Decimal FromInteger(bool negative, uint64_t magnitude) {
    Decimal number{negative, std::to_string(magnitude)};
    number.point = static_cast<int>(number.digits.size());
    number.Tidy();
    return number;
}

template <class T>
Decimal FromReal(T value) {
    char buffer[32];
    const std::string_view text(
        buffer, std::to_chars(buffer, std::end(buffer), std::abs(value), std::chars_format::scientific).ptr);
    const size_t exponent = text.find('e');
    Decimal number{value < 0, Replace(text.substr(0, exponent), ".", ""), *ParseInt(text.substr(exponent + 1)) + 1};
    number.Tidy();
    return number;
}

std::string Grouped(std::string whole) {
    for (int position = static_cast<int>(whole.size()) - 3; position > 0; position -= 3)
        whole.insert(position, 1, ',');
    return whole;
}

enum class Grouping { None, Thousands };

std::string Fixed(Decimal number, int decimals, Grouping grouping = Grouping::None) {
    number.RoundToDecimals(decimals);
    const std::string whole = number.Whole(1);
    return number.SignText() + (grouping == Grouping::Thousands ? Grouped(whole) : whole) + number.Fraction(decimals);
}

std::string Scientific(Decimal number, int decimals, int exponentDigits) {
    number.RoundToDigits(decimals + 1);
    const int exponent = number.IsZero() ? 0 : number.point - 1;
    number.point = 1;
    return Fixed(number, decimals) + (exponent < 0 ? "E-" : "E+") +
           PadLeft(std::to_string(std::abs(exponent)), exponentDigits, '0');
}

std::string General(Decimal number, int maxDigits) {
    number.RoundToDigits(maxDigits);
    if (number.point > maxDigits || number.point < -4)
        return Scientific(number, static_cast<int>(number.digits.size()) - 1, 2);
    return Fixed(number, number.DecimalCount());
}

/// One section of a picture such as "$#,##0.0#%": literal text around one run of digit marks.
struct Picture {
    explicit Picture(std::string_view section) {
        for (size_t position = 0; position < section.size(); ++position) {
            const char mark = section[position];
            std::string& literal = hasDigits ? suffix : prefix;
            if (mark == '\\' && position + 1 < section.size()) {
                literal += section[++position];
            } else if (mark == '\'' || mark == '"') {
                const size_t close = std::min(section.find(mark, position + 1), section.size());
                literal += section.substr(position + 1, close - position - 1);
                position = close;
            } else if (!suffix.empty() || !TakeDigitMark(mark)) {
                literal += mark;
                shift += mark == '%' ? 2 : 0;
            }
        }
        // Commas that no digit follows divide by a thousand each.
        shift -= 3 * openCommas;
    }

    Decimal Rounded(Decimal number) const {
        number.point += shift;
        number.Tidy();
        number.RoundToDecimals(maxDecimals);
        return number;
    }

    std::string Unsigned(const Decimal& rounded) const {
        if (!hasDigits)
            return prefix;
        const std::string whole = rounded.Whole(minWholeDigits);
        return prefix + (grouped ? Grouped(whole) : whole) +
               rounded.Fraction(std::max(minDecimals, rounded.DecimalCount())) + suffix;
    }

private:
    bool TakeDigitMark(char mark) {
        if (mark == '.') {
            afterPoint = true;
        } else if (mark == ',' && hasDigits) {
            ++openCommas;
        } else if (mark != '0' && mark != '#') {
            return false;
        } else if (afterPoint) {
            ++maxDecimals;
            minDecimals = mark == '0' ? maxDecimals : minDecimals;
        } else {
            minWholeDigits += mark == '0' || minWholeDigits > 0;
            grouped |= std::exchange(openCommas, 0) > 0;
        }
        return hasDigits = true;
    }

    std::string prefix, suffix;
    int minWholeDigits = 0, minDecimals = 0, maxDecimals = 0, shift = 0, openCommas = 0;
    bool hasDigits = false, afterPoint = false, grouped = false;
};

/// A pattern has up to three sections: for positive numbers, negative ones and zero.
std::string Pictured(const Decimal& number, std::string_view pattern) {
    const std::vector<std::string> sections = Split(pattern, ';');
    const auto has = [&](size_t index) { return index < sections.size() && !sections[index].empty(); };

    const bool ownSign = number.negative && has(1);
    const Picture picture(sections[ownSign ? 1 : 0]);
    const Decimal rounded = picture.Rounded(number);
    if (rounded.IsZero())
        return Picture(sections[has(2) ? 2 : 0]).Unsigned(rounded);
    return (ownSign ? "" : rounded.SignText()) + picture.Unsigned(rounded);
}

/// A letter and an optional count of digits; the letter is 0 for any other pattern.
struct Standard {
    explicit Standard(std::string_view pattern) {
        const bool fits = !pattern.empty() && pattern.size() <= 3 &&
                          pattern.find_first_not_of("0123456789", 1) == std::string_view::npos;
        if (fits) {
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
            // Mostly a single digit, as in "N0", which is read at once.
            count = pattern.size() == 2 ? std::optional(pattern[1] - '0') : ParseInt(pattern.substr(1));
        }
    }

    char letter = 0;
    std::optional<int> count;
};

std::string Apply(Decimal number, std::string_view pattern) {
    constexpr int AllDigits = 20;
    const auto [letter, count] = Standard(pattern.empty() ? "G" : pattern);
    switch (letter) {
    case 'G':
    case 'R': return General(number, count > 0 ? *count : AllDigits);
    case 'F': return Fixed(number, count.value_or(2));
    case 'N': return Fixed(number, count.value_or(2), Grouping::Thousands);
    case 'E': return Scientific(number, count.value_or(6), 3);
    case 'D': number.RoundToDecimals(0); return number.SignText() + number.Whole(std::max(1, count.value_or(1)));
    case 'P':
        number.point += 2;
        number.Tidy();
        return Fixed(number, count.value_or(2), Grouping::Thousands) + "%";
    default: return Pictured(number, pattern);
    }
}

std::string Hexadecimal(uint64_t bits, std::string_view pattern) {
    char buffer[16];
    const std::string_view digits(buffer, std::to_chars(buffer, std::end(buffer), bits, 16).ptr);
    return PadLeft(pattern[0] == 'X' ? ToUpper(digits) : digits, Standard(pattern).count.value_or(0), '0');
}

/// A whole number in the patterns N and D, which counters show frame after frame, written straight from its digits:
/// the same text that rounding its decimal digits would give, as a whole number has nothing to round.
std::optional<std::string> WholeNumber(bool negative, uint64_t magnitude, const Standard& standard) {
    if (standard.letter != 'N' && standard.letter != 'D')
        return std::nullopt;
    constexpr int MaxCount = 99; // A pattern has two digits at most.
    char digits[20];
    const auto length = static_cast<int>(std::to_chars(digits, std::end(digits), magnitude).ptr - digits);
    // The sign, the most zeros or decimals and their point, the digits and their commas.
    char buffer[1 + MaxCount + 1 + 20 + 6];
    char* end = buffer;
    if (negative && magnitude != 0)
        *end++ = '-';
    if (standard.letter == 'D') {
        end = std::fill_n(end, std::max(0, standard.count.value_or(1) - length), '0');
        end = std::copy_n(digits, length, end);
        return std::string(buffer, end);
    }
    for (int index = 0; index < length; ++index) {
        if (index > 0 && (length - index) % 3 == 0)
            *end++ = ',';
        *end++ = digits[index];
    }
    if (const int decimals = standard.count.value_or(2); decimals > 0) {
        *end++ = '.';
        end = std::fill_n(end, decimals, '0');
    }
    return std::string(buffer, end);
}

template <class T>
std::string AnyReal(T value, std::string_view pattern) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (pattern.empty()) {
        // The general pattern writes the shortest digits that read back, in fixed notation within these bounds. There,
        // the shortest fixed text has those same digits, as every digit of the whole part is exact; so it is written
        // at once, as saved files and analytics write thousands of such numbers.
        constexpr T Smallest = T(1e-4);
        constexpr T Largest = std::is_same_v<T, float> ? T(1 << 24) : T(1e15);
        const T magnitude = std::abs(value);
        if (magnitude == 0)
            return "0";
        if (magnitude >= Smallest && magnitude < Largest) {
            char buffer[48];
            buffer[0] = '-';
            const char* const end =
                std::to_chars(buffer + 1, std::end(buffer), magnitude, std::chars_format::fixed).ptr;
            const char* const start = value < 0 ? buffer : buffer + 1;
            return std::string(start, end);
        }
    }
    return Apply(FromReal(value), pattern);
}

} // namespace

std::string Signed(int64_t value, std::string_view pattern) {
    if (pattern.empty())
        return std::to_string(value);
    const auto bits = static_cast<uint64_t>(value);
    const Standard standard(pattern);
    if (standard.letter == 'X')
        return Hexadecimal(bits, pattern);
    if (std::optional<std::string> text = WholeNumber(value < 0, value < 0 ? 0 - bits : bits, standard))
        return *std::move(text);
    return Apply(FromInteger(value < 0, value < 0 ? 0 - bits : bits), pattern);
}

std::string Unsigned(uint64_t value, std::string_view pattern) {
    const Standard standard(pattern);
    if (standard.letter == 'X')
        return Hexadecimal(value, pattern);
    if (std::optional<std::string> text = WholeNumber(false, value, standard))
        return *std::move(text);
    return Apply(FromInteger(false, value), pattern);
}

std::string Real(float value, std::string_view pattern) {
    return AnyReal(value, pattern);
}

std::string Real(double value, std::string_view pattern) {
    return AnyReal(value, pattern);
}

} // namespace Engine::Formatting
