#pragma once

#include "game/events/event_manager.h"

namespace Tarv {

/// Finds the schedule of an event kind by the name that configuration gives it: "Competitive", "Minigame",
/// "ShieldRush" or "SlotsCollect".
namespace EventDefinitionHelper {
void Initialize();
bool ShouldIncludeNamespace(std::string_view ns);
/// None, with an error, for a name outside the table; none while that kind has no schedule yet.
std::shared_ptr<IEventSchedule> GetEventScheduleByName(const std::string& eventName);
std::vector<std::string> GetAllEventNames();
} // namespace EventDefinitionHelper

} // namespace Tarv
