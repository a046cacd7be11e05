#pragma once

#include "game/account/awards.h"
#include "game/core/prelude.h"

namespace Services {
struct ShareLinkResult;
}

namespace Tarv {

class AwardVisualSet;

/// What the referral panel draws, built afresh at each request.
struct ReferralUIState {
    int32_t ReferralCount = 0;
    float ProgressSliderValue = 0;
    std::vector<bool> ButtonStates;            ///< Per tier: reached.
    std::vector<bool> GroupDeactivationStates; ///< Per tier: claimed.
    bool HasInviteLink = false;
};

/// Receives the answer of an invite-link generation. The referral panel is one.
class InviteLinkReceiver {
public:
    virtual ~InviteLinkReceiver() = default;
    virtual void onInviteLinkGenerated(const std::string& link) = 0;
    virtual void onInviteLinkGeneratedFailure(const std::string& error) = 0;
    virtual void onOpenStoreLinkGenerated(const std::string& link) = 0;
};

/// Turns the player's completed referrals into reward tiers, grants claimed tiers, and makes and shares the
/// player's invite link.
class FriendsReferralService {
public:
    using ShareCallback = std::function<void(const Services::ShareLinkResult&)>;

    static constexpr const char* Channel = "referralLink";
    static constexpr const char* Campaign = "inviteFriends";
    static constexpr const char* ReferrerParameter = "referralPlayerId";

    static Task<> InitializeReferralSystem();
    /// False when the tier cannot be claimed; a grant that throws fails the task. Claims run one at a time.
    static Task<bool> ClaimReferralReward(int32_t rewardIndex);

    static std::pair<int32_t, int32_t> GetReferralProgress();
    static float GetProgressSliderValue();
    static std::vector<int32_t> GetAvailableRewardIndices();
    static int32_t GetReferralsNeededForNextReward(int32_t currentRewardIndex);
    static AwardSet GetRewardSet(int32_t rewardIndex);
    static std::vector<AwardSet> GetAllRewardSets();
    static int32_t GetRewardCoinAmount(int32_t rewardIndex);
    static std::vector<int32_t> GetAllRewardCoinAmounts();
    static AwardVisualSet GetRewardVisuals(int32_t rewardIndex);
    static std::vector<AwardVisualSet> GetAllRewardVisuals();
    static std::vector<bool> GetRewardButtonStates();
    static std::vector<bool> GetRewardGroupDeactivationStates();
    static ReferralUIState GetUIState();

    /// Starts the generation; the link or the failure reaches `callbackObject`, an `InviteLinkReceiver`, later.
    static void GenerateReferralLink(Ref<Component> callbackObject);
    static void ShareViaDevice();
    static void ShareViaFacebook(ShareCallback callback);
    static void CheckAttributionStatus();
    /// Debug: one more completed referral in the cloud.
    static Task<> SimulateCompletedReferral();

private:
    static Task<> Generate(Ref<Component> callbackObject, std::vector<std::pair<std::string, std::string>> parameters);
    static Task<> Share(std::string link, ShareCallback callback);
    static inline bool claiming = false;
};

/// Opens the device's share chooser for a text.
class SocialShareUtil {
public:
    static void ShareText(const std::string& text);
};

} // namespace Tarv
