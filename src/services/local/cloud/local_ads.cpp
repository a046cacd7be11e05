#include "services/local/cloud/local_ads.h"

#include "engine/async/wait.h"
#include "services/local/faults.h"

namespace Services {

void LocalAds::ShowInterstitial(const std::string& adUnitId) {
    interstitial.displayFailed.Invoke({AdError::NoFill, "No ad is loaded for unit " + adUnitId});
}

Engine::Task<> LocalAds::Announce() {
    do {
        co_await Engine::NextFrame();
    } while (Strikes(Service::Ads));
    if (FaultOf(Service::Ads) == Fault::Lag && !IsDown(Service::Network))
        co_await Reach(Service::Ads);
    initialized.Invoke();
}

} // namespace Services
