#pragma once

#include "services/local/staging.h"

namespace Services {

/// Notes something that the game handed to the outside world, for tests to see.
void RecordActivity(Staging::Channel channel, const std::string& name, Engine::Json details = {});
/// Whether the details handed to `RecordActivity` are kept; its counts always are.
bool KeepsRecentActivity();

} // namespace Services
