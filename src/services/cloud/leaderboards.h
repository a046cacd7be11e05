#pragma once

#include "engine/async/task.h"
#include "engine/base/date_time.h"
#include "engine/base/enums.h"
#include "engine/data/json.h"
#include "services/errors.h"
#include "services/registry.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

/// Why the leaderboard service refused a call. The values are the service's own codes.
ENUM(LeaderboardReason, Unknown, NoInternetConnection, ProjectIdMissing, PlayerIdMissing, AccessTokenMissing,
     InvalidArgument, LeaderboardNotBucketed, LeaderboardBucketed, LeaderboardNotTiered, Unauthorized,
     LeaderboardNotFound, EntryNotFound, VersionNotFound, BucketNotFound, TierNotFound, NotFound, TooManyRequests,
     ServiceUnavailable, ScoreSubmissionRequired);

/// A refusal of the leaderboard service. Its message begins with the reason's name, so that a retry policy can match
/// the text. TooManyRequests is a rate limit's refusal, with its code and the whole seconds until its next window.
class LeaderboardError : public RequestFailedError {
public:
    LeaderboardError(LeaderboardReason reason, const std::string& message, int retryAfter = 0);

    LeaderboardReason reason;
    int retryAfter = 0; ///< Only for TooManyRequests.
};

struct LeaderboardEntry {
    std::string playerId;
    std::string playerName; ///< name#suffix; empty for a player who never took a name.
    int rank = 0;           ///< From 0.
    double score = 0;
    std::optional<std::string> tier;     ///< Absent: no leaderboard here has tiers.
    std::optional<std::string> metadata; ///< A JSON object's text, on request only.
    Engine::DateTime updatedTime;
};

struct LeaderboardPage {
    int offset = 0;
    int limit = 0;
    int total = 0;
    std::vector<LeaderboardEntry> entries;
};

struct LeaderboardScores {
    std::vector<LeaderboardEntry> entries;
};

struct LeaderboardScoresByIds {
    std::vector<LeaderboardEntry> entries;
    std::vector<std::string> entriesNotFound; ///< The ids asked for that have no entry.
};

struct LeaderboardVersion {
    std::string id;
    Engine::DateTime start;
    Engine::DateTime end;
};

struct LeaderboardVersions {
    std::string currentVersionId;
    std::optional<Engine::DateTime> nextReset; ///< Absent for a leaderboard that never resets.
    std::vector<LeaderboardVersion> versions;  ///< Earlier versions, the latest first.
};

struct LeaderboardVersionEntry {
    std::string version;
    std::string playerId;
    std::string playerName;
    int rank = 0;
    double score = 0;
};

struct AddScoreOptions {
    /// A flat object of at most 1 kB, or null. Later reads that ask for metadata give it back as JSON text.
    Engine::Json metadata;
    /// Empty for the current version; any other fails with VersionNotFound.
    std::string versionId;
};

/// Leaderboards by id, each defined by the back end. Every call is the signed-in player's: a score is only ever the
/// caller's own. Each keeps a player's best score, per version where the leaderboard resets; ties rank in the order
/// they were reached. Calls fail with a LeaderboardError: LeaderboardNotFound for an unknown id, InvalidArgument,
/// VersionNotFound, EntryNotFound where the caller's entry is missing, and ScoreSubmissionRequired for a read of the
/// scores before the caller's first.
class Leaderboards {
public:
    static constexpr int MaxLimit = 200;
    static constexpr int MaxMetadataBytes = 1024;

    virtual ~Leaderboards() = default;

    /// Keeps the better of the two scores, and gives the caller's entry as it now stands.
    virtual Engine::Task<LeaderboardEntry> AddPlayerScore(std::string leaderboardId, double score,
                                                          AddScoreOptions options) = 0;
    virtual Engine::Task<LeaderboardEntry> GetPlayerScore(std::string leaderboardId) = 0;
    /// Highest first, from `offset`, at most `limit` (1 to MaxLimit) entries of the current version.
    virtual Engine::Task<LeaderboardPage> GetScores(std::string leaderboardId, int offset, int limit,
                                                    bool includeMetadata) = 0;
    /// Up to `rangeLimit` entries on either side of the caller's, and the caller's.
    virtual Engine::Task<LeaderboardScores> GetPlayerRange(std::string leaderboardId, int rangeLimit,
                                                           bool includeMetadata) = 0;
    virtual Engine::Task<LeaderboardScoresByIds>
    GetScoresByPlayerIds(std::string leaderboardId, std::vector<std::string> playerIds, bool includeMetadata) = 0;
    /// The current version, its end, and up to `limit` (at most 10) earlier ones.
    virtual Engine::Task<LeaderboardVersions> GetVersions(std::string leaderboardId, int limit) = 0;
    virtual Engine::Task<LeaderboardVersionEntry> GetVersionPlayerScore(std::string leaderboardId,
                                                                        std::string versionId) = 0;
    /// The first entries of a version, current or earlier, as they stood at its end.
    virtual Engine::Task<LeaderboardPage> GetVersionScores(std::string leaderboardId, std::string versionId) = 0;
};

inline Leaderboards& CloudLeaderboards() {
    return Get<Leaderboards>();
}

} // namespace Services
