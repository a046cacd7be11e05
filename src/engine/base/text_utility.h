#pragma once

#include "engine/base/format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// The items of a list as text, with the separator between them.
template <class List>
std::string Join(std::string_view separator, const List& items) {
    std::string joined;
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            joined += separator;
        joined += ToString(item);
        first = false;
    }
    return joined;
}

enum class EmptyParts { Keep, Remove };

std::vector<std::string> Split(std::string_view text, char separator, EmptyParts empty = EmptyParts::Keep);
std::vector<std::string> Split(std::string_view text, std::string_view separator, EmptyParts empty = EmptyParts::Keep);

inline constexpr std::string_view WhiteSpace = " \t\n\v\f\r";

std::string Trim(std::string_view text, std::string_view characters = WhiteSpace);
std::string TrimStart(std::string_view text, std::string_view characters = WhiteSpace);
std::string TrimEnd(std::string_view text, std::string_view characters = WhiteSpace);
/// Empty, or nothing but white space.
bool IsBlank(std::string_view text);
/// Replaces every occurrence.
std::string Replace(std::string_view text, std::string_view from, std::string_view to);
bool Contains(std::string_view text, std::string_view part);
bool Contains(std::string_view text, char character);
// Widths are in code points.
std::string PadLeft(std::string_view text, int width, char padding = ' ');
std::string PadRight(std::string_view text, int width, char padding = ' ');

// Case means that of ASCII letters.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareIgnoreCase(std::string_view a, std::string_view b);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
bool StartsWithIgnoreCase(std::string_view text, std::string_view start);
bool EndsWithIgnoreCase(std::string_view text, std::string_view end);

// The whole text must be the value, but for white space around it. Numbers must be finite and in range.
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
/// "true" or "false" in any case.
std::optional<bool> ParseBool(std::string_view text);

/// Reads the code point at `position` and moves past it. A malformed byte gives U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendUtf8(std::string& text, char32_t codePoint);
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);
int Utf8Length(std::string_view text);
/// The first `count` code points.
std::string Utf8Prefix(std::string_view text, int count);

/// Escapes everything but letters, digits and "-._~", for use inside an address.
std::string PercentEncode(std::string_view text);
std::string PercentDecode(std::string_view text);

} // namespace Engine
