/*
 * Decides when the player's account goes to the cloud and carries each save through. The fixed
 * tick compares noted data versions with the live ones and saves once the game is at rest; loss of
 * focus, quitting and requests for an immediate save skip that wait. These paths meet in
 * `Save(bool)`, which lets one `SendChanges` run at a time through `saveInFlight`. `lastSaveTime`
 * spaces ordinary saves, while `savePending` carries a refused or failed one to a later tick.
 * `Initialize` has to come first, since the tick and the lifecycle saves do nothing without it.
 */
#include "game/account/save_monitor.h"

#include "engine/scene/container.h"
#include "engine/scene/scenes.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/core/debug_logs.h"
#include "game/core/game_events.h"
#include "game/core/localized_string.h"
#include "game/events/event_manager.h"
#include "game/hub/game_manager.h"
#include "game/menus/system_popups.h"
#include "game/online/remote_config.h"
#include "game/online/server_time.h"
#include "game/online/service_retry_handler.h"
#include "game/startup/loading_screen.h"
#include "game/startup/session_restart_manager.h"
#include "game/store/local_interstitial_ads.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using BQY::PlayerCoinHistoryTracker;

constexpr const char* SavePolicy = "CloudSave.Save";
// Applies only to the static `Save(CloudRecord)`; the account's own save goes out as a single
// batch.
constexpr size_t KeysPerBatch = 20;
// Counts writes, not merges: five writes leave room for four merges between them.
constexpr int MergeAttempts = 5;
constexpr const char* SavesWaitKey = "core.CloudSavingFailedMessage";
constexpr int CoinHistoryBudgetMilliseconds = 3000;

// Runs before every batch write as well as in `Initialize`, because the static save can be called
// first; the check keeps a policy that is already there.
void RegisterRetryPolicy() {
    ServiceRetryHandler& handler = ServiceRetryHandler::Instance();
    if (!handler.HasPolicyForService(SavePolicy))
        handler.RegisterStandardPolicy(SavePolicy, ServiceRetryHandler::RetryPolicyTemplate::FileOperation);
}

/// In the game scene, with nothing spinning, falling or waiting to be played.
bool IsGameAtRest() {
    if (!GameManagerVavuzZevod3::Exists())
        return false;
    // A manager without a board counts as at rest, as long as no gameplay state is active.
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Instance();
    const auto board = manager->Board();
    return !manager->HasActiveGameplayStates() && (!board || board->minigameQueueCount == 0);
}

// Call it only after testing the record for emptiness: these three keys alone would make any
// record look worth saving.
void StampTimes(CloudRecord& changes) {
    const ServerTime& clock = ServerTime::Instance();
    changes["LastSaveTimestamp"] = ToString(clock.GetServerTimeUTC().ToUnixSeconds());
    changes[SaveMonitor::TOTAL_SESSION_TIME_KEY] = ToString(clock.GetTotalSessionTimeSeconds());
    changes["CurrentSessionTimeSeconds"] = ToString(clock.GetCurrentSessionTimeSeconds());
}

// Keeps the record's order and fills each batch before opening the next: 45 keys give batches of
// 20, 20 and 5. An empty record gives no batch, and so no write.
std::vector<Json::Object> BatchesOf(const CloudRecord& changes) {
    std::vector<Json::Object> batches;
    batches.reserve((changes.size() + KeysPerBatch - 1) / KeysPerBatch);
    for (const auto& [key, value] : changes) {
        // The test for no batches comes first because `back()` on an empty vector is undefined.
        if (batches.empty() || batches.back().size() == KeysPerBatch)
            batches.emplace_back();
        batches.back().emplace_back(key, value);
    }
    return batches;
}

/// The first batch stands on `unchanged`.
Task<> WriteBatches(const std::vector<Json::Object>& batches, const std::vector<Services::Unchanged>& unchanged) {
    std::vector<Task<>> writes;
    for (const Json::Object& batch : batches) {
        // `writes` is still empty while the first call's arguments are evaluated, so that call
        // alone receives the conditions.
        writes.push_back(Services::CloudSave().Save(batch, Services::Visibility::Private,
                                                    writes.empty() ? unchanged : std::vector<Services::Unchanged>()));
    }
    return WhenAll(std::move(writes));
}

/// The account's save, written whole by one call.
std::vector<Json::Object> OneBatch(const CloudRecord& changes) {
    // Conditions go with the first batch only, so a single batch is what puts every key of the
    // account under them.
    Json::Object batch;
    batch.reserve(changes.size());
    for (const auto& [key, value] : changes)
        batch.emplace_back(key, value);
    return {std::move(batch)};
}

