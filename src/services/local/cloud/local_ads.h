#pragma once

#include "engine/async/task.h"
#include "engine/scene/scene_object.h"
#include "services/cloud/ads.h"

#include <set>

namespace Services {

/// An ad network that starts up, online or not, and has an ad only when one is staged: it then plays as a short card
/// over the whole screen, with a close.
class LocalAds : public AdNetwork {
public:
    static constexpr float RewardedSeconds = 5;

    std::string PlatformName() const override { return "Local"; }
    void Initialize() override { Announce(); }
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return ready.contains(adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override;

    /// The card on show, if any.
    Engine::Ref<Engine::SceneObject> Card() const { return card; }

private:
    Engine::Task<> Announce();
    Engine::Task<> Load(std::string adUnitId);
    Engine::Task<> Play(std::string adUnitId);

    std::set<std::string> ready;
    Engine::Ref<Engine::SceneObject> card;
};

} // namespace Services

namespace Services::Staging {

/// The next `count` rewarded-ad loads find an ad.
void StageRewardedAds(int count);

} // namespace Services::Staging
