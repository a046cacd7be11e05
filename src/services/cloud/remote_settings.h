#pragma once

#include "engine/async/task.h"
#include "engine/base/enums.h"
#include "engine/base/event.h"
#include "engine/data/json.h"
#include "services/device/http.h"
#include "services/registry.h"

#include <string>
#include <vector>

namespace Services {

ENUM(ConfigOrigin, Default, Cached, Remote);
ENUM(ConfigRequestStatus, None, Failed, Success, Pending);

struct ConfigRequest {
    Engine::Json userAttributes; ///< Objects that the server's rules can test; null for none.
    Engine::Json appAttributes;
    std::vector<std::string> keys; ///< Only these are fetched; empty for all.
};

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
    HttpHeaders headers;
    Engine::Json body;
};

/// Configuration that the back end serves for the chosen environment.
class RemoteSettingsClient {
public:
    virtual ~RemoteSettingsClient() = default;

    /// Raises fetchCompleted before it completes, also when it fails.
    virtual Engine::Task<> Fetch(ConfigRequest request) = 0;
    /// What the last successful fetch brought: an object, in document order.
    virtual const Engine::Json& Current() const = 0;

    Engine::Event<const ConfigResponse&> fetchCompleted;
};

inline RemoteSettingsClient& RemoteSettings() {
    return Get<RemoteSettingsClient>();
}

} // namespace Services