/// Once a process, in the game and over nothing else, as the device's own failures are told.
bool TellPlayerSavesWait() {
    // False means that nothing was shown, and the tick asks again next time.
    if (!SystemPopups::Exists() || !Scenes::Find("GameScene") || Scenes::Find("LoginScene") ||
        (LoadingScreen::Exists() && LoadingScreen::Instance()->IsVisible()))
        return false;
    const Ref<SystemPopups> popups = SystemPopups::Instance();
    if (popups->popupContainer && popups->popupContainer->IsActiveSelf())
        return false;
    popups->ShowPopupOk(SerializableLocalizedString::GetStringFromStringKey(SavesWaitKey));
    return true;
}

void LogSaveFailure(std::string_view step, std::string_view message) {
    Log::Info("Save operation failed during: {0}\nException: {1}", step, message);
    DebugLogs::AddError("Save", "Save operation failed during: {0} - Exception: {1}", step, message);
    if (PlayerAccountData::Exists())
        DebugLogs::AddError("Save", "PlayerAccountData exists - PlayerId: {0}",
                            PlayerAccountData::Instance().PlayerId());
    else
        DebugLogs::AddError("Save", "PlayerAccountData does not exist!");
    // This runs inside the catch block of `SendChanges`. An exception escaping from here would
    // skip the restart of the wait and the failure flag there.
    try {
        const std::string playerId = Services::SignIn().PlayerId();
        DebugLogs::AddError("Save", "Auth state - IsSignedIn: {0}, PlayerId: {1}", Services::SignIn().IsSignedIn(),
                            playerId.empty() ? "null" : playerId);
    } catch (const std::exception& error) {
        DebugLogs::AddError("Save", "Failed to check auth state: {0}", error.what());
    }
}

} // namespace

// Made on the first call and shared by all callers until the process ends.
IGameSaveService& SaveMonitor::GameSaveService() {
    static const std::unique_ptr<IGameSaveService> service = GameSaveServiceFactory::Create();
    return *service;
}

// The manager stays the container's; only a pointer is kept. It is null in a monitor made without
// a container, so each use tests it.
SaveMonitor::SaveMonitor(Container& container) : sessionRestartManager(&container.Resolve<SessionRestartManager>()) {}

void SaveMonitor::Initialize() {
    RegisterRetryPolicy();
    // What is loaded at this point becomes the baseline, so the tick does not take it for a new
    // change.
    StoreCurrentVersions();
    MarkSaveBatchesIncoming();
    // Changes that this device kept, which the cloud never took, are sent at once.
    if (PlayerAccountData::Instance().HasUnsavedChanges()) {
        // Must follow the restart of the wait above, which it undoes. At 100 s the last save is
        // put at 92 s, so any later tick at rest passes the 8 second test.
        lastSaveTime = Time::UnscaledNow() - TimeBetweenNormalSaves;
        savePending = true;
    }
    // Everything above runs at each login, everything below once, so that no handler is subscribed
    // twice.
    if (std::exchange(Initialized, true))
        return;

    Subscribe();
    GameSaveService(); // It listens for the reset of the player.
    InitializeSessionTime();
    InitializeSessionRestart();
    // The coin history reads its whole ledger when it is made: better now, under the loading screen, than in the
    // frame of the first payout.
    PlayerCoinHistoryTracker::Instance();
}

void SaveMonitor::InitializeSessionRestart() {
    if (sessionRestartManager)
        sessionRestartManager->Initialize();
}

void SaveMonitor::Subscribe() {
    BQY::GameEvents::Instance().onRequestDelaySave.Add(this, &SaveMonitor::DelayNextSave);
    SubscribeToApplicationEvents();

    GlobalEvents& events = GlobalEvents::Instance();
    events.onPlayerNameUpdated.Add(this, &SaveMonitor::SavePublicData);
    events.onPlayerSaveLoaded.Add(this, [this] { publicRecord.MarkUpToDate(); });
    events.onRequestImmediateSave.Add(this, &SaveMonitor::SaveImmediately);
    events.onServerTimeSyncCompleted.Add(this, &SaveMonitor::OnServerTimeSyncCompleted);
}

void SaveMonitor::SubscribeToApplicationEvents() {
    Lifecycle::OnQuit().Add(this, &SaveMonitor::OnApplicationQuitting);
    Lifecycle::OnFocus().Add(this, &SaveMonitor::OnApplicationFocusChanged);
}

