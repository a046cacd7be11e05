#pragma once

#include "services/cloud/remote_settings.h"
#include "services/local/cloud/back_end_link.h"

namespace Services {

/// Fetches the configuration that the back end serves for its environment, with what the driver staged over it.
class LocalRemoteSettings : public RemoteSettingsClient {
public:
    explicit LocalRemoteSettings(BackEndLink& link) : link(link) {}

    Engine::Task<> Fetch(ConfigRequest request) override;
    const Engine::Json& Current() const override { return current; }

private:
    BackEndLink& link;
    Engine::Json current = Engine::Json::Object();
    bool hasFetched = false;
};

} // namespace Services
