/*
 * Turns a finished sign-in into a loaded account and a running game scene. `OnLoginComplete` lets
 * one load run at a time and passes through `OnLoginCompleteDo` to `TryLoadPlayerSave`, where
 * `InitPlayerAccount` fetches the remote config, reads the cloud record, creates or keeps the
 * account and starts the services that need it. A step that fails returns false or throws, and
 * both end in the dialog of `OfferRetry`, which runs the whole sequence again. The progress steps
 * rise along this path, so a new step must fit into their order.
 */
#include "game/startup/login_controller.h"

#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/casino/player_xp_leaderboard_service.h"
#include "game/config/core_game_config.h"
#include "game/config/core_strings.h"
#include "game/core/catalogue_diagnostic.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_main.h"
#include "game/menus/system_popups.h"
#include "game/minigames/social_attack_services.h"
#include "game/online/cloud_login.h"
#include "game/online/cloud_startup.h"
#include "game/online/remote_config.h"
#include "game/online/service_performance_monitor.h"
#include "game/online/service_retry_handler.h"
#include "game/social/friends_service.h"
#include "game/social/murmex_login.h"
#include "game/startup/bootstrap.h"
#include "game/startup/loading_screen.h"
#include "game/startup/scene_loader.h"
#include "game/startup/settings.h"
#include "game/store/purchase_manager.h"
#include "services/cloud/authentication.h"
#include "services/cloud/back_end.h"

