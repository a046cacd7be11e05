/*
 * Resolves the ads settings in the container and returns their Android rewarded unit.
 */
#include "game/store/rewarded_ads.h"

#include "game/startup/settings.h"

namespace Tarv {

std::string RewardedAdsSupport::ConfiguredAdUnitId(Container& container) {
    return container.Resolve<AdsIntegrationSettings>().DefaultRewardedAdIdAndroid;
}

} // namespace Tarv
