#pragma once

#include "engine/data/json.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Playtest {

/// A command that was malformed, or that did not come true.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The words of a command, taken from the left. Double quotes make one word of several. Each way of taking throws
/// Failure if the word is missing or of another kind.
class Arguments {
public:
    explicit Arguments(std::string_view line);

    bool IsEmpty() const { return rest.empty(); }
    std::string Word();
    int64_t Integer();
    double Number();
    /// A number that is not negative.
    double Seconds();
    bool IsNumberNext() const;
    /// Takes the next word only if it is this one.
    bool Take(std::string_view word);

    /// All that is left, as written.
    std::string Rest();
    /// All that is left, without quotes if it is one quoted word.
    std::string Text();
    Engine::Json JsonValue();
    void ExpectEnd() const;

private:
    std::string rest;
};

} // namespace Playtest
