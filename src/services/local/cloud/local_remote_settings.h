#pragma once

#include "services/cloud/remote_settings.h"

namespace Services {

class CloudLink;

/// Serves the environment's document from content/cloud/.
class LocalRemoteSettings : public RemoteSettingsClient {
public:
    explicit LocalRemoteSettings(const CloudLink& link) : link(link) {}

    Engine::Task<> Fetch(ConfigRequest request) override;
    const Engine::Json& Current() const override { return current; }

private:
    Engine::Json SettingsFor(const ConfigRequest& request) const;

    const CloudLink& link;
    Engine::Json current = Engine::Json::Object();
    bool hasFetched = false;
};

} // namespace Services
