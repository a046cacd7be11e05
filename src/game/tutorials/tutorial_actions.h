#pragma once

#include "game/menus/prefab_state_key.h"
#include "game/tutorials/sequences.h"

namespace Tarv {

/// True on a start chained from another sequence.
class Condition_ChainTriggeredFromSequence : public ITutorialCondition {
public:
    bool TestCondition(const std::string& chainedSequence, const TutorialSequence* sequence,
                       std::string& reason) override;
    const ConditionInfoAttribute* Info() const override;
};

/// True while one of the game's own promotional popups waits to be shown.
class Condition_LocalInterstitialReady : public ITutorialCondition {
public:
    bool TestCondition(const std::string& chainedSequence, const TutorialSequence* sequence,
                       std::string& reason) override;
    const ConditionInfoAttribute* Info() const override;
};

/// Finds, masks or presses a button for a step.
namespace ButtonActionHelper {
ENUM(ActionType, FocusOnButton = 0, WaitForPressFocusedButton = 1, AutoPressButton = 2);

std::optional<TutorialStepWaitingFor> HandleButtonAction(const std::string& focusOnButton,
                                                         const std::string& focusOnButtonDatabaseKey,
                                                         ActionType actionType);
} // namespace ButtonActionHelper

/// The base of the steps whose work is all in `Execute`.
class ScriptedTutorialAction : public ITutorialAction {
    FIELDS()

public:
    void ExecuteImmediate() override {}
};

class ButtonTutorialAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, FocusOnButton, FocusOnButtonDatabaseKey)

public:
    std::string FocusOnButton;
    std::string FocusOnButtonDatabaseKey;
};

/// Names the button in the log; shows nothing and waits for nothing.
class FocusOnButtonAction : public ButtonTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
};

/// Lays the mask over the button, and holds until the player presses it through the mask.
class WaitForPressButtonAction : public ButtonTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
};

/// Presses the button as a tap would.
class AutoPressButtonAction : public ButtonTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
};

/// Shows a narration; the step ends once its last line is shown, and the line stays.
class StartNarrationAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, NarrationID)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    std::string NarrationID;
};

/// Shows a narration; the step ends once the player has read the last line, and the panel goes.
class WaitForNarrationAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, NarrationID)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    std::string NarrationID;
};

class EndNarrationAction : public ScriptedTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
};

/// Stores the server's time under a key of the account.
class MarkTimestampAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, TimestampKey)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    std::string TimestampKey;
};

class ClearSaveKeyAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, SaveKey)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    std::string SaveKey;
};

class SendPrefabStateAction : public ScriptedTutorialAction {
    DERIVED_FIELDS(ScriptedTutorialAction, State)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    PrefabStateKey State;
};

class AskForInAppReviewAction : public ScriptedTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
};

/// The building screen has no list to scroll.
class Zevod3_ScrollToFirstBuildingButtonAction : public ScriptedTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override { return TutorialStepWaitingFor{}; }
};

} // namespace Tarv