namespace Tarv {

namespace {

constexpr std::string_view Category = "Startup";
constexpr double PurchaseManagerDelay = 0.5;

/// Lets the back end migrate the player's data. The login goes on whatever comes of it.
Task<> UpdateUserStateWithVantel() {
    const bool isDev = InitializeOrvaneServices::environmentSet == InitializeOrvaneServices::DEV_ENV;
    const std::string endpoint = isDev ? "UpdateUserState_Dev" : "UpdateUserState_Prod";
    const std::string serviceName = "CloudCode." + endpoint;
    ServiceRetryHandler& retries = ServiceRetryHandler::Instance();
    // The policy is registered once, under the same full name that `ExecuteWithRetry` is given,
    // for example "CloudCode.UpdateUserState_Dev".
    if (!retries.HasPolicyForService(serviceName))
        retries.RegisterStandardPolicy(serviceName, ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
    try {
        const std::string result = co_await retries.ExecuteWithRetry(
            serviceName, [endpoint] { return Services::Cloud().CallFunction(endpoint, Json::Object()); });
        DebugLogs::Add("Session", "Initializing Vantel Cloud {0} with result: {1}", endpoint, result);
    } catch (const std::exception& error) {
        GlobalEvents::Instance().onInitializationError.Invoke("UpdateUserStateWithVantel_Failed.", error.what());
        Log::Error("Failed to execute Vantel Cloud Code: {0}", error);
    }
}

// The fetches are started but not awaited, so a slow social service does not hold up the login.
// The account's record has been read or created by now, but `Init` has yet to run on it.
void StartSocialServices() {
    DebugLogs::Add(Category, "Initializing Friends Service");
    FriendsServiceUtil::InitializeFriendsService();
    DebugLogs::Add(Category, "Initializing Murmex Service");
    MurmexLogin::InitializeMurmexAfterLogin();
    DebugLogs::Add(Category, "Initializing Active Players Service");
    ActivePlayersService::Instance().FetchActivePlayersAsync(false);
    DebugLogs::Add(Category, "Initializing PlayerXP Leaderboard Service");
    BQY::PlayerXPLeaderboardService::Instance().Initialize();
    DebugLogs::Add(Category, "Initializing Social Attack Inbox Service");
    SocialAttackInboxService::Instance().FetchSocialAttackMessagesAsync(false);
}

// Covers steps 6 to 8 of the login. It catches nothing: an exception travels up to
// `OnLoginComplete`, which offers the retry.
void StartAccount(PlayerAccountData& account) {
    Log::Info("Init PlayerData");
    LoginController::ReportProgress(6);
    DebugLogs::Add(Category, "Initializing Player Data");
    account.Init();
    LoginController::ReportProgress(7);

    DebugLogs::Add(Category, "Performing Migration Checks");
    account.PerformMigrationChecks();
    // This only ever sets the flag. With any other provider the account keeps the value it already
    // has.
    if (CloudLogin::GetLoginProvider() == LoginType::Facebook)
        account.facebookLinked = true;
    LoginController::ReportProgress(8);

    DebugLogs::Add(Category, "Performing Developer Detection");
    account.DoDeveloperDetection();
    DebugLogs::AddAlways(Category, "Player Initialized (Account ID: {0})", account.PlayerId());
}

/// The new account holds the progress before a kill can take it, and the player's name, with a tag of its own.
Task<> KeepThroughLostAccount(PlayerAccountData& account, SaveMonitor& saveMonitor) {
    co_await saveMonitor.AwaitableSave();
    // Drops the old tag: "Ann#1234" gives "Ann", and a name without '#' is taken whole. If nothing
    // but a tag or blanks is left, there is no name to send.
    const std::string name = Trim(account.Name.substr(0, account.Name.find('#')));
    if (name.empty())
        co_return;
    try {
        // The service answers with the name as it now stands, and that is what the account keeps.
        // After a refusal the old name stays and the login goes on.
        account.Name = co_await Services::SignIn().UpdatePlayerName(name);
        // Other players read the name from the public record, which the new account has yet to hold.
        GlobalEvents::Instance().onPlayerNameUpdated.Invoke(account.Name);
    } catch (const Services::ServiceError& error) {
        Log::Warning("The new account did not take the name {0}: {1}", name, error);
    }
}

void AnalyzeServicePerformance() {
    const ServicePerformanceMonitor& monitor = ServicePerformanceMonitor::Instance();
    monitor.LogAndAnalyzeMetrics();
    for (const auto& [name, metrics] : monitor.GetProblemServices())
        GlobalEvents::Instance().onServicePerformanceIssue.Invoke(name, metrics);
}

std::string FetchFailedMessage() {
    // The login can fail before the core config or its strings are there, so the message needs a
    // second source.
    if (CoreGameConfig::Exists() && CoreGameConfig::Instance()->CoreStrings.Current())
        return CoreGameConfig::Instance()
            ->CoreStrings.Current()
            ->Services.VantelFetchFailedMessage.GetLocalizedString();
    return SerializableLocalizedString::GetStringFromStringKey("login_failed");
}

} // namespace

void LoginController::ReportProgress(int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke(ProgressSequence, "Loading Player Save", step, TotalLoginSteps);
}

// `isLoadingAccount` stays set after a success, so later events are ignored for as long as this
// controller lives. Only the retry dialog clears it.
Task<> LoginController::OnLoginComplete() {
    // A second sign-in event must not load a second game scene.
    if (std::exchange(isLoadingAccount, true))
        co_return;
    // The sign-in that raised the event finishes its own progress report before the account's begins.
    const Ref<LoginController> self(this);
    co_await NextFrame();
    // The scene may have been unloaded during that frame, and this controller with it.
    if (!self)
        co_return;
    LoadingScreen::Instance()->Show(); // The sign-in may have been retried from a dialog over the buttons.
    try {
        co_await OnLoginCompleteDo();
    } catch (...) {
        // `SetUp` and the retry dialog start this task without awaiting it, so no caller would see
        // the exception. It has to be handled here, whatever its type.
        Log::Exception("Login");
        OfferRetry();
    }
}

Task<> LoginController::OnLoginCompleteDo() {
    if (!co_await TryLoadPlayerSave()) {
        DebugLogs::Add(Category, "Player Save Load Failed");
        OfferRetry();
        co_return;
    }
    AnalyzeServicePerformance();
    if (DebugMain::AllowDebugLogs()) {
        StowablesDiagnosticManager::RunDiagnostic([](const std::string& report) {
            DebugLogs::Add("Stowables", "--- Stowables Diagnostic Report: {0}---", report);
        });
    }
    DebugLogs::Add(Category, "Switching to Game Scene");
    // Once this succeeds the login scene is unloaded, and this controller belongs to it. Neither
    // this method nor `OnLoginComplete` touches a member afterwards, and code added here must not
    // either.
    co_await SwitchToGameScene();
}

Task<> LoginController::SwitchToGameScene() {
    return sceneLoader->SwitchSceneAsync(gameIntegrationSettings->GameStartSceneName, SceneName);
}

// The dialog can outlast the controller, hence the check of `self`. The flag has to be cleared
// before the call, or `OnLoginComplete` would return at once and the player would be stuck behind
// the loading screen.
void LoginController::OfferRetry() {
    SystemPopups::Instance()->ShowPopupOk(FetchFailedMessage(), [self = Ref(this)] {
        if (!self)
            return;
        self->isLoadingAccount = false;
        self->OnLoginComplete();
    });
}

// Reports steps 1, 2, 10 and 11 itself; those between come from `InitPlayerAccount` and
// `StartAccount`. False means that the account must not be used and the game scene must not be
// loaded.
Task<bool> LoginController::TryLoadPlayerSave() {
    DebugLogs::Add(Category, "Loading Player Save");
    ReportProgress(1);
    if (CloudCodeMigrationEnabled) {
        co_await UpdateUserStateWithVantel();
        DebugLogs::Add(Category, "User State Updated with Vantel");
    }
    ReportProgress(2);

    if (!co_await InitPlayerAccount()) {
        DebugLogs::Add(Category, "Player Account Load Failed");
        co_return false;
    }
    ReportProgress(9);
    DebugLogs::Add(Category, "Player Account Initialized");

    if (RemoteInterstitialEnabled)
        co_await RemoteConfig::Instance().FetchRemoteConfigInterstitials();
    ReportProgress(10);
    // Comes after the account is complete. `AwaitableSave` may already have been called on the
    // monitor by then, for a new or a kept account.
    saveMonitor->Initialize();
    DebugLogs::Add(Category, "Save Monitor Started");
    ReportProgress(11);
    GlobalEvents::Instance().onPlayerSaveLoaded.Invoke();
    co_return true;
}

// The order matters: remote config first, then the cloud record, then the currencies, and only
// then the decision whether the account is new. Social services and `StartAccount` come last,
// because they work on the outcome.
Task<bool> LoginController::InitPlayerAccount() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!CoreGameConfig::Exists())
        DebugLogs::Add(Category, "Failed to load CoreGameConfig.");
    DebugLogs::Add(Category, "Player About To Load");
    GlobalEvents::Instance().onPlayerAboutToLoad.Invoke();

