#pragma once

#include <optional>
#include <string_view>

namespace Engine {

/// A key of the keyboard. The letters, digits and function keys are each contiguous.
enum class Key {
    // clang-format off
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Backquote, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Count
    // clang-format on
};

/// The enumerator's name; the digits are "0" to "9".
std::string_view KeyName(Key key);
/// The key with that name, whatever its case.
std::optional<Key> ParseKey(std::string_view name);

} // namespace Engine
