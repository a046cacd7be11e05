#pragma once

#include "game/account/game_save_service.h"
#include "game/account/public_player_record.h"
#include "game/core/global_events.h"
#include "services/cloud/cloud_save.h"

namespace Engine {
class Container;
}

namespace Tarv {

class SessionRestartManager;

/// The only writer of the account's cloud record. It saves what changed, one save at a time and well apart, and at once
/// when the game loses focus or quits. An entry point of the bootstrap container; idle until `Initialize`.
class SaveMonitor : public Object {
public:
    static constexpr double TimeBetweenNormalSaves = 8; ///< Seconds.
    static constexpr double MINIMUM_SAVE_DELAY = 0.5;   ///< Seconds.
    static constexpr const char* TOTAL_SESSION_TIME_KEY = "TotalSessionTimeSeconds";
    static constexpr const char* FTUE_FIRST_CASINO_COMPLETED_KEY = "ftue-first-casino-completed";
    static constexpr const char* SHIELDS_USED_IN_SOCIAL_ATTACKS_KEY = "shieldsUsedInSocialAttacks";

    /// Holds back a pending save. The board sets it for as long as it is not idle.
    static inline bool PauseSave = false;
    /// The file of the board in progress.
    static IGameSaveService& GameSaveService();

    /// One without a container never restarts the session.
    SaveMonitor() = default;
    explicit SaveMonitor(Container& container);

    /// Once the account is ready; again after each later login.
    void Initialize();
    void PostFixedTick();
    void TrySaveImmediate() { PostFixedTick(); }

    /// True once the cloud holds the account. Unless forced, a save soon after the last one only becomes pending. A
    /// failed one is logged and stays pending.
    Task<bool> Save(bool force);
    /// A forced save, which works before `Initialize` too.
    Task<bool> AwaitableSave() { return Save(true); }
    /// Counts the saves that the cloud took; one that rises holds everything changed before the save it counts began.
    int64_t SavesTaken() const { return savesTaken; }
    void SaveImmediately();
    /// Writes the keys to the player's record in batches, with retries.
    static Task<> Save(OrderedMap<std::string, std::string> playerAccountDataDictionary);
    Task<> SavePublicData() { return publicRecord.SaveIfChanged(); }

    void DelayNextSave();
    void MarkSaveBatchesIncoming() { lastSaveTime = Time::UnscaledNow(); }
    bool CanSaveBasedOnLastSave() const { return Time::UnscaledNow() - lastSaveTime > TimeBetweenNormalSaves; }
    void CheatPauseSaveMonitor(bool pause) { CheatPaused = pause; }
    static void NewAccountResetSessionTime();

    void SubscribeToApplicationEvents();
    void UnsubscribeFromApplicationEvents();

    void InitializeSessionRestart();
    void SetSessionRestartThreshold(double thresholdSeconds);
    void SetSessionRestartEnabled(bool enabled);
    Task<> ForceSessionRestart();
    std::string GetSessionRestartStatus() const;

    bool Initialized = false;
    bool CheatPaused = false; ///< Stops the whole tick, the server's clock included.

private:
    void Subscribe();
    void StoreCurrentVersions();
    bool AreCurrentVersionsOutOfDate() const;
    Task<bool> SendChanges();
    /// The record's keys in batches, each written by one call; every attempt writes them all again.
    static Task<> SaveBatches(std::vector<Json::Object> batches, std::vector<Services::Unchanged> unchanged);

    void OnApplicationQuitting();
    Task<> OnApplicationFocusChanged(bool hasFocus);
    Task<> SaveOnAppLifecycleEvent(std::string_view eventType);
    void OnServerTimeSyncCompleted(const GlobalEvents::ServerTimeSyncResult& result);
    void InitializeSessionTime();
    void SaveSessionTime();

    SessionRestartManager* sessionRestartManager = nullptr;
    PublicPlayerRecord publicRecord;
    Task<> saveInFlight;
    int64_t savesTaken = 0;
    int64_t playerAccountDataVersion = 0;
    int64_t LocalIntersititalVersion = 0;
    double lastSaveTime = 0; ///< Unscaled time at which a save last started or ended.
    double lastSavedTotalSessionTime = 0;
    bool savePending = false;
    bool savesFailing = false;  ///< The last save that was tried did not reach the cloud.
    bool toldSavesWait = false; ///< The player has been told that the progress waits on this device.
    bool pendingRolloverTestAfterServerTimeSync = false;
};

} // namespace Tarv
