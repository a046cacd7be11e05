// Two services of the game scene that only content refers to.

#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/core/game_events.h"
#include "game/online/ads.h"
#include "game/online/service_retry_handler.h"
#include "game/social/friends_service.h"
#include "game/social/in_app_review.h"
#include "game/store/purchase_manager.h"
#include "services/device/storage.h"

namespace Tarv::BQY {

/// Starts what the game scene needs of the cloud and of the account.
class ServiceInitializer : public Component {
public:
    void Awake() override {
        InitialiseFriendsService();
        PlayerAccountData::Instance().GameInit();
        if (PurchaseManagerIAP::Exists())
            PurchaseManagerIAP::Instance()->StartPurchaseManager();
    }

private:
    static Task<> InitialiseFriendsService() {
        try {
            co_await ServiceRetryHandler::Instance().ExecuteWithRetry("Friends.Initialize",
                                                                      &FriendsServiceUtil::InitializeAsync);
        } catch (const std::exception& error) {
            Log::Error("Unable to initialise friends service.");
            GlobalEvents::Instance().onInitializationError.Invoke("FriendServiceInit_Failed", error.what());
            FriendsServiceUtil::KeepStartingInBackground();
        }
    }
};

REGISTER_COMPONENT(ServiceInitializer);

/// Asks for a store review, once, when a forced reward of free spins has played out and its win has been shown.
class RateUsManager : public Component {
public:
    void OnEnable() override {
        GameEvents::Instance().onFreeSpinEnded.Add(this, &RateUsManager::OnFreeSpinEnded);
        GameEvents::Instance().onGoldWinPopupClosed.Add(this, &RateUsManager::OnGoldWinPopupClosed);
    }

    void OnDisable() override {
        GameEvents::Instance().onFreeSpinEnded.RemoveAll(this);
        GameEvents::Instance().onGoldWinPopupClosed.RemoveAll(this);
    }

    /// For content to call when a reward is forced; nothing in the code does.
    void ExpectForcedReward() { state = ReviewState::RewardQueued; }

    void CheckForReview() {
        constexpr const char* ReviewShownKey = "ReviewShown";
        constexpr int Requested = 2;
        if (Services::Prefs().GetInt(ReviewShownKey) != Requested) {
            // The review prompt records that it asked.
            BQY::InAppReview::instance()->CheckForReview();
            Destroy(sceneObject);
        }
        state = ReviewState::Initial;
    }

private:
    enum class ReviewState { Initial, RewardQueued, FreeSpinEnded };

    void OnFreeSpinEnded() {
        state = state == ReviewState::RewardQueued ? ReviewState::FreeSpinEnded : ReviewState::Initial;
    }

    void OnGoldWinPopupClosed() {
        if (std::exchange(state, ReviewState::Initial) == ReviewState::FreeSpinEnded)
            CheckForReview();
    }

    ReviewState state = ReviewState::Initial;
};

REGISTER_COMPONENT(RateUsManager);
REGISTER_CALLABLE(RateUsManager, ExpectForcedReward);
REGISTER_CALLABLE(RateUsManager, CheckForReview);

} // namespace Tarv::BQY
