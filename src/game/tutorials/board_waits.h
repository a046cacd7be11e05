#pragma once

#include "game/tutorials/scene_event_action.h"

namespace Tarv {

// Steps that hold a gameplay tutorial until something happens on the board, its buttons or its popups. Each names
// the category and event that hold it, and releases that event when its moment comes.

/// Until the player may act: time runs, the board has the focus, a move can be paid and nothing plays.
class WaitForInputActionAllowed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    /// The check that the scene's manager runs calls this once it passes.
    void OnInputActionAllowed();
    bool HasInputActionAllowed() const { return inputActionAllowed; }

private:
    std::string _category, _step;
    bool inputActionAllowed = false;
};

/// Until any match is made on the board.
class WaitForZevod : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnZevodMade();
    /// Every hundredth call tells how the wait stands.
    bool HasZevodBeenMade();
    void LogGameboardState();

private:
    std::string _category, _step;
    bool zevodMade = false;
    bool listenerAdded = false;
    int statusCheckCounter = 0;
};

/// Until the board starts handling a match it found.
class WaitForGameBoardHandlingMatches : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnGameBoardHandlingMatches();
    bool HasHandlingMatchesBeenTriggered() const { return handlingMatchesTriggered; }

    std::string _category, _step;

private:
    bool handlingMatchesTriggered = false;
};

/// Until a combo of specials is chosen.
class WaitForComboResolved : public SceneEventAction {
    FIELDS(_category, _step)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    void OnComboResolved();
    bool HasComboResolvedBeenTriggered() const;

    std::string _category, _step;

private:
    bool comboResolvedTriggered = false;
};

/// Until the board's next frame.
class WaitForInputDown : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnInputDown();
    bool HasInputDownTriggered() const { return inputDownTriggered; }

private:
    std::string _category, _step;
    bool inputDownTriggered = false;
};

/// Until the automatic matching no longer holds the board.
class WaitForAutomatchAsyncInputLock : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void CheckInputLock();
    bool HasInputLockResolved() const { return inputLockResolved; }

private:
    std::string _category, _step;
    bool inputLockResolved = false;
};

/// Until the board's go-match button is pressed; or, as chosen, until no popup is open or the game scene updates.
class WaitForBuildButtonPressed : public SceneEventAction {
    FIELDS(_category, _step, BypassActionIfQueued, alternateWaitAction, checkForNoPopups, waitForButtonEvenIfNoPopups,
           checkForGameSceneUpdate)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    void OnBuildButtonPressed();
    bool HasBuildButtonBeenPressed();
    /// The nested wait stands in for this one.
    bool HandsOver() const { return BypassActionIfQueued && alternateWaitAction; }

    bool BypassActionIfQueued = false;
    std::shared_ptr<ITutorialAction> alternateWaitAction;
    bool checkForNoPopups = false;
    bool waitForButtonEvenIfNoPopups = false;
    bool checkForGameSceneUpdate = false;

private:
    Routine CheckPopupsCoroutine();
    Routine CheckGameSceneUpdateCoroutine();
    void Recheck();

    std::string _category, _step;
    bool buildButtonPressed = false;
    bool noPopupsActive = false;
    bool gameSceneUpdateEnabled = false;
    bool hasCompleted = false;
};

/// Until a bag of the vault heist is revealed.
class WaitForBagRevealed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnBagRevealed();
    bool HasBagBeenRevealed() const { return bagRevealed; }

private:
    std::string _category, _step;
    bool bagRevealed = false;
};

/// Until a building of the casino is upgraded.
class WaitForBuildingSceneB_Build_Button_Pressed : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnBuildButtonPressed();
    bool HasBuildButtonBeenPressed() const { return buildButtonPressed; }

private:
    std::string _category, _step;
    bool buildButtonPressed = false;
};

/// Until the build button of the guide's bubble on the building screen is pressed.
class WaitForBuildingCanvasUpgradeButtonPressed : public SceneEventAction {
    FIELDS(_category, _step, BypassActionIfQueued, alternateWaitAction)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    void OnUpgradeButtonPressed();
    bool HasUpgradeButtonBeenPressed() const { return upgradeButtonPressed; }
    bool HandsOver() const { return BypassActionIfQueued && alternateWaitAction; }

    bool BypassActionIfQueued = false;
    std::shared_ptr<ITutorialAction> alternateWaitAction;

private:
    void Recheck();

    std::string _category, _step;
    bool upgradeButtonPressed = false;
};

/// Until the player has a move to spend.
class WaitForMovesGreaterThanZero : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    bool HasMovesGreaterThanZero() const { return hasMovesGreaterThanZero; }

private:
    Routine CheckMovesCoroutine();

    std::string _category, _step;
    bool hasMovesGreaterThanZero = false;
};

/// Until a popup closes.
class WaitForPopupUnregistered : public SceneEventAction {
    FIELDS(_category, _step)

public:
    void ExecuteImmediate() override;
    void OnPopupUnregistered();
    bool HasPopupBeenUnregistered() const { return popupUnregistered; }

private:
    std::string _category, _step;
    bool popupUnregistered = false;
};

/// Whether a wait has reached its moment, by the test its kind gives the runner; an action of no kind has.
bool WaitConditionHolds(ITutorialAction& action);

} // namespace Tarv
