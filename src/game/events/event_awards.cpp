/*
 * Turns a leaderboard tier and a 0-based final placement into the awards they pay. The tier is
 * found by name first, then its placement ranges are walked in order. The result points into the
 * definition's own vectors, so it holds only while those stay unchanged, and null means that
 * nothing is paid.
 */
#include "game/events/event_awards.h"

#include "game/core/debug_logs.h"

namespace Tarv {

const AwardSet* LeaderboardTierAwards::GetAwardForPlacement(int placement) const {
    constexpr std::string_view Log = "LeaderboardAwards";
    DebugLogs::Add(Log, "GetAwardForPlacement - Checking placement {0} against {1} award entries", placement,
                   PlacementAwards.size());
    // Ranges are 1-based, so placement 2 becomes position 3. With MinPlacement 1, 2 and 4 that
    // falls in the second range, 2 <= 3 < 4.
    const int position = SaturatingAdd(placement, 1);
    for (size_t index = 0; index < PlacementAwards.size(); ++index) {
        const int first = PlacementAwards[index].MinPlacement;
        // The last range has no upper neighbour and runs on to INT32_MAX. Of two entries with the
        // same MinPlacement, the earlier is an empty range and the later one pays.
        const int next = index + 1 < PlacementAwards.size() ? PlacementAwards[index + 1].MinPlacement : INT32_MAX;
        DebugLogs::Add(Log, "Checking range: {0} <= {1} < {2}", first, position, next);
        if (first <= position && position < next) {
            DebugLogs::Add(Log, "Found matching award for placement {0} (original: {1})", position, placement);
            return &PlacementAwards[index].Award;
        }
    }
    DebugLogs::Add(Log, "No award found for placement {0} (original: {1})", position, placement);
    return nullptr;
}

const AwardSet* EventLeaderboardAwardDefinition::GetRewardForTierAndPlacement(const std::string& tier, int placement,
                                                                              const std::string& logName) const {
    DebugLogs::Add(logName, "GetRewardForTierAndPlacement - Tier: {0}, Placement: {1}", tier, placement);
    // If a tier name is listed twice, the first entry is used.
    const auto found = std::ranges::find(TierAwards, tier, &LeaderboardTierAwards::TierName);
    if (found == TierAwards.end()) {
        DebugLogs::Add(logName, "No tier awards found for tier: {0}", tier);
        return nullptr;
    }
    DebugLogs::Add(logName, "Found matching tier, getting award for placement");
    const AwardSet* award = found->GetAwardForPlacement(placement);
    if (award)
        DebugLogs::Add(logName, "Found award: {0}", award->ToString());
    else
        DebugLogs::Add(logName, "No award found for placement");
    return award;
}

std::vector<std::string> EventLeaderboardAwardDefinition::GetCSVHeaders() {
    std::vector<std::string> headers = {"Tier", "MinPlacement"};
    for (int award = 1; award <= MAX_AWARDS_PER_PLACEMENT; ++award) {
        for (const char* column : {"Award{0}_Type", "Award{0}_Currency", "Award{0}_ItemKey", "Award{0}_Amount"})
            headers.push_back(Format(column, award));
    }
    return headers;
}

} // namespace Tarv
