#pragma once

#include "engine/data/json.h"

namespace Services {

/// Whether every member of `condition` holds for the attribute of that name. A member is the value to equal, or an
/// object of tests: "is", "isNot", "in", "atLeast", "atMost". A null condition always holds; a malformed one throws.
bool Satisfies(const Engine::Json& attributes, const Engine::Json& condition);

} // namespace Services
