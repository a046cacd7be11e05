/*
 * Submits the player's cumulative XP to a leaderboard and keeps local copies of the top list and
 * of the friends' XP. A wallet change records a pending value and a due time; CheckScheduledUpdate
 * later sends it through UpdatePlayerScore, which on success refreshes the top list and then the
 * friends' scores. Initialize has to run first, since it creates the friends' cache and subscribes
 * to the wallet. The friends' cache calls back into the service for its XP ceiling and its
 * fetches. Failures are logged and reported as false, and lookups that find nothing give -1 or an
 * empty result.
 */
#include "game/casino/player_xp_leaderboard_service.h"

#include "game/account/currencies.h"
#include "game/account/player_account_data.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "game/events/leaderboards/leaderboard_vantel_service.h"
#include "game/social/friends_service.h"

#include <cmath>
#include <unordered_set>

namespace Tarv::BQY {
namespace {

using Velvorn::Game::Common::ZevodGameConfig;

// Upper bound for one request. ReadTopList asks for less when the remaining fetch allowance is
// smaller.
constexpr int MaxPageSize = 100;

// The single clock for due times and cooldowns in this service, in float seconds, so that its
// timestamps can be subtracted from one another.
float Now() {
    return static_cast<float>(Time::Now());
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

/// Entries that cannot be ranked: no player, or no number for a score.
bool IsUsable(const Services::LeaderboardEntry& entry) {
    // NaN has to be kept out before sorting: it compares false with every number, which breaks the
    // ordering the sort in RefreshLeaderboard relies on. NaN and infinity also have no valid
    // conversion to the integer XP used in Refill.
    if (!entry.playerId.empty() && std::isfinite(entry.score))
        return true;
    DebugLogs::AddError(PlayerXPLeaderboardService::LogName,
                        "Left out a leaderboard entry of player '{0}' with score {1}", entry.playerId, entry.score);
    return false;
}

} // namespace

// The friends' XP cache.

FriendsXPCache::FriendsXPCache(PlayerXPLeaderboardService& parentService)
    : friendsSource(&FriendsRequestsService::GetFriendsData), _parentService(parentService) {}

// The refill is finished before this returns; the task is handed back already filled, so awaiting
// it adds no further work.
Task<> FriendsXPCache::UpdateFromFriendsScores(Entries friendsEntries) {
    Refill(friendsEntries, true);
    return {};
}

Task<> FriendsXPCache::UpdateFromLeaderboard(Entries leaderboardEntries) {
    Refill(leaderboardEntries, false);
    return {};
}

// Shared body of both update methods. `fromDedicatedFetch` only changes the log texts, while
// filtering and replacement are the same for both sources.
void FriendsXPCache::Refill(const Entries& entries, bool fromDedicatedFetch) {
    using Log = PlayerXPLeaderboardService;
    // A refill that starts while another is running is dropped, not queued, and the cache keeps
    // what the running one produces.
    if (_isUpdating)
        return;
    _isUpdating = true;
    // Resets the flag on every way out, including the early return for an empty friends list and
    // an exception. If it stayed set, later refills would all return at the check above.
    Finally done([this] { _isUpdating = false; });
    try {
        DebugLogs::Add(Log::LogName, fromDedicatedFetch ? "Updating friends XP cache from dedicated friends' scores"
                                                        : "Updating friends XP cache from leaderboard data");
        const std::vector<FriendData> friends = friendsSource();
        if (friends.empty()) {
            DebugLogs::Add(Log::LogName, "No friends found, clearing XP cache");
            // With no friends nothing in the cache can still apply, so it is emptied here instead
            // of being left with the previous values.
            _friendsXPCache.clear();
            return;
        }
        // A set makes the membership test in the loop cheap and folds repeated player IDs into
        // one.
        std::unordered_set<std::string> ids;
        for (const FriendData& friendData : friends)
            ids.insert(friendData.PlayerId);
        if (!fromDedicatedFetch)
            DebugLogs::Add(Log::LogName, "Found {0} friends to check in leaderboard", ids.size());
        // The new map is built aside and swapped in at the end. An exception midway therefore
        // leaves the old cache untouched, and a friend missing from the entries drops out instead
        // of keeping an old value.
        XPMap refilled;
        const int64_t ceiling = _parentService.MaxValidXP();
        for (const auto& entry : entries) {
            // Membership is tested first, so IsUsable logs an error for a bad entry only when it
            // belongs to a friend.
            if (!ids.contains(entry.playerId) || !IsUsable(entry))
                continue;
            // Drops the fraction toward zero: a score of 1250.9 is cached as 1250. The ceiling is
            // then compared with the whole number.
            const auto xp = static_cast<int64_t>(std::trunc(entry.score));
            if (xp > ceiling) {
                DebugLogs::Add(Log::LogName, "Skipped cheater friend {0} with XP: {1}", entry.playerId, xp);
                continue;
            }
            // If a player occurs twice in the entries, the later accepted one wins.
            refilled[entry.playerId] = xp;
            DebugLogs::Add(Log::LogName, "Cached XP for friend {0}: {1}", entry.playerId, xp);
        }
        _friendsXPCache = std::move(refilled);
        DebugLogs::Add(Log::LogName,
                       fromDedicatedFetch ? "Friends XP cache updated from dedicated fetch: {0} friends cached"
                                          : "Friends XP cache updated: {0} friends cached",
                       _friendsXPCache.size());
    } catch (const std::exception& error) {
        DebugLogs::AddError(Log::LogName,
                            fromDedicatedFetch ? "Error updating friends XP cache from dedicated scores: {0}"
                                               : "Error updating friends XP cache: {0}",
                            error.what());
    }
}

// Returns -1 for an empty ID as well as for a friend who is not cached. Zero is a real XP value,
// so callers test for `xp >= 0`, not for a nonzero result.
int64_t FriendsXPCache::GetFriendXP(const std::string& friendPlayerId) const {
    if (friendPlayerId.empty()) {
        DebugLogs::AddError(PlayerXPLeaderboardService::LogName, "GetFriendXP called with null or empty player ID");
        return -1;
    }
    if (const auto found = _friendsXPCache.find(friendPlayerId); found != _friendsXPCache.end())
        return found->second;
    DebugLogs::Add(PlayerXPLeaderboardService::LogName, "Friend XP not found for player ID: {0}", friendPlayerId);
    return -1;
}

// Friends without a cached value are left out of the map instead of appearing as -1. Repeated IDs
// collapse into one key but still count in the logged total: asking for a, a and b with both
// cached logs 2/3.
FriendsXPCache::XPMap FriendsXPCache::GetFriendsXP(const std::vector<std::string>& friendPlayerIds) const {
    XPMap found;
    if (friendPlayerIds.empty())
        return found;
    for (const std::string& id : friendPlayerIds) {
        if (const int64_t xp = GetFriendXP(id); xp >= 0)
            found[id] = xp;
    }
    DebugLogs::Add(PlayerXPLeaderboardService::LogName, "Retrieved XP for {0}/{1} friends", found.size(),
                   friendPlayerIds.size());
    return found;
}

// Unlike GetFriendXP, this logs nothing on a miss, which suits checks where absence is expected.
bool FriendsXPCache::HasFriendXP(const std::string& friendPlayerId) const {
    return !friendPlayerId.empty() && _friendsXPCache.contains(friendPlayerId);
}

// Highest XP first, then by name. Uncached friends carry -1 and so come after those with XP of
// zero or more: values 500, -1 and 0 end up as 500, 0, -1.
std::vector<FriendData> FriendsXPCache::GetFriendsSortedByXP() const {
    std::vector<std::pair<FriendData, int64_t>> paired;
    for (FriendData& friendData : friendsSource()) {
        // The lookup has to come before the move on the next line, which may leave `friendData`
        // without its ID. Storing the XP in the pair also keeps GetFriendXP, which logs misses,
        // out of the comparator.
        const int64_t xp = GetFriendXP(friendData.PlayerId);
        paired.emplace_back(std::move(friendData), xp);
    }
    std::ranges::stable_sort(paired, [](const auto& left, const auto& right) {
        if (left.second != right.second)
            return left.second > right.second;
        return left.first.PlayerName < right.first.PlayerName;
    });
    std::vector<FriendData> sorted;
    for (auto& [friendData, xp] : paired)
        sorted.push_back(std::move(friendData));
    return sorted;
}

// Keeps every friend in the order of the source. One without cached XP is still included, with -1
// and a false flag, so a view can list the friend without showing a number.
std::vector<FriendWithXP> FriendsXPCache::GetFriendsWithXP() const {
    std::vector<FriendWithXP> friends;
    for (const FriendData& friendData : friendsSource()) {
        const int64_t xp = GetFriendXP(friendData.PlayerId);
        friends.push_back(
            {friendData.PlayerId, friendData.PlayerName, xp, xp >= 0, friendData.Presence, friendData.Member});
    }
    return friends;
}

// Goes through the service, which fetches the scores and then calls UpdateFromFriendsScores on its
// cache. The cache itself makes no request.
Task<bool> FriendsXPCache::ForceRefresh() {
    return _parentService.RefreshFriendsScoresOnly();
}

// The service.

LeaderboardConfig PlayerXPLeaderboardService::GetConfigValue() const {
    if (ZevodGameConfig::Exists()) {
        if (const auto* common = ZevodGameConfig::Common().Get())
            return common->LeaderboardConfig;
    }
    LeaderboardConfig fallback;
    fallback.PlayerXPLeaderboardId = leaderboardId;
    fallback.MaxValidXP = maxValidXP;
    fallback.TargetValidPlayers = targetValidPlayers;
    fallback.MaxFetchLimit = maxFetchLimit;
    fallback.AutoUpdateOnXPChange = autoUpdateOnXPChange;
    fallback.UpdateCooldownSeconds = updateCooldownSeconds;
    fallback.MinimumUpdateDelaySeconds = minimumUpdateDelaySeconds;
    return fallback;
}

// Calling it again after success returns true without subscribing a second time. The cache is
// created before the refresh because RefreshFriendsScores, reached through RefreshLeaderboard,
// stores its result there.
Task<bool> PlayerXPLeaderboardService::Initialize() {
    if (_isInitialized)
        co_return true;
    std::string message;
    try {
        DebugLogs::Add(LogName, "Initializing PlayerXP Leaderboard Service");
        _friendsXPCache = std::make_shared<FriendsXPCache>(*this);
        SubscribeToWallet();
        const int64_t xp = PlayerAccountData::Exists() ? PlayerAccountData::Instance().GetPlayerCommulativeXP() : 0;
        // The result is not checked: a failed fetch returns false instead of throwing, so the
        // service still becomes initialized, with an empty list if none was loaded before.
        co_await RefreshLeaderboard(xp);
        _isInitialized = true;
        DebugLogs::Add(LogName, "PlayerXP Leaderboard Service initialized successfully");
        co_return true;
    } catch (const std::exception& error) {
        // The text is copied because the exception ends with this handler, while the message is
        // logged after it. The other coroutines here follow the same pattern.
        message = error.what();
    }
    DebugLogs::AddError(LogName, "Failed to initialize PlayerXP Leaderboard Service: {0}", message);
    co_return false;
}

// Drops a waiting submission and the wallet subscription. The cached leaderboard and friends' XP
// stay in place, so the getters keep answering from them.
void PlayerXPLeaderboardService::Cleanup() {
    if (!_isInitialized)
        return;
    ClearSchedule();
    UnsubscribeFromWallet();
    _isInitialized = false;
    DebugLogs::Add(LogName, "PlayerXP Leaderboard Service cleaned up");
}

void PlayerXPLeaderboardService::SubscribeToWallet() {
    if (!PlayerAccountData::Exists())
        return;
    PlayerAccountData::Instance().wallet.OnWalletChanged.Add(this, &PlayerXPLeaderboardService::OnWalletChanged);
    DebugLogs::Add(LogName, "Subscribed to wallet changes");
}

void PlayerXPLeaderboardService::UnsubscribeFromWallet() {
    if (!PlayerAccountData::Exists())
        return;
    // Has to name the same object and method as the Add call in SubscribeToWallet, since that pair
    // identifies the subscription.
    PlayerAccountData::Instance().wallet.OnWalletChanged.Remove(this, &PlayerXPLeaderboardService::OnWalletChanged);
    DebugLogs::Add(LogName, "Unsubscribed from wallet changes");
}

// The delta serves only to recognise the currency. The value to submit is the current total read
// from the account, so several changes in a row need no adding up.
void PlayerXPLeaderboardService::OnWalletChanged(Wallet::WalletChangeType, const Wallet::Deposit& delta) {
    if (!_isInitialized || !GetAutoUpdateOnXPChange())
        return;
    if (delta.Type != EnumName(GameCurrencies::PlayerCommulativeXP))
        return;
    const int64_t xp = PlayerAccountData::Instance().GetPlayerCommulativeXP();
    if (xp == _lastSubmittedXP)
        return;
    DebugLogs::Add(LogName, "PlayerXP changed from {0} to {1}", _lastSubmittedXP, xp);
    _pendingXP = xp;
    _lastXPChangeTime = Now();
    // Later changes replace `_pendingXP` but do not move the due time. With a 30-second delay,
    // changes at 0, 10 and 20 seconds lead to one submission due at 30 that carries the last
    // value; steady XP gains cannot postpone it for ever.
    if (!_updatePending)
        ScheduleDelayedUpdate();
}

void PlayerXPLeaderboardService::ScheduleDelayedUpdate() {
    _updatePending = true;
    // The longer of the two settings applies, they are not added: a minimum delay of 5 and a
    // cooldown of 30 give 30 seconds.
    const float delay = std::max(GetMinimumUpdateDelaySeconds(), GetUpdateCooldownSeconds());
    _scheduledUpdateTime = Now() + delay;
    DebugLogs::Add(LogName, "Scheduled delayed update in {0}s for XP: {1}", delay, _pendingXP);
}

// Has to be called repeatedly, because no timer is started when an update is scheduled. The due
// time is a lower bound, and the submission goes out on the first call after it.
void PlayerXPLeaderboardService::CheckScheduledUpdate() {
    // A submission that comes due while another runs waits for it to end, rather than being lost.
    if (_updatePending && !_isUpdating && Now() >= _scheduledUpdateTime)
        ProcessPendingUpdate();
}

void PlayerXPLeaderboardService::ClearSchedule() {
    _updatePending = false;
    // -1 means that no value is waiting; ProcessPendingUpdate tests for it, which leaves 0 usable
    // as a real score.
    _pendingXP = -1;
    _scheduledUpdateTime = 0;
}

void PlayerXPLeaderboardService::ProcessPendingUpdate() {
    if (!_updatePending || _pendingXP == -1)
        return;
    const int64_t xp = _pendingXP;
    // The value is copied first because this resets it to -1. Clearing before the submission also
    // lets an XP change that arrives during it set up a new schedule.
    ClearSchedule();
    DebugLogs::Add(LogName, "Processing delayed update for XP: {0}", xp);
    UpdatePlayerScore(xp);
}

// One submission runs at a time. The returned flag tells whether the score was accepted, so a
// value that was merely queued gives false.
Task<bool> PlayerXPLeaderboardService::UpdatePlayerScore(int64_t newXP) {
    if (_isUpdating) {
        DebugLogs::Add(LogName, "Update already in progress, skipping update for XP: {0}", newXP);
        // Kept for when the running one ends, unless a later value waits already.
        if (!_updatePending) {
            _pendingXP = newXP;
            _updatePending = true;
            // Due at once, but CheckScheduledUpdate still waits until `_isUpdating` is cleared, so
            // the value goes out on the first check after the running submission ends.
            _scheduledUpdateTime = Now();
        }
        co_return false;
    }
    _isUpdating = true;
    // Lives as long as the coroutine body, so the flag also covers the leaderboard refresh awaited
    // below and is reset on each return or exception.
    Finally done([this] { _isUpdating = false; });
    std::string message;
    try {
        DebugLogs::Add(LogName, "Updating player score to: {0}", newXP);
        const Result<bool> result = co_await LeaderboardVantelService::Instance().AddScore(GetLeaderboardId(), newXP,
                                                                                           {}, std::nullopt, LogName);
        if (!result.IsSuccess()) {
            DebugLogs::AddError(LogName, "Failed to update player score: {0}", ReasonText(result.ErrorCode()));
            co_return false;
        }
        // Set only after the server accepted the score. After a failure the old value stays, so
        // OnWalletChanged does not mistake the unsent XP for one already submitted.
        _lastSubmittedXP = newXP;
        _lastUpdateTime = Now();
        // Listeners run before the refresh below, so at this point the cached leaderboard still
        // holds the earlier list.
        OnScoreSubmitted.Invoke(newXP);
        DebugLogs::Add(LogName, "Player score updated successfully");
        // The outcome of the refresh is ignored, because the submission itself has succeeded and
        // that is what the caller is told.
        co_await RefreshLeaderboard();
        co_return true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(LogName, "Error updating player score: {0}", message);
    co_return false;
}

// Appends valid entries page by page until the target is met, the fetch limit is used up or the
// list ends. `fetched` counts every entry received, including rejected ones, so a list full of
// rejected scores cannot keep the loop running past the limit.
Task<bool> PlayerXPLeaderboardService::ReadTopList(int64_t initialScore, Entries& collected, int& fetched) {
    // One copy serves the whole loop, so a setting changed while a page is awaited cannot shift
    // the limits midway.
    const LeaderboardConfig config = GetConfigValue();
    int offset = 0;
    while (std::ssize(collected) < config.TargetValidPlayers && fetched < config.MaxFetchLimit) {
        // The last request shrinks to what is left: a limit of 250 gives pages of 100, 100 and 50.
        const int pageSize = std::min(MaxPageSize, config.MaxFetchLimit - fetched);
        const auto result = co_await LeaderboardVantelService::Instance().GetLeaderboardScoresPage(
            config.PlayerXPLeaderboardId, pageSize, offset, LogName, true, initialScore);
        if (!result.IsSuccess() || !result.Value()) {
            DebugLogs::AddError(LogName, "Failed to fetch leaderboard scores: {0}", ReasonText(result.ErrorCode()));
            // A failed first page leaves the list as it was; a later one keeps what was read.
            co_return offset > 0;
        }
        const auto& entries = result.Value()->entries;
        if (entries.empty())
            break;
        for (const auto& entry : entries) {
            // The ceiling itself is allowed: with a maximum of 1000, a score of 1000 is kept and
            // 1001 is skipped.
            if (!IsUsable(entry) || entry.score > static_cast<double>(config.MaxValidXP))
                continue;
            collected.push_back(entry);
            if (std::ssize(collected) >= config.TargetValidPlayers)
                break;
        }
        // Advances by the entries received, not by those kept; counting only kept ones would
        // request rejected entries again.
        offset += static_cast<int>(entries.size());
        fetched += static_cast<int>(entries.size());
        // Fewer entries than requested means the end of the list, which saves a request for an
        // empty page.
        if (std::ssize(entries) < pageSize)
            break;
    }
    co_return true;
}

Task<bool> PlayerXPLeaderboardService::RefreshLeaderboard(int64_t initialScore) {
    std::string message;
    try {
        DebugLogs::Add(LogName, "Refreshing leaderboard data");
        // Collected into a local list, so `_cachedLeaderboard` keeps its previous content if the
        // first page fails or an exception is thrown.
        Entries collected;
        int fetched = 0;
        if (!co_await ReadTopList(initialScore, collected, fetched))
            co_return false;
        // Sorts by score from high to low; stability keeps entries with equal scores in the order
        // they were received.
        std::ranges::stable_sort(collected, std::greater{}, &Services::LeaderboardEntry::score);
        if (std::ssize(collected) > TargetValidPlayers())
            collected.resize(std::max(0, TargetValidPlayers()));
        _cachedLeaderboard = std::move(collected);
        DebugLogs::Add(LogName, "Leaderboard refreshed: {0} valid players out of {1} total fetched",
                       _cachedLeaderboard.size(), fetched);
        // Awaited before the event, so listeners of OnLeaderboardUpdated run after the attempt to
        // renew the friends' XP. Its result is ignored: the top list is valid without it.
        co_await RefreshFriendsScores();
        OnLeaderboardUpdated.Invoke(_cachedLeaderboard);
        co_return true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(LogName, "Error refreshing leaderboard: {0}", message);
    co_return false;
}

// Neither checks nor restarts the UI cooldown, unlike TryRefreshLeaderboard.
Task<bool> PlayerXPLeaderboardService::ForceRefresh() {
    return RefreshLeaderboard(0);
}

Task<bool> PlayerXPLeaderboardService::TryRefreshLeaderboard() {
    const float elapsed = Now() - _lastUIRefreshTime;
    // With a cooldown of 10 seconds and 4 elapsed, the request is refused and 6.0s is logged. A
    // cooldown of 0 lets each call through.
    if (GetUIRefreshCooldownSeconds() > elapsed) {
        DebugLogs::Add(LogName, "UI refresh skipped - cooldown active. {0:F1}s remaining",
                       GetUIRefreshCooldownSeconds() - elapsed);
        co_return false;
    }
    // Stamped before the fetch, so a second request during it is refused too, and a failed fetch
    // uses up the cooldown just as a successful one does.
    _lastUIRefreshTime = Now();
    DebugLogs::Add(LogName, "UI-triggered leaderboard refresh started");
    co_return co_await RefreshLeaderboard(0);
}

Task<bool> PlayerXPLeaderboardService::ForceImmediateUpdate() {
    // Clearing first keeps an older waiting value from being sent after this one. It also frees
    // the slot, so that if a submission is already running, UpdatePlayerScore can queue the
    // current XP.
    ClearSchedule();
    const int64_t xp = PlayerAccountData::Exists() ? PlayerAccountData::Instance().GetPlayerCommulativeXP() : 0;
    return UpdatePlayerScore(xp);
}

void PlayerXPLeaderboardService::MarkBulkXPChangesIncoming() {
    DebugLogs::Add(LogName, "Marked bulk XP changes incoming - delaying updates");
    _lastUpdateTime = Now();
}

// Gives the rank stored in the entry, not its position in the cached list, where skipped scores
// may have left gaps. The result is -1 if nobody is signed in or the player is not among the
// cached entries.
int32_t PlayerXPLeaderboardService::GetPlayerRank() const {
    const std::string me = LeaderboardVantelService::SignedInPlayerId();
    const auto found = std::ranges::find(_cachedLeaderboard, me, &Services::LeaderboardEntry::playerId);
    return me.empty() || found == _cachedLeaderboard.end() ? -1 : found->rank;
}

// Reads the score from the cached list, so it can lag behind the account's XP until the next
// refresh.
double PlayerXPLeaderboardService::GetPlayerScore() const {
    const std::string me = LeaderboardVantelService::SignedInPlayerId();
    const auto found = std::ranges::find(_cachedLeaderboard, me, &Services::LeaderboardEntry::playerId);
    return me.empty() || found == _cachedLeaderboard.end() ? -1 : found->score;
}

// Judges by the account's current XP, not by the leaderboard. The comparison is strict, so XP
// equal to the maximum does not count.
bool PlayerXPLeaderboardService::IsPlayerCheater() const {
    return PlayerAccountData::Exists() && PlayerAccountData::Instance().GetPlayerCommulativeXP() > MaxValidXP();
}

// 0 stands both for nothing scheduled and for an update already due; `_updatePending` tells the
// two apart.
float PlayerXPLeaderboardService::GetTimeUntilNextUpdate() const {
    if (!_updatePending || _scheduledUpdateTime <= 0)
        return 0;
    return std::max(0.0f, _scheduledUpdateTime - Now());
}

float PlayerXPLeaderboardService::GetTimeUntilNextUIRefresh() const {
    return std::max(0.0f, GetUIRefreshCooldownSeconds() - (Now() - _lastUIRefreshTime));
}

std::string PlayerXPLeaderboardService::GetStatusInfo() const {
    return Format("Initialized: {0}, ", BoolText(_isInitialized)) +
           Format("Last Submitted XP: {0}, ", _lastSubmittedXP) +
           Format("Pending Updates: {0}, ", BoolText(_updatePending)) + Format("Pending XP: {0}, ", _pendingXP) +
           Format("Is Updating: {0}, ", BoolText(_isUpdating)) +
           Format("Cached Entries: {0}, ", _cachedLeaderboard.size()) +
           Format("Friends Cache Entries: {0}, ", GetFriendsXPCacheCount()) +
           Format("UI Refresh Cooldown: {0:F1}s", GetTimeUntilNextUIRefresh());
}

// Writes to the place GetConfigValue reads from, so the new limit is the one in effect. Lists
// already cached are not filtered again; the value applies from the next refresh.
void PlayerXPLeaderboardService::SetCheaterThreshold(int32_t newThreshold) {
    auto* common = ZevodGameConfig::Exists() ? ZevodGameConfig::Common().Get() : nullptr;
    (common ? common->LeaderboardConfig.MaxValidXP : maxValidXP) = newThreshold;
    DebugLogs::Add(LogName, "Cheater threshold updated to: {0}", newThreshold);
}

void PlayerXPLeaderboardService::SetTargetValidPlayers(int32_t newTarget) {
    auto* common = ZevodGameConfig::Exists() ? ZevodGameConfig::Common().Get() : nullptr;
    (common ? common->LeaderboardConfig.TargetValidPlayers : targetValidPlayers) = newTarget;
    DebugLogs::Add(LogName, "Target valid players updated to: {0}", newTarget);
}

void PlayerXPLeaderboardService::Configure(std::string id, int32_t maxXP, int32_t target, int32_t fetchLimit,
                                           bool autoUpdate, float cooldown, float minimumDelay, float uiCooldown) {
    if (auto* common = ZevodGameConfig::Exists() ? ZevodGameConfig::Common().Get() : nullptr) {
        // The values are matched by position, so their order has to follow the members of
        // LeaderboardConfig. `id` is copied, not moved, because the log line below still uses it.
        common->LeaderboardConfig = {id, maxXP, target, fetchLimit, autoUpdate, cooldown, minimumDelay, uiCooldown};
    } else {
        leaderboardId = id;
        maxValidXP = maxXP;
        targetValidPlayers = target;
        maxFetchLimit = fetchLimit;
        autoUpdateOnXPChange = autoUpdate;
        updateCooldownSeconds = cooldown;
        minimumUpdateDelaySeconds = minimumDelay;
    }
    DebugLogs::Add(LogName,
                   "Leaderboard configured - ID: {0}, MaxXP: {1}, TargetPlayers: {2}, MinDelay: {3}s, UI Cooldown: "
                   "{4}s",
                   id, maxXP, target, minimumDelay, uiCooldown);
}

// The friends' part of the service.

Task<bool> PlayerXPLeaderboardService::RefreshFriendsScores() {
    std::string message;
    try {
        if (!FriendsServiceUtil::IsFriendsServiceInitialized()) {
            DebugLogs::Add(LogName, "Friends service not available, skipping friends' scores fetch");
            co_return false;
        }
        DebugLogs::Add(LogName, "Fetching friends' scores specifically");
        // Uses the cache's own source when there is one, so the IDs requested here come from the
        // same place as the list Refill filters the answer by.
        const auto source = _friendsXPCache ? _friendsXPCache->friendsSource : &FriendsServiceUtil::GetFriendsData;
        const std::vector<FriendData> friends = source();
        if (friends.empty()) {
            DebugLogs::Add(LogName, "No friends found, skipping friends score fetch");
            co_return false;
        }
        std::vector<std::string> ids;
        for (const FriendData& friendData : friends)
            ids.push_back(friendData.PlayerId);
        DebugLogs::Add(LogName, "Fetching scores for {0} friends", ids.size());
        const auto result =
            co_await LeaderboardVantelService::Instance().GetScoresByPlayerIdsAsync(GetLeaderboardId(), ids);
        if (!result.IsSuccess() || !result.Value()) {
            DebugLogs::AddError(LogName, "Failed to fetch friends' scores: {0}", ReasonText(result.ErrorCode()));
            co_return false;
        }
        DebugLogs::Add(LogName, "Retrieved {0} friend scores", result.Value()->entries.size());
        if (_friendsXPCache)
            co_await _friendsXPCache->UpdateFromFriendsScores(result.Value()->entries);
        // Raised after the refill, so a listener that asks for friends' XP reads the updated
        // cache. The failure paths return earlier and do not raise it.
        if (GameEvents::Exists())
            GameEvents::Instance().onFriendsXPUpdated.Invoke();
        co_return true;
    } catch (const std::exception& error) {
        message = error.what();
    }
    DebugLogs::AddError(LogName, "Error fetching friends' scores: {0}", message);
    co_return false;
}

Task<bool> PlayerXPLeaderboardService::RefreshFriendsScoresOnly() {
    co_return co_await RefreshFriendsScores();
}

// Takes a round trip: the cache's ForceRefresh calls RefreshFriendsScoresOnly on the service,
// which fetches the scores and refills that same cache.
Task<bool> PlayerXPLeaderboardService::ForceRefreshFriendsXP() {
    if (!_friendsXPCache)
        co_return false;
    co_return co_await _friendsXPCache->ForceRefresh();
}

// This and the following getters forward to the cache. Until Initialize has created it they answer
// as an empty cache would, with -1, false, 0 or an empty container, so callers need no check of
// their own.
int64_t PlayerXPLeaderboardService::GetFriendXP(const std::string& friendPlayerId) const {
    return _friendsXPCache ? _friendsXPCache->GetFriendXP(friendPlayerId) : -1;
}

FriendsXPCache::XPMap PlayerXPLeaderboardService::GetFriendsXP(const std::vector<std::string>& friendPlayerIds) const {
    return _friendsXPCache ? _friendsXPCache->GetFriendsXP(friendPlayerIds) : FriendsXPCache::XPMap{};
}

FriendsXPCache::XPMap PlayerXPLeaderboardService::GetAllFriendsXP() const {
    return _friendsXPCache ? _friendsXPCache->GetAllFriendsXP() : FriendsXPCache::XPMap{};
}

bool PlayerXPLeaderboardService::HasFriendXP(const std::string& friendPlayerId) const {
    return _friendsXPCache && _friendsXPCache->HasFriendXP(friendPlayerId);
}

int32_t PlayerXPLeaderboardService::GetFriendsXPCacheCount() const {
    return _friendsXPCache ? _friendsXPCache->GetCacheCount() : 0;
}

bool PlayerXPLeaderboardService::IsUpdatingFriendsCache() const {
    return _friendsXPCache && _friendsXPCache->IsUpdating();
}

// Without a cache the list is empty even if the player has friends, since the friends are read
// through the cache's source.
std::vector<FriendData> PlayerXPLeaderboardService::GetFriendsSortedByXP() const {
    return _friendsXPCache ? _friendsXPCache->GetFriendsSortedByXP() : std::vector<FriendData>{};
}

std::vector<FriendWithXP> PlayerXPLeaderboardService::GetFriendsWithXP() const {
    return _friendsXPCache ? _friendsXPCache->GetFriendsWithXP() : std::vector<FriendWithXP>{};
}

} // namespace Tarv::BQY
