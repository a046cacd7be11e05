/*
 * Runs an event leaderboard from fetch to placement mail. Fetch, rollover and submission are
 * static coroutines that take the handler as a pointer and share its database, saved version id
 * and in-progress flag. A fetch gets the page, compares its version with the saved one, reports
 * the old standing through the callback if they differ, then stores the rows, the end date and the
 * fetch time. The new version id is saved after the old standing was read, so a failed read is
 * repeated by a later fetch. Initialize comes first, since it sets the leaderboard id and the save
 * keys.
 */
#pragma once

#include "game/account/awards.h"

#include "game/core/debug_logs.h"
#include "game/core/localized_string.h"
#include "game/core/number_text.h"
#include "game/events/event_awards.h"
#include "game/events/leaderboard_elements.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include <charconv>
#include <cmath>

namespace Tarv {

// Success means the rows were stored and the version had not changed, or none was saved before.
// SuccessWithRollover means they were stored after the old version's standing was reported.
// NotNeeded means this call fetched nothing.
ENUM(LeaderboardFetchResult, Success, SuccessWithRollover, Failure, NotNeeded);

using LeaderboardRolloverCallback = std::function<void(const LeaderboardRolloverResult&)>;

/// What the handler needs of the account, the clock and the mailbox, kept out of this header.
namespace EventLeaderboardSupport {
std::string ReadProperty(const std::string& key);
void WriteProperty(const std::string& key, std::string value);
/// The trusted clock in UTC, as ticks.
int64_t ServerUtcTicks();
/// Whether the mailbox holds a message of this id.
bool MailboxHolds(const std::string& messageId);
/// Raises the placement's interface event and appends the message; the mailbox saves itself.
void PostPlacementMail(const std::string& eventTypeId, int displayedRank, std::string id, std::string subject,
                       std::string content, AwardSet awards, std::string themeKey, int64_t score);
} // namespace EventLeaderboardSupport

/// Keeps one leaderboard event in step with its cloud leaderboard: it fetches the rows, notices when the board moved
/// to a new version and reports the player's final standing in the old one, posts the placement award as mail and
/// submits the player's event total.
template <class TAvatarMetadata>
class EventLeaderboardHandler {
public:
    using Database = LeaderboardDatabaseBase<TAvatarMetadata>;
    using Self = EventLeaderboardHandler<TAvatarMetadata>;

    // The save key base starts the names of both saved properties, so two handlers on one account
    // need different bases or they overwrite each other's version and end date.
    void Initialize(std::string leaderboardId, int minutesBetweenFetches, std::string logName, std::string saveKeyBase,
                    LeaderboardRolloverCallback callback, bool allowInitialZero) {
        LeaderboardId = std::move(leaderboardId);
        MinutesBetweenFetches = minutesBetweenFetches;
        LogName = std::move(logName);
        SaveKeyBase = std::move(saveKeyBase);
        rolloverCallback = std::move(callback);
        allowInitialZeroEntry = allowInitialZero;
        // Automatic entry is off after each initialization, so SetAllowAutomaticEntry has to be
        // called after this method, not before.
        allowAutomaticEntry = false;
        DebugLogs::Add(LogName,
                       "Initialized leaderboard handler - ID: {0}, Fetch Interval: {1} minutes, Auto Entry: {2}, "
                       "Initial Zero Entry: {3}",
                       LeaderboardId, MinutesBetweenFetches, allowAutomaticEntry, allowInitialZeroEntry);
    }

    void SetAllowAutomaticEntry(bool allow) {
        // The exchange stores the new value and yields the old one, so the log gets a line when
        // the flag changes and none when it is set to the same value again.
        if (std::exchange(allowAutomaticEntry, allow) != allow)
            DebugLogs::Add(LogName, "Updated automatic entry flag to: {0}", allow);
    }
    bool GetAllowAutomaticEntry() const { return allowAutomaticEntry; }

    std::shared_ptr<Database> GetLeaderboardDatabase(bool fetchFirst) {
        if (fetchFirst)
            RunFetch(this, false);
        return LeaderboardDatabase;
    }

    int GetLocalPlayerRank() const {
        // Ranks count from 0, so 0 is first place and -1 stands for no database or no row of the
        // local player.
        const auto local = LeaderboardDatabase ? LeaderboardDatabase->GetLocalPlayer() : nullptr;
        return local ? local->Rank : -1;
    }
    bool HasJoinedLeaderboard() const { return LeaderboardDatabase && LeaderboardDatabase->GetLocalPlayer(); }

