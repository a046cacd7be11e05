#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"

namespace Tarv {

class SocialAttackMessage;

/// A player who attacked this player, and may be attacked back.
struct RevengeTargetData {
    std::string PlayerId;
    std::string PlayerName;
    int64_t LastAttackTime = 0; ///< Unix seconds.
    Json::Object AttackerSnapshot;

    DateTime LastAttackDateTime() const { return DateTime::FromUnixSeconds(LastAttackTime); }
    std::string GetTimeAgoText() const;
};

/// The latest attackers, the last added first and at most ten, kept in the account so that they travel with the
/// cloud save.
class RevengeAttackTrackingService : public Singleton<RevengeAttackTrackingService> {
public:
    static constexpr const char* PropertyKey = "revengeTargets";
    static constexpr int MaxRevengeTargets = 10;
    static constexpr const char* LogCategory = "RevengeTracking";

    void AddRevengeTarget(const std::shared_ptr<SocialAttackMessage>& attackMessage);
    void RemoveRevengeTarget(const std::string& playerId);
    std::vector<RevengeTargetData> GetRevengeTargets();

private:
    /// Loads the list when there is none, or when the account is another player's than the one it was read from.
    std::vector<RevengeTargetData>& Targets();
    void Save();

    std::optional<std::vector<RevengeTargetData>> cachedRevengeTargets;
    std::string owner; ///< Whose account the list was read from.
};

} // namespace Tarv
