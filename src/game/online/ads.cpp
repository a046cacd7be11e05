/*
 * Starts the ad and social-network SDKs, reacts to full-screen ad callbacks and asks the store for
 * its review prompt. StartAdsSdk marks the start of loading, launches both SDKs and announces
 * them; the ad SDK's own signal then reaches OnSdkInitialized, which announces the permissions and
 * lets queued cloud analytics flow. The ad component works by callbacks registered in Start.
 */
#include "game/online/ads.h"

#include "engine/scene/register.h"
#include "game/core/global_events.h"
#include "game/online/analytics_dispatcher.h"
#include "game/online/facebook_manager.h"
#include "game/startup/settings.h"
#include "services/cloud/ads.h"
#include "services/device/device.h"

namespace Tarv {
namespace {

using Services::Ads;

/// The wait before another load doubles this many times, to 64 seconds.
constexpr int MaxRetryDoublings = 6;

// The caller drops the task, so failures of the request or the launch are caught here.
Task<> ShowReviewPrompt() {
    try {
        Services::Review().Launch(co_await Services::Review().RequestFlow());
    } catch (const std::exception&) {
        Log::Info("Error: review failed to show");
    }
}

} // namespace

void AdsSdkStarter::StartAdsSdk() {
    GlobalEvents::Instance().onLoadingStarting.Invoke(float(Time::Real()));
    sdkInitialized = false;
    // Subscribed before Initialize, so a signal raised during that call is not missed.
    Ads().initialized.Add(Owner::Forever(), &OnSdkInitialized);
    Ads().userId = Services::CloudAnalytics().UserId();
    Ads().Initialize();
    FacebookManager::Instance().InitializeFacebookSDK();
    GlobalEvents::Instance().onSdksReady.Invoke();
}

void AdsSdkStarter::OnSdkInitialized() {
    // A repeated signal stops here, so the permissions event is not raised twice for one start.
    if (std::exchange(sdkInitialized, true))
        return;
    GlobalEvents::Instance().onSdksPermissionsReady.Invoke();
    AnalyticsDispatcher::SetOrvaneServicesInitialized();
}

REGISTER_COMPONENT(InterstitialAds);

void InterstitialAds::Inject(Container& container) {
    _settings = &container.Resolve<AdsIntegrationSettings>();
}

void InterstitialAds::Start() {
    if (_settings)
        adUnitId = _settings->InterstitialAdId;
    Ads().interstitial.loaded.Add(this, &InterstitialAds::OnLoaded);
    Ads().interstitial.loadFailed.Add(this, &InterstitialAds::OnLoadFailed);
    Ads().interstitial.clicked.Add(this, &InterstitialAds::OnClicked);
}

void InterstitialAds::OnLoaded(const Services::AdInfo& ad) {
    Ads().ShowInterstitial(adUnitId);
    GlobalEvents::Instance().onAdImpression.Invoke(ad, "interstitial");
    retryAttempt = 0;
}

void InterstitialAds::OnLoadFailed() {
    ++retryAttempt;
    // Failures 1, 2 and 3 wait 2, 4 and 8 seconds; from the sixth on the wait stays at 64.
    CallAfter(1 << std::min(retryAttempt, MaxRetryDoublings), [this] { LoadInterstitial(); });
}

void InterstitialAds::OnClicked() {
    Log::Info("Close");
    GlobalEvents::Instance().onAdClick.Invoke();
}

REGISTER_COMPONENT(InAppReview);

void InAppReview::RequestStoreReview() {
    Log::Info("Requesting Review");
    ShowReviewPrompt();
}

} // namespace Tarv