    // Saved version and end

    std::string GetLeaderboardVersionID() const {
        return EventLeaderboardSupport::ReadProperty(SaveKeyBase + "_leaderboard_version_id");
    }
    void SetLeaderboardVersionID(const std::string& id) {
        EventLeaderboardSupport::WriteProperty(SaveKeyBase + "_leaderboard_version_id", id);
    }
    void SetCurrentEndDateTime(DateTime date) {
        DebugLogs::Add(LogName, "SetCurrentEndDateTime - Attempting to save end date: {0}, Ticks: {1}", date.ToString(),
                       date.Ticks());
        // The error is logged and thrown on, so that FetchAndStore can end in Failure without
        // marking the leaderboard as fetched.
        try {
            EventLeaderboardSupport::WriteProperty(SaveKeyBase + "_leaderboard_end_date", std::to_string(date.Ticks()));
        } catch (const std::exception& error) {
            DebugLogs::AddError(LogName, "SetCurrentEndDateTime - Failed to save end date: {0}", error.what());
            throw;
        }
        DebugLogs::Add(LogName, "SetCurrentEndDateTime - Successfully saved end date");
    }
    /// The minimum date until a fetch has seen the leaderboard's end, or when what is stored is not a number.
    DateTime GetCurrentEndDateTime() const {
        const std::string text = EventLeaderboardSupport::ReadProperty(SaveKeyBase + "_leaderboard_end_date");
        if (text.empty())
            return DateTime::MinValue;
        int64_t ticks = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        // Parsing stops at the first character that is not a digit: "123x" gives 123 without an
        // error. The check that the end was reached turns such text away, and a negative count is
        // refused as well.
        if (error != std::errc() || end != text.data() + text.size() || ticks < 0) {
            DebugLogs::AddError(LogName, "GetCurrentEndDateTime - Error retrieving/parsing end date: {0}", text);
            return DateTime::MinValue;
        }
        // The saved text holds the tick count alone, so the UTC kind is given back here.
        return DateTime::FromTicks(ticks, DateTimeKind::Utc);
    }
    void SetLeaderboardsFetched() { lastLeaderboardFetchTime = EventLeaderboardSupport::ServerUtcTicks(); }

    // Fetching

    bool NeedLeaderboardFetch(bool& isOverThreshold, bool& hasNoData) const {
        const int64_t now = EventLeaderboardSupport::ServerUtcTicks();
        // There are 600000000 ticks to a minute, so a difference of 9000000000 ticks gives 15
        // minutes. The result is negative when the server clock now reads earlier than it did at
        // the last fetch.
        const double minutes = static_cast<double>(now - lastLeaderboardFetchTime) / 600000000.0;
        DebugLogs::Add(LogName,
                       "NeedLeaderboardFetch - Current Time: {0}, Last Fetch Time: {1}, Time Since Last Fetch: {2} "
                       "minutes - Fetch Config Delay {3}",
                       now, lastLeaderboardFetchTime, minutes, MinutesBetweenFetches);
        // The first output is the automatic entry flag itself, and the second can be true only
        // while that flag is on. With the flag on, each call asks for a fetch.
        isOverThreshold = allowAutomaticEntry;
        hasNoData = isOverThreshold && (!LeaderboardDatabase || !LeaderboardDatabase->GetLocalPlayer());
        if (isOverThreshold && hasNoData)
            DebugLogs::Add(LogName, "Forcing fetch - Over threshold and no leaderboard data available");
        // A last fetch time of 0 means that nothing was fetched yet, or that the account was
        // forgotten since. A clock that went backwards also asks for a fetch, because the stored
        // time can no longer be compared.
        return isOverThreshold || lastLeaderboardFetchTime == 0 || minutes < 0;
    }

    /// One fetch at a time: a call while one runs answers `NotNeeded` and touches nothing.
    Task<LeaderboardFetchResult> TryFetchLeaderboards(bool forceFetch) { return RunFetch(this, forceFetch); }

