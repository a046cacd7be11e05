#pragma once

#include <string>
#include <vector>

namespace Playtest {

/// The playtest program: answers the commands of a script or of standard input, and gives the exit status.
int RunSession(const std::vector<std::string>& arguments);

} // namespace Playtest
