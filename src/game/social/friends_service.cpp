/*
 * Turns the cloud friends service's lists into plain records, runs the player's changes to them,
 * and brings the service up with retries. List reads share one template and changes share one
 * coroutine, so a failed cloud call reaches the caller as an empty list or false and not as an
 * exception. Start-up goes through the retry handler first and, when that gives up, continues in a
 * background run tied to a session number. The ready flag, the leaderboard flag and the session
 * number are static state shared by these steps; a reset clears both flags and moves the session
 * on, which ends an older background run.
 */
#include "game/social/friends_service.h"

#include "game/config/config_registration.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include "game/online/service_retry_handler.h"
#include "game/social/friends_configs.h"
#include "game/social/gift_collection.h"
#include "services/cloud/friends.h"

namespace Tarv {

REGISTER_CONFIG_TYPE(FriendsConfigs);

// Built-in rewards, used when no config is loaded. The position in the list is the tier index, so
// the sets are appended in tier order: tier 0 gives 5 coins and tier 4 gives 25. Inserting a set
// in the middle would shift the tiers after it.
FriendsConfigs::FriendsConfigs() {
    for (const int64_t coins : {5, 10, 15, 20, 25})
        ReferralRewardSets.emplace_back(AwardSet::List{Award::OfCurrency(BQY::GameCurrencies::Coins, coins)});
    DefaultReferralRewardSet = AwardSet(AwardSet::List{Award::OfCurrency(BQY::GameCurrencies::Coins, 5)});
}

// Tiers count from 0. With the five sets of the constructor, index 4 gives 25 coins, while 5 or -1
// gets the default set and never reaches the list. The result refers into this object, so the
// config must outlive its use; with the temporary that CurrentFriendsConfigs returns, copy the set
// within the same expression.
const AwardSet& FriendsConfigs::RewardSetOfTier(int32_t tierIndex) const {
    return tierIndex >= 0 && tierIndex < Count(ReferralRewardSets) ? ReferralRewardSets.at(tierIndex)
                                                                   : DefaultReferralRewardSet;
}

// Hands out a copy, so a coroutine can hold it across a co_await whatever happens to the loaded
// config. Without a game config, or without friends settings in it, the caller gets the
// constructor's defaults and need not test for absence.
FriendsConfigs CurrentFriendsConfigs() {
    if (CoreGameConfig::Exists()) {
        if (const auto configs = CoreGameConfig::Instance()->Friends.Current())
            return *configs;
    }
    return {};
}

// Copies the whole friends config to get at one string, which is why functions that log many lines
// keep the name in a local.
std::string FriendsLogName() {
    return CurrentFriendsConfigs().LogName;
}

namespace {

using Services::CloudFriends;
using Services::Relationship;
using FriendRequestData = FriendsRequestsService::FriendRequestData;
using FriendRequestType = FriendsRequestsService::FriendRequestType;

/// The member's profile name; a member without one reads as unknown, an empty name stays empty.
std::string NameOf(const Relationship& relationship) {
    // The profile and the name inside it can each be absent, so both are tested before the name is
    // read. The member itself is taken as present.
    const auto& profile = relationship.member->profile;
    return profile && profile->name ? *profile->name : FriendsRequestsService::UnknownPlayer;
}

/// One read of a list: copied, turned into records with a line each, and counted; empty when it cannot be read.
template <class Record, class Make>
std::vector<Record> Read(std::vector<Relationship> (Services::FriendsService::*list)() const, const char* countLine,
                         const char* failure, Make make) {
    const std::string log = FriendsLogName();
    try {
        // The list is chosen by a pointer to a const member function, which lets friends, incoming
        // and outgoing requests share this body.
        const std::vector<Relationship> copy = (CloudFriends().*list)();
        DebugLogs::Add(log, countLine, copy.size());
        std::vector<Record> records;
        // All or nothing: if make throws for one relationship, the records already built are
        // dropped too and the caller gets an empty list.
        for (const Relationship& relationship : copy)
            records.push_back(make(relationship, log));
        return records;
    } catch (const std::exception& error) {
        DebugLogs::AddError(log, "{0}{1}", failure, error.what());
        return {};
    }
}

// Fills the record by position, so the order here must follow the fields of FriendRequestData. The
// caller supplies the type, because it knows which list it is reading.
FriendRequestData RequestOf(const Relationship& relationship, FriendRequestType type) {
    return {relationship.member->id, NameOf(relationship), relationship.member, type};
}

using Change = Task<> (Services::FriendsService::*)(std::string);

// The texts that stand before the player id in the log. They point at string literals, which live
// as long as the program, so Run can still use them after its co_await.
struct ChangeLines {
    const char* start;
    const char* success;
    const char* failure;
};

/// One changing operation: no retry; the failure is logged and answered false.
Task<bool> Run(Change change, ChangeLines lines, std::string playerId) {
    DebugLogs::Add(FriendsLogName(), "{0}{1}", lines.start, playerId);
    std::string failure;
    try {
        // The id is passed as a copy and not moved, because the log lines after the call still
        // need it.
        co_await (CloudFriends().*change)(playerId);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        DebugLogs::AddError(FriendsLogName(), "{0}{1}: {2}", lines.failure, playerId, failure);
        co_return false;
    }
    DebugLogs::Add(FriendsLogName(), "{0}{1}", lines.success, playerId);
    co_return true;
}

/// One attempt of the start-up: the ready flag is set once the cloud service is up.
Task<bool> StartOnce() {
    // A failed start leaves here as an exception, so the retry handler never sees false.
    co_await FriendsServiceUtil::InitializeAsync();
    co_return true;
}

} // namespace

std::vector<FriendData> FriendsRequestsService::GetFriendsData() {
    auto friends = Read<FriendData>(&Services::FriendsService::Friends, "GetFriendsData - Found {0} friends",
                                    "GetFriendsData - Error retrieving friends data: ",
                                    [](const Relationship& relationship, const std::string& log) {
                                        FriendData data{relationship.member->id, NameOf(relationship),
                                                        relationship.member->presence, relationship.member};
                                        DebugLogs::Add(log, "GetFriendsData - Added friend: {0} ({1})", data.PlayerName,
                                                       data.PlayerId);
                                        return data;
                                    });
    DebugLogs::Add(FriendsLogName(), "GetFriendsData - Successfully processed {0} friends", friends.size());
    return friends;
}

// Reads the same list as GetFriendsData but keeps the ids alone, which is enough for the
// suggestion filter.
std::vector<std::string> FriendsRequestsService::GetFriendIds() {
    auto ids = Read<std::string>(
        &Services::FriendsService::Friends, "GetFriendIds - Found {0} friends",
        "GetFriendIds - Error retrieving friend IDs: ", [](const Relationship& relationship, const std::string& log) {
            DebugLogs::Add(log, "GetFriendIds - Added friend ID: {0}", relationship.member->id);
            return relationship.member->id;
        });
    DebugLogs::Add(FriendsLogName(), "GetFriendIds - Successfully processed {0} friend IDs", ids.size());
    return ids;
}

std::vector<FriendRequestData> FriendsRequestsService::GetIncomingFriendRequestsData() {
    auto requests = Read<FriendRequestData>(
        &Services::FriendsService::IncomingRequests, "GetIncomingFriendRequestsData - Found {0} incoming requests",
        "GetIncomingFriendRequestsData - Error retrieving incoming requests: ",
        [](const Relationship& relationship, const std::string& log) {
            FriendRequestData data = RequestOf(relationship, FriendRequestType::Incoming);
            DebugLogs::Add(log, "GetIncomingFriendRequestsData - Added incoming request from: {0} ({1})",
                           data.PlayerName, data.PlayerId);
            return data;
        });
    DebugLogs::Add(FriendsLogName(), "GetIncomingFriendRequestsData - Successfully processed {0} incoming requests",
                   requests.size());
    return requests;
}

std::vector<FriendRequestData> FriendsRequestsService::GetOutgoingFriendRequestsData() {
    auto requests = Read<FriendRequestData>(
        &Services::FriendsService::OutgoingRequests, "GetOutgoingFriendRequestsData - Found {0} outgoing requests",
        "GetOutgoingFriendRequestsData - Error retrieving outgoing requests: ",
        [](const Relationship& relationship, const std::string& log) {
            FriendRequestData data = RequestOf(relationship, FriendRequestType::Outgoing);
            DebugLogs::Add(log, "GetOutgoingFriendRequestsData - Added outgoing request to: {0} ({1})", data.PlayerName,
                           data.PlayerId);
            return data;
        });
    DebugLogs::Add(FriendsLogName(), "GetOutgoingFriendRequestsData - Successfully processed {0} outgoing requests",
                   requests.size());
    return requests;
}

// Takes the size straight from the list, without building records or logging a line for each. An
// unreadable list counts as 0, the same as having no requests.
int32_t FriendsRequestsService::GetIncomingRequestsCount() {
    const std::string log = FriendsLogName();
    try {
        const auto count = static_cast<int32_t>(CloudFriends().IncomingRequests().size());
        DebugLogs::Add(log, "GetIncomingRequestsCount - Found {0} incoming requests", count);
        return count;
    } catch (const std::exception& error) {
        DebugLogs::AddError(log, "GetIncomingRequestsCount - Error getting incoming requests count: {0}", error.what());
        return 0;
    }
}

// Not a coroutine itself: it moves the id into Run, whose frame owns it until the cloud call ends,
// and returns Run's task. The other changes below work the same way.
Task<bool> FriendsRequestsService::SendFriendRequestAsync(std::string playerId) {
    return Run(&Services::FriendsService::AddFriend,
               {"Sending friend request to player: ", "Successfully sent friend request to player: ",
                "Failed to send friend request to "},
               std::move(playerId));
}

// Accepting makes the same cloud call as sending a request; the two methods differ in their log
// texts alone.
Task<bool> FriendsRequestsService::AcceptFriendRequestAsync(std::string playerId) {
    return Run(&Services::FriendsService::AddFriend,
               {"Accepting friend request from player: ", "Successfully accepted friend request from player: ",
                "Failed to accept friend request from "},
               std::move(playerId));
}

namespace {

// Built at first use and kept in memory until the program ends. ResetFriendsServiceState does not
// clear it.
std::set<std::string>& Declined() {
    static std::set<std::string> declined;
    return declined;
}

} // namespace

// Gives the live set and not a snapshot: ids noted later show up through the same reference.
const std::set<std::string>& FriendsRequestsService::DeclinedIds() {
    return Declined();
}

// Empty ids are ignored, and noting the same player twice changes nothing, because a set holds
// each id once.
void FriendsRequestsService::NoteDeclined(const std::string& playerId) {
    if (!playerId.empty())
        Declined().insert(playerId);
}

Task<bool> FriendsRequestsService::DeclineFriendRequestAsync(std::string playerId) {
    // Must come before the move below, which gives the id away. It also comes before the cloud
    // answers, so suggestions filtered in the meantime already leave this player out. The note
    // stays if the cloud call fails.
    NoteDeclined(playerId);
    return Run(&Services::FriendsService::DeleteIncomingFriendRequest,
               {"Declining friend request from player: ", "Successfully declined friend request from player: ",
                "Failed to decline friend request from "},
               std::move(playerId));
}

Task<bool> FriendsRequestsService::CancelFriendRequestAsync(std::string playerId) {
    return Run(&Services::FriendsService::DeleteOutgoingFriendRequest,
               {"Canceling friend request to player: ", "Successfully canceled friend request to player: ",
                "Failed to cancel friend request to "},
               std::move(playerId));
}

Task<bool> FriendsRequestsService::RemoveFriendAsync(std::string playerId) {
    return Run(&Services::FriendsService::DeleteFriend,
               {"Removing friend: ", "Successfully removed friend: ", "Failed to remove friend "}, std::move(playerId));
}

// Makes the same cloud call as RemoveFriendAsync, with other words in the log.
Task<bool> FriendsRequestsService::DeleteFriendAsync(std::string playerId) {
    return Run(&Services::FriendsService::DeleteFriend,
               {"Deleting friend: ", "Successfully deleted friend: ", "Failed to delete friend "}, std::move(playerId));
}

// Start-up.

void FriendsServiceUtil::InitializeFriendsService() {
    GiftCollection::Start();
    // The task is not awaited. A failed start is caught and reported inside the coroutine, so the
    // caller has nothing to handle.
    InitializeFriendsServiceAsync();
}

Task<> FriendsServiceUtil::InitializeFriendsServiceAsync() {
    // An optional and not a plain string, so that an exception with an empty text still counts as
    // a failure.
    std::optional<std::string> failure;
    try {
        co_await ServiceRetryHandler::Instance().ExecuteWithRetry(RetryName, &StartOnce);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure) {
        Log::Error("Unable to initialise friends service.");
        GlobalEvents::Instance().onInitializationError.Invoke("FriendServiceInit_Failed", *failure);
        KeepStartingInBackground();
    }
}

// Does nothing while a run for this session is under way or once the service is up, so repeated
// calls do not start a second run.
void FriendsServiceUtil::KeepStartingInBackground() {
    if (IsRecovering() || _friendsServiceInitialized)
        return;
    // The mark is set before the coroutine starts, and IsRecovering compares it with the current
    // session. With _session at 2 the mark becomes 2; a reset moves _session to 3, and
    // IsRecovering turns false at once, even if the old run has not ended yet.
    const int session = _recoveringSession = _session;
    // The session is a parameter and not a capture: a coroutine copies its parameters into its
    // frame, while captures would die with the temporary lambda at the end of this statement.
    [](int session) -> Task<> {
        // The condition lets the attempts go on only while the session is the same and nothing
        // else, such as the scene's initialiser, has set the ready flag.
        const bool up = co_await ServiceRetryHandler::Instance().KeepTrying(
            RetryName, &InitializeAsync, [session] { return session == _session && !_friendsServiceInitialized; });
        // Clears the mark only if it is still this run's own. If a run for session 3 has set it to
        // 3, the ending run of session 2 must leave it, or another run for session 3 could start
        // beside the first.
        if (_recoveringSession == session)
            _recoveringSession = -1;
        if (up)
            Log::Info("Friends service is up again.");
    }(session);
}

Task<> FriendsServiceUtil::InitializeAsync() {
    co_await CloudFriends().Initialize();
    // Reached only when the cloud start returned normally; an exception skips this line and leaves
    // the flag as it was.
    _friendsServiceInitialized = true;
}

// Looks the player up first and adds an entry with score 0 only when none is found. The flag
// spares both calls once an entry is known. It is set on success alone, so after a failure the
// next call asks again. True means that the entry is known to exist.
Task<bool> FriendsServiceUtil::EnsurePlayerInFriendsLeaderboard(std::string leaderboardId) {
    const std::string log = FriendsLogName();
    DebugLogs::Add(log, "EnsurePlayerInFriendsLeaderboard called - Leaderboard: {0}", leaderboardId);
    if (_playerAddedToFriendsLeaderboard) {
        DebugLogs::Add(log, "Player already added to the friends leaderboard in this session.");
        co_return true;
    }
    std::string failure;
    try {
        auto& leaderboards = LeaderboardVantelService::Instance();
        const Result<bool> check = co_await leaderboards.CheckPlayerScore(leaderboardId, log);
        // A failed check does not tell whether there is an entry, so the method stops here and
        // does not submit a 0 for a player who may already have a score.
        if (!check.IsSuccess()) {
            DebugLogs::AddError(log, "Failed to check if player exists in friends leaderboard: {0}",
                                check.ErrorCode() ? std::string(EnumName(*check.ErrorCode())) : "");
            co_return false;
        }
        if (check.Value()) {
            DebugLogs::Add(log, "Player already exists in the friends leaderboard.");
            _playerAddedToFriendsLeaderboard = true;
            co_return true;
        }
        DebugLogs::Add(log, "Player not found in friends leaderboard, adding with initial score of 0");
        const Result<bool> added = co_await leaderboards.AddScore(leaderboardId, 0, {}, std::nullopt, log);
        if (!added.IsSuccess()) {
            DebugLogs::AddError(log, "Failed to add player to friends leaderboard: {0}",
                                added.ErrorCode() ? std::string(EnumName(*added.ErrorCode())) : "");
            co_return false;
        }
        DebugLogs::Add(log, "Player successfully added to the friends leaderboard.");
        _playerAddedToFriendsLeaderboard = true;
        co_return true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddError(log, "Error ensuring player in friends leaderboard: {0}", failure);
    co_return false;
}

// Raising _session is what ends a background run of the old session, whose condition compares its
// own number with this one. With the flags cleared, the next start and the next leaderboard check
// go to the cloud again.
void FriendsServiceUtil::ResetFriendsServiceState() {
    _friendsServiceInitialized = false;
    _playerAddedToFriendsLeaderboard = false;
    ++_session;
    DebugLogs::Add("FriendsService", "Friends service state reset for session restart");
}

} // namespace Tarv