    // The version id is taken by value and moved into the coroutine, which keeps its own copy. A
    // reference to a caller's temporary could dangle once the coroutine is suspended.
    Task<LeaderboardFetchResult> DoRolloverTest(std::string leaderboardVersionID) {
        return RunRolloverTest(this, std::move(leaderboardVersionID));
    }
    Task<bool> DoRolloverAsync(std::string previousVersionId) {
        return RunRolloverPull(this, std::move(previousVersionId));
    }

    void ConvertAndStoreEntries(const std::shared_ptr<LeaderboardScoresPage>& page) {
        // A null page leaves the stored rows as they were. An empty page is different: it goes on
        // and clears them.
        if (!page) {
            DebugLogs::Add(LogName, "ConvertAndStoreEntries - scores is null");
            return;
        }
        DebugLogs::Add(LogName, "Converting and storing {0} leaderboard entries", page->entries.size());
        if (!LeaderboardDatabase) {
            DebugLogs::Add(LogName, "Creating new LeaderboardDatabase");
            LeaderboardDatabase = std::make_shared<Database>();
        }
        // The existing database object is refilled, not replaced, so whoever holds a pointer to it
        // sees the new rows. Pointers to single rows keep the old ones alive but no longer belong
        // to the database.
        LeaderboardDatabase->Elements.clear();
        for (const LeaderboardEntry& entry : page->entries) {
            // The try block sits inside the loop, so an entry that cannot be read is logged and
            // left out while the rest are still stored. The stored count can therefore be lower
            // than the page's.
            try {
                // The size is checked before decoding, so oversized metadata is not parsed at all.
                // Exactly 1024 bytes still passes.
                if (entry.metadata && entry.metadata->size() > MaxMetadataBytes)
                    throw std::length_error("the metadata is larger than 1 kB");
                // Another client's score that is not a number ranks below every real one.
                LeaderboardEntry checked = entry;
                // The row constructor casts the score to a 64-bit integer, which is undefined for
                // NaN and infinity. With -1 the row stays in the database, but GetInRankedOrder
                // leaves it out.
                if (!std::isfinite(checked.score))
                    checked.score = -1;
                auto row = std::make_shared<typename Database::Row>(checked);
                row->AvatarMetadata = TAvatarMetadata();
                if (entry.metadata)
                    row->AvatarMetadata.Decode(*entry.metadata);
                else
                    row->AvatarMetadata.CreateDefault();
                // Added last, so a row whose metadata failed to decode does not end up in the
                // database half filled.
                LeaderboardDatabase->Elements.push_back(row);
            } catch (const std::exception& error) {
                DebugLogs::AddError(LogName, "Error processing individual entry: {0}", error.what());
            }
        }
        DebugLogs::Add(LogName, "Done Converting and storing {0} leaderboard entries",
                       LeaderboardDatabase->Elements.size());
    }

    // Scores and placement mail

    /// The player's running event total; true only when the fetch after it found no rollover.
    Task<bool> SubmitScore(int64_t score, LeaderboardMetadataMap metadata) {
        DebugLogs::Add(LogName, "Submitting score: {0}", score);
        return RunSubmit(this, score, std::move(metadata));
    }
    Task<bool> AddScore(int64_t score, LeaderboardMetadataMap metadata) {
        return RunSubmit(this, score, std::move(metadata));
    }

    void HandleRolloverAwards(int rank, const AwardSet& awards, const std::string& eventTypeId,
                              const std::string& eventStartDate, const std::string& themeKey,
                              const SerializableLocalizedString& rolloverSubject,
                              const SerializableLocalizedString& rolloverContent, int64_t score) {
        // The rank comes in counted from 0, as the rollover result carries it. Rank 2 is displayed
        // as 3 and reads as "3rd" in the text.
        const int displayed = rank + 1;
        if (awards.Count() == 0) {
            DebugLogs::Add(LogName, "No awards to grant for rank {0}", rank);
            return;
        }
        // The id is built from the event type and its start date, so the same run of an event
        // gives the same id each time. Type "race" with start "s1" gives
        // "race_s1_leaderboard_rollover". The mailbox check below depends on this, so the start
        // date must be passed in the same form on each call.
        std::string id = eventTypeId + "_" + eventStartDate + "_leaderboard_rollover";
        // A relaunch that repeats a rollover whose mail was posted, or paid, posts nothing more.
        if (EventLeaderboardSupport::MailboxHolds(id)) {
            DebugLogs::Add(LogName, "The placement mail {0} was posted already", id);
            return;
        }
        // "You finished 3rd": the place reads as a place.
        const std::string place = FormatOrdinal(displayed);
        const SerializableLocalizedString::Parameters parameters = {
            {"rank", place}, {"awardCount", std::to_string(awards.Count())}, {"score", std::to_string(score)}};
        std::string text = rolloverContent.GetLocalizedString(parameters);
        // Named parameters are filled by the localized string; this step fills the numbered marks
        // that are still in the text. With place "3rd" and score 500, "{1} with {2}" becomes "3rd
        // with 500". The subject does not get this second step.
        text = ReplaceAll(ReplaceAll(text, "{1}", place), "{2}", std::to_string(score));
        EventLeaderboardSupport::PostPlacementMail(eventTypeId, displayed, std::move(id),
                                                   rolloverSubject.GetLocalizedString(parameters), std::move(text),
                                                   awards, themeKey, score);
    }

