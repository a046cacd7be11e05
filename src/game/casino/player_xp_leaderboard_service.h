#pragma once

#include "game/account/wallet.h"
#include "game/config/common_settings.h"
#include "game/core/singleton.h"
#include "game/online/friend_data.h"
#include "services/cloud/leaderboards.h"

#include <map>

namespace Tarv::BQY {

class PlayerXPLeaderboardService;

/// A friend with the XP the leaderboard knows for them.
struct FriendWithXP {
    std::string PlayerId;
    std::string PlayerName;
    int64_t XP = 0;
    bool HasValidXP = false;
    FriendPresenceRecord Presence;
    FriendMemberRecord Member;
};

/// The lifetime XP of the player's friends, as the XP leaderboard has it. Implausible scores are left out.
class FriendsXPCache {
public:
    using Entries = std::vector<Services::LeaderboardEntry>;
    using XPMap = std::map<std::string, int64_t>;

    explicit FriendsXPCache(PlayerXPLeaderboardService& parentService);

    /// Refills the cache from these entries, for the player's current friends.
    Task<> UpdateFromFriendsScores(Entries friendsEntries);
    Task<> UpdateFromLeaderboard(Entries leaderboardEntries);
    /// −1 when none is cached.
    int64_t GetFriendXP(const std::string& friendPlayerId) const;
    XPMap GetFriendsXP(const std::vector<std::string>& friendPlayerIds) const;
    XPMap GetAllFriendsXP() const { return _friendsXPCache; }
    bool HasFriendXP(const std::string& friendPlayerId) const;
    int32_t GetCacheCount() const { return static_cast<int32_t>(_friendsXPCache.size()); }
    bool IsUpdating() const { return _isUpdating; }
    std::vector<FriendData> GetFriendsSortedByXP() const;
    std::vector<FriendWithXP> GetFriendsWithXP() const;
    Task<bool> ForceRefresh();

    /// Where the current friends come from: the friends service, unless a test says otherwise.
    std::function<std::vector<FriendData>()> friendsSource;

private:
    void Refill(const Entries& entries, bool fromDedicatedFetch);

    PlayerXPLeaderboardService& _parentService;
    XPMap _friendsXPCache;
    bool _isUpdating = false;
};

/// Keeps the player's lifetime XP on the global XP leaderboard, and holds the plausible top of that leaderboard.
class PlayerXPLeaderboardService : public Singleton<PlayerXPLeaderboardService> {
public:
    using Entries = std::vector<Services::LeaderboardEntry>;
    static constexpr const char* LogName = "PlayerXPLeaderboard";

    Task<bool> Initialize();
    void Cleanup();
    void CheckScheduledUpdate();
    Task<bool> RefreshLeaderboard(int64_t initialScore = 0);
    Task<bool> ForceRefresh();
    Task<bool> TryRefreshLeaderboard();
    Task<bool> UpdatePlayerScore(int64_t newXP);
    Task<bool> ForceImmediateUpdate();
    void ProcessPendingUpdate();
    void OnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta);
    void ScheduleDelayedUpdate();
    void SubscribeToWallet();
    void UnsubscribeFromWallet();
    void MarkBulkXPChangesIncoming();

    bool IsInitialized() const { return _isInitialized; }
    const Entries& CurrentLeaderboard() const { return _cachedLeaderboard; }
    int32_t GetPlayerRank() const;
    double GetPlayerScore() const;
    bool IsPlayerCheater() const;
    int32_t GetCheaterCount() const { return 0; }
    bool HasPendingUpdates() const { return _updatePending; }
    int64_t GetPendingXP() const { return _pendingXP; }
    float GetTimeUntilNextUpdate() const;
    float GetTimeUntilNextUIRefresh() const;
    std::string GetStatusInfo() const;
    LeaderboardConfig GetConfigValue() const;
    int64_t MaxValidXP() const { return GetConfigValue().MaxValidXP; }
    int64_t GetMaxValidXP() const { return MaxValidXP(); }
    int32_t TargetValidPlayers() const { return GetConfigValue().TargetValidPlayers; }
    int32_t GetTargetValidPlayers() const { return TargetValidPlayers(); }
    std::string GetLeaderboardId() const { return GetConfigValue().PlayerXPLeaderboardId; }
    int32_t GetMaxFetchLimit() const { return GetConfigValue().MaxFetchLimit; }
    bool GetAutoUpdateOnXPChange() const { return GetConfigValue().AutoUpdateOnXPChange; }
    float GetUpdateCooldownSeconds() const { return GetConfigValue().UpdateCooldownSeconds; }
    float GetMinimumUpdateDelaySeconds() const { return GetConfigValue().MinimumUpdateDelaySeconds; }
    float GetUIRefreshCooldownSeconds() const { return GetConfigValue().UIRefreshCooldownSeconds; }

    void SetCheaterThreshold(int32_t newThreshold);
    void SetTargetValidPlayers(int32_t newTarget);
    void Configure(std::string leaderboardId, int32_t maxValidXP, int32_t targetValidPlayers, int32_t maxFetchLimit,
                   bool autoUpdateOnXPChange, float updateCooldownSeconds, float minimumUpdateDelaySeconds,
                   float uiRefreshCooldownSeconds = 60);

    // The friends' XP, through the cache; as for a player without friends before the first initialisation.
    /// True only when the friends' scores were fetched and the cache refilled.
    Task<bool> RefreshFriendsScores();
    Task<bool> RefreshFriendsScoresOnly();
    Task<bool> ForceRefreshFriendsXP();
    int64_t GetFriendXP(const std::string& friendPlayerId) const;
    FriendsXPCache::XPMap GetFriendsXP(const std::vector<std::string>& friendPlayerIds) const;
    FriendsXPCache::XPMap GetAllFriendsXP() const;
    FriendsXPCache::XPMap FriendsXPCacheCopy() const { return GetAllFriendsXP(); }
    bool HasFriendXP(const std::string& friendPlayerId) const;
    int32_t GetFriendsXPCacheCount() const;
    bool IsUpdatingFriendsCache() const;
    std::vector<FriendData> GetFriendsSortedByXP() const;
    std::vector<FriendWithXP> GetFriendsWithXP() const;
    /// The cache, for tests and the friends' screens; null before the first initialisation.
    FriendsXPCache* GetFriendsXPCache() const { return _friendsXPCache.get(); }

    Event<const Entries&> OnLeaderboardUpdated;
    Event<int64_t> OnScoreSubmitted;

private:
    void ClearSchedule();
    /// The page walk of a refresh; false when the first page failed.
    Task<bool> ReadTopList(int64_t initialScore, Entries& collected, int& fetched);

    std::string leaderboardId = "PlayerXP_Global";
    int32_t maxValidXP = 5000;
    int32_t targetValidPlayers = 100;
    int32_t maxFetchLimit = 500;
    bool autoUpdateOnXPChange = true;
    float updateCooldownSeconds = 5;
    float minimumUpdateDelaySeconds = 0.5f;
    int64_t _lastSubmittedXP = -1;
    float _lastUpdateTime = 0;
    bool _isInitialized = false;
    Entries _cachedLeaderboard;
    bool _isUpdating = false;
    bool _updatePending = false;
    int64_t _pendingXP = -1;
    float _lastXPChangeTime = 0;
    float _scheduledUpdateTime = 0;
    float _lastUIRefreshTime = 0;
    std::shared_ptr<FriendsXPCache> _friendsXPCache;
};

} // namespace Tarv::BQY
