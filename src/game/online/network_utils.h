#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Finds out whether the device can play online, and takes the server time from the answer.
class NetworkUtils {
public:
    using Action = std::function<void()>;

    /// The container makes instances too; they all behave the same.
    static NetworkUtils& Instance();

    /// Asks first whether there is any network, then probes.
    Task<bool> StartNetworkTestAsync(Action notConnectedAction = {});
    Task<bool> TestNetworkStrengthAsync(Action notConnectedAction = {});
    /// Under the retry handler; never throws.
    Task<bool> StartNetworkTestAsyncWithMonitoring();

    static inline std::string LastNetworkStrength = "Not Initialized";
    bool IsConnected = false;

private:
    bool ReportNotConnected(std::string_view logLine, const char* strength, const Action& notConnectedAction);
};

} // namespace Tarv
