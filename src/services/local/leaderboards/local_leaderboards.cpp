/*
 * Turns each leaderboard request into one named operation of the back end and decodes the JSON
 * answer into the type that the caller expects. The public methods differ in the operation, the
 * fields they send and the type they decode; all go through Call, which adds the leaderboard's id.
 * Nothing is cached or caught here, so a failed call reaches whoever awaits the task.
 */
#include "services/local/leaderboards/local_leaderboards.h"

#include "services/backend/api.h"

namespace Services {

using namespace Engine;

Task<Json> LocalLeaderboards::Call(std::string operation, std::string leaderboardId, Json body) {
    // A request without fields of its own comes with a null body, which becomes an object so that
    // the id can be put in.
    if (body.IsNull())
        body = Json::Object();
    // GetScores("weekly", 0, 10, false) thus sends offset 0, limit 10, includeMetadata false and
    // leaderboardId "weekly".
    body["leaderboardId"] = std::move(leaderboardId);
    // This is no coroutine: it hands on the link's own task, and the strings and the body are
    // moved into the call.
    return link.Call(Service::Leaderboards, std::move(operation), std::move(body));
}

Task<LeaderboardEntry> LocalLeaderboards::AddPlayerScore(std::string leaderboardId, double score,
                                                         AddScoreOptions options) {
    // The version id from the options travels with the score and its metadata; no check of it is
    // made on this side.
    co_return Api::Decode<LeaderboardEntry>(co_await Call(
        "leaderboards.addScore", leaderboardId,
        Json::Object{{"score", score}, {"metadata", options.metadata}, {"versionId", options.versionId}}));
}

Task<LeaderboardEntry> LocalLeaderboards::GetPlayerScore(std::string leaderboardId) {
    co_return Api::Decode<LeaderboardEntry>(co_await Call("leaderboards.playerScore", leaderboardId));
}

Task<LeaderboardPage> LocalLeaderboards::GetScores(std::string leaderboardId, int offset, int limit,
                                                   bool includeMetadata) {
    co_return Api::Decode<LeaderboardPage>(
        co_await Call("leaderboards.page", leaderboardId,
                      Json::Object{{"offset", offset}, {"limit", limit}, {"includeMetadata", includeMetadata}}));
}

Task<LeaderboardScores> LocalLeaderboards::GetPlayerRange(std::string leaderboardId, int rangeLimit,
                                                          bool includeMetadata) {
    co_return Api::Decode<LeaderboardScores>(
        co_await Call("leaderboards.range", leaderboardId,
                      Json::Object{{"rangeLimit", rangeLimit}, {"includeMetadata", includeMetadata}}));
}

Task<LeaderboardScoresByIds> LocalLeaderboards::GetScoresByPlayerIds(std::string leaderboardId,
                                                                     std::vector<std::string> playerIds,
                                                                     bool includeMetadata) {
    // Starts as an array, so that an empty list of players is sent as an empty array and not as
    // null. The ids keep the caller's order, duplicates included.
    Json ids = Json::Array();
    for (const std::string& id : playerIds)
        ids.Push(id);
    co_return Api::Decode<LeaderboardScoresByIds>(
        co_await Call("leaderboards.byPlayerIds", leaderboardId,
                      Json::Object{{"playerIds", ids}, {"includeMetadata", includeMetadata}}));
}

Task<LeaderboardVersions> LocalLeaderboards::GetVersions(std::string leaderboardId, int limit) {
    co_return Api::Decode<LeaderboardVersions>(
        co_await Call("leaderboards.versions", leaderboardId, Json::Object{{"limit", limit}}));
}

Task<LeaderboardVersionEntry> LocalLeaderboards::GetVersionPlayerScore(std::string leaderboardId,
                                                                       std::string versionId) {
    // Asks for the player's entry in the version named, where GetPlayerScore sends no version at
    // all.
    co_return Api::Decode<LeaderboardVersionEntry>(
        co_await Call("leaderboards.versionPlayerScore", leaderboardId, Json::Object{{"versionId", versionId}}));
}

Task<LeaderboardPage> LocalLeaderboards::GetVersionScores(std::string leaderboardId, std::string versionId) {
    co_return Api::Decode<LeaderboardPage>(
        co_await Call("leaderboards.versionScores", leaderboardId, Json::Object{{"versionId", versionId}}));
}

} // namespace Services
