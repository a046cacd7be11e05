// The folder "System" of the framework's commands: save data, diagnostics and the simulation of a poor network.

#include "game/debug/core_debug_commands.h"

#if BRISQUAY_DEBUG

#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/debug/permission_tester.h"
#include "game/online/lag_simulator.h"
#include "game/online/network_utils.h"
#include "game/online/remote_config.h"
#include "game/online/service_performance_monitor.h"
#include "services/device/storage.h"

#include <charconv>

namespace Tarv {

namespace {

// The log that ShowInConsole both writes to and selects; the two uses have to name the same log
// for the new line to be seen.
constexpr std::string_view ConsoleLog = "DEBUG_CONSOLE";

// Records a line without changing which log is selected. ShowInConsole is for results that should
// come into view at once.
void DebugLine(const std::string& line) {
    DebugLogs::Add("DEBUG", line, DebugLogs::ShouldLogToCrashReporter::No);
    Log::Info("{0}", line);
}

// The line is added before the log is selected and scrolled, so that the bottom it scrolls to
// already includes the new line.
void ShowInConsole(const std::string& line) {
    DebugLogs::Instance().AddLine(ConsoleLog, line, false);
    DebugLogs::Instance().Select(ConsoleLog);
    DebugLogs::Instance().ScrollToBottom();
}

ServicePerformanceMonitor& Monitor() {
    return ServicePerformanceMonitor::Instance();
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Accepts a text only if the whole of it is a finite number, and reports failure as an empty
// optional instead of an exception.
std::optional<double> ParseNumber(const std::string& text) {
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        // std::stod stops at the first character that does not fit: for "0.5x" `used` is 3 while
        // the size is 4, so the text is refused. It also reads "inf" and "nan", which isfinite
        // turns away; a NaN would pass unchanged through the clamp in ToggleNetworkSimulation.
        return used == text.size() && std::isfinite(value) ? std::optional(value) : std::nullopt;
    } catch (const std::exception&) {
        // std::stod throws for a text with no number, such as an empty one, and for a number out
        // of range. Both exceptions derive from std::exception.
        return std::nullopt;
    }
}

// Whole decimal numbers only. "250" gives 250 and "-5" gives -5, while "1.5" stops at the point
// and is refused, as are an empty text, a leading space or plus sign, and a number too large for
// int.
std::optional<int> ParseWhole(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

} // namespace

// Folders nest by the order of the calls: what is added between StartFolder and its EndFolder
// belongs to that folder. The pairs have to balance, or whatever is added after this method would
// land inside "System".
void CoreDebugCommands::AddSystemFolder(DebugCommandCatalog& catalog) {
    catalog.StartFolder("System");
    catalog.AddToggle("Screenshot Mode", "SCREENSHOT_MODE", false);
    catalog.AddSimpleCommand("Delete All Save Files", &KillSaveGame);
    catalog.AddSimpleCommand("Test Cloud Diagnostics", &TestCloudDiagnostics);
    catalog.AddSimpleCommand("Test Permissions Diagnostics", &TestPermissionsDiagnostics);
    catalog.AddShowLogCommand("Permission Log", "PermissionTester");

    catalog.StartFolder("Connection");
    // The status is read inside the update function, so the display follows later changes instead
    // of keeping the value from when the tree was built.
    catalog.Add(std::make_shared<DebugCommandStatDisplay>("Last Status")).SetUpdateFunction([] {
        return NetworkUtils::LastNetworkStrength;
    });
    catalog.EndFolder();

    catalog.StartFolder("Lag Simulation");
    catalog.StartFolder("Simulate Lag");
    catalog.AddSimpleCommand("Start Lag", [] { LagSimulator::Instance()->ToggleLag(true); });
    catalog.AddSimpleCommand("Stop Lag", [] { LagSimulator::Instance()->ToggleLag(false); });
    catalog.EndFolder();
    catalog.EndFolder();

    catalog.StartFolder("Network Simulation");
    catalog.AddSimpleCommand("Enable Network Failures (50%)", &EnableNetworkFailures);
    catalog.AddSimpleCommand("Enable Network Failures (100%)", &ForceNetworkFailures);
    catalog.AddSimpleCommand("Disable Network Simulation", &DisableNetworkSimulation);
    catalog.AddSimpleCommand("Add 1s Network Latency", &AddNetworkLatency);
    catalog.AddSimpleCommand("Remove Network Latency", &RemoveNetworkLatency);
    catalog.AddSimpleCommand("Test Anonymous Config Fetch", &TestAnonymousConfigFetch);
    catalog.AddSimpleCommand("Test Authenticated Config Fetch", &TestAuthenticatedConfigFetch);
    catalog.AddSimpleCommand("Test Interstitial Config Fetch", &TestInterstitialConfigFetch);
    catalog.EndFolder();

    catalog.StartFolder("Service Performance");
    catalog.AddSimpleCommand("Simulate Performance Issue", &SimulateServicePerformanceIssue);
    catalog.AddSimpleCommand("Log Performance Metrics", &LogServicePerformanceMetrics);
    catalog.EndFolder();

    catalog.StartFolder("Automation");
    catalog.StartFolder("Run");
    catalog.EndFolder();
    catalog.EndFolder();
    catalog.EndFolder();
}

// Removes the stored files and preferences, but touches nothing that the running game has already
// loaded, hence the suggestion to restart.
void CoreDebugCommands::KillSaveGame() {
    Services::Files().DeleteAll();
    Services::Prefs().DeleteAll();
    // Commits the emptied preferences at once, so the deletion does not depend on a later save.
    Services::Prefs().SaveNow();
    ShowInConsole("Save Files Cleared : Suggest Restarting Game Now!");
}

// The exception is built with make_exception_ptr and handed straight to the log. Nothing is
// thrown, so the game carries on after the report.
void CoreDebugCommands::TestCloudDiagnostics() {
    Log::Exception("Test Cloud Diagnostics",
                   std::make_exception_ptr(std::runtime_error("Testing Cloud Diagnostics reports")));
}

void CoreDebugCommands::TestPermissionsDiagnostics() {
    PermissionTester::RunPermissionDiagnostics();
}

// Sets only the failure rate. The simulated latency is a separate setting and keeps its value, so
// the two can be combined.
void CoreDebugCommands::EnableNetworkFailures() {
    Monitor().SimulateNetworkIssues(true, 0.5f);
    DebugLine("Network failures enabled (50% chance)");
}

void CoreDebugCommands::ForceNetworkFailures() {
    Monitor().SimulateNetworkIssues(true, 1);
    DebugLine("Network failures forced (100% chance)");
}

// Turns off both settings, failures and latency. RemoveNetworkLatency, by contrast, leaves the
// failures as they are.
void CoreDebugCommands::DisableNetworkSimulation() {
    Monitor().SimulateNetworkIssues(false, 0.5f);
    Monitor().SetSimulatedLatency(0);
    DebugLine("Network simulation disabled");
}

void CoreDebugCommands::AddNetworkLatency() {
    // The latency is in milliseconds. The value passed is fixed, so pressing the command again
    // asks for the same second, not for two.
    Monitor().SetSimulatedLatency(1000);
    DebugLine("Network latency set to 1 second");
}

void CoreDebugCommands::RemoveNetworkLatency() {
    Monitor().SetSimulatedLatency(0);
    DebugLine("Network latency removed");
}

void CoreDebugCommands::TestAnonymousConfigFetch() {
    DebugLine("Testing anonymous config fetch");
    RemoteConfig::Instance().FetchRemoteConfigs();
}

void CoreDebugCommands::TestAuthenticatedConfigFetch() {
    DebugLine("Testing authenticated config fetch");
    RemoteConfig::Instance().FetchRemoteConfigAuthenticated();
}

void CoreDebugCommands::TestInterstitialConfigFetch() {
    DebugLine("Testing interstitial config fetch");
    RemoteConfig::Instance().FetchRemoteConfigInterstitials();
}

// Raises the performance event directly with made-up figures, five calls of which four were slow
// and one failed, so that its listeners can be tried without a slow service. The monitor is not
// involved.
void CoreDebugCommands::SimulateServicePerformanceIssue() {
    ServiceMetrics metrics;
    metrics.ServiceName = "DummyService";
    metrics.FailureCount = 1;
    metrics.CallCount = 5;
    metrics.SlowCallCount = 4;
    metrics.AverageResponseTime = 10.5f;
    metrics.MaxResponseTime = 15.2f;
    metrics.LastCallTime = Clock::LocalNow();
    metrics.LastErrorMessage = "Simulated timeout error for testing";
    metrics.LastErrorType = "TimeoutException";
    GlobalEvents::Instance().onServicePerformanceIssue.Invoke("DummyService", metrics);
    ShowInConsole("Simulated service performance issue for 'DummyService'");
}

void CoreDebugCommands::LogServicePerformanceMetrics() {
    ShowInConsole("Service performance analysis: " + Monitor().LogAndAnalyzeMetrics());
}

// Arguments are the switch and the failure rate, both optional. Only "off", in upper or lower
// case, switches the simulation off; no argument or any other word switches it on.
void CoreDebugCommands::ToggleNetworkSimulation(const std::vector<std::string>& args) {
    const bool on = args.empty() || Lower(args[0]) != "off";
    float rate = 0.5f;
    // A rate that cannot be read leaves the default of 0.5, and one outside 0 to 1 is held to the
    // nearer end: "0.25" gives 0.25, "3" gives 1, "abc" gives 0.5.
    if (args.size() > 1) {
        if (const std::optional<double> parsed = ParseNumber(args[1]))
            rate = float(std::clamp(*parsed, 0.0, 1.0));
    }
    Monitor().SimulateNetworkIssues(on, rate);
    DebugLine(on ? Format("Network simulation ENABLED with {0:P0} failure rate", rate) : "Network simulation DISABLED");
}

void CoreDebugCommands::SetNetworkLatency(const std::vector<std::string>& args) {
    // Zero means no latency, and a missing or unreadable argument ends up there too. "250" gives
    // 250, "1.5" is not a whole number and gives 0, and "-200" is raised to 0 by the next line.
    int milliseconds = args.empty() ? 0 : ParseWhole(args[0]).value_or(0);
    milliseconds = std::max(milliseconds, 0);
    Monitor().SetSimulatedLatency(milliseconds);
    DebugLine(milliseconds == 0 ? "Network latency simulation DISABLED"
                                : Format("Network latency set to {0}ms", milliseconds));
}

// The first argument picks the fetch, regardless of case: "authenticated" and "interstitial" have
// their own, and everything else, or no argument, runs the anonymous one.
void CoreDebugCommands::TestRemoteConfigFetch(const std::vector<std::string>& args) {
    const std::string kind = args.empty() ? "anonymous" : Lower(args[0]);
    // The failures have to be switched on before the fetch below starts, so that the fetch meets
    // them.
    if (args.size() > 1 && Lower(args[1]) == "fail") {
        Monitor().SimulateNetworkIssues(true, 1);
        DebugLine("Forcing network failure for this test");
    }
    DebugLine("Testing " + kind + " config fetch");
    if (kind == "authenticated")
        RemoteConfig::Instance().FetchRemoteConfigAuthenticated();
    else if (kind == "interstitial")
        RemoteConfig::Instance().FetchRemoteConfigInterstitials();
    else
        RemoteConfig::Instance().FetchRemoteConfigs();
}

} // namespace Tarv

#endif
