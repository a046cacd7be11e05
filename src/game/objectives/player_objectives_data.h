#pragma once

#include "game/core/global_events.h"

namespace Tarv {

/// The objectives that the player owns; saved with the account.
// TODO: the list, its trackers and the schedules' session start. Until then the player owns none.
class PlayerObjectivesData {
    FIELDS()

public:
    void OnPlayerDataLoaded() { GlobalEvents::Instance().onObjectivesInitialized.Invoke(); }
};

} // namespace Tarv
