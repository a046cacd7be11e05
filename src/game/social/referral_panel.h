#pragma once

#include "game/binding/converters.h"
#include "game/social/friends_referral_service.h"

namespace Engine {
class Slider;
}

namespace Tarv {

/// The friends screen's invitation page: up to five reward tiers for friends who installed through the player's
/// link, a progress slider, a collect button per reached tier, and sharing the link through the device or the
/// social network.
class AdaptorReferralPanel : public Component, public InviteLinkReceiver {
public:
    FIELDS(referalCount, slider, Group1, Group2, Group3, Group4, Group5, ObjectsToDeactivate, CollectButton1,
           CollectButton2, CollectButton3, CollectButton4, CollectButton5, RewardConverter1, RewardConverter2,
           RewardConverter3, RewardConverter4, RewardConverter5)

    static constexpr int TierSlots = 5;
    static constexpr double LinkTimeoutSeconds = 10;
    static constexpr double ConnectTimeoutSeconds = 30;

    void nativeShare();
    void OnShareToFacebookClicked();
    void RegenerateInviteLink();

    void onInviteLinkGenerated(const std::string& link) override;
    void onInviteLinkGeneratedFailure(const std::string& error) override;
    void onOpenStoreLinkGenerated(const std::string& link) override;

    int32_t referalCount = 0;
    Ref<Slider> slider;
    std::vector<Ref<SceneObject>> Group1, Group2, Group3, Group4, Group5;
    std::vector<Ref<SceneObject>> ObjectsToDeactivate;
    Ref<SceneObject> CollectButton1, CollectButton2, CollectButton3, CollectButton4, CollectButton5;
    /// A tier whose converter maps no award is not drawn.
    AwardVisualSetConverter RewardConverter1, RewardConverter2, RewardConverter3, RewardConverter4, RewardConverter5;

private:
    void OnEnable() override;
    void Start() override;

    void UpdateRewardVisuals();
    Task<> checkReferralCount();
    void UpdateButtonStates(const std::vector<bool>& states);
    void UpdateGroupStates(const std::vector<bool>& states);
    void AddObjectsToDeactivate(const std::vector<Ref<SceneObject>>& objects);
    /// Ends with an error when the generation failed or timed out.
    Task<> obtainInviteLink();
    Task<> RunLinkGeneration();
    Task<bool> WaitForFacebookConnection();
    void ShareCallback(const Services::ShareLinkResult& result);
    void OnFacebookInitialized();

    static Task<> FirstStart(Ref<AdaptorReferralPanel> panel);
    static Task<> ShareToFacebook(Ref<AdaptorReferralPanel> panel);
    static Task<> Regenerate(Ref<AdaptorReferralPanel> panel);

    const std::vector<Ref<SceneObject>>& GroupOf(int tier) const;
    Ref<SceneObject> CollectButtonOf(int tier) const;
    AwardVisualSetConverter& ConverterOf(int tier);

    std::shared_ptr<CompletionSource<bool>> _linkGenerationTcs;
    bool _isWaitingForLinkGeneration = false;
    /// The generation that is waiting, so that a second request shares its outcome.
    std::optional<Task<>> waitingGeneration;
};

} // namespace Tarv
