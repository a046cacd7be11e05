/*
 * Decides whether the device is online in two steps: a reachability question that sends nothing,
 * then an HTTP probe with a time limit, whose answer also supplies the server time. The failures
 * go through one helper, which stores the state and runs the caller's callback. The strength text
 * is static and so shared by all instances, while IsConnected belongs to the instance that ran the
 * test.
 */
#include "game/online/network_utils.h"

#include "game/account/core_local_save_data.h"
#include "game/core/debug_logs.h"
#include "game/online/server_time.h"
#include "game/online/service_retry_handler.h"
#include "services/device/http.h"

namespace Tarv {
namespace {

constexpr float ProbeTimeoutSeconds = 5;
constexpr const char* PoorConnection = "Connected: Poor";

// A date that cannot be parsed leaves the clock as it was. The save data is called without a time,
// so its call comes after the clock has been set.
void TakeServerTime(const std::string& dateHeader) {
    DebugLogs::Add("Startup", "Received date header from server: {0}", dateHeader);
    const std::optional<DateTime> date = DateTime::Parse(dateHeader);
    if (!date) {
        Log::Warning("Failed to parse date: {0}", dateHeader);
        DebugLogs::Add("Startup", "Failed to parse server date header.");
        return;
    }
    ServerTime::Instance().SetServerTime(date->ToLocalTime());
    CoreLocalSaveData::Instance().SetServerTime();
    DebugLogs::Add("Startup", "Server time set successfully.");
}

} // namespace

NetworkUtils& NetworkUtils::Instance() {
    static NetworkUtils instance;
    return instance;
}

// The callback is taken by value so that it lives in the coroutine while the probe is awaited.
Task<bool> NetworkUtils::StartNetworkTestAsync(Action notConnectedAction) {
    if (!Services::Http().IsReachable())
        co_return ReportNotConnected("No internet connection available.", "No connection", notConnectedAction);
    DebugLogs::Add("Startup", "Internet connection available, starting network test.");
    co_return co_await TestNetworkStrengthAsync(notConnectedAction);
}

Task<bool> NetworkUtils::TestNetworkStrengthAsync(Action notConnectedAction) {
    DebugLogs::Add("Startup", "Sending network request to test connection strength.");
    Services::HttpResponse response;
    try {
        response = co_await Services::Http().Send(
            {.url = Services::Http().ProbeAddress(), .timeoutSeconds = ProbeTimeoutSeconds});
    } catch (const Services::ServiceError& error) {
        Log::Error("Network request failed: {0}", error);
        co_return ReportNotConnected("Network request failed.", PoorConnection, notConnectedAction);
    }
    // An answer with a failing status counts as a poor connection, just like no answer at all.
    if (!response.IsSuccess())
        co_return ReportNotConnected("Network request unsuccessful, poor connection.", PoorConnection,
                                     notConnectedAction);

    DebugLogs::Add("Startup", "Network request successful, good connection.");
    LastNetworkStrength = "Connected: Good";
    IsConnected = true;
    // A missing date does not change the result: the device still counts as connected.
    if (const auto date = Services::FindHeader(response.headers, "Date"))
        TakeServerTime(*date);
    co_return true;
}

Task<bool> NetworkUtils::StartNetworkTestAsyncWithMonitoring() {
    try {
        co_return co_await ServiceRetryHandler::Instance().ExecuteWithRetry("Network.StartNetworkTest",
                                                                            [this] { return StartNetworkTestAsync(); });
    } catch (const std::exception& error) {
        Log::Error("Network test failed: {0}", error);
        co_return false;
    }
}

// Returns false so that callers can report and finish in one statement. The state is stored before
// the callback runs, so the callback already reads the new values.
bool NetworkUtils::ReportNotConnected(std::string_view logLine, const char* strength,
                                      const Action& notConnectedAction) {
    DebugLogs::Add("Startup", logLine);
    LastNetworkStrength = strength;
    IsConnected = false;
    if (notConnectedAction)
        notConnectedAction();
    return false;
}

} // namespace Tarv
