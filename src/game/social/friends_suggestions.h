#pragma once

#include "game/events/leaderboard_elements.h"
#include "game/social/friends_configs.h"

namespace Tarv {

/// Players to befriend, drawn from the friends leaderboard without the player, friends and those already asked.
class FriendsSuggestionsService {
public:
    struct SuggestedFriendData {
        std::string PlayerId;
        std::string PlayerName;
        double Score = 0;
        int32_t Rank = 0;
    };
    using Row = LeaderboardElementBase<BaseLeaderboardMetadata>;
    using Rows = std::vector<Row>;

    /// Never fails: an empty list stands for no suggestions.
    static Task<std::vector<SuggestedFriendData>> GetSuggestedFriendsData();
    /// None on failure.
    static Task<std::optional<Rows>> GetSuggestedFriendsFromLeaderboard(std::string leaderboardId, int32_t rangeLimit,
                                                                        SuggestedFriendsStrategy strategy);
    static Task<std::optional<Rows>> GetRandomSectionAndConvert(std::string leaderboardId, int32_t limit,
                                                                std::string logName);
    static Rows FilterSuggestedFriends(const Rows& rows, const FriendsConfigs& friendsConfig);
    static Rows ConvertLeaderboardScoresToElements(const LeaderboardScores* scores, const std::string& logName);
    static Rows ConvertLeaderboardScoresPageToElements(const LeaderboardScoresPage* scoresPage,
                                                       const std::string& logName);
};

} // namespace Tarv
