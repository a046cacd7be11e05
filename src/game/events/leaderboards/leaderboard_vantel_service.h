#pragma once

#include "game/core/singleton.h"
#include "game/events/leaderboards/leaderboard_records.h"

namespace Tarv {

/// The game's one way to the cloud leaderboards. Every request runs through the retry handler under its own service
/// name; failures become results with the cloud's reason. It keeps nothing between calls: callers decide how often
/// to fetch.
class LeaderboardVantelService : public Singleton<LeaderboardVantelService> {
public:
    using PagePointer = std::shared_ptr<LeaderboardScoresPage>;
    using ScoresPointer = std::shared_ptr<LeaderboardScores>;
    using ByIdsPointer = std::shared_ptr<LeaderboardScoresByPlayerIds>;
    using VersionEntryPointer = std::shared_ptr<LeaderboardVersionEntryWithTier>;

    /// Registers the retry policies of its requests.
    LeaderboardVantelService();

    Task<Result<bool>> AddScore(std::string leaderboardId, int64_t score, LeaderboardMetadataMap metadata,
                                std::optional<std::string> versionId, std::string logName);
    /// True when the signed-in player has an entry.
    Task<Result<bool>> CheckPlayerScore(std::string leaderboardId, std::string logName);
    Task<Result<std::shared_ptr<LeaderboardVersionInfo>>> GetCurrentVersionInfo(std::string leaderboardId,
                                                                                std::string logName);
    /// A success without a value: the player took no part in that version.
    Task<Result<VersionEntryPointer>> CheckOldPlayerScore(std::string leaderboardId, std::string versionId,
                                                          std::string logName);
    /// The first 200 entries with their metadata; null on any failure.
    Task<PagePointer> RetrieveScores(std::string leaderboardId, std::string logName);
    /// The event leaderboard fetch; `T` is the metadata type of the player's initial entry.
    template <std::derived_from<BaseLeaderboardMetadata> T>
    Task<Result<std::shared_ptr<LeaderboardResult>>> GetScores(std::string leaderboardId, std::string logName,
                                                               bool allowInitialZeroEntry) {
        return GetScoresWith(std::move(leaderboardId), std::move(logName), allowInitialZeroEntry,
                             [] { return DefaultMapOf<T>(); });
    }
    Task<bool> AddInitialScore(std::string leaderboardId, std::string logName, int64_t initialScore);
    template <std::derived_from<BaseLeaderboardMetadata> T>
    Task<PagePointer> AddInitialScoreAndRetry(std::string leaderboardId, std::string logName, int64_t initialScore) {
        return AddInitialScoreAndRetryWith(std::move(leaderboardId), std::move(logName), initialScore,
                                           DefaultMapOf<T>());
    }
    /// Null when the player has no entry; other failures are thrown.
    Task<ScoresPointer> TryGetPlayerRange(std::string leaderboardId, int32_t rangeLimit, std::string logName);
    Task<Result<ScoresPointer>> GetPlayerRange(std::string leaderboardId, int32_t rangeLimit, std::string logName,
                                               bool allowInitialZeroEntry, int64_t initialScore = 0);
    /// Null when the player has no entry; other failures are thrown.
    Task<PagePointer> TryGetLeaderboardScoresPage(std::string leaderboardId, int32_t limit, int32_t offset,
                                                  std::string logName);
    Task<Result<PagePointer>> GetLeaderboardScoresPage(std::string leaderboardId, int32_t limit, int32_t offset,
                                                       std::string logName, bool allowInitialZeroEntry,
                                                       int64_t initialScore = 0);
    /// `includeMetadata` stands for the request's options: absent for none.
    Task<Result<ByIdsPointer>> GetScoresByPlayerIdsAsync(std::string leaderboardId, std::vector<std::string> playerIds,
                                                         std::optional<bool> includeMetadata = std::nullopt);

    // Debug only: fill a leaderboard with new anonymous players. They wipe this device's sign-in.
    Task<> SignInAnonymously();
    void SignOut();
    void ClearAuthenticationState();
    template <std::derived_from<BaseLeaderboardMetadata> T>
    Task<> CreateAndSubmitDummyPlayerScore(std::string leaderboardId, int64_t score) {
        return CreateAndSubmitDummyPlayerScoreWith(std::move(leaderboardId), score, DefaultMapOf<T>());
    }
    template <std::derived_from<BaseLeaderboardMetadata> T>
    Task<Result<bool>> CheatCreateAndSubmitDummyPlayers(std::string leaderboardId, int numberOfPlayers) {
        return CheatCreateAndSubmitDummyPlayersWith(std::move(leaderboardId), numberOfPlayers, DefaultMapOf<T>());
    }

    static std::string SignedInPlayerId();

private:
    template <class T>
    static LeaderboardMetadataMap DefaultMapOf() {
        T metadata;
        metadata.CreateDefault();
        return metadata.ToDictionary();
    }

    Task<Result<std::shared_ptr<LeaderboardResult>>> GetScoresWith(std::string leaderboardId, std::string logName,
                                                                   bool allowInitialZeroEntry,
                                                                   std::function<LeaderboardMetadataMap()> defaults);
    Task<PagePointer> AddInitialScoreAndRetryWith(std::string leaderboardId, std::string logName, int64_t initialScore,
                                                  LeaderboardMetadataMap metadata);
    Task<> CreateAndSubmitDummyPlayerScoreWith(std::string leaderboardId, int64_t score,
                                               LeaderboardMetadataMap metadata);
    Task<Result<bool>> CheatCreateAndSubmitDummyPlayersWith(std::string leaderboardId, int numberOfPlayers,
                                                            LeaderboardMetadataMap metadata);
};

} // namespace Tarv
