/*
 * Plays the part of a rewarded-ad network, with a count of staged ads deciding whether a load
 * succeeds. Load moves a unit into the ready set, ShowRewardedAd takes it out, and Play runs the
 * card until it closes. Results reach the game through events, and interstitials always fail with
 * no fill.
 */
#include "services/local/cloud/local_ads.h"

#include "engine/async/wait.h"
#include "engine/base/format.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "services/local/faults.h"

#include <cmath>

namespace Services {
namespace {

using namespace Engine;

constexpr const char* CardTemplate = "RewardedAdCard";
constexpr int NetworkError = 2;

int stagedAds = 0;

AdInfo InfoOf(const std::string& adUnitId) {
    return {.AdUnitIdentifier = adUnitId, .AdFormat = "REWARDED", .NetworkName = "Local", .Revenue = 0.01};
}

} // namespace

void LocalAds::ShowInterstitial(const std::string& adUnitId) {
    interstitial.displayFailed.Invoke({AdError::NoFill, "No ad is loaded for unit " + adUnitId});
}

Task<> LocalAds::Announce() {
    // At least one frame passes before the event, which leaves the caller of Initialize time to
    // finish; after that, start-up waits for as long as the fault strikes.
    do {
        co_await NextFrame();
    } while (Strikes(Service::Ads));
    // A lag is waited out only while the network is up, so being offline does not keep initialized
    // from being raised.
    if (FaultOf(Service::Ads) == Fault::Lag && !IsDown(Service::Network))
        co_await Reach(Service::Ads);
    initialized.Invoke();
}

void LocalAds::LoadRewardedAd(const std::string& adUnitId) {
    Load(adUnitId);
}

Task<> LocalAds::Load(std::string adUnitId) {
    co_await NextFrame();
    std::string failure;
    try {
        co_await Reach(Service::Ads);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        rewarded.loadFailed.Invoke({NetworkError, failure});
        co_return;
    }
    if (stagedAds <= 0) {
        rewarded.loadFailed.Invoke({AdError::NoFill, "No fill"});
        co_return;
    }
    // A staged ad is spent on loading, not on showing: with one staged, the first load succeeds
    // and the second gets no fill.
    --stagedAds;
    ready.insert(adUnitId);
    rewarded.loaded.Invoke(InfoOf(adUnitId));
}

void LocalAds::ShowRewardedAd(const std::string& adUnitId) {
    // The erase both tests for the loaded ad and uses it up, so showing the unit again needs
    // another load.
    if (!ready.erase(adUnitId) || card) {
        rewarded.displayFailed.Invoke({NetworkError, "No ad is loaded for unit " + adUnitId});
        return;
    }
    Play(adUnitId);
}

Task<> LocalAds::Play(std::string adUnitId) {
    const AdInfo info = InfoOf(adUnitId);
    card = Instantiate(Assets::Load<Template>(CardTemplate));
    Scenes::KeepAcrossScenes(card);
    const Ref<SceneObject> shown = card;
    // The click handler is registered forever and may outlive this coroutine, so it shares
    // ownership of the flag instead of pointing to a local.
    auto closed = std::make_shared<bool>(false);
    shown->Find("Close")->GetComponent<Button>()->onClick.Add(Owner::Forever(), [closed] { *closed = true; });
    const Ref<Label> countdown = shown->Find("Countdown")->GetComponent<Label>();
    rewarded.displayed.Invoke(info);
    rewarded.revenuePaid.Invoke(info);

    // The reward is earned by watching to the end; the card stays until it is closed.
    const double start = Time::UnscaledNow();
    bool rewardedYet = false;
    while (shown && !*closed) {
        // Rounding up keeps the countdown from showing 0 early: after 4.2 seconds 0.8 are left and
        // it reads 1. Closing the card before the 5 seconds are over ends the loop without a
        // reward.
        const double left = RewardedSeconds - (Time::UnscaledNow() - start);
        if (left > 0) {
            countdown->SetText(Format("Reward in {0}", int(std::ceil(left))));
        } else if (!rewardedYet) {
            // The loop goes on until the card is closed, so this flag keeps the reward from being
            // given again on each later frame.
            rewardedYet = true;
            countdown->SetText("Reward granted");
            rewarded.receivedReward.Invoke({"Reward", 1}, info);
        }
        co_await NextFrame();
    }
    if (shown)
        Destroy(shown);
    // Cleared before hidden is raised, so that a listener can show the next loaded ad at once;
    // with a card still set, ShowRewardedAd would answer displayFailed.
    card = nullptr;
    rewarded.hidden.Invoke(info);
}

void Staging::StageRewardedAds(int count) {
    stagedAds = count;
}

} // namespace Services
