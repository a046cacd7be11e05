#pragma once

#include "engine/base/maths.h"

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

/// A format text with unbalanced braces, or one that asks for an argument it was not given.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The name that an enum's declaration gives to `value`, or else its number.
std::string EnumText(std::string_view declaration, int64_t value);

namespace Formatting {

std::string Signed(int64_t value, std::string_view pattern);
std::string Unsigned(uint64_t value, std::string_view pattern);
std::string Real(float value, std::string_view pattern);
std::string Real(double value, std::string_view pattern);
std::string Tuple(std::span<const float> values, std::string_view pattern);

} // namespace Formatting

/// A value as text. Numbers take the patterns N, F, D, P, X, E and G with an optional count of digits ("N0"), or a
/// picture such as "0.##", "#,##0", "00" or "+0;-0". Dates and spans take patterns of their own. An empty optional
/// or pointer gives an empty text.
template <class T>
std::string ToString(const T& value, std::string_view pattern = {}) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_same_v<T, char>)
        return std::string(1, value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return Formatting::Signed(value, pattern);
    else if constexpr (std::is_integral_v<T>)
        return Formatting::Unsigned(value, pattern);
    else if constexpr (std::is_same_v<T, float>)
        return Formatting::Real(value, pattern);
    else if constexpr (std::is_floating_point_v<T>)
        return Formatting::Real(static_cast<double>(value), pattern);
    else if constexpr (std::is_enum_v<T> && requires { EnumDeclaration(value); })
        return EnumText(EnumDeclaration(value), static_cast<int64_t>(value));
    else if constexpr (std::is_enum_v<T>)
        return Formatting::Signed(static_cast<int64_t>(value), pattern);
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else if constexpr (std::is_base_of_v<std::exception, T>)
        return value.what();
    else if constexpr (requires { value.ToString(pattern); })
        return value.ToString(pattern);
    else if constexpr (requires { value.ToString(); })
        return value.ToString();
    else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>)
        return Formatting::Tuple({&value.x, sizeof(T) / sizeof(float)}, pattern.empty() ? "F2" : pattern);
    else if constexpr (std::is_same_v<T, Vector2Int>)
        return "(" + ToString(value.x, pattern) + ", " + ToString(value.y, pattern) + ")";
    else if constexpr (std::is_same_v<T, Color>)
        return "RGBA" + ToString(value.ToVector(), pattern.empty() ? "F3" : pattern);
    else if constexpr (std::is_same_v<T, Rect>)
        return ToString(Vector4(value.x, value.y, value.width, value.height), pattern);
    else if constexpr (requires { value ? &*value : nullptr; })
        return value ? ToString(*value, pattern) : std::string();
    else
        static_assert(false, "This type cannot be formatted; give it a ToString() member.");
}

/// One argument of Format with its type erased. It only points at the value.
class FormatArgument {
public:
    template <class T>
    explicit FormatArgument(const T& value) : value(&value), toText(&ToText<T>) {}
    explicit FormatArgument(const char* text) : value(text), toText(&CopyText) {}

    std::string Text(std::string_view pattern) const { return toText(value, pattern); }

private:
    template <class T>
    static std::string ToText(const void* value, std::string_view pattern) {
        return ToString(*static_cast<const T*>(value), pattern);
    }
    static std::string CopyText(const void* text, std::string_view);

    const void* value;
    std::string (*toText)(const void*, std::string_view);
};

std::string FormatList(std::string_view format, std::span<const FormatArgument> arguments);

/// Fills each "{index[,width][:pattern]}" with that argument; a negative width aligns left, "{}" takes the next
/// argument, and "{{" and "}}" are braces. With no arguments the text is taken as it is. No locale is consulted.
template <class... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments) {
    if constexpr (sizeof...(Arguments) == 0) {
        return std::string(format);
    } else {
        const FormatArgument list[] = {FormatArgument(arguments)...};
        return FormatList(format, list);
    }
}

} // namespace Engine