void SaveMonitor::UnsubscribeFromApplicationEvents() {
    Lifecycle::OnQuit().Remove(this, &SaveMonitor::OnApplicationQuitting);
    Lifecycle::OnFocus().Remove(this, &SaveMonitor::OnApplicationFocusChanged);
    GlobalEvents::Instance().onServerTimeSyncCompleted.Remove(this, &SaveMonitor::OnServerTimeSyncCompleted);
}

// The clocks and the delayed work run on every tick, even in the middle of a spin; only the saving
// below waits for the game to rest.
void SaveMonitor::PostFixedTick() {
    if (CheatPaused || !Initialized)
        return;
    PlayerAccountData::Instance().Update();
    ServerTime::Instance().Update();
    if (BQY::PlayerXPLeaderboardService::Exists() && BQY::PlayerXPLeaderboardService::Instance().IsInitialized())
        BQY::PlayerXPLeaderboardService::Instance().CheckScheduledUpdate();
    if (PlayerCoinHistoryTracker::Exists())
        PlayerCoinHistoryTracker::Instance().CheckDelayedSave();
    // While saves keep failing the player learns, once, that the progress waits on this device.
    if (savesFailing && !toldSavesWait)
        toldSavesWait = TellPlayerSavesWait();
    if (!IsGameAtRest())
        return;

    if (AreCurrentVersionsOutOfDate()) {
        // Noted before the save starts, so a change made while it is under way raises the version
        // again and is seen as new.
        StoreCurrentVersions();
        // Three seconds after the last save this only sets `savePending`, and the check below
        // sends it once more than 8 seconds have passed. The update event fires either way.
        Save(false);
        GlobalEvents::Instance().onPlayerAccountUpdate.Invoke();
    }
    // `PauseSave` is looked at only here; forced saves and the version check above do not consult
    // it.
    if (savePending && !PauseSave && CanSaveBasedOnLastSave() && saveInFlight.IsDone())
        Save(true);
}

void SaveMonitor::StoreCurrentVersions() {
    playerAccountDataVersion = PlayerAccountData::Instance().CloudDataVersion();
    LocalIntersititalVersion = LocalInterstitialAds::Instance().history.DataVersion;
}

// A rise in either version is enough. One that falls is not a change, which is why the versions
// are noted afresh at each login.
bool SaveMonitor::AreCurrentVersionsOutOfDate() const {
    return PlayerAccountData::Instance().CloudDataVersion() > playerAccountDataVersion ||
           LocalInterstitialAds::Instance().history.DataVersion > LocalIntersititalVersion;
}

Task<bool> SaveMonitor::Save(bool force) {
    if (!force && !(CanSaveBasedOnLastSave() && saveInFlight.IsDone())) {
        savePending = true;
        co_return false;
    }
    // One at a time, so that an older record can never land after a newer one.
    while (!saveInFlight.IsDone())
        co_await Task<>(saveInFlight);

    // Cleared before sending, so a request that arrives during the send sets it again and is not
    // lost when this one succeeds.
    savePending = false;
    const Task<bool> sending = SendChanges();
    saveInFlight = sending;
    const bool saved = co_await sending;
    savePending |= !saved;
    savesTaken += saved ? 1 : 0;
    co_return saved;
}

