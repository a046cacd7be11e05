#include "services/local/leaderboards/local_leaderboards.h"

#include "engine/base/format.h"

namespace Services {
namespace {

using namespace Engine;
using Caller = CloudStore::Caller;

/// The text that the back end keeps: a flat object, small enough; nothing for none.
std::optional<std::string> MetadataText(const Json& metadata) {
    if (metadata.IsNull())
        return std::nullopt;
    if (!metadata.IsObject())
        throw LeaderboardError(LeaderboardReason::InvalidArgument, "Metadata must be an object");
    for (const auto& [key, value] : metadata.AsObject()) {
        if (value.IsObject() || value.IsArray())
            throw LeaderboardError(LeaderboardReason::InvalidArgument, "Metadata must be flat: " + key + " is not");
    }
    std::string text = metadata.Dump();
    if (std::ssize(text) > Leaderboards::MaxMetadataBytes)
        throw LeaderboardError(LeaderboardReason::InvalidArgument,
                               Format("Metadata must not exceed {0} bytes", Leaderboards::MaxMetadataBytes));
    return text;
}

} // namespace

Task<LeaderboardEntry> LocalLeaderboards::AddPlayerScore(std::string leaderboardId, double score,
                                                         AddScoreOptions options) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.AddScore(store, caller, leaderboardId, score, MetadataText(options.metadata), options.versionId);
    });
}

Task<LeaderboardEntry> LocalLeaderboards::GetPlayerScore(std::string leaderboardId) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.PlayerScore(store, caller, leaderboardId);
    });
}

Task<LeaderboardPage> LocalLeaderboards::GetScores(std::string leaderboardId, int offset, int limit,
                                                   bool includeMetadata) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.Page(store, caller, leaderboardId, offset, limit, includeMetadata);
    });
}

Task<LeaderboardScores> LocalLeaderboards::GetPlayerRange(std::string leaderboardId, int rangeLimit,
                                                          bool includeMetadata) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.Range(store, caller, leaderboardId, rangeLimit, includeMetadata);
    });
}

Task<LeaderboardScoresByIds> LocalLeaderboards::GetScoresByPlayerIds(std::string leaderboardId,
                                                                     std::vector<std::string> playerIds,
                                                                     bool includeMetadata) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.ByIds(store, caller, leaderboardId, playerIds, includeMetadata);
    });
}

Task<LeaderboardVersions> LocalLeaderboards::GetVersions(std::string leaderboardId, int limit) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.Versions(store, caller, leaderboardId, limit);
    });
}

Task<LeaderboardVersionEntry> LocalLeaderboards::GetVersionPlayerScore(std::string leaderboardId,
                                                                       std::string versionId) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.VersionPlayerScore(store, caller, leaderboardId, versionId);
    });
}

Task<LeaderboardPage> LocalLeaderboards::GetVersionScores(std::string leaderboardId, std::string versionId) {
    return Call([=](LeaderboardStore& boards, CloudStore& store, const Caller& caller) {
        return boards.VersionScores(store, caller, leaderboardId, versionId);
    });
}

} // namespace Services
