#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"

namespace Tarv {

/// How many recently active players to ask the back end for, and for how long to keep them.
class ActivePlayersConfig {
    FIELDS(PlayerLimit, LookbackDays, OfflineThresholdMinutes, CacheDurationMinutes)

public:
    int32_t PlayerLimit = 10;
    int32_t LookbackDays = 3;
    int32_t OfflineThresholdMinutes = 1;
    float CacheDurationMinutes = 5;
};

/// One recently active player, from their public record.
struct ActivePlayerData {
    std::string PlayerId = "Unknown";
    std::string PlayerName = "Unknown";
    int64_t PlayerXP = 0;
    std::string LatestCasino = "Unknown";
    std::string Status = "Unknown";
    int64_t LastActiveTimestamp = 0; ///< Unix seconds.
    std::string ProfileImageUrl;
    std::string AvatarFilename;
    int32_t ShieldCount = 0;
    int32_t ShieldsUsedInSocialAttacks = 0;
    bool HasCompletedFTUE = false;

    int32_t AvailableShields() const { return std::max(0, ShieldCount - ShieldsUsedInSocialAttacks); }
    bool HasShields() const { return AvailableShields() > 0; }
    Task<Ref<Sprite>> GetAvatarAsync() const;
};

/// A short list of the players who played lately, kept in memory for a few minutes.
class ActivePlayersService : public Singleton<ActivePlayersService> {
public:
    static constexpr const char* CloudFunction = "GetActivePlayers";
    static constexpr const char* RetryPolicyKey = "CloudCode.GetActivePlayers";
    static constexpr const char* LogCategory = "ActivePlayers";

    ActivePlayersService();

    /// Whether the cache holds players afterwards, served from it or fetched. Never fails.
    Task<bool> FetchActivePlayersAsync(bool forceRefresh);
    void InvalidateCache();
    bool HasActivePlayers() const { return !activePlayers.empty(); }
    const std::vector<ActivePlayerData>& ActivePlayers() const { return activePlayers; }
    DateTime LastFetchTime() const { return lastFetchTime; }

    /// The players of a reply of the back end; none when it does not read.
    static std::vector<ActivePlayerData> ParseReply(const std::string& reply);

private:
    bool IsCacheValid() const;

    std::vector<ActivePlayerData> activePlayers;
    DateTime lastFetchTime = DateTime::MinValue;
};

} // namespace Tarv
