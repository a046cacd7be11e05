#pragma once

#include "services/backend/leaderboard_store.h"
#include "services/backend/stand_ins.h"
#include "services/cloud/leaderboards.h"
#include "services/local/cloud/local_authentication.h"

#include <memory>

namespace Services {

/// The client side of the leaderboards: each call is one call of the back end, as the signed-in player.
class LocalLeaderboards : public Leaderboards {
public:
    LocalLeaderboards(LocalAuthentication& signIn, std::shared_ptr<LeaderboardStore> boards,
                      std::shared_ptr<StandIns> standIns)
        : signIn(signIn), boards(std::move(boards)), standIns(std::move(standIns)) {}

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

    /// The back end's side, for the driver's staging. Only on the worker.
    LeaderboardStore& Store() { return *boards; }
    StandIns& Players() { return *standIns; }

private:
    /// Runs `work(boards, store, caller)` as the signed-in player, after the stand-ins had their chance to fill.
    template <class Work>
    auto Call(Work work) {
        return signIn.CallAsPlayer(Service::Leaderboards, [work, boards = boards, standIns = standIns](
                                                              CloudStore& store, const CloudStore::Caller& caller) {
            standIns->Fill(store, *boards, caller.now);
            return work(*boards, store, caller);
        });
    }

    LocalAuthentication& signIn;
    std::shared_ptr<LeaderboardStore> boards;
    std::shared_ptr<StandIns> standIns;
};

} // namespace Services
