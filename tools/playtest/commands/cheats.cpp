// The developer console's rows, reached by their path as a developer opens folder after folder.

#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_alert.h"
#include "game/debug/debug_main.h"
#include "game/debug/stress_tester.h"
#include "game/online/server_time.h"
#include "game/online/service_performance_monitor.h"
#include "game/startup/lifetime_scopes.h"
#include "playtest/driver.h"

namespace Playtest {
namespace {

using namespace Engine;
using Tarv::DebugCommandBase;
using Tarv::DebugCommandFolder;
using Tarv::DebugMain;

/// "Core/Server Time/Add Time/+1 Day": opens the console and every folder on the way, and gives the last row.
DebugCommandBase& OpenRow(Driver& driver, const std::string& path) {
    if (!DebugMain::Exists())
        throw Failure("This build has no console");
    DebugMain& console = *DebugMain::Instance();
    if (!console.IsVisible())
        console.ToggleVisibility();
    driver.Step();

    DebugCommandFolder* folder = &console.Commands;
    DebugCommandBase* row = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!folder)
            throw Failure(Format("\"{0}\" is no folder in \"{1}\"", row ? row->GetName() : "", path));
        row = nullptr;
        for (const auto& child : folder->GetChildren()) {
            if (child->GetName() == name && child->IsVisible()) {
                row = child.get();
                break;
            }
        }
        if (!row)
            throw Failure(Format("The console lists no \"{0}\" on the way to \"{1}\"", name, path));
        folder = dynamic_cast<DebugCommandFolder*>(row);
        if (slash == std::string::npos)
            break;
        if (folder && !folder->Opened)
            folder->DoCommand();
        start = slash + 1;
    }
    return *row;
}

/// Runs the row as a tap on it does; an error it raises is logged, as the frame loop logs it, and the game goes on.
void TapCheat(Driver& driver, Arguments& arguments, Json&) {
    DebugCommandBase& row = OpenRow(driver, arguments.Text());
    try {
        row.DoCommand();
    } catch (...) {
        Log::Exception(row.GetName(), std::current_exception());
    }
    driver.Step();
}
PLAYTEST_COMMAND("cheat", "PATH", TapCheat);

/// A finger held on the row for the long press: it stars the row, or takes its star away.
void HoldCheat(Driver& driver, Arguments& arguments, Json&) {
    DebugCommandBase& row = OpenRow(driver, arguments.Text());
    driver.Wait(DebugCommandBase::LongPressSeconds);
    row.DoLongCommand();
    driver.Step();
}
PLAYTEST_COMMAND("hold-cheat", "PATH", HoldCheat);

/// `cheats.serverTime` is the trusted clock in seconds since 1970, offsets included, and `cheats.shift` what the cheats
/// moved it by; `cheats.network` the simulation of a poor network (`failures`, `rate`, `latency` in ms) and each
/// service's failed attempts (`failed.RemoteConfig_FetchRemoteConfigs`, dots as underscores); `cheats.page` the text of
/// the console's log category on show.
Json ReadCheats(Driver&) {
    Json cheats = Json::Object{};
    const Tarv::ServerTime& clock = Tarv::ServerTime::Instance();
    cheats["serverTime"] =
        clock.HasServerTime() ? Json((clock.GetServerTime() - DateTime::UnixEpoch).TotalSeconds()) : Json();
    cheats["shift"] = clock.GetCheatTimeAdded();
    const Tarv::ServicePerformanceMonitor& monitor = Tarv::ServicePerformanceMonitor::Instance();
    Json network = Json::Object{};
    network["failures"] = monitor.IsSimulationEnabled();
    network["rate"] = monitor.GetFailureRate();
    network["latency"] = monitor.GetSimulatedLatency();
    Json failed = Json::Object{};
    for (const auto& [name, metrics] : monitor.GetAllMetrics()) {
        std::string key = name;
        std::replace(key.begin(), key.end(), '.', '_');
        failed[key] = metrics.FailureCount;
    }
    network["failed"] = std::move(failed);
    cheats["network"] = std::move(network);
    const DebugLogs& logs = DebugLogs::Instance();
    cheats["page"] = logs.SelectedLog.empty() ? "" : logs.Get(logs.SelectedLog);
    Json::Array alerts;
    for (const auto& message : Tarv::DebugAlert::Instance().messages) {
        if (message.TimeRemaining > 0)
            alerts.push_back(message.Text);
    }
    cheats["alerts"] = std::move(alerts);
    cheats["savingPaused"] =
        Tarv::GLifetimeScope::Instance && Tarv::GLifetimeScope::Resolve<Tarv::SaveMonitor>().CheatPaused;
#if BRISQUAY_DEBUG
    if (const Ref<PerformanceStressTester> tester = PerformanceStressTester::Instance) {
        Json stress = Json::Object{};
        stress["memoryMB"] = tester->UsedMemoryMB();
        stress["blocks"] = tester->HeldBlocks();
        stress["fps"] = tester->CurrentFPS();
        stress["status"] = tester->GetStatusReport();
        cheats["stress"] = std::move(stress);
    }
#endif
    return cheats;
}
PLAYTEST_STATE("cheats", ReadCheats);

} // namespace
} // namespace Playtest
