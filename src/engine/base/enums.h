/*
 * Gives enums names at run time by keeping the source text of their member list beside them. The
 * macros declare the enum together with an EnumDeclaration overload that returns this text, and
 * the templates below find that overload through the enum's type. They pass the text to the
 * untemplated functions, which work on int64_t, and cast the results back to the enum. No
 * registration is needed: the text is parsed when names are first asked for.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Declares an `enum class` whose members have names at run time: `ENUM(LimitType, Moves, Time = 4);`
/// A value is a number, an earlier member, `1 << n`, or several of these joined by `|`.
#define ENUM(Name, ...) ENGINE_ENUM(inline, Name, __VA_ARGS__)
/// The same inside a class.
#define NESTED_ENUM(Name, ...) ENGINE_ENUM(friend, Name, __VA_ARGS__)
/// The same with `|`, `&`, `~` and `HasFlag`.
#define FLAGS_ENUM(Name, ...)                                                                                          \
    ENUM(Name, __VA_ARGS__);                                                                                           \
    constexpr Name operator|(Name left, Name right) {                                                                  \
        return Name(int(left) | int(right));                                                                           \
    }                                                                                                                  \
    constexpr Name operator&(Name left, Name right) {                                                                  \
        return Name(int(left) & int(right));                                                                           \
    }                                                                                                                  \
    constexpr Name operator~(Name flags) {                                                                             \
        return Name(~int(flags));                                                                                      \
    }                                                                                                                  \
    constexpr Name& operator|=(Name& left, Name right) {                                                               \
        return left = left | right;                                                                                    \
    }                                                                                                                  \
    constexpr Name& operator&=(Name& left, Name right) {                                                               \
        return left = left & right;                                                                                    \
    }                                                                                                                  \
    constexpr bool HasFlag(Name flags, Name wanted) {                                                                  \
        return (flags & wanted) == wanted;                                                                             \
    }                                                                                                                  \
    static_assert(true)

// The `#` makes one literal of the member list, with each run of white space between tokens as a
// single space, so the parser need only trim spaces. `linkage` is `inline` in a namespace and
// `friend` in a class, where a plain function would become a member; either way argument-dependent
// lookup finds it by the enum's type. The closing static_assert takes the semicolon written after
// the macro.
#define ENGINE_ENUM(linkage, Name, ...)                                                                                \
    enum class Name : int { __VA_ARGS__ };                                                                             \
    [[maybe_unused]] linkage constexpr std::string_view EnumDeclaration(Name) {                                        \
        return #__VA_ARGS__;                                                                                           \
    }                                                                                                                  \
    static_assert(true)

namespace Engine {

// Holds for enums declared through the macros; a plain `enum class` without an EnumDeclaration
// overload does not match.
template <class E>
concept NamedEnum = requires(E value) { EnumDeclaration(value); };

struct EnumMember {
    // A view into the declaration's text, valid only as long as that text is.
    std::string_view name;
    int64_t value = 0;
};

// Pass only text that lives as long as the program, such as what EnumDeclaration returns: the
// result is cached by address and its names point into the text. Throws std::logic_error when a
// member's value cannot be read.
const std::vector<EnumMember>& EnumMembers(std::string_view declaration);
/// The member's name; for a combination of single bits their names joined by ", "; otherwise the number.
std::string EnumText(std::string_view declaration, int64_t value);
/// Reads a name, a number, or several joined by commas.
std::optional<int64_t> EnumFromText(std::string_view declaration, std::string_view text, bool ignoreCase = false);

// A value without a name still gives text: for LimitType above, 4 gives "Time" and 3 gives "3".
template <NamedEnum E>
std::string EnumName(E value) {
    return EnumText(EnumDeclaration(value), static_cast<int64_t>(value));
}

// Case matters here. A number is accepted even if no member has it, so "7" gives E(7); a caller
// that needs a declared member must check for that.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    // `E{}` only selects the overload by its type, so the enum needs no member with the value 0.
    const auto value = EnumFromText(EnumDeclaration(E{}), text);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

// When names differ only in case, the one declared first is taken. The rules for numbers and lists
// are those of ParseEnum.
template <NamedEnum E>
std::optional<E> ParseEnumIgnoringCase(std::string_view text) {
    const auto value = EnumFromText(EnumDeclaration(E{}), text, true);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

/// Every member, in declaration order.
template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> values;
    // Members that share a value each add an entry, so the result can hold duplicates.
    for (const EnumMember& member : EnumMembers(EnumDeclaration(E{})))
        values.push_back(static_cast<E>(member.value));
    return values;
}

} // namespace Engine
