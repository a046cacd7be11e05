#include "engine/base/format.h"

#include "engine/base/text_utility.h"

#include <cstring>

namespace Engine {

namespace {

/// Keeps a stray text from asking for gigabytes of padding.
constexpr int MaxWidth = 1000;

[[noreturn]] void Reject(std::string_view format, std::string_view reason) {
    throw FormatError(Format("The format \"{0}\" {1}.", format, reason));
}

/// Cuts the separator and what follows it off `text`, and gives what followed.
std::string_view CutAfter(std::string_view& text, char separator) {
    const size_t position = text.find(separator);
    if (position == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(position + 1);
    text = text.substr(0, position);
    return rest;
}

/// A number as `ParseInt` reads it, a single digit at once.
std::optional<int> ReadCount(std::string_view text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    return ParseInt(text);
}

/// Where the first brace of either kind stands from `from` on, or the end.
size_t NextBrace(std::string_view text, size_t from) {
    const char* const start = text.data() + from;
    const size_t length = text.size() - from;
    const void* const open = std::memchr(start, '{', length);
    const size_t before = open ? static_cast<size_t>(static_cast<const char*>(open) - start) : length;
    const void* const close = std::memchr(start, '}', before);
    return from + (close ? static_cast<size_t>(static_cast<const char*>(close) - start) : before);
}

std::string Align(std::string text, int width) {
    width = Clamp(width, -MaxWidth, MaxWidth);
    if (width == 0)
        return text;
    return width < 0 ? PadRight(text, -width) : PadLeft(text, width);
}

} // namespace

std::string FormatArgument::CopyText(const void* text, std::string_view) {
    return text ? static_cast<const char*>(text) : "";
}

namespace {

/// One "{index[,width][:pattern]}" item, its braces cut off, filled with its argument.
std::string FillItem(std::string_view format, std::string_view item, int& nextIndex,
                     std::span<const FormatArgument> arguments) {
    const std::string_view pattern = CutAfter(item, ':');
    const std::string_view widthText = CutAfter(item, ',');
    const std::optional<int> index = item.empty() ? nextIndex++ : ReadCount(item);
    const std::optional<int> width = widthText.empty() ? 0 : ReadCount(widthText);
    if (!index || !width)
        Reject(format, "has a malformed item");
    if (*index < 0 || *index >= std::ssize(arguments))
        Reject(format, "asks for an argument that was not given");
    if (*width == 0)
        return arguments[*index].Text(pattern);
    return Align(arguments[*index].Text(pattern), *width);
}

} // namespace

std::string FormatList(std::string_view format, std::span<const FormatArgument> arguments) {
    int nextIndex = 0;
    // A format that is one item alone, such as a counter's "{0:N0}", is its argument's text as it is.
    if (format.size() >= 2 && format.front() == '{' && format.back() == '}' &&
        format.find_first_of("{}", 1) == format.size() - 1)
        return FillItem(format, format.substr(1, format.size() - 2), nextIndex, arguments);

    // A short format, such as "+{0:N0}", mostly fills a short text, which needs no room of its own.
    std::string result;
    if (format.size() >= 16)
        result.reserve(format.size() + 16);
    size_t position = 0;
    while (position < format.size()) {
        // The text up to the next brace, at once.
        const size_t brace = NextBrace(format, position);
        result.append(format.data() + position, brace - position);
        if (brace == format.size())
            break;
        position = brace;
        const char character = format[position];
        if (position + 1 < format.size() && format[position + 1] == character) {
            result += character;
            position += 2;
            continue;
        }

        const size_t close = format.find('}', position);
        if (character == '}' || close == std::string_view::npos)
            Reject(format, "has an unmatched brace");
        const std::string_view item = format.substr(position + 1, close - position - 1);
        position = close + 1;
        result += FillItem(format, item, nextIndex, arguments);
    }
    return result;
}

std::string Formatting::Tuple(std::span<const float> values, std::string_view pattern) {
    std::string text;
    for (const float value : values)
        text += (text.empty() ? "(" : ", ") + Real(value, pattern);
    return text + ")";
}

} // namespace Engine
