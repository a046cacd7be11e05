#pragma once

#include "game/core/singleton.h"

namespace Tarv {

class GroupedAwardResult;
class TieredAwards;

/// How far the player has come in an event.
class IEventProgression {
public:
    virtual ~IEventProgression() = default;
    virtual int GetProgress() const = 0;
    /// The part of the progress whose tiers have been paid.
    virtual int GetConsumedProgress() const = 0;
};

/// One kind of recurring event.
class IEventSchedule {
public:
    virtual ~IEventSchedule() = default;
    virtual std::string GetMetricsEventTypeID() const = 0;
    // Of the current definition; null if there is none.
    virtual const TieredAwards* GetProgressTieredAwards() const = 0;
    virtual const IEventProgression* GetProgressionData() const = 0;
};

/// The registry of the schedules of recurring events.
class EventManager : public Singleton<EventManager> {
public:
    // TODO: no schedule registers yet, so there is nothing to roll over.
    void DoRolloverTest(bool /*forceLeaderboardPull*/) {}
    std::vector<const IEventSchedule*> Schedules() const { return {}; }
    /// Null when there are none.
    std::shared_ptr<GroupedAwardResult> GetAllPendingAutoAwards() const { return nullptr; }
    void ConsumeAllPendingProgress() {}
};

} // namespace Tarv
