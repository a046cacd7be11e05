#pragma once

#include "game/tutorials/scene_event_action.h"

namespace Tarv {

// Steps that change the state of the game: minigames, tap boosts, the first level-up, the end of the new player's
// tutorial, the tutorial queue, cues to other tutorial scripts, hints, XP, the game speed.

/// Queues the free-coins minigame.
class TriggerFreeCoinsMinigameAction : public GameplayTutorialAction {
public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
};

class SetTapBoostsDisabledAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, DisableTapBoosts)

public:
    void ExecuteImmediate() override;
    bool DisableTapBoosts = true;
};

/// Stages the first level-up.
class CheckPlayerLevelUpAction : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// Takes the building screen across the map to the casino after the finished one on show.
class ShowNextCasinoAction : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// Tells the install-attribution service that the new player's tutorial is over.
class SendTrackwellFTUECompletedEvent : public GameplayTutorialAction {
public:
    void ExecuteImmediate() override;
};

/// Leaves no gameplay tutorial event waiting or playing, and the queue free for the next one.
class ClearAllProcessingTutorials : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, logDebugInfo)

public:
    void ExecuteImmediate() override;

private:
    bool logDebugInfo = true;
};

/// The cue that the building screen's dialogue listens to.
class InvokeCheckTutorialStepCount8 : public SceneEventAction {
    DERIVED_FIELDS(SceneEventAction, logDebugInfo, delay)

public:
    void ExecuteImmediate() override;

private:
    Routine RaiseLater();

    bool logDebugInfo = true;
    float delay = 0; ///< Game seconds.
};

/// Starts the suggested-match hints, whatever the hint rule says.
class StartSuggestHighlightAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, zevodPreference, highlightDelay, verboseLogging)

public:
    NESTED_ENUM(HighlightPreference, Any = 0, LShape = 1, TShape = 2, CrossShape = 3, LineShape = 4);

    void ExecuteImmediate() override;
    HighlightPreference zevodPreference = HighlightPreference::Any;
    float highlightDelay = 0.1f;
    bool verboseLogging = true;
};

/// Stops the hint loop, or with `enableSuggestions` starts it.
class StopSuggestedZevod : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, enableSuggestions)

public:
    void ExecuteImmediate() override;
    bool enableSuggestions = false;
};

class SetPlayerXPToZeroAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, logDebugInfo, xpValue)

public:
    void ExecuteImmediate() override;

private:
    bool logDebugInfo = true;
    int32_t xpValue = 0;
};

class SetTimeScaleAction : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, targetTimeScale)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    float targetTimeScale = 1;
};

class InvokeMarshmallowTutorial : public GameplayTutorialAction {
    DERIVED_FIELDS(GameplayTutorialAction, logDebugInfo)

public:
    std::optional<TutorialStepWaitingFor> Execute() override;
    void ExecuteImmediate() override;
    bool logDebugInfo = true;
};

} // namespace Tarv
