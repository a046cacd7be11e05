#pragma once

#include "game/core/prelude.h"

namespace Tarv {

class AvatarMetadata;
template <class TAvatarMetadata>
class LeaderboardDatabaseBase;

// TODO: only what the countdowns and the leaderboard lists read of a schedule is declared; the registry and its
// schedules are not built yet.
class IEventSchedule {
public:
    virtual ~IEventSchedule() = default;
    virtual TimeSpan GetTimeLeftToEnd() const = 0;
    /// The rows of the schedule's leaderboard as last fetched; none for a schedule without one.
    virtual std::shared_ptr<LeaderboardDatabaseBase<AvatarMetadata>> GetLeaderboardDatabase(bool fetchFirst) {
        (void)fetchFirst;
        return nullptr;
    }
};

namespace EventDefinitionHelper {
// TODO: no event kind is registered yet, so no schedule is found.
inline std::shared_ptr<IEventSchedule> GetEventScheduleByName(const std::string&) {
    return nullptr;
}
} // namespace EventDefinitionHelper

} // namespace Tarv
