/*
 * Rejects an event definition that has no minigame, but only warns about an unexpected milestone
 * count.
 */
#include "game/events/minigame_event_definition.h"

namespace Tarv::BQY {

bool MinigameEventDefinition::Validate() const {
    if (!HasValidMinigame()) {
        Log::Error("Minigame event {0} names no minigame", InternalName);
        return false;
    }
    // Tested before the count, since 0 also differs from 5 and would otherwise log the second
    // message.
    if (MilestoneRewards.Awards.empty())
        Log::Warning("Minigame has no milestone rewards configured");
    else if (MilestoneRewards.Awards.size() != 5)
        Log::Warning("Minigame should have exactly 5 milestones, but has {0}", MilestoneRewards.Awards.size());
    return true;
}

} // namespace Tarv::BQY
