#pragma once

#include "game/core/prelude.h"

namespace Tarv {

// TODO: the rest of the friends settings (suggestions, referral tiers, share texts) come with the screens that read
// them. Until then these two keep their defaults unless remote configuration replaces them.
/// The tunable values of the friends features.
class FriendsConfigs {
public:
    FIELDS(LeaderboardId, LogName)

    std::string LeaderboardId = "friendsLeaderboard";
    std::string LogName = "FriendsSystem";
};

/// The log category of the friends services, as configured now.
std::string FriendsLogName();

} // namespace Tarv
