#pragma once

#include "playtest/arguments.h"

namespace Playtest {

class Driver;

struct Verdict {
    bool holds = false;
    std::string seen; ///< The value that was tested, if there was one.
    std::string why;  ///< What a condition that does not hold found in the way.
};

/// A condition's account of what keeps it from holding. It goes into the failure of the `expect` or `until` that
/// tested it, so that every build says why: a player's build keeps the log's lines below errors to itself.
void Explain(std::string reason);

/// `not EXPR`, a registered condition, `PATH` (true unless null, false, 0 or empty) or `PATH COMPARISON`.
Verdict Evaluate(Driver& driver, std::string_view expression);

/// A value of the state, such as `wallet.Coins`, `board[0]` or `popups.length`. Null where a member is absent.
Engine::Json ReadPath(Driver& driver, const std::string& path);

/// Takes a comparison: one of == != < <= > >= contains, and then JSON, a path of the state or a bare word.
bool Compare(Driver& driver, const Engine::Json& actual, Arguments& comparison);

} // namespace Playtest
