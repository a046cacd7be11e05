#pragma once

#include "services/backend/cloud_store.h"
#include "services/backend/leaderboard_cache.h"
#include "services/backend/limits.h"
#include "services/cloud/leaderboards.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Services {

/// A leaderboard as the back end's content defines it. One that resets starts a new, empty version every
/// `resetSeconds` from `resetOrigin`; the others have one version for good. One that is bounded has points that only
/// grow from 0, and takes a submission only as far as honest play could have earned it: its gains over any hour come
/// to at most `mostPerSubmission` and `mostPerHour`, however they are split among submissions (see Gains).
struct LeaderboardDefinition {
    std::string id;
    int64_t resetOrigin = 0; ///< Unix seconds.
    int64_t resetSeconds = 0;
    double mostPerSubmission = std::numeric_limits<double>::infinity();
    double mostPerHour = 0;

    bool Resets() const { return resetSeconds > 0; }
    bool Bounded() const { return std::isfinite(mostPerSubmission); }
    /// The bucket that a bounded board's gains are taken from, kept with each entry: it holds `mostPerSubmission` and
    /// half an hour's most, for play the game could not send at once, and fills again at the other half's pace, so
    /// that no hour takes more than `mostPerSubmission + mostPerHour`. A first score finds it holding
    /// `mostPerSubmission`, filled since the version began or the account was made, whichever came later.
    Limits::Bucket Gains() const {
        return Limits::Bucket::Passing(mostPerSubmission + mostPerHour, 3600, mostPerSubmission + mostPerHour / 2);
    }
};

/// Reads content/cloud/leaderboards.json. Call it on the main thread.
std::vector<LeaderboardDefinition> LoadLeaderboardDefinitions();

/// The leaderboards' side of the back end: their tables in the one database, beside the players. Each call is one
/// transaction, and runs on the worker.
class LeaderboardStore {
public:
    using Caller = CloudStore::Caller;
    static constexpr int SchemaVersion = 6;
    static constexpr int MaxEarlierVersions = 10;
    static constexpr const char* NeverResetVersion = "initial";

    explicit LeaderboardStore(std::vector<LeaderboardDefinition> definitions);

    LeaderboardEntry AddScore(CloudStore& store, const Caller& caller, const std::string& board, double score,
                              const std::optional<std::string>& metadata, const std::string& versionId);
    LeaderboardEntry PlayerScore(CloudStore& store, const Caller& caller, const std::string& board);
    LeaderboardPage Page(CloudStore& store, const Caller& caller, const std::string& board, int offset, int limit,
                         bool withMetadata);
    LeaderboardScores Range(CloudStore& store, const Caller& caller, const std::string& board, int rangeLimit,
                            bool withMetadata);
    LeaderboardScoresByIds ByIds(CloudStore& store, const Caller& caller, const std::string& board,
                                 const std::vector<std::string>& playerIds, bool withMetadata);
    LeaderboardVersions Versions(CloudStore& store, const Caller& caller, const std::string& board, int limit);
    LeaderboardVersionEntry VersionPlayerScore(CloudStore& store, const Caller& caller, const std::string& board,
                                               const std::string& versionId);
    LeaderboardPage VersionScores(CloudStore& store, const Caller& caller, const std::string& board,
                                  const std::string& versionId);

    // The back end's tools, for the driver and the stand-ins: they act for nobody.
    /// Sets a player's score in the current version as given, better or not.
    void SetScore(CloudStore& store, int64_t now, const std::string& playerId, const std::string& board, double score);
    /// The same inside a transaction of the caller's, once the tables are there.
    void SetScoreIn(Database& database, int64_t now, const std::string& playerId, const std::string& board,
                    double score);
    /// Makes the tables once for this process.
    void EnsureTables(CloudStore& store);
    /// The current version's id.
    std::string CurrentVersion(const std::string& board, int64_t now) const;
    /// When the current version ends; INT64_MAX for a leaderboard that never resets.
    int64_t NextReset(const std::string& board, int64_t now) const;

    /// Makes the tables if the file has none; refuses a file whose tables are newer. Inside a write transaction.
    static void Prepare(Database& database);

    /// Has the pages near the top served from `cache`, which the stores of a process share, and the reader's own entry
    /// read as it stands, and a player's rank (also the one a submission gives) counted with the coarser counts of
    /// buckets that it keeps; none (the default) reads each page and rank whole.
    void KeepTopsIn(std::shared_ptr<LeaderboardCache> cache) { tops = std::move(cache); }

private:
    const LeaderboardDefinition& Definition(const std::string& board) const;
    /// Has the servers told, once the transaction commits, of the copies of theirs that an entry's change from
    /// `before` (none: a new entry) to `after` reaches.
    void TellChange(Database& database, const std::string& board, const std::string& version,
                    std::optional<double> before, double after) const;
    /// The version a call names: the current one for an empty id. Throws VersionNotFound for any other that the
    /// leaderboard never had, and for any but the current one when `currentOnly`.
    std::string VersionOf(const LeaderboardDefinition& definition, const std::string& versionId, int64_t now,
                          bool currentOnly) const;

    std::vector<LeaderboardDefinition> definitions;
    bool prepared = false; ///< Only the worker touches it.
    /// Which of each bucket's rows this store writes its changes to: the stores of a process each take their own
    /// rows, so that their submissions at the same time do not write the same ones.
    uint64_t shard = 0;
    std::shared_ptr<LeaderboardCache> tops;
};

} // namespace Services
