#include "engine/input/key.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine {
namespace {

// clang-format off
constexpr auto Names = std::to_array<std::string_view>({
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Enter", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "Backquote", "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma",
    "Period", "Slash",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt"});
// clang-format on
static_assert(Names.size() == static_cast<size_t>(Key::Count));

} // namespace

std::string_view KeyName(Key key) {
    return Names.at(static_cast<size_t>(key));
}

std::optional<Key> ParseKey(std::string_view name) {
    const auto lower = [](unsigned char letter) { return std::tolower(letter); };
    for (size_t index = 1; index < Names.size(); ++index) {
        if (std::ranges::equal(Names[index], name, {}, lower, lower))
            return static_cast<Key>(index);
    }
    return std::nullopt;
}

} // namespace Engine
