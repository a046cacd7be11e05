/*
 * Suggests players to befriend by fetching part of a leaderboard and filtering out those who make
 * no sense as suggestions. The fetch follows the configured strategy, either a range around the
 * player or a random section, and turns the entries into rows with default avatar metadata. The
 * filter then compares the rows with the current friends, the outgoing requests, the declined
 * players and the player's own id, and stops at the configured maximum. Failures are logged where
 * they happen and come out as nullopt from the fetching steps and as an empty list from the
 * top-level call.
 */
#include "game/social/friends_suggestions.h"

#include "game/core/debug_logs.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include "game/social/friends_service.h"
#include "services/cloud/authentication.h"

#include <set>

namespace Tarv {
namespace {

// Gives an empty text when a failed result carries no error code, so the log line can be written
// either way.
std::string ReasonOf(const std::optional<LeaderboardErrorReason>& reason) {
    return reason ? std::string(EnumName(*reason)) : "";
}

// For log lines, where an empty id or name would otherwise show as a gap.
std::string OrNull(const std::string& text) {
    return text.empty() ? "null" : text;
}

// Serves both leaderboard result types, as each holds a list of LeaderboardEntry. Rows keep the
// order of the entries; what is used in the log text alone.
template <class Entries>
FriendsSuggestionsService::Rows Convert(const Entries& entries, const std::string& logName, const char* what) {
    FriendsSuggestionsService::Rows rows;
    for (const Services::LeaderboardEntry& entry : entries) {
        // The try sits inside the loop, so a bad entry costs only itself: of 20 entries with one
        // that throws, 19 rows come back.
        try {
            FriendsSuggestionsService::Row row(entry);
            // Puts fresh default metadata in place of anything the Row constructor set. The
            // assignment comes first, since it would wipe out the defaults if it followed
            // CreateDefault.
            row.AvatarMetadata = BaseLeaderboardMetadata();
            row.AvatarMetadata.CreateDefault();
            rows.push_back(std::move(row));
        } catch (const std::exception& error) {
            DebugLogs::AddError(logName, "Error converting individual {0} entry: {1}", what, error.what());
        }
    }
    return rows;
}

} // namespace

FriendsSuggestionsService::Rows
FriendsSuggestionsService::ConvertLeaderboardScoresToElements(const LeaderboardScores* scores,
                                                              const std::string& logName) {
    // Null is accepted and gives no rows, so a caller can pass the pointer held by a result
    // without testing it.
    if (!scores) {
        DebugLogs::Add(logName, "ConvertLeaderboardScoresToElements - scores or Results is null");
        return {};
    }
    DebugLogs::Add(logName, "Converting {0} LeaderboardScores entries to elements", scores->entries.size());
    return Convert(scores->entries, logName, "LeaderboardScores");
}

FriendsSuggestionsService::Rows
FriendsSuggestionsService::ConvertLeaderboardScoresPageToElements(const LeaderboardScoresPage* scoresPage,
                                                                  const std::string& logName) {
    // Null gives no rows here too; the random section passes its page on without a test of its
    // own.
    if (!scoresPage) {
        DebugLogs::Add(logName, "ConvertLeaderboardScoresPageToElements - scoresPage or Results is null");
        return {};
    }
    DebugLogs::Add(logName, "Converting {0} LeaderboardScoresPage entries to elements", scoresPage->entries.size());
    return Convert(scoresPage->entries, logName, "LeaderboardScoresPage");
}

Task<std::vector<FriendsSuggestionsService::SuggestedFriendData>> FriendsSuggestionsService::GetSuggestedFriendsData() {
    // A copy kept in the coroutine's frame, so the fetch and the filter work with the same
    // settings even if the loaded config changes during the co_await. The log name refers into
    // this copy.
    const FriendsConfigs config = CurrentFriendsConfigs();
    const std::string& log = config.LogName;
    std::vector<SuggestedFriendData> suggestions;
    try {
        DebugLogs::Add(log, "GetSuggestedFriendsData - Starting friend suggestions retrieval");
        DebugLogs::Add(
            log, "GetSuggestedFriendsData - Config: LeaderboardId={0}, Strategy={1}, RangeLimit={2}, MaxToShow={3}",
            config.LeaderboardId, config.SuggestedFriendsStrategy, config.SuggestedFriendsRangeLimit,
            config.MaxSuggestedFriendsToShow);
        const std::optional<Rows> rows = co_await GetSuggestedFriendsFromLeaderboard(
            config.LeaderboardId, config.SuggestedFriendsRangeLimit, config.SuggestedFriendsStrategy);
        // A failed fetch and an empty board end the same way for the caller, with no suggestions.
        if (!rows || rows->empty()) {
            DebugLogs::Add(log,
                           "GetSuggestedFriendsData - No entries found in the friends leaderboard using {0} strategy",
                           config.SuggestedFriendsStrategy);
            co_return suggestions;
        }
        DebugLogs::Add(log,
                       "GetSuggestedFriendsData - Fetched {0} players from the friends leaderboard using {1} strategy",
                       rows->size(), config.SuggestedFriendsStrategy);
        for (const Row& row : FilterSuggestedFriends(*rows, config)) {
            suggestions.push_back({row.PlayerId, row.Name, static_cast<double>(row.Score), row.Rank});
            DebugLogs::Add(log, "GetSuggestedFriendsData - Added suggestion: {0} ({1}) - Score: {2}, Rank: {3}",
                           row.Name, row.PlayerId, row.Score, row.Rank);
        }
        DebugLogs::Add(log, "GetSuggestedFriendsData - Successfully processed {0} friend suggestions",
                       suggestions.size());
    } catch (const std::exception& error) {
        DebugLogs::AddError(log, "GetSuggestedFriendsData - Failed to get suggested friends data: {0}", error.what());
        // Drops what was added before the error, so the caller gets the finished list or nothing.
        suggestions.clear();
    }
    co_return suggestions;
}

Task<std::optional<FriendsSuggestionsService::Rows>>
FriendsSuggestionsService::GetSuggestedFriendsFromLeaderboard(std::string leaderboardId, int32_t rangeLimit,
                                                              SuggestedFriendsStrategy strategy) {
    // The result keeps failure apart from emptiness: nullopt when the leaderboard could not be
    // read, an empty list when it was read but gave no rows. The id parameter is taken by value
    // because the coroutine's frame must own it across the co_awaits below.
    const std::string log = FriendsLogName();
    std::optional<Rows> rows;
    try {
        DebugLogs::Add(log, "Getting suggested friends - Strategy: {0}, RangeLimit: {1}", strategy, rangeLimit);
        // The strategy can hold a number that names neither value. It then takes the AroundPlayer
        // branch like a valid choice, and this flag picks the log texts that tell the two cases
        // apart.
        const bool known =
            strategy == SuggestedFriendsStrategy::AroundPlayer || strategy == SuggestedFriendsStrategy::RandomSection;
        if (strategy == SuggestedFriendsStrategy::RandomSection) {
            DebugLogs::Add(log, "Using RandomSection strategy");
            rows = co_await GetRandomSectionAndConvert(leaderboardId, rangeLimit, log);
            if (!rows) {
                DebugLogs::AddError(log, "Failed to get suggested friends from leaderboard using {0} strategy",
                                    strategy);
                co_return std::nullopt;
            }
            if (!rows->empty())
                FriendsServiceUtil::SetPlayerAddedToFriendsLeaderboard(true);
        } else {
            if (known)
                DebugLogs::Add(log, "Using AroundPlayer strategy");
            else
                DebugLogs::AddError(log, "Unknown strategy: {0}, falling back to AroundPlayer",
                                    static_cast<int>(strategy));
            const auto range =
                co_await LeaderboardVantelService::Instance().GetPlayerRange(leaderboardId, rangeLimit, log, true);
            if (!range.IsSuccess()) {
                DebugLogs::AddError(
                    log, known ? "Failed to get player range: {0}" : "Failed to get player range (fallback): {0}",
                    ReasonOf(range.ErrorCode()));
                co_return std::nullopt;
            }
            rows = ConvertLeaderboardScoresToElements(range.Value().get(), log);
            // From now on EnsurePlayerInFriendsLeaderboard returns true without asking the
            // leaderboard, until the friends state is reset.
            FriendsServiceUtil::SetPlayerAddedToFriendsLeaderboard(true);
        }
        DebugLogs::Add(log, "Successfully fetched {0} players from leaderboard using {1} strategy", rows->size(),
                       strategy);
    } catch (const std::exception& error) {
        DebugLogs::AddError(log, "Error getting suggested friends from leaderboard: {0}", error.what());
        // Rows assigned before the exception must not pass for a complete answer, so the caller
        // sees nullopt.
        rows.reset();
    }
    co_return rows;
}

Task<std::optional<FriendsSuggestionsService::Rows>>
FriendsSuggestionsService::GetRandomSectionAndConvert(std::string leaderboardId, int32_t limit, std::string logName) {
    try {
        DebugLogs::Add(logName, "Getting random leaderboard section - Leaderboard: {0}, Limit: {1}", leaderboardId,
                       limit);
        auto& leaderboards = LeaderboardVantelService::Instance();
        // Asks for a single entry at offset 0. The entry itself is not used; the call is made for
        // the total that comes with the page.
        const auto probe = co_await leaderboards.GetLeaderboardScoresPage(leaderboardId, 1, 0, logName, true);
        if (!probe.IsSuccess()) {
            DebugLogs::AddError(logName, "Failed to probe leaderboard size: {0}", ReasonOf(probe.ErrorCode()));
            co_return std::nullopt;
        }
        // A missing page counts as an empty board.
        const int total = probe.Value() ? probe.Value()->total : 0;
        // An empty board is a successful answer without rows, so it returns an empty list; nullopt
        // would make the caller log a failure.
        if (total == 0) {
            DebugLogs::Add(logName, "No entries found in leaderboard for random section");
            co_return Rows{};
        }
        // The highest offset that still leaves a full page. With 500 entries and a limit of 50 it
        // is 450, so the section starts no later than there. With 30 entries the difference is
        // -20, raised to 0, and the page starts at the top and can take in the whole board.
        const int maxOffset = std::max(0, total - limit);
        const int offset = maxOffset < 1 ? 0 : Random::Range(0, maxOffset);
        DebugLogs::Add(logName, "Leaderboard has {0} total entries, using random offset: {1}", total, offset);
        const auto page = co_await leaderboards.GetLeaderboardScoresPage(leaderboardId, limit, offset, logName, false);
        if (!page.IsSuccess()) {
            DebugLogs::AddError(logName, "Failed to get random leaderboard section: {0}", ReasonOf(page.ErrorCode()));
            co_return std::nullopt;
        }
        DebugLogs::Add(logName, "Successfully fetched {0} players from random section (offset: {1})",
                       page.Value() ? page.Value()->entries.size() : 0, offset);
        co_return ConvertLeaderboardScoresPageToElements(page.Value().get(), logName);
    } catch (const std::exception& error) {
        DebugLogs::AddError(logName, "Unexpected error in GetRandomSectionAndConvert: {0}", error.what());
    }
    // Reached only after an exception; every path through the try has already returned.
    co_return std::nullopt;
}

// Keeps the order of the fetched rows and logs a verdict for each row it examines. The friends and
// request lists are read once before the loop, so all rows are judged against the same state.
FriendsSuggestionsService::Rows FriendsSuggestionsService::FilterSuggestedFriends(const Rows& rows,
                                                                                  const FriendsConfigs& friendsConfig) {
    const std::string& log = friendsConfig.LogName;
    DebugLogs::Add(log, "Starting to filter {0} fetched players for friend suggestions", rows.size());
    // Sets, so that each row needs a quick lookup and not a walk through both lists. A list that
    // cannot be read comes back empty, and then no row is left out on its account.
    std::set<std::string> pending, friends;
    for (const auto& request : FriendsRequestsService::GetOutgoingFriendRequestsData())
        pending.insert(request.PlayerId);
    for (const std::string& id : FriendsRequestsService::GetFriendIds())
        friends.insert(id);
    DebugLogs::Add(log, "Current state - Existing friends: {0}, Pending outgoing requests: {1}, Max to show: {2}",
                   friends.size(), pending.size(), friendsConfig.MaxSuggestedFriendsToShow);
    const std::string self = Services::SignIn().PlayerId();
    Rows accepted;
    const size_t total = rows.size();
    // Counts from 1 for the log, hence n - 1 as the index: with 20 rows the lines run from 1/20 to
    // 20/20.
    for (size_t n = 1; n <= total; ++n) {
        const Row& row = rows.at(n - 1);
        // The first test that matches gives the reason, and nullptr means that the row passes.
        // When several apply, the order decides only which one is logged; the row is left out in
        // any case.
        const char* reason = row.PlayerId == self             ? "is current player"
                             : row.PlayerId.empty()           ? "has empty PlayerId"
                             : row.Name.empty()               ? "has empty Name"
                             : pending.contains(row.PlayerId) ? "already has pending friend request"
                             : friends.contains(row.PlayerId) ? "is already a friend"
                             : FriendsRequestsService::DeclinedIds().contains(row.PlayerId)
                                 ? "was declined by the player"
                                 : nullptr;
        if (reason) {
            DebugLogs::Add(log, "Player {0}/{1}: ❌ FILTERED OUT - PlayerID: {2}, Name: {3}, Reason: {4}", n, total,
                           OrNull(row.PlayerId), OrNull(row.Name), reason);
            continue;
        }
        accepted.push_back(row);
        DebugLogs::Add(log, "Player {0}/{1}: ✅ ACCEPTED - PlayerID: {2}, Name: {3}, Score: {4}", n, total,
                       row.PlayerId, row.Name, row.Score);
        // Tested right after a row is added, so the loop ends on the row that fills the list. With
        // a maximum of 3 and rows 1, 4 and 5 accepted out of 20, rows 6 to 20 are neither examined
        // nor logged, and the closing line reads 3/20.
        if (Count(accepted) >= friendsConfig.MaxSuggestedFriendsToShow) {
            DebugLogs::Add(log, "Reached max limit of {0} suggested friends, stopping processing",
                           friendsConfig.MaxSuggestedFriendsToShow);
            break;
        }
    }
    DebugLogs::Add(log, "Filtering complete: {0}/{1} players accepted as valid friend suggestions", accepted.size(),
                   total);
    return accepted;
}

} // namespace Tarv
