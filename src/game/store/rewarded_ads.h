/*
 * Drives a rewarded ad through the ad network's events, which Start subscribes to. A request puts
 * up the processing display and asks for a load; the loaded event shows the ad, a failed load is
 * retried or ends the request, the reward event pays, and the hidden event runs the completion
 * callback. The one-time callbacks, the ad type name and the retry count are single shared
 * members, so one request is tracked at a time, and the type name has to be in place before that
 * request's events arrive.
 */
#pragma once

#include "engine/scene/container.h"
#include "game/core/global_events.h"
#include "game/core/localized_string.h"
#include "game/core/singleton.h"
#include "game/menus/system_popups.h"
#include "game/online/analytics_events.h"
#include "game/online/metrics_collector.h"
#include "services/cloud/ads.h"

namespace Tarv {

namespace RewardedAdsSupport {
/// The rewarded ad unit of the ads integration settings; empty when they name none.
std::string ConfiguredAdUnitId(Container& container);
} // namespace RewardedAdsSupport

/// The base of a rewarded advertisement: on request it loads an ad, shows it, retries failed loads with a growing
/// delay, and pays through `GrantRewards` when the ad is watched, or when the network has no ad to offer.
template <class T>
class RewardedAds : public SingletonComponent<T>, public Injectable {
public:
    FIELDS(adUnitId, AdsUnavailableMessage, DefaultAdTypeName)

    using Callback = std::function<void()>;
    static constexpr int MaxRetries = 3;
    static constexpr int MaxDelayDoublings = 6;

    /// Pays the reward of a concrete feature.
    virtual void GrantRewards(const std::string& adTypeName) { (void)adTypeName; }

    // The name stays in force for later requests until it is set again; payouts and analytics both
    // read it.
    void SetCurrentAdTypeName(const std::string& name) { currentAdTypeName = name.empty() ? DefaultAdTypeName : name; }

    /// One request: its callbacks replace those of an earlier one, and are kept until it ends.
    void LoadRewardedAd(Callback onAdCompleted = {}, Callback onAdFailed = {}) {
        OnAdCompletedOneTime = std::move(onAdCompleted);
        OnAdFailedOneTime = std::move(onAdFailed);
        Request();
    }

    void OnRewardedAdLoadedEvent(const Services::AdInfo& ad) {
        HideProcessing();
        // A loaded notice alone is not enough: if the ad is not ready by now, the request ends as
        // a failure, without a retry.
        if (Services::Ads().IsRewardedAdReady(adUnitId)) {
            Services::Ads().ShowRewardedAd(adUnitId);
            adRunning = true;
            GlobalEvents::Instance().onAdImpression.Invoke(ad, currentAdTypeName);
        } else {
            FireFailedEvents();
        }
        retryAttempt = 0;
    }

    void OnRewardedAdLoadFailedEvent(const Services::AdError& error) {
        ++retryAttempt;
        // Doubles with each failure in a row: counted from zero, failures 1, 2 and 3 wait 2, 4 and
        // 8, and the fourth gives up. The cap on the exponent limits the value to 64, which the
        // three retries never reach.
        const double delay = std::pow(2.0, std::min(MaxDelayDoublings, retryAttempt));
        Log::Error("Ad: OnRewardedAdLoadFailedEvent, rertrying : {0} in {1}", retryAttempt, delay);
        // No fill skips the retries, because it is settled below with a payout.
        if (retryAttempt <= MaxRetries && error.Code != Services::AdError::NoFill) {
            // The retry goes on with this request's callbacks.
            this->CallAfter(static_cast<float>(delay), [this] { Request(); }, {.name = "LoadRewardedAd"});
            // Leaves before the processing display is hidden and the callbacks are cleared, since
            // the request is still open.
            return;
        }
        HideProcessing();
        if (error.Code == Services::AdError::NoFill) {
            adRunning = false;
            MetricsCollector::SendOrvaneAnalytics(AdFailureEventData(error, "No Fill", currentAdTypeName));
            // The reward is paid although no ad ran, and the failure callbacks still follow below.
            // A failure callback must therefore not conclude that nothing was granted.
            GrantRewards(currentAdTypeName);
        } else if (SystemPopups::Exists()) {
            SystemPopups::Instance()->ShowPopupOk(AdsUnavailableMessage.GetLocalizedString());
        }
        FireFailedEvents();
    }

    void OnRewardedAdDisplayedEvent(const Services::AdInfo&) {}

    /// Loads again, keeping the request's callbacks, and shows the new ad when it loads.
    void OnRewardedAdFailedToDisplayEvent(const Services::AdError&) { Request(); }

