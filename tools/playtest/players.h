#pragma once

#include <string>

namespace Playtest {

class Driver;

/// A player id: a literal, or one that `remember` or `stage player` kept.
std::string PlayerNamed(const Driver& driver, const std::string& word);

/// The id of the player signed in now; fails when nobody is.
std::string SignedInPlayer();

} // namespace Playtest
