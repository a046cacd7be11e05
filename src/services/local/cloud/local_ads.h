#pragma once

#include "engine/async/task.h"
#include "services/cloud/ads.h"

namespace Services {

/// An ad network that starts up, online or not, and never has an ad.
class LocalAds : public AdNetwork {
public:
    std::string PlatformName() const override { return "Local"; }
    void Initialize() override { Announce(); }
    void ShowInterstitial(const std::string& adUnitId) override;

private:
    Engine::Task<> Announce();
};

} // namespace Services