// Reports failure by returning false: standard exceptions end in the catch block below, where
// `step` tells the log how far the save got.
Task<bool> SaveMonitor::SendChanges() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.MayWriteToCloud()) {
        DebugLogs::Add("Save", "The signed-in player's record has not been loaded - nothing is written");
        // The refused save stays pending, so without a new wait the tick would try it again every
        // time.
        MarkSaveBatchesIncoming();
        co_return false;
    }

    std::string_view step = "Getting save dictionary from PlayerAccountData";
    try {
        const std::string playerId = account.PlayerId();
        CloudRecord changes = account.GetSaveDictionary();
        DebugLogs::Add("Save", "Save operation started - Dictionary contains {0} entries", changes.size());
        // Nothing to write counts as success, so `Save` clears the pending flag and raises
        // `savesTaken`.
        if (changes.empty()) {
            DebugLogs::Add("Save", "Save dictionary is empty - skipping save operation");
            co_return true;
        }
        StampTimes(changes);
        step = "Setting lastSaveTime before cloud save";
        MarkSaveBatchesIncoming();
        // Needed after each wait, before the account is used again: another player may have signed
        // in meanwhile, and one player's changes must not reach another's record.
        const auto requireSamePlayer = [&] {
            if (!account.MayWriteToCloud() || account.PlayerId() != playerId)
                throw std::runtime_error("The player changed during the save.");
        };
        step = "Yielding task for frame break";
        co_await NextFrame(); // Building the record was enough work for this one.

        for (int attempt = 1;; ++attempt) {
            requireSamePlayer();
            step = "Executing cloud save operation";
            DebugLogs::Add("Save", "Starting cloud save with {0} entries", changes.size());
            // The save is written, whole, only while the cloud holds the record this device last read or wrote:
            // where another place has saved since, the two are merged and the save is made again from the result.
            account.NoteSaveSent(changes);
            // The merge has to be awaited, and C++ does not allow `co_await` inside a catch block,
            // so the handler only leaves this flag.
            bool metAnotherPlace = false;
            try {
                // The conditions are asked for anew on each attempt, so a write after a merge does
                // not reuse those that the cloud refused.
                co_await SaveBatches(OneBatch(changes), account.SaveConditions());
            } catch (const Services::RequestFailedError& error) {
                // Conflicts on attempts 1 to 4 lead to a merge; the fifth, or any other error,
                // ends the save as failed.
                if (error.code != Services::ErrorCode::Conflict || attempt == MergeAttempts)
                    throw;
                metAnotherPlace = true;
            }
            if (!metAnotherPlace)
                break;
            step = "Merging the record with another place's";
            co_await account.MergeWithCloud();
            requireSamePlayer();
            // The merge changed the account, so the record is built again, and the new one needs
            // its time stamps too.
            changes = account.GetSaveDictionary();
            StampTimes(changes);
        }

        step = "Resetting lastSaveTime after cloud save";
        // The wait counts from the end of the send: one that runs from 100 s to 106 s holds the
        // next ordinary save until after 114 s, not 108 s.
        MarkSaveBatchesIncoming();
        step = "Backing up save state";
        requireSamePlayer();
        // Takes the record as it was sent, not the account as it is now, which may have changed
        // during the write.
        account.BackupSaveState(changes);
        step = "Initiating public data save";
        // Not awaited: the account's save counts as done whatever becomes of the public data.
        Lifecycle::HoldQuit(SavePublicData());
        DebugLogs::Add("Save", "Save operation completed successfully");
        savesFailing = false;
        co_return true;
    } catch (const std::exception& error) {
        LogSaveFailure(step, error.what());
        // Spaces the retries: `Save` leaves the failure pending, and the tick tries again after
        // the full wait.
        MarkSaveBatchesIncoming();
        savesFailing = true;
        co_return false;
    }
}

// Writes without conditions and outside `saveInFlight`, so it neither detects another place's save
// nor waits its turn behind a running one.
Task<> SaveMonitor::Save(CloudRecord playerAccountDataDictionary) {
    return SaveBatches(BatchesOf(playerAccountDataDictionary), {});
}

// The parameters are taken by value so that they live in the coroutine while the retries, which
// refer to them, go on.
Task<> SaveMonitor::SaveBatches(std::vector<Json::Object> batches, std::vector<Services::Unchanged> unchanged) {
    RegisterRetryPolicy();
    const std::string playerId = Services::SignIn().PlayerId();
    co_await ServiceRetryHandler::Instance().ExecuteWithRetry(SavePolicy, [&] {
        // Checked on every attempt, since a retry can come long after the first, when someone else
        // is signed in.
        if (Services::SignIn().PlayerId() != playerId)
            throw std::runtime_error("The player changed between attempts to save.");
        return WriteBatches(batches, unchanged);
    });
}

void SaveMonitor::SaveImmediately() {
    if (!Initialized)
        return;
    // Keeps the next tick from seeing the same changes as new and saving them a second time.
    StoreCurrentVersions();
    Save(true);
}

// Acts only within 0.5 seconds of the last start or end of a save, and makes the next ordinary
// save due 0.5 seconds from now. With the last at 100 s and a call at 100.2 s, the time becomes
// 92.7 s, and saving opens after 100.7 s.
void SaveMonitor::DelayNextSave() {
    if (Time::UnscaledNow() - lastSaveTime < MINIMUM_SAVE_DELAY)
        lastSaveTime = Time::UnscaledNow() - (TimeBetweenNormalSaves - MINIMUM_SAVE_DELAY);
}

void SaveMonitor::OnApplicationQuitting() {
    DebugLogs::Add("Session", "Application quitting - saving game data");
    Lifecycle::HoldQuit(SaveOnAppLifecycleEvent("quit"));
}

