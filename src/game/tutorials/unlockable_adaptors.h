#pragma once

#include "game/binding/list_enabler.h"

namespace Engine {
class Button;
}

/// Switches lists of objects by whether a feature is unlocked. Once it has been enabled, it follows the registry until
/// it is destroyed.
class AdaptorUnlockable : public Component {
    FIELDS(UnlockableKey, FeatureToggleKey, EnableIfUnlocked, listenToGameplayTutorialsDatabase)

public:
    void UpdateUnlockStateNow(bool isUnlocked);
    void OnUnlockableUpdated(const std::string& unlockKey, bool isUnlocked);

    std::string UnlockableKey;
    std::string FeatureToggleKey; ///< A toggle that must be on too, if any.
    AdaptorHelperListEnabler EnableIfUnlocked;
    /// Does not look for changes by itself while a gameplay tutorial runs.
    bool listenToGameplayTutorialsDatabase = false;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool AreUpdatesAllowed() const;
    void Evaluate();

    std::optional<bool> shownState;
};

/// Shows its objects until the reward for the first Facebook login has been collected.
class AdaptorUnlockableFacebook : public Component {
    FIELDS(objectsList)

public:
    std::vector<Ref<SceneObject>> objectsList;

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

    bool hasShown = false;
};

/// Hides its own object once that reward has been collected.
class AdaptorUnlockableFacebookFirstLoginOverride : public Component {
private:
    void OnEnable() override;
    void OnDisable() override;
};

/// Opens things to a VIP that would otherwise be locked. Until the player is one, it leaves them as they were authored.
class AdaptorUnlockableVIPOverride : public Component {
    FIELDS(enableIfVIP, disableIfVIP, interactableIfVIP, disableUnlockablesIfVIP)

public:
    void Update() override;

    std::vector<Ref<SceneObject>> enableIfVIP, disableIfVIP, interactableIfVIP;
    std::vector<Ref<AdaptorUnlockable>> disableUnlockablesIfVIP;

private:
    void OnEnable() override { Update(); }

    bool wasVip = false;
};

/// Unlocks bounties from the start for players whose experiment has them on.
class AdaptorUnlockableExperimentBypass : public Component {
    FIELDS(checkForBountiesUnlockByDefault)

public:
    bool checkForBountiesUnlockByDefault = true;

private:
    void Start() override;
};

/// Greys out a button until the building tutorial has passed its checkpoint.
class AdaptorUnlockableMainMenuSpinButton : public Component {
    FIELDS(button)

public:
    Ref<Button> button;

private:
    void OnEnable() override;
};

/// Marks the level button; it does nothing.
class AdaptorUnlockableGameboardLevelsZevodButton : public Component {};

namespace Tarv::BQY {

/// Tells the first time that an account sees this object from every later time.
class OneOffCloudSaveController : public Component {
    FIELDS(propertyName, SaveExists, SaveDoesNotExist)

public:
    std::string propertyName;
    Event<> SaveExists;
    Event<> SaveDoesNotExist;

private:
    void OnEnable() override;
};

} // namespace Tarv::BQY
