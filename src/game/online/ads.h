#pragma once

#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Services {
struct AdInfo;
}

namespace Tarv {

struct AdsIntegrationSettings;

/// Starts the ads and social-network SDKs. Start-up waits for the `onSdksPermissionsReady` that follows.
class AdsSdkStarter {
public:
    static void StartAdsSdk();
    static bool IsSdkInitialized() { return sdkInitialized; }

private:
    static void OnSdkInitialized();

    static inline bool sdkInitialized = false;
};

/// The game's entry to advertising: start-up calls it once the cloud services are ready.
class Adwell {
public:
    static void StartAdwell() { AdsSdkStarter::StartAdsSdk(); }
};

/// Follows the ad network's full-screen ads. Loading them is switched off, so none is ever shown.
class InterstitialAds : public Component, public Injectable {
public:
    FIELDS(adUnitId)

    void Inject(Container& container) override;
    void LoadInterstitial() {}
    bool IsInterstitialReady() const { return false; }

    std::string adUnitId = "5e1f0c7a9b3d4e62"; ///< The settings replace it.

private:
    void Start() override;
    void OnLoaded(const Services::AdInfo& ad);
    void OnLoadFailed();
    void OnClicked();

    int retryAttempt = 0;
    const AdsIntegrationSettings* _settings = nullptr;
};

/// Asks the store for its rating prompt.
class InAppReview : public Component {
public:
    /// Returns at once; a failure is only logged.
    static void RequestStoreReview();
};

} // namespace Tarv
