/*
 * Turns unlock state, account flags and VIP status into objects that are shown, hidden or made
 * interactable. An `AdaptorUnlockable` asks the registry when it is enabled and when the game
 * scene gains focus, and the registry also pushes changes to it; both paths end in
 * `UpdateUnlockStateNow`, which drops repeats. The Facebook and VIP components read the account
 * themselves, and the VIP one can override adaptors.
 */
#include "game/tutorials/unlockable_adaptors.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/config/feature_toggles.h"
#include "game/core/global_events.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/tutorials/unlockables_database.h"

using Tarv::PlayerAccountData;
using Tarv::UnlockablesDatabase;

REGISTER_COMPONENT(AdaptorUnlockable);
REGISTER_COMPONENT(AdaptorUnlockableFacebook);
REGISTER_COMPONENT(AdaptorUnlockableFacebookFirstLoginOverride);
REGISTER_COMPONENT(AdaptorUnlockableVIPOverride);
REGISTER_COMPONENT(AdaptorUnlockableExperimentBypass);
REGISTER_COMPONENT(AdaptorUnlockableMainMenuSpinButton);
REGISTER_COMPONENT(AdaptorUnlockableGameboardLevelsZevodButton);

namespace {

bool HasFacebookReward() {
    return PlayerAccountData::Instance().GetBool("hasCompleted_First_Facebook_Login_Reward");
}

} // namespace

void AdaptorUnlockable::OnEnable() {
    shownState.reset();
    Evaluate();
    // Registration applies the current state directly, even where a running tutorial made
    // `Evaluate` skip it.
    UnlockablesDatabase::RegisterUnlockable(this);
    if (const auto manager = Effects::SceneManager())
        manager->onGameSceneFocusedEvent.Add(this, &AdaptorUnlockable::Evaluate);
}

// The registration stays, so pushes from the registry still reach a disabled adaptor until
// `OnDestroy` ends it.
void AdaptorUnlockable::OnDisable() {
    if (const auto manager = Effects::SceneManager())
        manager->onGameSceneFocusedEvent.RemoveAll(this);
}

void AdaptorUnlockable::OnDestroy() {
    UnlockablesDatabase::UnregisterUnlockable(this);
}

bool AdaptorUnlockable::AreUpdatesAllowed() const {
    const auto manager = Effects::SceneManager();
    return !(listenToGameplayTutorialsDatabase && manager && manager->CheckForTutorialInProgress());
}

void AdaptorUnlockable::Evaluate() {
    if (AreUpdatesAllowed())
        UpdateUnlockStateNow(UnlockablesDatabase::IsUnlocked(UnlockableKey));
}

void AdaptorUnlockable::OnUnlockableUpdated(const std::string& unlockKey, bool isUnlocked) {
    if (unlockKey == UnlockableKey && AreUpdatesAllowed())
        UpdateUnlockStateNow(isUnlocked);
}

void AdaptorUnlockable::UpdateUnlockStateNow(bool isUnlocked) {
    // The toggle can only take an unlock away: with the key unlocked and the toggle off, the
    // objects show as locked, and the registry is not told.
    if (isUnlocked && !FeatureToggleKey.empty())
        isUnlocked = Tarv::CoreGameConfig::Instance()->FeatureToggles.Current()->IsEnabled(FeatureToggleKey);
    // After `OnEnable` the old value is empty and differs from both states, so even a first false
    // is applied. The results false, false, true update the list twice, skipping the second false.
    if (std::exchange(shownState, isUnlocked) != isUnlocked)
        EnableIfUnlocked.Update(isUnlocked);
}

void AdaptorUnlockableFacebook::Start() {
    GlobalEvents::Instance().onFacebookLinked.Add(this, &AdaptorUnlockableFacebook::Refresh);
}

void AdaptorUnlockableFacebook::OnEnable() {
    hasShown = false;
    Refresh();
    if (const auto manager = Effects::SceneManager())
        manager->onGameSceneFocusedEvent.Add(this, &AdaptorUnlockableFacebook::Refresh);
}

