#pragma once

#include "engine/base/event.h"
#include "services/registry.h"

#include <string>

namespace Services {

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    double Revenue = 0; ///< US dollars.
};

struct AdReward {
    std::string Label;
    int Amount = 0;
};

struct AdError {
    static constexpr int NoFill = 204;

    int Code = 0;
    std::string Message;
};

class AdNetwork {
public:
    struct Callbacks {
        Engine::Event<const AdInfo&> loaded, displayed, clicked, hidden;
        Engine::Event<const AdError&> loadFailed, displayFailed;
    };

    virtual ~AdNetwork() = default;

    virtual std::string PlatformName() const = 0;
    /// Raises `initialized` on a later frame. Start-up waits for that.
    virtual void Initialize() = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    /// Raises `rewarded.loaded` or `rewarded.loadFailed` on a later frame; a failure of code `AdError::NoFill` means
    /// that the network had no ad to offer.
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    /// Plays the loaded ad: `displayed`, then `receivedReward` once it has been watched, then `hidden` when it closes.
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    std::string userId;
    Engine::Event<> initialized;
    Callbacks interstitial;
    struct RewardedCallbacks : Callbacks {
        Engine::Event<const AdReward&, const AdInfo&> receivedReward;
        Engine::Event<const AdInfo&> revenuePaid;
    } rewarded;
};

inline AdNetwork& Ads() {
    return Get<AdNetwork>();
}

} // namespace Services
