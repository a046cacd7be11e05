#pragma once

#include "game/account/awards.h"
#include "game/core/image_database.h"

namespace Tarv {

/// What one range of final placements pays, from its first placement (1-based) to the next range's.
class LeaderboardPlacementAward {
    FIELDS(MinPlacement, Award)

public:
    int MinPlacement = 1;
    AwardSet Award;
};

/// The placement awards of one leaderboard tier, in ascending MinPlacement.
class LeaderboardTierAwards {
    FIELDS(TierName, PlacementAwards)

public:
    /// Of the first range that holds the 0-based placement; none when no range does.
    const AwardSet* GetAwardForPlacement(int placement) const;

    std::string TierName;
    std::vector<LeaderboardPlacementAward> PlacementAwards;
};

/// The placement awards of a leaderboard event, by tier.
class EventLeaderboardAwardDefinition {
    FIELDS(TierAwards)

public:
    static constexpr int MAX_AWARDS_PER_PLACEMENT = 5;

    /// The tier name is matched exactly; the empty name is the tier that rollovers pay.
    const AwardSet* GetRewardForTierAndPlacement(const std::string& tier, int placement,
                                                 const std::string& logName) const;
    /// The column names of the table layout that configuration tools read and write: 22 of them.
    static std::vector<std::string> GetCSVHeaders();
    // The game reads its award tables from its configuration only.
    void ExportToCSV() const {}
    void ImportFromCSV() {}

    std::vector<LeaderboardTierAwards> TierAwards;
};

/// A finished leaderboard version in which the player had a score.
struct LeaderboardRolloverResult {
    bool HasRollover = false;
    int Rank = 0; ///< 0-based.
    std::string Tier;
    DateTime PreviousEndDate;
    std::string PreviousVersionId;
    int64_t Score = 0;
};

/// A background picture of an event theme.
class EventThemeSet : public ImageNode {
    DERIVED_FIELDS(ImageNode, Background)

public:
    Ref<Sprite> Background;
};

} // namespace Tarv
