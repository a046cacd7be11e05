/*
 * Drives the invitation page: it shows the referral tiers and turns answers that arrive as
 * callbacks or events, the invite link and the Facebook connection, into tasks with a time limit.
 * The first start gets Facebook ready, asks for the invite link and then loads the counts behind
 * the slider, the collect buttons and the groups. The link itself lives in PlayerAccountData,
 * where the callback writes it and sharing reads it. One generation is waited for at a time, and a
 * request that comes meanwhile shares its outcome.
 */
#include "game/social/referral_panel.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/slider.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/menus/system_popups.h"
#include "game/online/cloud_login.h"
#include "game/online/facebook_manager.h"
#include "game/social/friends_configs.h"
#include "game/social/friends_service.h"
#include "services/cloud/analytics.h"
#include "services/cloud/social_login.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorReferralPanel);
REGISTER_CALLABLE(AdaptorReferralPanel, nativeShare);
REGISTER_CALLABLE(AdaptorReferralPanel, OnShareToFacebookClicked);
REGISTER_CALLABLE(AdaptorReferralPanel, RegenerateInviteLink);

namespace {

constexpr const char* GenerationFailedText = "Unable to generate invite link. Please try again.";
constexpr const char* RegenerationFailedText = "Failed to regenerate invite link. Please try again.";

int32_t TierCount() {
    return CurrentFriendsConfigs().TierCount();
}

void ShowPopupOk(const std::string& text) {
    // Without the popup system the text is dropped; the callers also log the failure.
    if (SystemPopups::Exists())
        SystemPopups::Instance()->ShowPopupOk(text);
}

/// Hands an invite-link event to the attribution service's own log.
void LogAttributionEvent(const std::string& name, const std::string& value) {
    DebugLogs::Add("Attribution", "{0}: {1}", name, value);
}

} // namespace

// Tiers.

const std::vector<Ref<SceneObject>>& AdaptorReferralPanel::GroupOf(int tier) const {
    // Tiers count from 1, so tier 1 is index 0. The array holds addresses, so the returned
    // reference is to the panel's own list and not to a local copy. at() throws for a tier outside
    // 1 to 5.
    const std::array groups{&Group1, &Group2, &Group3, &Group4, &Group5};
    return *groups.at(tier - 1);
}

Ref<SceneObject> AdaptorReferralPanel::CollectButtonOf(int tier) const {
    const std::array buttons{CollectButton1, CollectButton2, CollectButton3, CollectButton4, CollectButton5};
    return buttons.at(tier - 1);
}

AwardVisualSetConverter& AdaptorReferralPanel::ConverterOf(int tier) {
    // Addresses again, because Convert must change the panel's converter and not a copy of it.
    const std::array converters{&RewardConverter1, &RewardConverter2, &RewardConverter3, &RewardConverter4,
                                &RewardConverter5};
    return *converters.at(tier - 1);
}

void AdaptorReferralPanel::OnEnable() {
    UpdateRewardVisuals();
}

void AdaptorReferralPanel::UpdateRewardVisuals() {
    const int32_t tiers = TierCount();
    for (int tier = 1; tier <= TierSlots; ++tier) {
        AwardVisualSetConverter& converter = ConverterOf(tier);
        // The tier check matters because GetRewardSet answers with the default set beyond the
        // configured tiers. With three tiers, slots 4 and 5 would otherwise show a reward that
        // cannot be earned.
        if (!converter.Awards.empty() && tiers >= tier)
            converter.Convert(FriendsReferralService::GetRewardSet(tier - 1));
    }
}

Task<> AdaptorReferralPanel::checkReferralCount() {
    // The panel may be destroyed during the load. The Ref shows that, and no member may be touched
    // afterwards.
    const Ref<AdaptorReferralPanel> self = this;
    co_await FriendsRequestsService::LoadReferralDataAsync();
    if (!self)
        co_return;
    // Taken after the load, since the state is worked out from the counts it brings in.
    const ReferralUIState state = FriendsReferralService::GetUIState();
    referalCount = state.ReferralCount;
    if (slider)
        slider->SetValue(state.ProgressSliderValue);
    UpdateButtonStates(state.ButtonStates);
    UpdateGroupStates(state.GroupDeactivationStates);
}