    DebugLogs::Add(Category, "Player Fetching Remote Config");
    co_await RemoteConfig::Instance().FetchRemoteConfigAuthenticated();
    DebugLogs::Add(Category, "Remote Config Fetched -> Starting Player Save Load");
    ReportProgress(3);

    if (!co_await LoadCloudSave())
        co_return false;
    ReportProgress(4);
    DebugLogs::Add(Category, "Loading Cloud Currencies");
    if (RemoteEconomyEnabled)
        co_await account.LoadCloudCurrencies();
    ReportProgress(5);

    DebugLogs::Add(Category, "Checking if Player Data Exists");
    // An account counts as new only if it has neither a timestamp nor the property itself. A
    // property that exists but is empty therefore does not lead to a reset.
    if (account.GetLastSaveTimestamp().empty() && !account.PropertyExists("lastSaveTimestamp"))
        co_await CreateAccount();
    else if (account.KeptThroughLostAccount())
        co_await KeepThroughLostAccount(account, *saveMonitor);
    StartSocialServices();
    StartAccount(account);

    const Ref<PurchaseManagerIAP> purchases = PurchaseManagerIAP::Instance();
    // Nobody waits for this: the login goes on while the delay runs.
    purchases->CallAfter(PurchaseManagerDelay, [purchases] { purchases->StartPurchaseManager(); });
    ReportProgress(9);
    co_return true;
}

/// False unless it is safe to go on: a record that could not be read must never be taken for a new player's.
Task<bool> LoginController::LoadCloudSave() {
    DebugLogs::Add(Category, "Loading Cloud Data");
    // Nobody is signed in on the offline first launch, and the account it makes is never sent to the cloud.
    if (BootstrapInitiator::IsFirstInstall())
        co_return true;
    const CloudLoadResult result = co_await PlayerAccountData::Instance().LoadCloudSave();
    // `EmptyButPlayedBefore` passes only with `EmptyAccountAllowed`, and `InitPlayerAccount` then
    // decides about a new account. Any other result stops the login before anything is reset or
    // saved.
    if (result == CloudLoadResult::Loaded || result == CloudLoadResult::NewPlayer ||
        (result == CloudLoadResult::EmptyButPlayedBefore && EmptyAccountAllowed))
        co_return true;
    DebugLogs::Add(Category, "Error in fetching Vantel Data. Retrying.");
    co_return false;
}

Task<> LoginController::CreateAccount() {
    for (const std::string_view category : {Category, std::string_view("Vantel")})
        DebugLogs::Add(category, "Player load failed: Resetting Account");
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.IsFirstInstall = true;
    co_await account.ResetPlayer();
    // Set after the reset, so that the date belongs to the fresh data, and before the save, so
    // that it is part of it.
    account.SetDateTime(PlayerAccountData::AccountCreatedAtKey, Clock::UtcNow());
    account.Save();
    // The login does not go on until this save has finished.
    co_await saveMonitor->AwaitableSave();
}

} // namespace Tarv