    void OnRewardedAdClickedEvent(const Services::AdInfo&) { GlobalEvents::Instance().onAdClick.Invoke(); }

    void OnRewardedAdHiddenEvent(const Services::AdInfo&) {
        HideProcessing();
        if (OnAdHiddenEvent)
            OnAdHiddenEvent();
        // The exchange empties the member before the call, so one request's callback runs at most
        // once. Nothing is paid here; the payout belongs to the received-reward event.
        if (const Callback completed = std::exchange(OnAdCompletedOneTime, nullptr))
            completed();
        OnAdFailedOneTime = nullptr;
    }

    void OnRewardedAdReceivedRewardEvent(const Services::AdReward&, const Services::AdInfo& ad) {
        GrantRewards(currentAdTypeName);
        if (OnAdReceivedRewardEvent)
            OnAdReceivedRewardEvent();
        // Cleared once the reward is paid, so that quitting after this point is not reported as a
        // forced quit.
        adRunning = false;
        GlobalEvents::Instance().onAdWatched.Invoke(adUnitId);
        MetricsCollector::SendOrvaneAnalytics(AdEventImpressionData(ad, "adCompleted", currentAdTypeName));
    }

    void OnRewardedAdRevenuePaidEvent(const Services::AdInfo&) {}

    void FireFailedEvents() {
        Log::Info("Ad load failed");
        if (OnAdDisplayFailedEvent)
            OnAdDisplayFailedEvent();
        // Failure drops the completion callback too, so a finished request leaves neither of the
        // pair behind for the next one.
        if (const Callback failed = std::exchange(OnAdFailedOneTime, nullptr))
            failed();
        OnAdCompletedOneTime = nullptr;
    }

    void HandleQuitOnAd() {
        Log::Info("The game quit while a rewarded ad ran");
        MetricsCollector::SendOrvaneAnalytics(AdFailureEventData({}, "forceQuit", currentAdTypeName));
        adRunning = false;
    }

    void Inject(Container& container) override {
        configuredAdUnitId = RewardedAdsSupport::ConfiguredAdUnitId(container);
    }

    std::string adUnitId = "3f9a61c2d84b7e05";
    SerializableLocalizedString AdsUnavailableMessage;
    std::string DefaultAdTypeName = "rewarded";
    // These three stay set from one request to the next, unlike the one-time pair below.
    Callback OnAdReceivedRewardEvent, OnAdDisplayFailedEvent, OnAdHiddenEvent;
    std::string currentAdTypeName;
    std::string currentLoadedAdTypeName;
    bool adRunning = false;
    Callback OnAdCompletedOneTime, OnAdFailedOneTime;
    int retryAttempt = 0;

protected:
    void Start() override {
        // The configured unit replaces the built-in one only if Inject has stored it before Start
        // runs; an empty setting keeps the built-in id.
        if (!configuredAdUnitId.empty())
            adUnitId = configuredAdUnitId;
        Services::AdNetwork::RewardedCallbacks& sdk = Services::Ads().rewarded;
        sdk.loaded.Add(this, &RewardedAds::OnRewardedAdLoadedEvent);
        sdk.loadFailed.Add(this, &RewardedAds::OnRewardedAdLoadFailedEvent);
        sdk.displayed.Add(this, &RewardedAds::OnRewardedAdDisplayedEvent);
        sdk.clicked.Add(this, &RewardedAds::OnRewardedAdClickedEvent);
        sdk.revenuePaid.Add(this, &RewardedAds::OnRewardedAdRevenuePaidEvent);
        sdk.hidden.Add(this, &RewardedAds::OnRewardedAdHiddenEvent);
        sdk.displayFailed.Add(this, &RewardedAds::OnRewardedAdFailedToDisplayEvent);
        sdk.receivedReward.Add(this, &RewardedAds::OnRewardedAdReceivedRewardEvent);
    }

    void OnQuit() override {
        if (adRunning)
            HandleQuitOnAd();
    }

private:
    // Leaves the one-time callbacks alone, which is why retries and display failures come here and
    // not through LoadRewardedAd, whose default arguments would erase them.
    void Request() {
        if (SystemPopups::Exists())
            SystemPopups::Instance()->ShowProcessing();
        GlobalEvents::Instance().onAdTriggered.Invoke(adUnitId);
        Services::Ads().LoadRewardedAd(adUnitId);
    }

    static void HideProcessing() {
        if (SystemPopups::Exists())
            SystemPopups::Instance()->HideProcessing();
    }

    std::string configuredAdUnitId;
};

} // namespace Tarv