void AdaptorReferralPanel::UpdateButtonStates(const std::vector<bool>& states) {
    const int32_t tiers = TierCount();
    // Stops at the shorter of the five slots and the given states, so at() stays in range: three
    // states end the loop after tier 3.
    for (int tier = 1; tier <= TierSlots && tier <= Count(states); ++tier) {
        if (tiers < tier)
            continue; // Beyond the configured tiers the layout's look stays.
        if (const Ref<SceneObject> button = CollectButtonOf(tier))
            button->SetActive(states.at(tier - 1));
    }
}

void AdaptorReferralPanel::UpdateGroupStates(const std::vector<bool>& states) {
    Log::Info("UPDATING GROUP STATES");
    // Rebuilt at each refresh, or the objects of earlier refreshes would pile up. Objects are only
    // switched off here, so a tier that is not claimed keeps the look it had.
    ObjectsToDeactivate.clear();
    const int32_t tiers = TierCount();
    for (int tier = 1; tier <= TierSlots && tier <= Count(states); ++tier) {
        if (states.at(tier - 1) && tiers >= tier)
            AddObjectsToDeactivate(GroupOf(tier));
    }
    for (const Ref<SceneObject>& object : ObjectsToDeactivate) {
        if (object)
            object->SetActive(false);
    }
}

void AdaptorReferralPanel::AddObjectsToDeactivate(const std::vector<Ref<SceneObject>>& objects) {
    ObjectsToDeactivate.insert(ObjectsToDeactivate.end(), objects.begin(), objects.end());
}

// The first start.

void AdaptorReferralPanel::Start() {
    // Runs as a static task with a Ref, because the sequence can outlast the panel.
    FirstStart(this);
}

