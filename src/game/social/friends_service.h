#pragma once

#include "game/core/prelude.h"
#include "game/online/friend_data.h"
#include "game/social/friends_suggestions.h"

#include <set>

namespace Tarv {

/// The local player's friends and friend requests, as plain records, and the changes the player makes to them.
class FriendsRequestsService {
public:
    using FriendData = Tarv::FriendData;
    NESTED_ENUM(FriendRequestType, Incoming = 0, Outgoing = 1);

    struct FriendRequestData {
        std::string PlayerId;
        std::string PlayerName;
        FriendMemberRecord Member;
        FriendRequestType RequestType = FriendRequestType::Incoming;
    };

    static constexpr const char* UnknownPlayer = "Unknown Player";

    // Snapshots of the cloud friends service's lists; empty (or 0) when they cannot be read.
    static std::vector<FriendData> GetFriendsData();
    static std::vector<std::string> GetFriendIds();
    static std::vector<FriendRequestData> GetIncomingFriendRequestsData();
    static std::vector<FriendRequestData> GetOutgoingFriendRequestsData();
    static int32_t GetIncomingRequestsCount();

    // True when the cloud operation completed; a failure is logged, never passed on.
    static Task<bool> SendFriendRequestAsync(std::string playerId);
    static Task<bool> AcceptFriendRequestAsync(std::string playerId);
    static Task<bool> DeclineFriendRequestAsync(std::string playerId);
    /// The players whose requests the player declined since the game started: not suggested again.
    static const std::set<std::string>& DeclinedIds();
    /// The player declines this player's request now.
    static void NoteDeclined(const std::string& playerId);
    static Task<bool> CancelFriendRequestAsync(std::string playerId);
    static Task<bool> RemoveFriendAsync(std::string playerId);
    static Task<bool> DeleteFriendAsync(std::string playerId);

    // Referral counters: the completed referrals the back end counts in "referral_count", and the tiers claimed.
    static constexpr const char* ReferralCountKey = "referral_count";
    static constexpr const char* ReferralsConsumedKey = "referrals_consumed_for_rewards";
    /// With claiming in any order, one bit per claimed tier.
    static constexpr const char* ReferralTiersClaimedKey = "referral_tiers_claimed";

    /// 0 when the key is absent or unreadable; the cache stays as it is.
    static Task<int32_t> GetReferralsCompletedAsync();
    static Task<> LoadReferralDataAsync();
    static int32_t GetReferralsCompleted() { return _cachedReferralCount; }
    static Task<> SetReferralsCompletedAsync(int32_t count);
    static Task<> IncrementReferralsCompletedAsync();
    static int32_t GetReferralsConsumedForRewards();
    static void SetReferralsConsumedForRewards(int32_t count);
    static void IncrementReferralsConsumedForRewards();
    static bool GetReferralRewardClaimed(int32_t rewardIndex);
    static int32_t GetReferralRewardsClaimed() { return GetReferralsConsumedForRewards(); }
    static int32_t GetUnclaimedReferralRewards();
    static bool IsReferralRewardAvailable(int32_t rewardIndex);
    /// Records one claimed tier: the count of claims, and with claiming in any order the tier itself.
    static void RecordReferralRewardClaimed(int32_t rewardIndex);

private:
    static inline int32_t _cachedReferralCount = 0;
};

/// Brings the cloud's friends service up once for each sign-in, and remembers whether it is up and whether the
/// player is known to have an entry on the friends leaderboard.
class FriendsServiceUtil {
public:
    static constexpr const char* RetryName = "Friends.Initialize";

    /// Starts the start-up and returns at once.
    static void InitializeFriendsService();
    static Task<> InitializeFriendsServiceAsync();
    /// One start of the cloud service, as the game scene's initialiser runs it under its own retries. It sets the
    /// ready flag too, so that after a session restart the friends features come back with the scene.
    static Task<> InitializeAsync();
    /// After a start whose retries gave up: starts the cloud service again and again, with growing waits, until it
    /// answers, so that the friends features come back by themselves. One such run at a time, none past a session
    /// restart.
    static void KeepStartingInBackground();
    /// A run of KeepStartingInBackground is waiting for the service.
    static bool IsRecovering() { return _recoveringSession == _session; }

    static bool IsFriendsServiceInitialized() { return _friendsServiceInitialized; }
    static bool IsPlayerAddedToFriendsLeaderboard() { return _playerAddedToFriendsLeaderboard; }
    static void SetPlayerAddedToFriendsLeaderboard(bool value) { _playerAddedToFriendsLeaderboard = value; }
    static Task<bool> EnsurePlayerInFriendsLeaderboard(std::string leaderboardId);
    static void ResetFriendsServiceState();

    static std::vector<FriendData> GetFriendsData() { return FriendsRequestsService::GetFriendsData(); }
    static std::vector<FriendsRequestsService::FriendRequestData> GetIncomingFriendRequestsData() {
        return FriendsRequestsService::GetIncomingFriendRequestsData();
    }
    static std::vector<FriendsRequestsService::FriendRequestData> GetOutgoingFriendRequestsData() {
        return FriendsRequestsService::GetOutgoingFriendRequestsData();
    }
    static int32_t GetIncomingRequestsCount() { return FriendsRequestsService::GetIncomingRequestsCount(); }
    static Task<std::vector<FriendsSuggestionsService::SuggestedFriendData>> GetSuggestedFriendsData() {
        return FriendsSuggestionsService::GetSuggestedFriendsData();
    }
    static Task<std::optional<FriendsSuggestionsService::Rows>>
    GetSuggestedFriendsFromLeaderboard(std::string leaderboardId, int32_t rangeLimit,
                                       SuggestedFriendsStrategy strategy) {
        return FriendsSuggestionsService::GetSuggestedFriendsFromLeaderboard(std::move(leaderboardId), rangeLimit,
                                                                             strategy);
    }

private:
    static inline bool _friendsServiceInitialized = false;
    static inline bool _playerAddedToFriendsLeaderboard = false;
    static inline int _session = 0;
    static inline int _recoveringSession = -1;
};

} // namespace Tarv
