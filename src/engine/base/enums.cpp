/*
 * Turns the text of an enum's member list into names and values, and uses these to write a value
 * as text and to read one back. EnumMembers parses a declaration on first use and keeps the result
 * in a table guarded by a mutex; EnumText and EnumFromText both start from that table. Text
 * written by EnumText as joined flag names or as a number can be read back by EnumFromText.
 */
#include "engine/base/enums.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace Engine {
namespace {

// Blank pieces are dropped, so a trailing comma adds no entry and blank text gives an empty list.
// The pieces are views into `text`, and the separator must not be empty, or `start` would never
// move on.
std::vector<std::string_view> TrimmedPieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (const size_t first = piece.find_first_not_of(' '); first != std::string_view::npos)
            pieces.push_back(piece.substr(first, piece.find_last_not_of(' ') + 1 - first));
        start = end + separator.size();
    }
    return pieces;
}

// Names are tried before numbers. A number must fill the whole word and fit 32 bits, so "4x" gives
// nothing.
std::optional<int64_t> ValueOf(std::string_view word, const std::vector<EnumMember>& members, bool ignoreCase) {
    const auto sameLetter = [&](unsigned char left, unsigned char right) {
        return left == right || (ignoreCase && std::tolower(left) == std::tolower(right));
    };
    for (const EnumMember& member : members) {
        if (std::ranges::equal(member.name, word, sameLetter))
            return member.value;
    }
    const bool hexadecimal = word.starts_with("0x");
    const char* end = word.data() + word.size();
    int32_t number = 0;
    const auto parsed = std::from_chars(word.data() + (hexadecimal ? 2 : 0), end, number, hexadecimal ? 16 : 10);
    return parsed.ec == std::errc{} && parsed.ptr == end ? std::optional<int64_t>(number) : std::nullopt;
}

// Splitting at `|` before `<<` keeps the precedence of C++: "1 << 3 | 1" becomes 8 | 1 = 9.
int64_t Evaluate(std::string_view expression, const std::vector<EnumMember>& earlier) {
    const auto operand = [&](std::string_view word) {
        if (const auto value = ValueOf(word, earlier, false))
            return *value;
        throw std::logic_error("An ENUM cannot take the value " + std::string(expression));
    };
    int64_t value = 0;
    for (const std::string_view term : TrimmedPieces(expression, "|")) {
        const auto sides = TrimmedPieces(term, "<<");
        value |= operand(sides[0]) << (sides.size() > 1 ? operand(sides[1]) : 0);
    }
    return value;
}

} // namespace

const std::vector<EnumMember>& EnumMembers(std::string_view declaration) {
    // Declarations are literals, so the address names one. Workers format enums too.
    static std::unordered_map<const char*, std::vector<EnumMember>> parsed;
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    // Growth of the map does not move its elements, so references handed out earlier stay valid
    // after the lock is released.
    std::vector<EnumMember>& members = parsed[declaration.data()];
    if (!members.empty())
        return members;
    for (const std::string_view entry : TrimmedPieces(declaration, ",")) {
        const auto sides = TrimmedPieces(entry, "=");
        // A member without a value follows the one before it, as in C++: "Moves, Time = 4, Lives"
        // gives 0, 4 and 5.
        const int64_t next = members.empty() ? 0 : members.back().value + 1;
        members.push_back({sides[0], sides.size() > 1 ? Evaluate(sides[1], members) : next});
    }
    return members;
}

// An exact match wins, the first declared if several share the value. Otherwise, with Left = 1 and
// Up = 4, 5 gives "Left, Up", while 9 leaves bit 8 unnamed and gives "9".
std::string EnumText(std::string_view declaration, int64_t value) {
    const std::vector<EnumMember>& members = EnumMembers(declaration);
    if (const auto exact = std::ranges::find(members, value, &EnumMember::value); exact != members.end())
        return std::string(exact->name);

    const auto isBit = [](const EnumMember& member) {
        return std::has_single_bit(static_cast<uint64_t>(member.value));
    };
    // An enumeration that counts 1, 2, 3 is no set of flags.
    const bool counts = std::ranges::any_of(members, [](const EnumMember& member) { return member.value == 3; });
    std::string names;
    int64_t left = value;
    for (const EnumMember& member : members) {
        if (!counts && isBit(member) && (left & member.value)) {
            names += (names.empty() ? "" : ", ") + std::string(member.name);
            // A cleared bit keeps a second name for the same flag from being listed too.
            left &= ~member.value;
        }
    }
    return left == 0 && !names.empty() ? names : std::to_string(value);
}

// One unknown word fails the whole text, and blank text gives nothing rather than 0.
std::optional<int64_t> EnumFromText(std::string_view declaration, std::string_view text, bool ignoreCase) {
    std::optional<int64_t> combined;
    for (const std::string_view word : TrimmedPieces(text, ",")) {
        const auto value = ValueOf(word, EnumMembers(declaration), ignoreCase);
        if (!value)
            return std::nullopt;
        combined = combined.value_or(0) | *value;
    }
    return combined;
}

} // namespace Engine
