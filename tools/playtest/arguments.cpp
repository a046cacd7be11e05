/*
 * Takes a command line apart from the left, each method cutting what it reads off `rest`. That
 * string never starts with white space, so an empty one means that nothing is left. The typed
 * readers go through Word, so a word of the wrong kind is already gone when they throw.
 */
#include "playtest/arguments.h"

#include "engine/base/text_utility.h"

namespace Playtest {

using namespace Engine;

namespace {

// Expects the opening quote at index 0 and counts both quotes. A backslash skips the character
// after it, so "a\"b" gives 6.
size_t QuotedLength(std::string_view text) {
    for (size_t index = 1; index < text.size(); index += text[index] == '\\' ? 2 : 1) {
        if (text[index] == '"')
            return index + 1;
    }
    throw Failure("A quote is not closed");
}

template <class T>
T Required(std::optional<T> value, std::string_view word, std::string_view kind) {
    if (!value)
        throw Failure(Format("\"{0}\" is not {1}", word, kind));
    return *value;
}

} // namespace

Arguments::Arguments(std::string_view line) : rest(Trim(line)) {}

std::string Arguments::Word() {
    if (IsEmpty())
        throw Failure("An argument is missing");
    const bool quoted = rest.front() == '"';
    // The word keeps its quotes and escapes until `rest` is cut, since its raw size says how much
    // to remove.
    const std::string word = rest.substr(0, quoted ? QuotedLength(rest) : rest.find_first_of(WhiteSpace));
    rest = TrimStart(rest.substr(word.size()));
    return quoted ? Json::Parse(word).AsString() : word;
}

int64_t Arguments::Integer() {
    const std::string word = Word();
    return Required(ParseLong(word), word, "a whole number");
}

double Arguments::Number() {
    const std::string word = Word();
    return Required(ParseDouble(word), word, "a number");
}

double Arguments::Seconds() {
    const double seconds = Number();
    if (seconds < 0)
        throw Failure("A time cannot be negative");
    return seconds;
}

bool Arguments::IsNumberNext() const {
    return ParseDouble(rest.substr(0, rest.find_first_of(WhiteSpace))).has_value();
}

bool Arguments::Take(std::string_view word) {
    if (rest.substr(0, rest.find_first_of(WhiteSpace)) != word)
        return false;
    Word();
    return true;
}

std::string Arguments::Rest() {
    if (IsEmpty())
        throw Failure("An argument is missing");
    return std::exchange(rest, {});
}

std::string Arguments::Text() {
    // Quotes come off only if the closing one ends the line: "a" b stays as written.
    return rest.starts_with('"') && QuotedLength(rest) == rest.size() ? Word() : Rest();
}

Json Arguments::JsonValue() {
    return Json::Parse(Rest());
}

void Arguments::ExpectEnd() const {
    if (!IsEmpty())
        throw Failure(Format("Unexpected \"{0}\"", rest));
}

} // namespace Playtest
