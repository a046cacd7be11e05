#pragma once

#include "game/board/level/level.h"
#include "game/core/prelude.h"

namespace Engine {
class Label;
}

namespace Tarv::BQY {

class AdaptorGameboardLevelsGoals;

/// Counts the moves of a level against its limit and shows those left. When they run out with goals still open, it
/// offers "Defeat" to the level results. Registered as "GameboardLevelsMovesCounter", so that the board refuses touches
/// once the moves are out.
class AdaptorGameboardLevelsMovesCounter : public Component {
public:
    FIELDS(enableDebugLogs, showRemainingMoves, defaultMovesLimit, movesCounterText, currentMovesUsed,
           currentMovesLimit, listenToBlackScreenTransitionCircleEffect, goalsAdaptor, onMovesDecremented)

    bool enableDebugLogs = false;
    bool showRemainingMoves = true;
    /// For a level that gives no limit.
    int defaultMovesLimit = 30;
    Ref<Label> movesCounterText;
    int currentMovesUsed = 0;
    int currentMovesLimit = 30;
    /// Set by a retry: the next black wipe reloads the level, once.
    bool listenToBlackScreenTransitionCircleEffect = false;
    Ref<AdaptorGameboardLevelsGoals> goalsAdaptor;
    Event<> onMovesDecremented;

    int GetCurrentMovesUsed() const { return currentMovesUsed; }
    int GetCurrentMovesLimit() const { return currentMovesLimit; }
    int GetRemainingMoves() const { return std::max(0, currentMovesLimit - currentMovesUsed); }
    bool AreMovesOut() const { return currentMovesLimit - currentMovesUsed <= 0; }

    void ManualUpdateDisplay() { UpdateMovesDisplay(); }
    void StartGameboardLevelsOutOfMoves();
    void CheatDecrementRemainingMoves(int amount);
    void HandleGameManagerLoaded();

    // Developer checks.
    void TestRaceConditionFix();
    void TestGetActualMovesLimit();
    void LogCurrentState();
    void LogMarshmallowPositions();
    void ManuallyPopulateMarshmallowTrackerForTesting() { PopulateMarshmallowTracker(); }

    /// The moves limit of the level on the board; 0 for none or a time limit.
    static int GetActualMovesLimitFromLevel();

private:
    void OnEnable() override;
    void OnDestroy() override;
    void SubscribeToEvents();
    void UnsubscribeToEvents();

    void OnZevodMade();
    void OnGameboardLevelsBoostUsed();
    void OnLevelGoalsLoaded(const Velvorn::Game::Common::GoalList& goals, int levelNumber);
    void OnGameboardStarted();
    void OnRetryConfirmation();
    void OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete();
    void OnGameboardLevelsNewLevelLoaded();

    void CountMove(bool askGoals);
    bool AreGoalsDone() const;
    void ResetResults();
    void UpdateMovesDisplay();
    void PopulateMarshmallowTracker();
    void PopulateSyrup1Tracker();
    void LogDebug(const std::string& line) const;
};

} // namespace Tarv::BQY
