/*
 * Runs the game's cloud leaderboard calls as coroutines and turns their exceptions into Result
 * values, null pointers or false. Cloud calls go through Request, which hands them to the shared
 * ServiceRetryHandler under a name. GetScoresWith works in steps: version info, a check for the
 * player's score, then the page, with a first score added when that is allowed. The page and range
 * queries ask first, and only when the player turns out to be missing do they add a score and ask
 * once more. The sign-in methods change which player the entry matching looks for.
 */
#include "game/events/leaderboards/leaderboard_vantel_service.h"

#include "game/core/debug_logs.h"
#include "game/online/service_retry_handler.h"
#include "services/cloud/authentication.h"

namespace Tarv {
namespace {

using Services::LeaderboardError;
using Reason = LeaderboardErrorReason;
using Template = ServiceRetryHandler::RetryPolicyTemplate;

// The constructor registers retry policies under names from this group and the requests pass the
// same constants, so the two spellings cannot drift apart.
constexpr const char* AddPlayerScore = "Leaderboards.AddPlayerScore";
constexpr const char* GetPlayerScore = "Leaderboards.GetPlayerScore";
constexpr const char* GetScoresName = "Leaderboards.GetScores";
constexpr const char* GetVersions = "Leaderboards.GetVersions";
constexpr const char* GetVersionPlayerScore = "Leaderboards.GetVersionPlayerScore";
constexpr const char* GetVersionScores = "Leaderboards.GetVersionScores";
// Inside the class's methods a plain GetPlayerRange means the member function, which would hide a
// constant of that name.
constexpr const char* GetPlayerRangeName = "Leaderboards.GetPlayerRange";
constexpr const char* GetScoresByPlayerIds = "Leaderboards.GetScoresByPlayerIds";
constexpr const char* ByIdsLog = "LeaderboardVantelService";
// RetrieveScores asks for this many entries from offset 0. A player further down is not on that
// page, and GetScoresWith then finds no tier for them.
constexpr int FirstScores = 200;
constexpr int VersionLimit = 10;

/// What a failed step left: the cloud's reason when the cloud refused.
struct Failure {
    // Empty when the exception was not a LeaderboardError. Methods that return a Result then
    // answer with Reason::Unknown, and the message goes to the log.
    std::optional<Reason> cloudReason;
    std::string message;
};

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so other
// exceptions fall through to the second return. The message is copied into a string because the
// text behind what() may end with the exception, while the Failure is read after the handler.
Failure FailureOf(const std::exception& error) {
    if (const auto* refusal = dynamic_cast<const LeaderboardError*>(&error))
        return {refusal->reason, refusal->what()};
    return {std::nullopt, error.what()};
}

// Takes a callable rather than a started task, so that the cloud request begins only when the
// handler invokes it. The callers' lambdas capture by copy and therefore carry their own ids and
// options, independent of the caller's variables.
template <class Call>
auto Request(const char* serviceName, Call call) {
    return ServiceRetryHandler::Instance().ExecuteWithRetry(serviceName, std::move(call));
}

Services::Leaderboards& Cloud() {
    return Services::CloudLeaderboards();
}

// Builds the log text of an entry. The tier key appears only when the entry has a tier, so a
// missing tier can be told from an empty one.
std::string TextOfEntry(const LeaderboardEntry& entry) {
    Json::Object json{
        {"playerId", entry.playerId}, {"playerName", entry.playerName}, {"rank", entry.rank}, {"score", entry.score}};
    if (entry.tier)
        json.emplace_back("tier", *entry.tier);
    return Json(std::move(json)).Dump();
}

// The id is read again for every entry compared, so the match follows whoever is signed in at that
// moment.
bool IsSignedInPlayer(const LeaderboardEntry& entry) {
    return entry.playerId == LeaderboardVantelService::SignedInPlayerId();
}

size_t CountOf(const LeaderboardVantelService::PagePointer& page) {
    return page ? page->entries.size() : 0;
}

} // namespace

LeaderboardVantelService::LeaderboardVantelService() {
    auto& retries = ServiceRetryHandler::Instance();
    // Only the player score lookup gets these extra messages. They describe a player or version
    // without a score, which CheckPlayerScore treats as an ordinary answer and not as an error.
    retries.RegisterStandardPolicy(GetPlayerScore, Template::NetworkService)
        .AddNonFailureException(ErrorKind::RequestFailed, "Leaderboard entry could not be found")
        .AddNonFailureException(ErrorKind::RequestFailed, "ScoreSubmissionRequired")
        .AddNonFailureException(ErrorKind::RequestFailed, "VersionNotFound")
        .AddNonFailureException(ErrorKind::RequestFailed, "EntryNotFound");
    for (const char* name :
         {AddPlayerScore, GetScoresName, GetVersions, GetVersionPlayerScore, GetVersionScores, GetPlayerRangeName})
        retries.RegisterStandardPolicy(name, Template::NetworkService);
}

// Asks whether the authentication service is installed before touching it, and gives an empty id
// when it is not.
std::string LeaderboardVantelService::SignedInPlayerId() {
    return Services::IsInstalled<Services::Authentication>() ? Services::SignIn().PlayerId() : std::string();
}

// The parameters are taken by value because a coroutine keeps its own copies of them across
// suspensions, while a reference could outlive what it points to. Exceptions from the request do
// not leave the method: a cloud refusal comes back with its own reason, anything else as Unknown.
Task<Result<bool>> LeaderboardVantelService::AddScore(std::string leaderboardId, int64_t score,
                                                      LeaderboardMetadataMap metadata,
                                                      std::optional<std::string> versionId, std::string logName) {
    // The options are built once, before the request, and the lambda below copies them. A repeated
    // call would therefore send the same metadata and version. The score goes out as a double,
    // which holds whole numbers exactly up to 9,007,199,254,740,992.
    Services::AddScoreOptions options{Json(metadata), versionId.value_or("")};
    Failure failure;
    try {
        const LeaderboardEntry entry = co_await Request(
            AddPlayerScore, [=] { return Cloud().AddPlayerScore(leaderboardId, static_cast<double>(score), options); });
        DebugLogs::Add(logName, "AddScore Success {0} {1} - response: {2}", score, Json(metadata).Dump(),
                       TextOfEntry(entry));
        co_return Result<bool>::Success(true);
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    // The handler above only stores the failure; logging and answering happen here, after the
    // exception is gone. The other methods that keep a Failure follow the same pattern.
    if (failure.cloudReason) {
        DebugLogs::AddError(logName, "Failed to add score: {0} ErrorCode: {1}", failure.message, *failure.cloudReason);
        co_return Result<bool>::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(logName, "Failed to add score: {0}", failure.message);
    co_return Result<bool>::Failure(Reason::Unknown);
}

// Has three outcomes that callers must keep apart: success with true for a player with a score,
// success with false for a player without one, and failure when the question could not be
// answered.
Task<Result<bool>> LeaderboardVantelService::CheckPlayerScore(std::string leaderboardId, std::string logName) {
    Failure failure;
    try {
        const LeaderboardEntry entry =
            co_await Request(GetPlayerScore, [=] { return Cloud().GetPlayerScore(leaderboardId); });
        DebugLogs::Add(logName, "Player score found - Name: {0}, Score: {1}, Tier: {2}",
                       Services::SignIn().PlayerName(), entry.score, entry.tier.value_or(""));
        co_return Result<bool>::Success(true);
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    using enum Reason;
    // An empty cloudReason equals none of these values, so an error that did not come from the
    // cloud's refusal, such as a plain runtime error, passes on to the failure branches below.
    if (failure.cloudReason == EntryNotFound || failure.cloudReason == VersionNotFound ||
        failure.cloudReason == ScoreSubmissionRequired) {
        DebugLogs::Add(logName, "Player not found in leaderboard - {0}", failure.message);
        co_return Result<bool>::Success(false);
    }
    if (failure.cloudReason) {
        DebugLogs::AddError(logName, "Unexpected error checking player score: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
        co_return Result<bool>::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(logName, "Unexpected error checking player score: {0}", failure.message);
    co_return Result<bool>::Failure(Unknown);
}

// A success carries a non-null pointer here, and GetScoresWith relies on that when it dereferences
// the value right after checking IsSuccess.
Task<Result<std::shared_ptr<LeaderboardVersionInfo>>>
LeaderboardVantelService::GetCurrentVersionInfo(std::string leaderboardId, std::string logName) {
    using Answer = Result<std::shared_ptr<LeaderboardVersionInfo>>;
    Failure failure;
    try {
        const Services::LeaderboardVersions versions =
            co_await Request(GetVersions, [=] { return Cloud().GetVersions(leaderboardId, VersionLimit); });
        // Only the current version's id and the next reset are kept from the answer. A leaderboard
        // without a next reset gets DateTime::MaxValue, so callers can compare end times without
        // handling a missing one.
        co_return Answer::Success(std::make_shared<LeaderboardVersionInfo>(
            versions.currentVersionId, versions.nextReset.value_or(DateTime::MaxValue)));
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    if (failure.cloudReason) {
        DebugLogs::AddError(logName, "Failed to get version info: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
        co_return Answer::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(logName, "Failed to get version info: {0}", failure.message);
    co_return Answer::Failure(Reason::Unknown);
}

// Joins two answers: the entry comes from the player's own version score, the tier from the
// version's score page. A success with null means that no standing was found, so callers must
// check the pointer as well as IsSuccess.
Task<Result<LeaderboardVantelService::VersionEntryPointer>>
LeaderboardVantelService::CheckOldPlayerScore(std::string leaderboardId, std::string versionId, std::string logName) {
    using Answer = Result<VersionEntryPointer>;
    Failure failure;
    try {
        const LeaderboardVersionEntry entry = co_await Request(
            GetVersionPlayerScore, [=] { return Cloud().GetVersionPlayerScore(leaderboardId, versionId); });
        // An entry without a player id counts as no score, and the second request is spared.
        if (entry.playerId.empty()) {
            DebugLogs::Add(logName, "No score found for player in version: {0}", versionId);
            co_return Answer::Success(nullptr);
        }
        Log::Info("Old API - Player Score: {0}, Version: {1}", entry.score, entry.version);
        const LeaderboardScoresPage page =
            co_await Request(GetVersionScores, [=] { return Cloud().GetVersionScores(leaderboardId, versionId); });
        // The player is looked up by id on the page the cloud returned for this version. If they
        // are not on it, the answer is null even though the first request found a score.
        const auto found = std::ranges::find_if(page.entries, IsSignedInPlayer);
        if (found == page.entries.end()) {
            DebugLogs::Add(logName, "No score found for player in new API for version: {0}", versionId);
            co_return Answer::Success(nullptr);
        }
        Log::Info("New API - Player Score: {0}, Tier: {1}", found->score, found->tier.value_or(""));
        co_return Answer::Success(std::make_shared<LeaderboardVersionEntryWithTier>(entry, found->tier));
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    using enum Reason;
    // These refusals mean that the player did not take part, so they become a success with null.
    // Compared with CheckPlayerScore, a missing leaderboard counts here as well, while
    // ScoreSubmissionRequired does not and ends as a failure.
    if (failure.cloudReason == LeaderboardNotFound || failure.cloudReason == EntryNotFound ||
        failure.cloudReason == VersionNotFound) {
        DebugLogs::Add(logName, "No player data for leaderboard {0} version {1} - assuming no participation.",
                       leaderboardId, versionId);
        co_return Answer::Success(nullptr);
    }
    if (failure.cloudReason) {
        DebugLogs::AddError(logName, "Failed to check player score: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
        co_return Answer::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(logName, "Failed to check player score: {0}", failure.message);
    co_return Answer::Failure(Unknown);
}

// Null is the only sign of failure for the caller; the reason goes to the log alone. An empty
// leaderboard still gives a page, one with zero entries.
Task<LeaderboardVantelService::PagePointer> LeaderboardVantelService::RetrieveScores(std::string leaderboardId,
                                                                                     std::string logName) {
    DebugLogs::Add(logName, "Retrieving scores from leaderboard");
    Failure failure;
    try {
        auto page = std::make_shared<LeaderboardScoresPage>(
            co_await Request(GetScoresName, [=] { return Cloud().GetScores(leaderboardId, 0, FirstScores, true); }));
        DebugLogs::Add(logName, "Retrieved {0} scores from leaderboard", page->entries.size());
        co_return page;
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    if (failure.cloudReason)
        DebugLogs::AddError(logName, "Failed to retrieve scores: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
    else
        DebugLogs::AddError(logName, "Failed to retrieve scores: {0}", failure.message);
    co_return nullptr;
}

// The steps depend on each other: the version info is needed for every successful answer, and the
// score check decides whether a first entry must be added before the page is fetched. A success
// may still hold a null ScoresPage, so callers must test it.
Task<Result<std::shared_ptr<LeaderboardResult>>>
LeaderboardVantelService::GetScoresWith(std::string leaderboardId, std::string logName, bool allowInitialZeroEntry,
                                        std::function<LeaderboardMetadataMap()> defaults) {
    using Answer = Result<std::shared_ptr<LeaderboardResult>>;
    Failure failure;
    try {
        DebugLogs::Add(logName, "GetScores called - Leaderboard: {0}, AllowInitialZeroEntry: {1}", leaderboardId,
                       allowInitialZeroEntry);
        const auto version = co_await GetCurrentVersionInfo(leaderboardId, logName);
        if (!version.IsSuccess()) {
            DebugLogs::AddError(logName, "Failed to get version info: {0}", ReasonText(version.ErrorCode()));
            // The error code can be dereferenced because IsSuccess is false exactly when a code is
            // present.
            co_return Answer::Failure(*version.ErrorCode());
        }
        const LeaderboardVersionInfo info = *version.Value();
        DebugLogs::Add(logName, "Got version info - Version: {0}, NextReset: {1}", info.VersionId, info.NextReset);
        // Builds the answer without a page. Tier is not given and so stays empty. The lambda
        // refers to info by reference, which holds because it is called only within this block.
        const auto versionOnly = [&] {
            return Answer::Success(std::make_shared<LeaderboardResult>(nullptr, info.VersionId, info.NextReset));
        };

        const Result<bool> check = co_await CheckPlayerScore(leaderboardId, logName);
        // A failed Result<bool> holds a default value, so HasScore is logged as false then too.
        // Success has to be read first to interpret it.
        DebugLogs::Add(logName, "CheckPlayerScore result - Success: {0}, HasScore: {1}", check.IsSuccess(),
                       check.Value());
        // A failed check does not fail the whole call. The version and its reset time are already
        // known, so they are returned as a success with a null page.
        if (!check.IsSuccess()) {
            DebugLogs::Add(logName, "Cannot check player score, returning version info only");
            co_return versionOnly();
        }
        PagePointer page;
        if (!check.Value() && !allowInitialZeroEntry) {
            DebugLogs::Add(logName, "Player not in leaderboard and initial zero entry not allowed - returning success "
                                    "with version info only");
            co_return versionOnly();
        }
        if (!check.Value()) {
            DebugLogs::Add(logName, "Player not in leaderboard and initial zero entry allowed, attempting to add "
                                    "score 0");
            // The defaults are built only on this path, when an entry really has to be created. A
            // null page covers both a score that was not accepted and a page that could not be
            // fetched afterwards, and both are reported as ScoreSubmissionRequired.
            page = co_await AddInitialScoreAndRetryWith(leaderboardId, logName, 0, defaults());
            if (!page) {
                DebugLogs::AddError(logName, "Failed to add initial score 0 and retrieve scores");
                co_return Answer::Failure(Reason::ScoreSubmissionRequired);
            }
        } else {
            DebugLogs::Add(logName, "Player found in leaderboard, retrieving scores");
            page = co_await RetrieveScores(leaderboardId, logName);
            if (!page) {
                DebugLogs::AddError(logName, "Failed to retrieve scores for existing player");
                co_return Answer::Failure(Reason::Unknown);
            }
        }
        // Both branches above return early on a null page, so it can be dereferenced from here on.
        const auto found = std::ranges::find_if(page->entries, IsSignedInPlayer);
        // Two cases stay distinct: no value means that the player is not among the fetched
        // entries, and an empty text means that they are there without a tier. A player behind the
        // first 200 entries gets the page but no tier.
        std::optional<std::string> tier;
        if (found != page->entries.end())
            tier = found->tier.value_or("");
        DebugLogs::Add(logName, "Score retrieval complete - HasScores: {0}, PlayerTier: {1}", true, tier.value_or(""));
        co_return Answer::Success(std::make_shared<LeaderboardResult>(page, info.VersionId, info.NextReset, tier));
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    if (failure.cloudReason) {
        DebugLogs::AddError(logName, "Unexpected error getting scores: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
        co_return Answer::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(logName, "Unexpected error getting scores: {0}", failure.message);
    co_return Answer::Failure(Reason::Unknown);
}

// Reports only whether the score was stored. The error code is written to the log and not passed
// on, which is why the page and range queries answer Unknown when this returns false.
Task<bool> LeaderboardVantelService::AddInitialScore(std::string leaderboardId, std::string logName,
                                                     int64_t initialScore) {
    std::string message;
    try {
        DebugLogs::Add(logName, "Adding initial score {0} to leaderboard", initialScore);
        // The score goes out with empty metadata and no version. AddInitialScoreAndRetryWith is
        // the variant that sends metadata along.
        const Result<bool> added = co_await AddScore(leaderboardId, initialScore, {}, std::nullopt, logName);
        if (added.IsSuccess()) {
            DebugLogs::Add(logName, "Initial score {0} added successfully", initialScore);
            co_return true;
        }
        DebugLogs::AddError(logName, "Failed to add initial score: {0}", ReasonText(added.ErrorCode()));
        co_return false;
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(logName, "Failed in AddInitialScore: {0}", message);
    co_return false;
}

// Stores the score first and reads afterwards, so that the page can include the new entry. There
// is one attempt at each step here; repeating a request is left to the retry handler.
Task<LeaderboardVantelService::PagePointer>
LeaderboardVantelService::AddInitialScoreAndRetryWith(std::string leaderboardId, std::string logName,
                                                      int64_t initialScore, LeaderboardMetadataMap metadata) {
    std::string message;
    try {
        DebugLogs::Add(logName, "Adding initial score {0} to leaderboard", initialScore);
        const Result<bool> added = co_await AddScore(leaderboardId, initialScore, metadata, std::nullopt, logName);
        if (!added.IsSuccess()) {
            DebugLogs::AddError(logName, "Failed to add initial score: {0}", ReasonText(added.ErrorCode()));
            co_return nullptr;
        }
        DebugLogs::Add(logName, "Initial score added successfully, retrieving scores");
        // RetrieveScores logs its own failure and gives null, which is passed on unchanged.
        co_return co_await RetrieveScores(leaderboardId, logName);
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(logName, "Failed in AddInitialScoreAndRetry: {0}", message);
    co_return nullptr;
}

// Null means just one thing here: the cloud wants a score from the player before it shows the
// page. Other errors are logged and thrown again, so the caller needs its own handler.
Task<LeaderboardVantelService::PagePointer>
LeaderboardVantelService::TryGetLeaderboardScoresPage(std::string leaderboardId, int32_t limit, int32_t offset,
                                                      std::string logName) {
    try {
        co_return std::make_shared<LeaderboardScoresPage>(
            co_await Request(GetScoresName, [=] { return Cloud().GetScores(leaderboardId, offset, limit, true); }));
    } catch (const LeaderboardError& error) {
        // This handler has to stand before the one for std::exception, which would otherwise catch
        // the refusal too. The rethrow leaves the whole try block and does not enter the handler
        // below, so the error is logged once at this level.
        if (error.reason != Reason::ScoreSubmissionRequired) {
            DebugLogs::AddError(logName, "Failed to get leaderboard scores: {0} ErrorCode: {1}", error.what(),
                                error.reason);
            throw;
        }
        DebugLogs::Add(logName, "Player not found in leaderboard for scores query - {0}", error.what());
    } catch (const std::exception& error) {
        DebugLogs::AddError(logName, "Failed to get leaderboard scores: {0}", error.what());
        throw;
    }
    // Reached only after the ScoreSubmissionRequired refusal, as the other paths have returned or
    // thrown.
    co_return nullptr;
}

// Asks for the page, and if the player has no entry yet, adds one and asks a second time. With
// limit 50 and offset 100, both attempts request the same 50 places from offset 100, so the new
// entry need not be on the page returned.
Task<Result<LeaderboardVantelService::PagePointer>>
LeaderboardVantelService::GetLeaderboardScoresPage(std::string leaderboardId, int32_t limit, int32_t offset,
                                                   std::string logName, bool allowInitialZeroEntry,
                                                   int64_t initialScore) {
    using Answer = Result<PagePointer>;
    std::string message;
    try {
        DebugLogs::Add(logName,
                       "Getting leaderboard scores page - Leaderboard: {0}, Limit: {1}, Offset: {2}, "
                       "AllowInitialZeroEntry: {3}, InitialScore: {4}",
                       leaderboardId, limit, offset, allowInitialZeroEntry, initialScore);
        PagePointer page = co_await TryGetLeaderboardScoresPage(leaderboardId, limit, offset, logName);
        if (page) {
            DebugLogs::Add(logName, "Successfully fetched {0} entries from leaderboard", CountOf(page));
            co_return Answer::Success(page);
        }
        // The caller learns by this reason that a score is needed first, as opposed to Unknown for
        // the other failures of this method.
        if (!allowInitialZeroEntry) {
            DebugLogs::AddError(logName, "Player not in leaderboard and initial zero entry not allowed");
            co_return Answer::Failure(Reason::ScoreSubmissionRequired);
        }
        DebugLogs::Add(logName, "Player not found in leaderboard, adding player with initial score {0}", initialScore);
        if (!co_await AddInitialScore(leaderboardId, logName, initialScore)) {
            DebugLogs::AddError(logName, "Failed to add player to leaderboard");
            co_return Answer::Failure(Reason::Unknown);
        }
        DebugLogs::Add(logName, "Player added successfully with score {0}, retrying leaderboard scores query",
                       initialScore);
        // The second attempt is the last. If the cloud still asks for a score, the method gives up
        // with Unknown instead of adding another one.
        page = co_await TryGetLeaderboardScoresPage(leaderboardId, limit, offset, logName);
        if (page) {
            DebugLogs::Add(logName, "Successfully fetched {0} entries from leaderboard after adding player",
                           CountOf(page));
            co_return Answer::Success(page);
        }
        DebugLogs::AddError(logName, "Failed to get leaderboard scores even after adding player to leaderboard");
        co_return Answer::Failure(Reason::Unknown);
    } catch (const std::exception& error) {
        // Errors rethrown by TryGetLeaderboardScoresPage end here. The answer is Unknown even for
        // a cloud refusal, whose own code stands in the line logged before the rethrow.
        message = error.what();
    }
    DebugLogs::AddError(logName, "Unexpected error in GetLeaderboardScoresPage: {0}", message);
    co_return Answer::Failure(Reason::Unknown);
}

// Works like TryGetLeaderboardScoresPage, but two refusals count as a missing player, since a
// range around the player cannot exist without their entry. Null stands for those two; the rest is
// thrown again.
Task<LeaderboardVantelService::ScoresPointer>
LeaderboardVantelService::TryGetPlayerRange(std::string leaderboardId, int32_t rangeLimit, std::string logName) {
    try {
        co_return std::make_shared<LeaderboardScores>(co_await Request(
            GetPlayerRangeName, [=] { return Cloud().GetPlayerRange(leaderboardId, rangeLimit, false); }));
    } catch (const LeaderboardError& error) {
        if (error.reason != Reason::EntryNotFound && error.reason != Reason::ScoreSubmissionRequired) {
            DebugLogs::AddError(logName, "Failed to get player range: {0} ErrorCode: {1}", error.what(), error.reason);
            throw;
        }
        DebugLogs::Add(logName, "Player not found in leaderboard for range query - {0}", error.what());
    } catch (const std::exception& error) {
        DebugLogs::AddError(logName, "Failed to get player range: {0}", error.what());
        throw;
    }
    co_return nullptr;
}

// Follows the same ask, add and ask again order as GetLeaderboardScoresPage. The difference a
// caller sees is the reason for a missing player when no entry may be added: EntryNotFound here,
// ScoreSubmissionRequired there.
Task<Result<LeaderboardVantelService::ScoresPointer>>
LeaderboardVantelService::GetPlayerRange(std::string leaderboardId, int32_t rangeLimit, std::string logName,
                                         bool allowInitialZeroEntry, int64_t initialScore) {
    using Answer = Result<ScoresPointer>;
    std::string message;
    try {
        DebugLogs::Add(logName,
                       "Getting player range - Leaderboard: {0}, RangeLimit: {1}, AllowInitialZeroEntry: {2}, "
                       "InitialScore: {3}",
                       leaderboardId, rangeLimit, allowInitialZeroEntry, initialScore);
        ScoresPointer range = co_await TryGetPlayerRange(leaderboardId, rangeLimit, logName);
        if (range) {
            // An empty range is still a success, since the query itself was answered. Only a null
            // range leads to adding a score.
            if (range->entries.empty())
                DebugLogs::Add(logName, "No entries found in the leaderboard for player range.");
            else
                DebugLogs::Add(logName, "Successfully fetched {0} players from the leaderboard.",
                               range->entries.size());
            co_return Answer::Success(range);
        }
        if (!allowInitialZeroEntry) {
            DebugLogs::AddError(logName, "Player not in leaderboard and initial zero entry not allowed");
            co_return Answer::Failure(Reason::EntryNotFound);
        }
        DebugLogs::Add(logName, "Player not found in leaderboard for range query, adding player with initial score {0}",
                       initialScore);
        // The initial score is written to the leaderboard and stays there even if the second query
        // fails.
        if (!co_await AddInitialScore(leaderboardId, logName, initialScore)) {
            DebugLogs::AddError(logName, "Failed to add player to leaderboard");
            co_return Answer::Failure(Reason::Unknown);
        }
        DebugLogs::Add(logName, "Player added successfully with score {0}, retrying player range query", initialScore);
        range = co_await TryGetPlayerRange(leaderboardId, rangeLimit, logName);
        if (range) {
            DebugLogs::Add(logName, "Successfully fetched {0} players from the leaderboard after adding player",
                           range->entries.size());
            co_return Answer::Success(range);
        }
        DebugLogs::AddError(logName, "Failed to get player range even after adding player to leaderboard");
        co_return Answer::Failure(Reason::Unknown);
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(logName, "Unexpected error in GetPlayerRange: {0}", message);
    co_return Answer::Failure(Reason::Unknown);
}

// Failures keep the cloud's reason here, unlike in the page and range queries. This method takes
// no log name and writes under its own fixed one.
Task<Result<LeaderboardVantelService::ByIdsPointer>>
LeaderboardVantelService::GetScoresByPlayerIdsAsync(std::string leaderboardId, std::vector<std::string> playerIds,
                                                    std::optional<bool> includeMetadata) {
    using Answer = Result<ByIdsPointer>;
    Failure failure;
    try {
        DebugLogs::Add(ByIdsLog, "Getting scores for {0} specific player IDs", playerIds.size());
        // The lambda copies the id list, and an unset includeMetadata is sent as false. Found
        // entries may be fewer than the ids asked for, so callers should match them by player id
        // and not by position.
        auto found = std::make_shared<LeaderboardScoresByPlayerIds>(co_await Request(GetScoresByPlayerIds, [=] {
            return Cloud().GetScoresByPlayerIds(leaderboardId, playerIds, includeMetadata.value_or(false));
        }));
        DebugLogs::Add(ByIdsLog, "Successfully fetched scores for {0} players", found->entries.size());
        co_return Answer::Success(found);
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    if (failure.cloudReason) {
        DebugLogs::AddError(ByIdsLog, "Failed to get scores by player IDs: {0} ErrorCode: {1}", failure.message,
                            *failure.cloudReason);
        co_return Answer::Failure(*failure.cloudReason);
    }
    DebugLogs::AddError(ByIdsLog, "Failed to get scores by player IDs: {0}", failure.message);
    co_return Answer::Failure(Reason::Unknown);
}

// Exceptions are not caught, so a failed sign-in reaches the caller and stops whatever was to
// follow it.
Task<> LeaderboardVantelService::SignInAnonymously() {
    co_await Services::SignIn().SignInAnonymously();
    Log::Info("Signed in as: {0}", Services::SignIn().PlayerId());
}

// Keeps the stored credentials, unlike ClearAuthenticationState. A failure is logged and
// swallowed, so the caller carries on either way and cannot tell the difference.
void LeaderboardVantelService::SignOut() {
    try {
        Services::SignIn().SignOut(Services::Credentials::Keep);
        Log::Info("Player signed out successfully.");
    } catch (const std::exception& error) {
        Log::Info("Failed to sign out: {0}", error.what());
    }
}

void LeaderboardVantelService::ClearAuthenticationState() {
    // The sign-in keeps its secret in its own files, not in the preferences: clearing it is the sign-in's job.
    Log::Info("Cleared authentication state.");
    // Exceptions from this call go to the caller, in contrast to SignOut.
    Services::SignIn().SignOut(Services::Credentials::Clear);
}

// Replaces the current sign-in with an anonymous one and submits a score for it. Nothing here
// brings the earlier player back, so the device stays with the new sign-in afterwards.
Task<> LeaderboardVantelService::CreateAndSubmitDummyPlayerScoreWith(std::string leaderboardId, int64_t score,
                                                                     LeaderboardMetadataMap metadata) {
    // Checked before anything is signed out, so a build without debugging keeps its player and
    // credentials untouched.
    if (!Lifecycle::IsDebugBuild)
        throw std::logic_error("Dummy players exist in debug builds only");
    // The credentials have to be cleared before the new sign-in, because SignOut alone keeps them
    // and the sign-in could then return to the same player instead of making another.
    SignOut();
    ClearAuthenticationState();
    co_await SignInAnonymously();
    // The Result is not looked at: a refused score shows up in the log under "Cheat" but does not
    // throw, so the caller's loop goes on.
    co_await AddScore(leaderboardId, score, metadata, std::nullopt, "Cheat");
}

// Creates the players one after another, since they share the one sign-in and each score must be
// sent before the next player replaces it. Success means that no step threw, not that every score
// was accepted. Zero or a negative number gives success without touching the sign-in.
Task<Result<bool>> LeaderboardVantelService::CheatCreateAndSubmitDummyPlayersWith(std::string leaderboardId,
                                                                                  int numberOfPlayers,
                                                                                  LeaderboardMetadataMap metadata) {
    Failure failure;
    try {
        for (int player = 0; player < numberOfPlayers; ++player) {
            const int64_t score = Random::Range(int64_t{10}, int64_t{10'000'000});
            // An exception ends the loop, and the players made before it remain. If the third of
            // five fails to sign in, two have been handled and the last two are not tried.
            co_await CreateAndSubmitDummyPlayerScoreWith(leaderboardId, score, metadata);
        }
        co_return Result<bool>::Success(true);
    } catch (const std::exception& error) {
        failure = FailureOf(error);
    }
    // The debug build check throws a std::logic_error, which has no cloud reason and therefore
    // ends as Unknown.
    if (failure.cloudReason) {
        Log::Error("Failed to create and submit dummy players: {0} ErrorCode: {1}", failure.message,
                   *failure.cloudReason);
        co_return Result<bool>::Failure(*failure.cloudReason);
    }
    Log::Error("Failed to create and submit dummy players: {0}", failure.message);
    co_return Result<bool>::Failure(Reason::Unknown);
}

} // namespace Tarv
