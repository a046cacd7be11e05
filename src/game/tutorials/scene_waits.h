#pragma once

#include "game/tutorials/scene_event_action.h"

namespace Tarv {

// Steps that hold a gameplay tutorial until something happens off the board: popups close, the game scene resumes,
// the board settles, the guide has spoken, a casino or the raid is done, a button is pressed, the profile changes,
// buildings are upgraded.

/// Until no popup is open.
class WaitForNoPopupsActive : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasNoPopupsActive() const { return noPopupsActive; }

private:
    Routine Check();

    std::string _category, _step;
    bool noPopupsActive = false;
};

/// Until the game scene updates again.
class WaitForGameSceneUpdate : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasGameSceneUpdateEnabled() const { return gameSceneUpdateEnabled; }

private:
    Routine Check();

    std::string _category, _step;
    bool gameSceneUpdateEnabled = false;
};

/// Until the board has settled: nothing spins, moves, cascades or is queued.
class WaitForGameboardIdle : public SceneEventAction {
    FIELDS(_category, _step, checkInterval)

public:
    void ExecuteImmediate() override;
    bool HasGameboardBecomeIdle() const { return isGameboardIdle; }
    static bool BoardIsIdle();

    float checkInterval = 0.2f; ///< Game seconds.

private:
    Routine Check();

    std::string _category, _step;
    bool isGameboardIdle = false;
};

/// Until the first casino's last upgrade is in reach.
class WaitForFirstCasinoCompleted : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasFirstCasinoCompleted() const { return firstCasinoCompleted; }

private:
    Routine Check();

    std::string _category, _step;
    bool firstCasinoCompleted = false;
};

/// Until the guide's bubble has shown its last line.
class WaitForModalSequenceCompleted : public SceneEventAction {
    FIELDS(_category, _step, delayToSetTrue)

public:
    void ExecuteImmediate() override;
    void OnModalSequenceCompleted();
    bool HasModalSequenceCompleted() const { return modalSequenceCompleted; }

    float delayToSetTrue = 0.4f; ///< Real seconds.

private:
    std::string _category, _step;
    bool modalSequenceCompleted = false;
};

/// Until the popup queue lets a popup through.
class WaitForCanShowPopup : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasCanShowPopupTriggered() const { return canShowPopupTriggered; }

private:
    std::string _category, _step;
    bool canShowPopupTriggered = false;
};

class WaitForRaidMinigameCompleted : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasRaidMinigameCompleted() const { return raidMinigameCompleted; }

private:
    std::string _category, _step;
    bool raidMinigameCompleted = false;
};

class WaitForCasinoUnlockedPanelButtonPressed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasButtonBeenPressed() const { return buttonPressed; }

private:
    std::string _category, _step;
    bool buttonPressed = false;
};

/// Until the profile's continue button is pressed; the settings open then.
class WaitForPlayerProfileContinueButtonPressed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasButtonBeenPressed() const { return buttonPressed; }

private:
    std::string _category, _step;
    bool buttonPressed = false;
};

class WaitForPauseButtonPressed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasPauseButtonBeenPressed() const { return pauseButtonPressed; }

private:
    std::string _category, _step;
    bool pauseButtonPressed = false;
};

/// Until a casino is completed; releases only when it names its event.
class WaitForCasinoCompleted : public SceneEventAction {
    FIELDS(_category, _event)

public:
    void ExecuteImmediate() override;
    bool HasCasinoCompleted() const { return casinoCompleted; }

    std::string _category, _event;

private:
    bool casinoCompleted = false;
};

class WaitForOnBuildingCanvasEnabled : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasBuildingCanvasBeenEnabled() const { return buildingCanvasEnabled; }

private:
    std::string _category, _step;
    bool buildingCanvasEnabled = false;
};

/// Until a number of building upgrades, or until the player stands at a level with enough XP.
class WaitForBuildingUpgrade : public SceneEventAction {
    FIELDS(_category, _step, requiredUpgradeCount, checkLevelXPCondition, targetLevel, requiredXP)

public:
    void ExecuteImmediate() override;
    bool HasUpgradeCountReached() const;
    bool CheckLevelXP() const;

    int32_t requiredUpgradeCount = 1;
    bool checkLevelXPCondition = true;
    int32_t targetLevel = 1;
    int32_t requiredXP = -1; ///< -1: what the next level asks.

private:
    void OnBuildingUpgrade();

    std::string _category, _step;
    int32_t upgradeCount = 0;
};

FLAGS_ENUM(PlayerProfileEvents, None = 0, PopupClosed = 1, NameChanged = 2, AvatarChanged = 4);

/// Until the profile's popup closes, its name or its picture changes, as chosen.
class WaitForPlayerProfilePopupClosed : public SceneEventAction {
    FIELDS(_category, _step, eventsToWaitFor, proceedOnAnyEvent, skipIfPlayerHasName)

public:
    void ExecuteImmediate() override;
    bool HasEventsTriggered() const;

    PlayerProfileEvents eventsToWaitFor = PlayerProfileEvents::PopupClosed;
    bool proceedOnAnyEvent = false;
    /// The step passes, without a release of its own, once the player has a name.
    bool skipIfPlayerHasName = false;

private:
    void Triggered(int index, std::string_view line);
    bool AllOrAny() const;
    void StopAll();

    std::string _category, _step;
    std::array<bool, 3> eventTriggered{};
};

/// Not a wait: its step goes on at once, and the name change, when it comes, releases whichever step is current.
class WaitForPlayerProfileNameChanged : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasNameChangeTriggered() const { return nameChangeTriggered; }

private:
    std::string _category, _step;
    bool nameChangeTriggered = false;
};

class WaitForPlayerProfileAvatarChanged : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasAvatarChangeTriggered() const { return avatarChangeTriggered; }

private:
    std::string _category, _step;
    bool avatarChangeTriggered = false;
};

} // namespace Tarv