Task<> AdaptorReferralPanel::FirstStart(Ref<AdaptorReferralPanel> panel) {
    // An SDK that is already up only needs activating. Otherwise OnFacebookInitialized activates
    // it after the start has been awaited.
    if (Services::Facebook().IsInitialized()) {
        Services::Facebook().ActivateApp();
    } else {
        // The manager's start also stops the game's clock while the network's screens cover the game.
        co_await FacebookManager::Instance().InitializeFacebookSDK();
        if (panel)
            panel->OnFacebookInitialized();
    }
    if (!panel)
        co_return;
    std::string failure;
    try {
        co_await panel->obtainInviteLink();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The tiers are refreshed whatever became of the link: earned tiers must not stay hidden behind a failed one.
    if (panel)
        panel->checkReferralCount();
    // Only a warning, because the tiers work without a link and sharing to Facebook asks for a new
    // one when none is stored.
    if (!failure.empty())
        Log::Warning("The referral panel started without an invite link: {0}", failure);
}

void AdaptorReferralPanel::OnFacebookInitialized() {
    // The end of the start-up call does not prove that it worked, so the state is asked again.
    if (Services::Facebook().IsInitialized()) {
        Services::Facebook().ActivateApp();
        Log::Info("Facebook SDK initialized and app activated.");
    } else {
        Log::Error("Failed to Initialize the Facebook SDK");
    }
}

// The invite link.

Task<> AdaptorReferralPanel::obtainInviteLink() {
    Log::Info("[LINK GENERATION] Starting invite link generation");
    FriendsReferralService::CheckAttributionStatus();
    // The flag and the source tell that a generation is still waiting; its cleanup clears both.
    // waitingGeneration alone would not do, as it keeps the finished task.
    if (_isWaitingForLinkGeneration && _linkGenerationTcs && waitingGeneration) {
        Log::Warning("[LINK GENERATION] Already waiting for link generation, waiting for existing task");
        // A copy, because a later request may replace the member while this one waits.
        const Task<> existing = *waitingGeneration;
        co_await Until([existing] { return existing.IsDone(); });
        Log::Error("[LINK GENERATION] A link generation was already waiting; this request shared its outcome");
        existing.Result(); // That generation's failure is this request's too.
        co_return;
    }
    const Task<> generation = RunLinkGeneration();
    // Stored before the await, so that a request arriving during the wait finds the task to join.
    waitingGeneration = generation;
    co_await generation;
}

Task<> AdaptorReferralPanel::RunLinkGeneration() {
    const Ref<AdaptorReferralPanel> self = this;
    // Each generation has its own source. The cleanup compares it with the member, so it clears
    // only its own state and not that of a newer generation.
    const auto outcome = std::make_shared<CompletionSource<bool>>();
    _linkGenerationTcs = outcome;
    _isWaitingForLinkGeneration = true;
    const Finally idle([self, outcome] {
        Log::Info("[LINK GENERATION] Clearing the outcome and the wait flag");
        if (self && self->_linkGenerationTcs == outcome) {
            self->_linkGenerationTcs = nullptr;
            self->_isWaitingForLinkGeneration = false;
        }
    });
    // The source and the flag are set by now, so even an immediate callback finds them. When the
    // attribution is not started no callback comes at all, and the time limit below ends the wait.
    FriendsReferralService::GenerateReferralLink(self);
    const Task<bool> answer = outcome->GetTask();
    // False means that the limit passed first. There is no result to read then, so this test comes
    // before Result.
    if (!co_await EndsWithin(answer, LinkTimeoutSeconds)) {
        Log::Error("[LINK GENERATION] Link generation timed out after 10 seconds");
        throw TimedOut();
    }
    // A refusal becomes an exception like the timeout, so callers handle both in one catch.
    if (!answer.Result()) {
        Log::Error("[LINK GENERATION] Link generation failed according to callback");
        throw std::runtime_error("Link generation failed");
    }
    Log::Info("[LINK GENERATION] Link generation completed successfully");
}

void AdaptorReferralPanel::onInviteLinkGenerated(const std::string& link) {
    Log::Info("Link generated: {0}", link);
    Log::Info("Callback: onInviteLinkGenerated on {0}", sceneObject->name);
    LogAttributionEvent("onInviteLinkGenerated", link);
    // Stored before the wait is completed, because ShareToFacebook reads it as soon as
    // obtainInviteLink ends. It is stored even when nobody waits, so a link that comes after the
    // timeout still serves the next share.
    PlayerAccountData::Instance().inviteLink = link;
    if (_isWaitingForLinkGeneration && _linkGenerationTcs)
        _linkGenerationTcs->Complete(true);
    else
        Log::Warning("[CALLBACK WARNING] Received callback but not waiting for link generation");
}

void AdaptorReferralPanel::onInviteLinkGeneratedFailure(const std::string& error) {
    LogAttributionEvent("onInviteLinkGeneratedFailure", error);
    Log::Error("Failed to generate invite link: {0}", error);
    Log::Info("Callback: onInviteLinkGeneratedFailure on {0}", sceneObject->name);
    // Only the waiting request is told. A link stored earlier stays in the account data.
    if (_isWaitingForLinkGeneration && _linkGenerationTcs) {
        Log::Error("[CALLBACK] Settling the waiting link generation as failed");
        _linkGenerationTcs->Complete(false);
    } else {
        Log::Warning("[CALLBACK WARNING] Received failure callback but not waiting for link generation");
    }
}

void AdaptorReferralPanel::onOpenStoreLinkGenerated(const std::string& link) {
    // Logs only; no task of the panel waits for this link and it is not stored.
    Log::Info("OpenStoreLink callback: {0}", link);
    Log::Info("Callback: onOpenStoreLinkGenerated on {0}", sceneObject->name);
}

void AdaptorReferralPanel::RegenerateInviteLink() {
    Regenerate(this);
}

// Asks for a link even when one is stored, unlike sharing, which reuses it. During a running
// generation it joins that one.
Task<> AdaptorReferralPanel::Regenerate(Ref<AdaptorReferralPanel> panel) {
    Log::Info("Regenerating the invite link");
    std::string failure;
    try {
        co_await panel->obtainInviteLink();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Error("Failed to regenerate invite link: {0}", failure);
        ShowPopupOk(RegenerationFailedText);
        co_return;
    }
    Log::Info("Invite link regenerated successfully: {0}", PlayerAccountData::Instance().inviteLink);
}

// Sharing.

void AdaptorReferralPanel::nativeShare() {
    // Does not generate a link: while none is stored, ShareViaDevice logs a warning and stops.
    FriendsReferralService::ShareViaDevice();
}

void AdaptorReferralPanel::OnShareToFacebookClicked() {
    ShareToFacebook(this);
}

// Goes in three steps: connect if needed, make sure of a link, share. A step that fails ends the
// flow, so the share is reached only with a link.
Task<> AdaptorReferralPanel::ShareToFacebook(Ref<AdaptorReferralPanel> panel) {
    const auto share = [](Ref<AdaptorReferralPanel> target) {
        // The result may come after the panel is gone; it is then dropped.
        FriendsReferralService::ShareViaFacebook([target](const Services::ShareLinkResult& result) {
            if (target)
                target->ShareCallback(result);
        });
    };
    // A current login or a linked account is enough. The player is asked to connect only when both
    // are missing.
    if (!Services::Facebook().IsLoggedIn() && !CloudLogin::IsFacebookLinked()) {
        Log::Info("User not connected to Facebook. Prompting to connect...");
        const Ref<GameManagerVavuzZevod3> manager =
            GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
        const Ref<SceneObject> popup = manager ? manager->GetRegisteredGameObject("FacebookPopupPanel") : nullptr;
        if (popup) {
            popup->SetActive(true);
            // The panel starts no connect of its own here. It waits for the global link or logout
            // event that follows from what the player does in the popup.
            if (!panel || !co_await panel->WaitForFacebookConnection()) {
                Log::Info("User cancelled Facebook connection or connection failed");
                co_return;
            }
        } else {
            Log::Warning("Facebook popup not found. Attempting direct connection...");
            if (!co_await FacebookManager::Instance().ConnectToFacebook(true)) {
                Log::Info("Failed to connect to Facebook");
                co_return;
            }
        }
    }
    if (!PlayerAccountData::Instance().inviteLink.empty()) {
        share(panel);
        co_return;
    }
    Log::Info("Invite link is empty, generating new one...");
    std::string failure;
    try {
        if (panel)
            co_await panel->obtainInviteLink();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Log::Error("Error generating invite link: {0}", failure);
        ShowPopupOk(GenerationFailedText);
        co_return;
    }
    // The callback stores whatever link it is given, so a generation that ended well can still
    // leave an empty one. ShareViaFacebook would then only write to the log, so the player is told
    // here.
    if (PlayerAccountData::Instance().inviteLink.empty()) {
        Log::Error("Failed to generate invite link");
        ShowPopupOk(GenerationFailedText);
        co_return;
    }
    share(panel);
}

Task<bool> AdaptorReferralPanel::WaitForFacebookConnection() {
    const Ref<AdaptorReferralPanel> self = this;
    const auto answer = std::make_shared<CompletionSource<bool>>();
    GlobalEvents& events = GlobalEvents::Instance();
    // Whichever event comes first removes both listeners, so a later one cannot complete the same
    // answer again.
    const auto settle = [this, answer](bool linked) {
        GlobalEvents::Instance().onFacebookLinked.RemoveAll(this);
        GlobalEvents::Instance().onFacebookLogout.RemoveAll(this);
        answer->Complete(linked);
    };
    events.onFacebookLinked.Add(this, [settle] { settle(true); });
    // A logout answers no at once instead of letting the wait run to its thirty seconds.
    events.onFacebookLogout.Add(this, [settle] { settle(false); });
    const Task<bool> settled = answer->GetTask();
    const bool ended = co_await EndsWithin(settled, ConnectTimeoutSeconds);
    // After a timeout both listeners are still in place, and a much later link event would settle
    // a wait that nobody holds.
    if (self) {
        events.onFacebookLinked.RemoveAll(this);
        events.onFacebookLogout.RemoveAll(this);
    }
    if (!ended) {
        Log::Warning("Facebook connection timed out");
        co_return false;
    }
    co_return settled.Result();
}

void AdaptorReferralPanel::ShareCallback(const Services::ShareLinkResult& result) {
    // Cancelling is tested first, so a cancelled share that also carries an error text is logged
    // as cancelled. A share without a post id still counts as a success.
    if (result.cancelled || !result.error.empty())
        Log::Error("ShareLink Error: {0}", result.cancelled ? std::string("cancelled") : result.error);
    else if (result.postId.empty())
        Log::Info("ShareLink success without postId.");
    else
        Log::Info("ShareLink success! Post ID: {0}", result.postId);
}

} // namespace Tarv
