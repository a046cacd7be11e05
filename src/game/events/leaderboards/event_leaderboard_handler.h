#pragma once

#include "game/core/debug_logs.h"
#include "game/events/leaderboard_elements.h"

namespace Tarv {

class AwardSet;
struct LeaderboardRolloverResult;

ENUM(LeaderboardFetchResult, Success, SuccessWithRollover, Failure, NotNeeded);

using LeaderboardRolloverCallback = std::function<void(const LeaderboardRolloverResult&)>;

/// Keeps one leaderboard event in step with its cloud leaderboard.
// TODO: the fetches, the rollover detection, the placement mail and the score submission are not built yet. Until
// they are, nothing is fetched (every fetch fails, so a leaderboard event that has ended waits), no rows are kept and
// no score leaves the device.
template <class TAvatarMetadata>
class EventLeaderboardHandler {
public:
    void Initialize(std::string leaderboardId, int minutesBetweenFetches, std::string logName, std::string saveKeyBase,
                    LeaderboardRolloverCallback callback, bool allowInitialZero) {
        LeaderboardId = std::move(leaderboardId);
        MinutesBetweenFetches = minutesBetweenFetches;
        LogName = std::move(logName);
        SaveKeyBase = std::move(saveKeyBase);
        rolloverCallback = std::move(callback);
        allowInitialZeroEntry = allowInitialZero;
        allowAutomaticEntry = false;
        DebugLogs::Add(LogName,
                       "Initialized leaderboard handler - ID: {0}, Fetch Interval: {1} minutes, Auto Entry: {2}, "
                       "Initial Zero Entry: {3}",
                       LeaderboardId, MinutesBetweenFetches, allowAutomaticEntry, allowInitialZeroEntry);
    }

    void SetAllowAutomaticEntry(bool allow) {
        if (std::exchange(allowAutomaticEntry, allow) != allow)
            DebugLogs::Add(LogName, "Updated automatic entry flag to: {0}", allow);
    }
    bool GetAllowAutomaticEntry() const { return allowAutomaticEntry; }

    std::shared_ptr<LeaderboardDatabaseBase<TAvatarMetadata>> GetLeaderboardDatabase(bool /*fetchFirst*/) {
        return LeaderboardDatabase;
    }
    Task<LeaderboardFetchResult> TryFetchLeaderboards(bool /*forceFetch*/) {
        co_return LeaderboardFetchResult::Failure;
    }
    int GetLocalPlayerRank() const {
        const auto local = LeaderboardDatabase ? LeaderboardDatabase->GetLocalPlayer() : nullptr;
        return local ? local->Rank : -1;
    }
    bool HasJoinedLeaderboard() const { return LeaderboardDatabase && LeaderboardDatabase->GetLocalPlayer(); }
    /// The minimum date until a fetch has seen the leaderboard's end.
    DateTime GetCurrentEndDateTime() const { return DateTime::MinValue; }

    void HandleRolloverAwards(int rank, const AwardSet& /*awards*/, const std::string& eventTypeId,
                              const std::string& eventStartDate, const std::string& /*themeKey*/,
                              const SerializableLocalizedString& /*subject*/,
                              const SerializableLocalizedString& /*content*/, int64_t score) {
        DebugLogs::Add(LogName, "No placement mail for {0}_{1} (rank {2}, score {3}): the mail is not built yet",
                       eventTypeId, eventStartDate, rank, score);
    }
    Task<bool> SubmitScore(int64_t /*score*/, LeaderboardMetadataMap /*metadata*/) { co_return false; }

    /// Another account loaded: what was fetched for the one before is dropped.
    void ForgetAccount() { LeaderboardDatabase = nullptr; }

    std::string LogName, LeaderboardId, SaveKeyBase;
    int MinutesBetweenFetches = 15;
    std::shared_ptr<LeaderboardDatabaseBase<TAvatarMetadata>> LeaderboardDatabase;

private:
    bool allowAutomaticEntry = false;
    bool allowInitialZeroEntry = false;
    LeaderboardRolloverCallback rolloverCallback;
};

} // namespace Tarv
