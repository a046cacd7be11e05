/*
 * Shortens numbers for display and adds English ordinal endings.
 */
#include "game/core/number_text.h"

#include "game/core/prelude.h"

namespace Tarv {

std::string FormatCompactNumber(int64_t number, TrailingZeros zeros) {
    // Largest first, because the first unit that fits is used.
    static constexpr std::pair<int64_t, char> Units[] = {{1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};
    for (const auto& [size, suffix] : Units) {
        if (number < size)
            continue;
        const double reduced = static_cast<double>(number) / static_cast<double>(size);
        // Keeps about three digits: 12,345 becomes "12.3K".
        std::string text = ToString(reduced, reduced >= 100 ? "F0" : reduced >= 10 ? "F1" : "F2");
        // Without the check for a point, "120" would be trimmed to "12".
        if (zeros == TrailingZeros::Remove && Contains(text, '.'))
            text = TrimEnd(TrimEnd(text, "0"), ".");
        return text + suffix;
    }
    return std::to_string(number);
}

std::string FormatOrdinal(int number) {
    static constexpr const char* Suffixes[] = {"th", "st", "nd", "rd"};
    if (number < 1)
        return std::to_string(number);
    // 112 gives 12 / 10 = 1, hence "112th", while 23 takes "rd".
    const bool isTeen = number % 100 / 10 == 1;
    return std::to_string(number) + Suffixes[isTeen || number % 10 > 3 ? 0 : number % 10];
}

} // namespace Tarv
