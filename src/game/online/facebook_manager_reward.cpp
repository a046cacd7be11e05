#include "game/account/awards.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/config/common_settings.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/online/server_time.h"
#include "services/cloud/analytics.h"

namespace Tarv {
namespace {

constexpr const char* RewardGrantedKey = "hasCompleted_First_Facebook_Login_Reward";
constexpr const char* ProfileTutorialKey = "player-profile-pt2-completed";
constexpr float ButtonRecheckSeconds = 0.2f;

Ref<SceneObject> Registered(const std::string& key) {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance()->GetRegisteredGameObject(key)
                                            : nullptr;
}

bool IsEligibleNow() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const Ref<SceneObject> settings = Registered("InGameSettingsPopup");
    if (account.GetBool(RewardGrantedKey) || !account.GetBool(ProfileTutorialKey) ||
        (settings && settings->IsActive())) {
        Log::Info(
            "Already granted first Facebook login reward, or game is not in play mode, or Facebook popup is active");
        return false;
    }

    Log::Info("Bypass is false, performing login provider checks");
    const std::optional<LoginType> provider = CloudLogin::GetLoginProvider();
    const bool isOtherProvider = provider && provider != LoginType::Facebook && provider != LoginType::FacebookLimited;
    if (isOtherProvider && !CloudLogin::IsFacebookLinked()) {
        DebugLogs::Add("Session", "Not a Facebook login or linked account, skipping reward grant.");
        return false;
    }
    return true;
}

/// The popup that is closing may show the button again.
Task<> DelayedButtonDeactivation() {
    const Ref<SceneObject> button = Registered("FacebookButtonGameScene");
    while (button && button->IsActive()) {
        button->SetActive(false);
        co_await RealSeconds(ButtonRecheckSeconds);
    }
}

Task<> GrantReward() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const AwardSet reward = *Velvorn::Game::Common::ZevodGameConfig::Common()->FacebookLinkReward;
    for (const auto& award : reward.Awards)
        co_await account.AddToWallet(award->Currency, award->Amount, "Award", "FB_Login", "", false,
                                     {{"SignIn", "Facebook"}});
    Log::Info("Granting first Facebook login reward.");
    account.SetBool(RewardGrantedKey, true);
    account.FbRewardsGrantDate = ServerTime::Instance().GetServerTime().ToString();

    PersistentData::Instance().Set("LastPurchaseAwardSet", reward);
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
    if (const Ref<SceneObject> panel = Registered("FacebookPopupPanel"))
        panel->SetActive(false);
    Services::Attribution().SendEvent("fb_user_login");
    Log::Info("Attribution event sent: fb_user_login");
}

} // namespace

Task<> FacebookManager::CheckAndGrantFirstFacebookLoginReward(bool bypass) {
    Log::Info("CheckAndGrantFirstFacebookLoginReward called with bypass={0}", bypass);
    if (bypass) {
        Log::Info("Bypass is true, skipping all login provider checks");
        DelayedButtonDeactivation();
    } else if (!IsEligibleNow()) {
        co_return;
    }
    // The grant date is written only after the credits, which a second call could overtake.
    if (grantingReward || !PlayerAccountData::Instance().FbRewardsGrantDate.empty())
        co_return;

    grantingReward = true;
    const Finally done([this] { grantingReward = false; });
    co_await GrantReward();
}

} // namespace Tarv