Task<> SaveMonitor::OnApplicationFocusChanged(bool hasFocus) {
    if (!hasFocus) {
        DebugLogs::Add("Session", "Application losing focus - saving game data");
        // Started but not awaited, so the session manager hears of the move to the background
        // without waiting for the cloud.
        SaveOnAppLifecycleEvent("focus_lost");
        if (sessionRestartManager)
            sessionRestartManager->OnApplicationBackgrounded();
        co_return;
    }

    if (sessionRestartManager)
        co_await sessionRestartManager->OnApplicationForegrounded();
    DebugLogs::Add("Session", "App gaining focus - requesting server time sync and marking rollover test pending");
    // Set before the request, so that the answer finds it however soon it comes.
    pendingRolloverTestAfterServerTimeSync = true;
    RemoteConfig::Instance().FetchServerTime();
}

Task<> SaveMonitor::SaveOnAppLifecycleEvent(std::string_view eventType) {
    if (!Initialized) {
        DebugLogs::Add("Session", "Save requested on {0} but SaveMonitor not initialized", eventType);
        return Task<>();
    }
    DebugLogs::Add("Session", "Saving on app lifecycle event: {0}", eventType);
    SaveSessionTime();
    // A failure here is only logged; the account's save goes ahead regardless.
    if (PlayerCoinHistoryTracker::Exists() &&
        !PlayerCoinHistoryTracker::Instance().ForceSave(CoinHistoryBudgetMilliseconds))
        DebugLogs::AddError("Session", "Coin history force save failed or timed out during app lifecycle event");
    StoreCurrentVersions();
    return Save(true);
}

void SaveMonitor::OnServerTimeSyncCompleted(const GlobalEvents::ServerTimeSyncResult& result) {
    // Only the first sync after a return of focus runs the test. The flag is cleared even when
    // that sync fails, so the next chance comes with the next return.
    if (!std::exchange(pendingRolloverTestAfterServerTimeSync, false))
        return;
    if (!result.Success) {
        return DebugLogs::Add("Session",
                              "Server time sync failed ({0}), skipping rollover test to avoid using stale time data",
                              result.ErrorMessage);
    }
    DebugLogs::Add("Session", "Server time sync successful, triggering rollover test");
    if (EventManager::Exists())
        EventManager::Instance().DoRolloverTest(true);
}

void SaveMonitor::InitializeSessionTime() {
    lastSavedTotalSessionTime = Services::Prefs().GetFloat(SaveMonitor::TOTAL_SESSION_TIME_KEY);
    ServerTime::Instance().InitializeSessionTime(lastSavedTotalSessionTime);
}

void SaveMonitor::SaveSessionTime() {
    const double total = ServerTime::Instance().GetTotalSessionTimeSeconds();
    // Spares the preferences small writes: with 120 stored, 120.6 is skipped and 121.5 written.
    // The absolute difference lets a total that was reset to a lower value through as well.
    if (std::abs(total - lastSavedTotalSessionTime) > 1) {
        Services::Prefs().SetFloat(SaveMonitor::TOTAL_SESSION_TIME_KEY, static_cast<float>(total));
        lastSavedTotalSessionTime = total;
    }
}

void SaveMonitor::NewAccountResetSessionTime() {
    Services::Prefs().SetFloat(SaveMonitor::TOTAL_SESSION_TIME_KEY, 0);
    Tarv::DeviceSaving::SavePreferences();
    // Restarts the running total too; otherwise the next lifecycle save would write the previous
    // account's time back.
    ServerTime::Instance().InitializeSessionTime(0);
    DebugLogs::Add("Session", "Session time reset for new account");
}

void SaveMonitor::SetSessionRestartThreshold(double thresholdSeconds) {
    if (sessionRestartManager)
        sessionRestartManager->SetSessionRestartThreshold(thresholdSeconds);
}

void SaveMonitor::SetSessionRestartEnabled(bool enabled) {
    if (sessionRestartManager)
        sessionRestartManager->SetSessionRestartEnabled(enabled);
}

// Without a manager the caller gets an empty task, so it can await the result either way.
Task<> SaveMonitor::ForceSessionRestart() {
    return sessionRestartManager ? sessionRestartManager->ForceSessionRestart() : Task<>();
}

std::string SaveMonitor::GetSessionRestartStatus() const {
    return sessionRestartManager ? sessionRestartManager->GetSessionRestartStatus() : "";
}

} // namespace Tarv
