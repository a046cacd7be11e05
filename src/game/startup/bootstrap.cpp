/*
 * Takes start-up from the first log settings to the loading screen, reporting numbered steps on
 * the way. StartAsync either goes straight on, on an offline first launch, or subscribes to the
 * service events and starts the online services. Both ways meet in OnSdksPermissionsReady, whose
 * last event makes LaunchView uncover the screen.
 */
#include "game/startup/bootstrap.h"

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_main.h"
#include "game/online/ads.h"
#include "game/online/cloud_startup.h"
#include "game/online/experimentation_manager.h"
#include "game/startup/settings.h"
#include "services/device/storage.h"

namespace Tarv {

namespace {

/// The configuration assets that load after these steps; the loader corrects the total when it starts.
constexpr int TotalStowablesToLoadApproximation = 25;

// The total is 25 + 5 = 30, so step 3 is a tenth of this sequence. A new step needs
// TotalProgressSteps raised as well.
void ReportProgress(const std::string& stepKey, int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke(
        "Bootstrap", stepKey, step, TotalStowablesToLoadApproximation + BootstrapInitiator::TotalProgressSteps);
}

} // namespace

REGISTER_COMPONENT(LaunchView);

BootstrapInitiator::BootstrapInitiator(Container& container)
    : _gameIntegrationSettings(container.Resolve<GameIntegrationSettings>()), _container(container) {}

Task<> BootstrapInitiator::StartAsync(CancelToken) {
    DebugBuildEnabler::ReadCommandLineArguments();
    DebugLogs::DisableConsoleLogs = _gameIntegrationSettings.DisableConsoleLogs;
    ReportProgress("Starting boot up", 1);
    SetupDebugMenu();
    ReportProgress("Dev Ready", 2);
    if (!CheckFirstInstallOfflineLaunchFlow())
        InitialiseOnlineServices();
    return {};
}

void BootstrapInitiator::SetupDebugMenu() {
    // Errors still show, since they are all that a player could send us.
    if (!DebugMain::AllowDebugLogs())
        Log::SetOutputLevel(LogLevel::Error);
    if (!DebugMain::AllowDebugMain())
        return;
    const Ref<SceneObject> menu = SceneObject::Create("DebugMenu");
    DebugMain::TryConstructDebugMain(menu);
    // The menu is created in code, so it is injected by hand, once the debug main has been
    // constructed on it.
    _container.Inject(menu);
}

bool BootstrapInitiator::CheckFirstInstallOfflineLaunchFlow() {
    // While the setting is off, the stored flag is neither read nor written.
    if (!_gameIntegrationSettings.EnableFirstInstallOfflineLauch)
        return false;
    _isFirstInstall = Services::Prefs().GetInt(FirstInstallPrefKey) == 0;
    if (!_isFirstInstall)
        return false;
    Services::Prefs().SetInt(FirstInstallPrefKey, 1);
    // `_isFirstInstall` must be set by now: LoadingScreen reads it when onLoadingScreenLoaded is
    // raised, and goes on to the login scene only if it is true.
    OnSdksPermissionsReady();
    return true;
}

void BootstrapInitiator::InitialiseOnlineServices() {
    _isFirstInstall = false;
    // Both handlers are added before the services start, so an event raised during that call is
    // not missed.
    GlobalEvents::Instance().onSdksPermissionsReady.Add(this, &BootstrapInitiator::OnSdksPermissionsReady);
    GlobalEvents::Instance().onOrvaneServicesReady.Add(this, &BootstrapInitiator::OnOrvaneServicesReady);
    InitializeOrvaneServices::Instance()->StartAsync(true);
}

Task<> BootstrapInitiator::OnOrvaneServicesReady() {
    ReportProgress("Orvane Services Ready", 3);
    // Removed before the wait, so that a second event during that frame cannot start Adwell twice.
    GlobalEvents::Instance().onOrvaneServicesReady.Remove(this, &BootstrapInitiator::OnOrvaneServicesReady);
    co_await NextFrame();
    try {
        Adwell::StartAdwell();
    } catch (const std::exception& error) {
        Log::Error("Error initializing Adwell: {0}", error);
    }
}

// An offline first launch comes here directly, so its progress jumps from step 2 to 4. The
// experiments are initialised before the event that hands over to the loading screen.
void BootstrapInitiator::OnSdksPermissionsReady() {
    ReportProgress("Game Permissions Ready", 4);
    ExperimentationManager::Instance()->InitializePreLoginExperiments();
    ReportProgress("Prelogin Exps ready", 5);
    GlobalEvents::Instance().onLoadingScreenLoaded.Invoke();
}

void LaunchView::Awake() {
    if (_coveredCanvas)
        _coveredCanvas->SetEnabled(false);
    GlobalEvents::Instance().onLoadingScreenLoaded.Add(this, &LaunchView::OnLoadingScreenLoaded);
}

void LaunchView::OnLoadingScreenLoaded() {
    _loadingScreenContainer->SetActive(false);
    if (_coveredCanvas)
        _coveredCanvas->SetEnabled(true);
    // The handover happens once; a later event must not touch the canvas again.
    GlobalEvents::Instance().onLoadingScreenLoaded.Remove(this, &LaunchView::OnLoadingScreenLoaded);
}

} // namespace Tarv
