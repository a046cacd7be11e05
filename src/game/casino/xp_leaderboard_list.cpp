/*
 * Fills an on-screen list from the XP leaderboard service. Enabling the component starts a
 * coroutine that initialises the service if needed, subscribes to its updates once, and then shows
 * the cached entries or asks for a refresh. Cached and announced entries both pass through
 * OnLeaderboardUpdated, which builds the rows and binds the local player's own. _isInitialized
 * here records the subscription, not the state of the service.
 */
#include "game/casino/xp_leaderboard_list.h"

#include "engine/scene/register.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/events/leaderboard_elements.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorPlayerXPLeaderboardSource);
REGISTER_CALLABLE(AdaptorPlayerXPLeaderboardSource, ManualRefresh);
REGISTER_CALLABLE(AdaptorPlayerXPLeaderboardSource, ForceRefresh);

PlayerXPLeaderboardService& AdaptorPlayerXPLeaderboardSource::GetLeaderboardService() const {
    // The pointer is null until Awake has run; a call before that falls back to the singleton.
    return _leaderboardService ? *_leaderboardService : PlayerXPLeaderboardService::Instance();
}

void AdaptorPlayerXPLeaderboardSource::Awake() {
    _leaderboardService = &PlayerXPLeaderboardService::Instance();
    if (LeaderboardList)
        return;
    LeaderboardList = GetComponent<AdaptorList>();
    if (!LeaderboardList)
        Log::Warning("AdaptorPlayerXPLeaderboardSource: No AdaptorList assigned and none found on this object: assign "
                     "one by hand.");
}

void AdaptorPlayerXPLeaderboardSource::OnEnable() {
    if (autoRefreshOnEnable)
        RefreshLeaderboard();
}

void AdaptorPlayerXPLeaderboardSource::OnDestroy() {
    if (_isInitialized && PlayerXPLeaderboardService::Exists()) {
        // The handler is bound to this object, so leaving it in the event would let the service
        // call a destroyed component.
        GetLeaderboardService().OnLeaderboardUpdated.RemoveAll(this);
        _isInitialized = false;
    }
}

Task<> AdaptorPlayerXPLeaderboardSource::RefreshLeaderboard() {
    // The list may go while the cloud answers.
    const Ref<AdaptorPlayerXPLeaderboardSource> self(this);
    // Stays empty unless something throws: each path through the try block returns, so the last
    // line runs only after an exception.
    std::string message;
    try {
        if (!LeaderboardList) {
            Log::Error("AdaptorPlayerXPLeaderboardSource: No AdaptorList assigned. Cannot refresh leaderboard.");
            co_return;
        }
        if (showLoadingState)
            Log::Info("AdaptorPlayerXPLeaderboardSource: Loading leaderboard data...");
        PlayerXPLeaderboardService& service = GetLeaderboardService();
        if (!service.IsInitialized()) {
            const bool initialized = co_await service.Initialize();
            if (!self)
                co_return;
            if (!initialized) {
                Log::Error("AdaptorPlayerXPLeaderboardSource: Failed to initialize leaderboard service");
                co_return;
            }
        }
        // Tested after the wait above, so two refreshes that overlap during initialisation still
        // add one handler.
        if (!_isInitialized) {
            service.OnLeaderboardUpdated.Add(this, &AdaptorPlayerXPLeaderboardSource::OnLeaderboardUpdated);
            _isInitialized = true;
        }
        // Entries that arrived before the handler was added are shown by this direct call. An
        // empty cache or forceRefreshOnEnable leads on to the fetch.
        if (!forceRefreshOnEnable && !service.CurrentLeaderboard().empty()) {
            Log::Info("AdaptorPlayerXPLeaderboardSource: Using cached leaderboard data");
            OnLeaderboardUpdated(service.CurrentLeaderboard());
            co_return;
        }
        Log::Info("AdaptorPlayerXPLeaderboardSource: Forcing leaderboard refresh");
        // No member is touched after this wait, so self needs no second test.
        co_await service.ForceRefresh();
        co_return;
    } catch (const std::exception& error) {
        message = error.what();
    }
    Log::Error("AdaptorPlayerXPLeaderboardSource: Error refreshing leaderboard: {0}", message);
}

void AdaptorPlayerXPLeaderboardSource::OnLeaderboardUpdated(const Entries& entries) {
    try {
        if (!LeaderboardList)
            return Log::Error(
                "AdaptorPlayerXPLeaderboardSource: No AdaptorList assigned. Cannot update leaderboard display.");
        const DataList rows = ConvertToLeaderboardElements(entries);
        Log::Info("AdaptorPlayerXPLeaderboardSource: Setting {0} leaderboard entries", rows.size());
        LeaderboardList->SetFloatingData(rows);
        if (EmptyText)
            EmptyText->SetActive(rows.empty());
        if (!LocalPlayerAdaptor)
            return;
        // The cast relies on ConvertToLeaderboardElements putting nothing but Row objects in the
        // list.
        const auto local = std::ranges::find_if(
            rows, [](const DataPointer& row) { return std::static_pointer_cast<Row>(row)->IsLocalPlayer; });
        // Without a local entry the adaptor keeps whatever it was last given.
        if (local == rows.end())
            return Log::Warning("AdaptorPlayerXPLeaderboardSource: No local player entry found in leaderboard");
        LocalPlayerAdaptor->SetDynamicData(*local);
    } catch (const std::exception& error) {
        Log::Error("AdaptorPlayerXPLeaderboardSource: Error updating leaderboard display: {0}", error.what());
    }
}

DataList AdaptorPlayerXPLeaderboardSource::ConvertToLeaderboardElements(const Entries& entries) {
    DataList rows;
    for (const auto& entry : entries) {
        auto row = std::make_shared<Row>(entry);
        row->AvatarMetadata = BaseLeaderboardMetadata();
        row->AvatarMetadata.CreateDefault();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Takes the same path as enabling, so a non-empty cache is shown again without a fetch unless
// forceRefreshOnEnable is set.
void AdaptorPlayerXPLeaderboardSource::ManualRefresh() {
    RefreshLeaderboard();
}

void AdaptorPlayerXPLeaderboardSource::ForceRefresh() {
    if (PlayerXPLeaderboardService::Exists())
        GetLeaderboardService().ForceRefresh();
}

} // namespace Tarv::BQY

// Its methods are inline in the header, at global scope, so only the registration stands here.
REGISTER_COMPONENT(AdaptorLeaderboardFetch);
