#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// The registry of the schedules of recurring events.
class EventManager : public Singleton<EventManager> {
public:
    // TODO: no schedule registers yet, so there is nothing to roll over.
    void DoRolloverTest(bool /*forceLeaderboardPull*/) {}
};

} // namespace Tarv
