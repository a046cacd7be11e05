#pragma once

#include "game/account/awards.h"
#include "game/core/prelude.h"

namespace Tarv {

/// How suggestion candidates are drawn from the friends leaderboard.
ENUM(SuggestedFriendsStrategy, AroundPlayer = 0, RandomSection = 1);

/// The tunable values of the friends features. A remote value replaces the local one as a whole.
class FriendsConfigs {
public:
    FIELDS(LeaderboardId, LogName, SuggestedFriendsStrategy, SuggestedFriendsRangeLimit, MaxSuggestedFriendsToShow,
           MaxReferralRewards, EnforceSequentialRewardClaiming, ReferralRewardSets, DefaultReferralRewardSet,
           ShareTitle, ShareDescription, ShareImageUrl, NativeShareText)

    FriendsConfigs();

    std::string LeaderboardId = "friendsLeaderboard";
    std::string LogName = "FriendsSystem";
    Tarv::SuggestedFriendsStrategy SuggestedFriendsStrategy = Tarv::SuggestedFriendsStrategy::AroundPlayer;
    /// Range of the player-range query, or page size of the random section.
    int32_t SuggestedFriendsRangeLimit = 5;
    int32_t MaxSuggestedFriendsToShow = 5;
    /// Tiers 0 to this minus 1; a negative value counts as none.
    int32_t MaxReferralRewards = 5;
    bool EnforceSequentialRewardClaiming = true;
    std::vector<AwardSet> ReferralRewardSets;
    AwardSet DefaultReferralRewardSet;
    std::string ShareTitle = "Join me in this amazing Zevod-3 game!";
    std::string ShareDescription = "Download the game using my referral link and we both get rewards!";
    /// The game's own share picture, on the site that serves the invite links.
    std::string ShareImageUrl = "https://brisquay.app/share/invite.png";
    std::string NativeShareText = "Check out this awesome game!";

    /// The number of tiers, never below 0.
    int32_t TierCount() const { return std::max(0, MaxReferralRewards); }
    /// The reward of a tier, the default one beyond the list.
    const AwardSet& RewardSetOfTier(int32_t tierIndex) const;
};

/// The log category of the friends services, as configured now.
std::string FriendsLogName();
/// The friends settings in force now: the remote value when one came, else the local one, else the defaults.
FriendsConfigs CurrentFriendsConfigs();

} // namespace Tarv
