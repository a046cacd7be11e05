#pragma once

#include "game/debug/debug_command_spawner.h"

namespace Tarv {

/// The framework's own commands, which come with the console: logs, the account, the clock, objectives, purchase
/// records, system tools and the simulation of a poor network. A release build adds nothing.
class CoreDebugCommands : public DebugCommandSpawner {
public:
    /// Puts every log category on the clipboard.
    static void CopyAllLogs();
    /// One line for each state machine in the loaded scenes.
    static std::string CreatePrefabStateMachineDumpLog();
    static std::string CreateAdaptorDumpLog() { return ""; }
    /// Selects every language whose code is `language`.
    static void SetLanguage(const std::string& language);

    /// Wipes the player and starts again as a new guest developer; returns at once.
    void ResetToStart();
    Task<> DeletePlayerAccount();
    Task<> DeletePlayerAccountFinalizing();

    static void ResetObjectiveSchedules();
    static void AddProgressionPoints(int points);
    static void MarkAllStoreItemsAsPurchased();
    static void MarkAllChainItemsAsPurchasedExceptLast();
    static void ClearAllStoreChainProgress();

    /// Deletes the local save data (the back end's database stays) and every preference.
    static void KillSaveGame();
    static void TestCloudDiagnostics();
    static void TestPermissionsDiagnostics();
    static void EnableNetworkFailures();
    static void ForceNetworkFailures();
    static void DisableNetworkSimulation();
    static void AddNetworkLatency();
    static void RemoveNetworkLatency();
    static void TestAnonymousConfigFetch();
    static void TestAuthenticatedConfigFetch();
    static void TestInterstitialConfigFetch();
    static void SimulateServicePerformanceIssue();
    static void LogServicePerformanceMetrics();

    /// For a typed console: "off" switches off, a second word is the rate.
    static void ToggleNetworkSimulation(const std::vector<std::string>& args);
    /// Milliseconds; a missing, wrong or negative number switches latency off.
    static void SetNetworkLatency(const std::vector<std::string>& args);
    /// The kind ("anonymous", "authenticated", "interstitial"), then "fail" to force failures first.
    static void TestRemoteConfigFetch(const std::vector<std::string>& args);

private:
    void AddCommandsInternal(DebugCommandCatalog& catalog) override;

    static void AddLogsFolder(DebugCommandCatalog& catalog);
    void AddAccountFolder(DebugCommandCatalog& catalog);
    static void AddAdsFolder(DebugCommandCatalog& catalog);
    static void AddLanguagesFolder(DebugCommandCatalog& catalog);
    static void AddLocalInterstitialsFolder(DebugCommandCatalog& catalog);
    static void AddLocalNotesFolder(DebugCommandCatalog& catalog);
    static void AddObjectivesFolder(DebugCommandCatalog& catalog);
    static void AddPurchasingFolder(DebugCommandCatalog& catalog);
    static void AddServerTimeFolder(DebugCommandCatalog& catalog);
    static void AddSystemFolder(DebugCommandCatalog& catalog);
    static void AddSurveysFolder(DebugCommandCatalog& catalog);
    static void AddTriggersFolder(DebugCommandCatalog& catalog);

    static void SetUtcTimeToProblemWindow(CoreDebugCommands& self);
    static void ClearAnalyticsId();
    static void NewAnalyticsId();

    Task<> RunReset();
    bool resetRunning = false;
};

} // namespace Tarv
