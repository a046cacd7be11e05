/*
 * Declares the leaderboards' client, which keeps no scores of its own, only a reference to the
 * link that its calls go through. Each public method names an operation and its fields, and the
 * private Call sends them.
 */
#pragma once

#include "services/cloud/leaderboards.h"
#include "services/local/cloud/back_end_link.h"

namespace Services {

/// The client side of the leaderboards: each call is one call of the back end, as the signed-in player.
class LocalLeaderboards : public Leaderboards {
public:
    // The link is borrowed, not owned.
    explicit LocalLeaderboards(BackEndLink& link) : link(link) {}

    // Here and below, strings and lists are taken by value: a coroutine keeps its parameters in
    // its own frame, while a reference could dangle once the caller has gone on during the wait.
    Engine::Task<LeaderboardEntry> AddPlayerScore(std::string leaderboardId, double score,
                                                  AddScoreOptions options) override;
    Engine::Task<LeaderboardEntry> GetPlayerScore(std::string leaderboardId) override;
    Engine::Task<LeaderboardPage> GetScores(std::string leaderboardId, int offset, int limit,
                                            bool includeMetadata) override;
    Engine::Task<LeaderboardScores> GetPlayerRange(std::string leaderboardId, int rangeLimit,
                                                   bool includeMetadata) override;
    Engine::Task<LeaderboardScoresByIds>
    GetScoresByPlayerIds(std::string leaderboardId, std::vector<std::string> playerIds, bool includeMetadata) override;
    Engine::Task<LeaderboardVersions> GetVersions(std::string leaderboardId, int limit) override;
    Engine::Task<LeaderboardVersionEntry> GetVersionPlayerScore(std::string leaderboardId,
                                                                std::string versionId) override;
    Engine::Task<LeaderboardPage> GetVersionScores(std::string leaderboardId, std::string versionId) override;

private:
    /// Runs the operation on the leaderboard as the signed-in player.
    Engine::Task<Engine::Json> Call(std::string operation, std::string leaderboardId, Engine::Json body = nullptr);

    // Must outlive this object and every task still running on it.
    BackEndLink& link;
};

} // namespace Services
