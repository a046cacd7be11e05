/*
 * Starts the cloud back end for the environment that fits the build, and separately brings up the
 * crash reporter. Waking and the bootstrap both call StartAsync, and `_loadAsynchronously` decides
 * which call does the work. The chosen environment stays in a static field, from which
 * ExperimentationManager later picks its flag payload. Failures are logged and announced but do
 * not stop the startup, so listeners of `onOrvaneServicesReady` cannot take that event as proof of
 * a working back end.
 */
#include "game/online/cloud_startup.h"

#include "engine/scene/register.h"
#include "game/core/crash_reporter.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/debug_alert.h"
#include "game/online/analytics_dispatcher.h"
#include "services/cloud/back_end.h"
#include "services/device/device.h"

namespace Tarv {
namespace {

constexpr float InitPrefabDelaySeconds = 1;

// Handles its own failures, so the caller carries on after a failed start just as after a good
// one. Only the two events tell them apart.
Task<> StartBackEnd(std::string environment) {
    try {
        co_await Services::Cloud().Initialize(environment);
        GlobalEvents::Instance().onVantelInitialized.Invoke();
    } catch (const std::exception& error) {
        DebugLogs::AddError("Startup", Format("Orvane Services Init Exception: {0}", error),
                            DebugLogs::ShouldLogToCrashReporter::Yes);
        GlobalEvents::Instance().onVantelInitFailed.Invoke(error.what());
    }
}

void AnnounceEnvironment(const std::string& environment) {
    const Services::DeviceFacts& app = Services::Device().Facts();
    if (environment == InitializeOrvaneServices::DEV_ENV)
        DebugAlert::ShowAlert("Dev Environment V." + app.appVersion);
    DebugLogs::AddAlways("Startup", "{0} : {1} Environment V.{2}", app.productName, environment, app.appVersion);
}

void ReportInitError(const std::exception& error) {
    Log::Error("Orvane Services Init Exception: {0}", error);
    try {
        // Does nothing if the error has no nested one, and the next line then reports the error
        // itself. Otherwise it throws the nested error, and the handler below reports that in its
        // place.
        std::rethrow_if_nested(error);
        CrashReporterCore::LogException(Format("Orvane init error: {0}", error));
    } catch (const std::exception& inner) {
        Log::Error(" Inner Exception: {0}", inner);
        CrashReporterCore::LogException(Format("Orvane Init error (inner): {0}", inner));
    }
}

} // namespace

REGISTER_COMPONENT(InitializeOrvaneServices);
REGISTER_COMPONENT(CrashReporterLoader);

void InitializeOrvaneServices::Awake() {
    SingletonComponent::Awake();
    StartAsync(false);
    StartRoutine(SpawnInitPrefab());
}

Task<> InitializeOrvaneServices::StartAsync(bool synchronousInvoke) {
    // With `_loadAsynchronously` true, StartAsync(true) leaves here and StartAsync(false) does the
    // work; with false it is the other way round.
    if (synchronousInvoke == _loadAsynchronously)
        co_return;
    co_await InitializeEnvironment();
    // Set before the event, so that listeners already see it as true.
    IsInitialised = true;
    GlobalEvents::Instance().onOrvaneServicesReady.Invoke();
    DebugLogs::Add("Startup", "Initialize Orvane Services Done");
}

Task<> InitializeOrvaneServices::InitializeEnvironment() {
    if (IsInitialised)
        co_return;
    try {
        // Stored before the wait, so the name can be read while the back end is still starting.
        environmentSet = Lifecycle::IsDebugBuild ? DEV_ENV : PROD_ENV;
        DebugLogs::Add("Startup", "Orvane Services Init Environment [{0}]", environmentSet);
        co_await StartBackEnd(environmentSet);
        DebugLogs::Add("Startup", "Orvane Services Init Done");
        AnnounceEnvironment(environmentSet);
    } catch (const std::exception& error) {
        ReportInitError(error);
    }
}

Routine InitializeOrvaneServices::SpawnInitPrefab() {
    co_await Seconds(InitPrefabDelaySeconds);
    if (_initPrefab)
        Instantiate(_initPrefab);
}

void CrashReporterLoader::Start() {
    InitCrashReporter().WhenDone([] { DebugLogs::Add("Startup", "Crash reporter start-up finished"); });
}

Task<> CrashReporterLoader::InitCrashReporter() {
    using Status = Services::CrashReportSink::DependencyStatus;
    const Status status = co_await Services::CrashReports().CheckDependencies();
    // Without its dependencies the reporter stays off: the flag remains false, and analytics are
    // not told that the app is ready.
    if (status != Status::Available) {
        Log::Error("The crash reporter's dependencies are not met: {0}", status);
        co_return;
    }
    Services::CrashReports().ReportUncaughtExceptionsAsFatal();
    AnalyticsDispatcher::SetAppInitialized();
    IsCrashReporterInitialized = true;
}

} // namespace Tarv
