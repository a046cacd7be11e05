#pragma once

#include <cstdint>
#include <string>

namespace Tarv {

enum class TrailingZeros { Keep, Remove };

/// "999", "1.5K", "1.23M", "120B". A negative number is written in full.
std::string FormatCompactNumber(int64_t number, TrailingZeros zeros = TrailingZeros::Remove);
/// "1st", "12th", "23rd". A number below 1 stays plain.
std::string FormatOrdinal(int number);

} // namespace Tarv
