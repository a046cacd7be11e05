#pragma once

#include "game/tutorials/scene_event_action.h"

namespace Tarv {

/// Holds a gameplay tutorial until a game event happens, and may then start another tutorial event.
class TutorialGameplayPauseActionBase : public SceneEventAction {
    FIELDS(_pauseCategory, _pauseStep, GoToNextStep, _nextCategory, _nextStep)

public:
    std::optional<TutorialStepWaitingFor> Execute() override { return TutorialStepWaitingFor{}; }

protected:
    /// Releases the event that holds the step, and starts the next event if asked to.
    void ProceedToNextStep();
    /// A step that was over as it started: the runner raises the gate only after that, so it is released again
    /// 0.1 s later.
    void ReleaseAgainLater(std::function<bool()> still);

    std::string _pauseCategory;
    std::string _pauseStep;
    bool GoToNextStep = false;
    std::string _nextCategory;
    std::string _nextStep;
};

class WaitForCascade : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnCascadeCompleted();
    bool HasZevodBeenMade() const { return cascadeCompleted; }

private:
    bool cascadeCompleted = false;
};

class WaitForObjectiveRewardCollected : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnObjectiveRewardCollected();
    bool HasObjectiveRewardBeenCollected() const { return objectiveRewardCollected; }

private:
    bool objectiveRewardCollected = false;
};

class WaitForTileExplosion : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnTileExploded();
    bool HasTileExploded() const { return tileExploded; }

private:
    bool tileExploded = false;
};

class WaitForAutomatch : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnAutomatchMade();
    bool HasAutomatchBeenMade() const { return automatchMade; }

private:
    bool automatchMade = false;
};

/// Until the bet is raised, by its button or otherwise.
class WaitForBetButtonPressed : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnBetButtonPressed();
    bool HasBetButtonBeenPressed() const { return betButtonPressed || betMultiplierChecked; }

private:
    Routine CheckBetMultiplier();

    bool betButtonPressed = false;
    bool betMultiplierChecked = false;
    RoutineHandle checkBetMultiplierCoroutine;
};

class WaitForCollectableSpawned : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnCollectableSpawned();
    bool HasCollectableSpawned() const { return collectableSpawned; }

private:
    bool collectableSpawned = false;
};

/// Until the score keeper runs a given number of payout queues.
class WaitForVavuzScoreKeeperQueue : public TutorialGameplayPauseActionBase {
    DERIVED_FIELDS(TutorialGameplayPauseActionBase, expectedQueueCount)

public:
    void ExecuteImmediate() override;
    void CheckVavuzQueueCount();
    void OnQueueCountUpdated(int queueCount);
    bool IsQueueConditionMet() const { return queueConditionMet; }

    int expectedQueueCount = 0;

private:
    bool queueConditionMet = false;
};

/// Until the score keeper has paid out everything.
class WaitForVavuzScoreKeeperProcessCompleted : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnProcessCompleted();
    bool HasProcessCompleted() const { return processCompleted; }

private:
    bool processCompleted = false;
};

class WaitForCardMatchingMinigameCompleted : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnCardMatchingMinigameCompleted();
    bool HasCardMatchingCompleted() const { return cardMatchingCompleted; }

private:
    bool cardMatchingCompleted = false;
};

class WaitForRaidMinigameCompletedPause : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnRaidMinigameCompleted();
    bool HasRaidMinigameCompleted() const { return raidMinigameCompleted; }

private:
    bool raidMinigameCompleted = false;
};

/// Until a number of matches; those of earlier runs count too.
class WaitForZevodWithCounter : public TutorialGameplayPauseActionBase {
    DERIVED_FIELDS(TutorialGameplayPauseActionBase, requiredZevodCount)

public:
    void ExecuteImmediate() override;
    void OnZevodMade();
    bool HasZevodBeenMade() const { return zevodCount >= requiredZevodCount; }
    int GetZevodCount() const { return zevodCount; }

    int requiredZevodCount = 0;

private:
    int zevodCount = 0;
};

class WaitForObjectiveSpawnedMarshMallows : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnObjectiveSpawnedMarshMallows();
    bool HaveMarshMallowsSpawned() const { return marshMallowsSpawned; }

private:
    bool marshMallowsSpawned = false;
};

class WaitForGameUnpausedAction : public TutorialGameplayPauseActionBase {
public:
    void ExecuteImmediate() override;
    void OnGameUnpaused();
    bool HasGameUnpaused() const { return gameUnpaused; }

private:
    bool gameUnpaused = false;
};

} // namespace Tarv