void AdaptorUnlockableFacebook::OnDisable() {
    if (const auto manager = Effects::SceneManager())
        manager->onGameSceneFocusedEvent.RemoveAll(this);
}

void AdaptorUnlockableFacebook::Refresh() {
    // `onFacebookLinked` stays subscribed through `OnDisable`, so a call can arrive while the
    // object is inactive.
    if (!sceneObject->IsActive())
        return;
    // A collected reward hides the objects on each refresh, but they are shown once per enabling,
    // so later refreshes do not bring back what something else has hidden.
    if (HasFacebookReward())
        Effects::SetActive(objectsList, false);
    else if (!std::exchange(hasShown, true))
        Effects::SetActive(objectsList, true);
}

void AdaptorUnlockableFacebookFirstLoginOverride::OnEnable() {
    if (HasFacebookReward())
        return sceneObject->SetActive(false);
    if (const auto manager = Effects::SceneManager()) {
        manager->onFaceBookRewardsClaimed.Add(this, [this] {
            Log::Info("ListenToFacebookRewards listener called");
            sceneObject->SetActive(false);
        });
    }
}

void AdaptorUnlockableFacebookFirstLoginOverride::OnDisable() {
    if (const auto manager = Effects::SceneManager())
        manager->onFaceBookRewardsClaimed.RemoveAll(this);
}

void AdaptorUnlockableVIPOverride::Update() {
    const bool isVip = PlayerAccountData::Instance().IsVIPSubscriptionActive();
    // `wasVip` starts false, so a player who is no VIP changes nothing; false, true, true, false
    // acts at the first true and the last false.
    if (std::exchange(wasVip, isVip) == isVip)
        return;
    if (isVip)
        Log::Info("[AdaptorUnlockableVIPOverride] VIP Active - Enabling/Setting Interactable");

    Effects::SetActive(enableIfVIP, isVip);
    Effects::SetActive(disableIfVIP, !isVip);
    for (const Ref<SceneObject>& object : interactableIfVIP) {
        if (object)
            SetControlInteractable(object, isVip);
    }
    for (const Ref<AdaptorUnlockable>& unlockable : disableUnlockablesIfVIP) {
        if (!unlockable)
            continue;
        unlockable->SetEnabled(!isVip);
        // Goes past the registry, the toggle and `shownState`. The adaptor's own `OnEnable` clears
        // `shownState`, so its next enabling applies the registry's answer over this.
        if (isVip)
            unlockable->EnableIfUnlocked.Update(true);
    }
}

void AdaptorUnlockableExperimentBypass::Start() {
    if (!checkForBountiesUnlockByDefault)
        return;
    Log::Info("🧪🧪🧪 AdaptorUnlockableExperimentBypass: Checking for bounties unlock by default");
    const auto* rule = GameManagerVavuzZevod3::Instance()->GameplayRules.TryGet("bounties");
    // `get_if` gives null for a missing rule as well as for one of another type, so just the
    // integer 1 unlocks. The account then keeps the unlock.
    if (const int* value = std::get_if<int>(rule); value && *value == 1)
        UnlockablesDatabase::ManuallyUnlock("bounty");
}

void AdaptorUnlockableMainMenuSpinButton::OnEnable() {
    button->interactable = PlayerAccountData::Instance().GetBool("building-tutorial-started-checkpoint-complete");
}

namespace Tarv::BQY {

REGISTER_COMPONENT(OneOffCloudSaveController);

void OneOffCloudSaveController::OnEnable() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (account.PropertyExists(propertyName)) {
        Log::Info("[OneOffCloudSaveController]Property '{0}' already exists in PlayerAccountData Cloud Save",
                  propertyName);
        return SaveExists.Invoke();
    }
    // Written before the event, so a listener that enables this object again gets `SaveExists`.
    account.SetBool(propertyName, true);
    Log::Info("[OneOffCloudSaveController] Property '{0}' not found in PlayerAccountData. Set to true for next time.",
              propertyName);
    SaveDoesNotExist.Invoke();
}

} // namespace Tarv::BQY