    /// Another account loaded: what was fetched for the one before is dropped.
    void ForgetAccount() {
        // A screen that still holds the old database keeps it alive, but this handler no longer
        // uses it. The zero time makes the next NeedLeaderboardFetch ask for a fetch. The version
        // id and end date need no reset here, as they are read from the account data on each use.
        LeaderboardDatabase = nullptr;
        lastLeaderboardFetchTime = 0;
    }

    /// What the back end accepts beside a score.
    static constexpr size_t MaxMetadataBytes = 1024;

    std::string LogName, LeaderboardId, SaveKeyBase;
    int MinutesBetweenFetches = 15;
    // Null until a fetch has stored a result and again after ForgetAccount, so check it before
    // use.
    std::shared_ptr<Database> LeaderboardDatabase;

private:
    static std::string ReplaceAll(std::string text, std::string_view from, const std::string& to) {
        // The search goes on behind the inserted text, so a replacement that contains the pattern
        // is not replaced again. The pattern must not be empty: an empty one is found at every
        // position and the loop would not end.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }

    // The handler lives as long as its schedule, which lives for the process.
    static Task<LeaderboardFetchResult> RunFetch(Self* self, bool forceFetch) {
        DebugLogs::Add(self->LogName, "TryFetchLeaderboards - Start - Force: {0}", forceFetch ? "True" : "False");
        // The check and the set below have no suspension between them, so another call on the same
        // thread cannot slip in and start a second fetch.
        if (self->isFetchInProgress) {
            DebugLogs::Add(self->LogName, "TryFetchLeaderboards - Fetch already in progress, skipping");
            co_return LeaderboardFetchResult::NotNeeded;
        }
        self->isFetchInProgress = true;
        // Clears the flag on each way out, exceptions included. It is created after the early
        // return above, so a skipped call does not clear the flag of the fetch that is still
        // running.
        Finally done([self] { self->isFetchInProgress = false; });
        bool isOverThreshold = false, hasNoData = false;
        const bool needFetch = self->NeedLeaderboardFetch(isOverThreshold, hasNoData);
        DebugLogs::Add(self->LogName, "TryFetchLeaderboards - needFetch: {0} - isOverThreshold: {1} - hasNoData: {2}",
                       needFetch, isOverThreshold, hasNoData);
        // A forced call passes whatever the check said, though the check still runs for its log
        // lines.
        if (!needFetch && !forceFetch) {
            DebugLogs::Add(self->LogName, "TryFetchLeaderboards - No fetch needed");
            co_return LeaderboardFetchResult::NotNeeded;
        }
        DebugLogs::Add(self->LogName, "TryFetchLeaderboards - Starting DoFetchLeaderboards");
        LeaderboardFetchResult result = LeaderboardFetchResult::Failure;
        try {
            result = co_await DoFetch(self);
        } catch (const std::exception& error) {
            DebugLogs::AddError(self->LogName, "TryFetchLeaderboards - Exception occurred: {0}", error.what());
            co_return LeaderboardFetchResult::Failure;
        }
        DebugLogs::Add(self->LogName, "TryFetchLeaderboards - DoFetchLeaderboards completed with result: {0}", result);
        DebugLogs::Add(self->LogName, "TryFetchLeaderboards - Completing with result: {0}", result);
        co_return result;
    }

    static Task<LeaderboardFetchResult> DoFetch(Self* self) {
        const std::string log = self->LogName;
        try {
            co_return co_await FetchAndStore(self);
        } catch (const std::exception& error) {
            DebugLogs::AddError(log, "FetchLeaderboards failed: {0}", error.what());
        }
        co_return LeaderboardFetchResult::Failure;
    }

    static Task<LeaderboardFetchResult> FetchAndStore(Self* self) {
        const std::string log = self->LogName;
        DebugLogs::Add(log, ">>> FetchLeaderboards START - allowAutomaticEntry: {0}, allowInitialZeroEntry: {1} <<<",
                       self->allowAutomaticEntry, self->allowInitialZeroEntry);
        const Result<std::shared_ptr<LeaderboardResult>> fetched =
            co_await LeaderboardVantelService::Instance().GetScores<TAvatarMetadata>(self->LeaderboardId, log,
                                                                                     self->allowInitialZeroEntry);
        if (!fetched.IsSuccess() || !fetched.Value()) {
            DebugLogs::AddError(log, "Failed to get leaderboard scores");
            co_return LeaderboardFetchResult::Failure;
        }
        const LeaderboardResult board = *fetched.Value();
        DebugLogs::Add(log, "Got leaderboard data - Version: {0}, End Date: {1}", board.CurrentVersionId,
                       board.CurrentEndDateTime.ToString());
        // The rollover test runs before the new rows are stored, so during the callback the
        // database still holds what the previous fetch left there. If the test fails, those rows
        // stay.
        const LeaderboardFetchResult rollover = co_await RunRolloverTest(self, board.CurrentVersionId);
        if (rollover == LeaderboardFetchResult::Failure) {
            DebugLogs::AddError(log, "Rollover test failed");
            co_return LeaderboardFetchResult::Failure;
        }
        // A missing page is an error when an initial zero entry was asked for, since the player's
        // own row should then exist. Without that request it means there is nothing to show.
        if (!board.ScoresPage && self->allowInitialZeroEntry) {
            DebugLogs::AddError(
                log, "Failed to get leaderboard scores - no scores returned when initial zero entry was expected");
            co_return LeaderboardFetchResult::Failure;
        }
        DebugLogs::Add(log, "Leaderboards fetched successfully - Scores Available: {0}", board.ScoresPage != nullptr);
        if (board.ScoresPage) {
            self->ConvertAndStoreEntries(board.ScoresPage);
        } else {
            // A new empty database takes the place of the old one, so rows of an earlier version
            // are not shown and HasJoinedLeaderboard answers false.
            self->LeaderboardDatabase = std::make_shared<Database>();
        }
        try {
            DebugLogs::Add(log, "Setting end date: {0}", board.CurrentEndDateTime.ToString());
            // The end date is saved before the fetch time is set. If saving throws, the old fetch
            // time stays and this fetch does not count as done.
            self->SetCurrentEndDateTime(board.CurrentEndDateTime);
            self->SetLeaderboardsFetched();
        } catch (const std::exception& error) {
            // The rows and the version id stay as stored; the next rollover test fetches again.
            DebugLogs::AddError(log, "Failed to set end date: {0}", error.what());
            co_return LeaderboardFetchResult::Failure;
        }
        DebugLogs::Add(log, ">>> FetchLeaderboards SUCCESS - Result: {0} <<<", rollover);
        // The rollover outcome is the fetch's own result, which is how a caller learns that the
        // version changed.
        co_return rollover;
    }

    static Task<LeaderboardFetchResult> RunRolloverTest(Self* self, std::string leaderboardVersionID) {
        // With nothing saved, "v1" is stored and the outcome is Success. With "v1" saved and "v2"
        // coming in, the standing in "v1" is pulled, "v2" is stored and the outcome is
        // SuccessWithRollover. With equal ids nothing is pulled.
        const std::string stored = self->GetLeaderboardVersionID();
        LeaderboardFetchResult outcome = LeaderboardFetchResult::Success;
        if (stored.empty()) {
            DebugLogs::Add(self->LogName,
                           ">> Leaderboard rollover skipped << This is our first leaderboard on this account.");
        } else if (stored != leaderboardVersionID) {
            DebugLogs::Add(self->LogName, ">> Leaderboard rollover DONE << Old Version ID {0} vs New ID {1}", stored,
                           leaderboardVersionID);
            // Returning before the new id is written keeps the old one saved, so the next fetch
            // sees the same difference and pulls the old standing again.
            if (!co_await RunRolloverPull(self, stored)) {
                DebugLogs::Add(self->LogName, ">> Leaderboard rollover pull failed <<");
                co_return LeaderboardFetchResult::Failure;
            }
            outcome = LeaderboardFetchResult::SuccessWithRollover;
        } else {
            DebugLogs::Add(self->LogName, ">> Leaderboard rollover skipped << Current Version ID {0} vs New ID {1}",
                           stored, leaderboardVersionID);
        }
        self->SetLeaderboardVersionID(leaderboardVersionID);
        co_return outcome;
    }

    static Task<bool> RunRolloverPull(Self* self, std::string previousVersionId) {
        const Result<LeaderboardVantelService::VersionEntryPointer> old =
            co_await LeaderboardVantelService::Instance().CheckOldPlayerScore(self->LeaderboardId, previousVersionId,
                                                                              self->LogName);
        // A failed request and a player without a standing are kept apart: the first returns false
        // and holds back the new version id, the second counts as a finished rollover.
        if (!old.IsSuccess()) {
            DebugLogs::Add(self->LogName, "Failed to check old player score for version {0}", previousVersionId);
            co_return false;
        }
        if (const auto& standing = old.Value()) {
            DebugLogs::Add(self->LogName, "Granting rollover award for previous leaderboard version ID {0}",
                           previousVersionId);
            LeaderboardRolloverResult result;
            result.HasRollover = true;
            // The rank is passed on as the service gave it; HandleRolloverAwards adds the 1 for
            // display.
            result.Rank = standing->Entry().rank;
            result.Tier = standing->Tier().value_or("");
            result.PreviousVersionId = previousVersionId;
            // The cast drops the fraction, so 1250.9 is reported as 1250.
            result.Score = static_cast<int64_t>(standing->Entry().score);
            if (self->rolloverCallback)
                self->rolloverCallback(result);
        } else {
            DebugLogs::Add(self->LogName,
                           "No rollover award for previous leaderboard version ID {0} as player did not play in that "
                           "leaderboard",
                           previousVersionId);
            // The callback also runs when the player had no standing, with a default result, so it
            // has to look at HasRollover before it uses the other fields.
            if (self->rolloverCallback)
                self->rolloverCallback(LeaderboardRolloverResult());
        }
        co_return true;
    }

    static Task<bool> RunSubmit(Self* self, int64_t score, LeaderboardMetadataMap metadata) {
        // Read before the first suspension, so the score is sent for the version that was saved
        // when the submission began. An empty id is sent as no version at all.
        const std::string versionId = self->GetLeaderboardVersionID();
        // An empty map is replaced by the default avatar metadata, so a caller without metadata
        // can pass an empty one.
        if (metadata.empty()) {
            DebugLogs::Add(self->LogName, "Creating default metadata for score submission");
            TAvatarMetadata fallback;
            fallback.CreateDefault();
            metadata = fallback.ToDictionary();
        }
        DebugLogs::Add(self->LogName, "Adding score {0} to leaderboard version {1}", score, versionId);
        const Result<bool> added = co_await LeaderboardVantelService::Instance().AddScore(
            self->LeaderboardId, score, std::move(metadata),
            versionId.empty() ? std::nullopt : std::optional<std::string>(versionId), self->LogName);
        if (!added.IsSuccess()) {
            DebugLogs::Add(self->LogName, "Score submission failed");
            co_return false;
        }
        // The forced fetch brings the new score into the stored rows. A false result does not
        // prove that the score was refused: it also comes when this fetch failed, found a
        // rollover, or was skipped because another was running.
        const LeaderboardFetchResult fetched = co_await RunFetch(self, true);
        DebugLogs::Add(self->LogName, "Score submission complete - Fetch result: {0}", fetched);
        co_return fetched == LeaderboardFetchResult::Success;
    }

    // In server ticks, and held in memory alone, so a new handler starts at 0 and its first check
    // asks for a fetch.
    int64_t lastLeaderboardFetchTime = 0;
    bool isFetchInProgress = false;
    bool allowAutomaticEntry = false;
    bool allowInitialZeroEntry = false;
    // May be empty; it is tested before each call, and a rollover then completes without a report.
    LeaderboardRolloverCallback rolloverCallback;
};

} // namespace Tarv
