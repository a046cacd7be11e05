#pragma once

#include "game/board/level/level.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Tarv::BQY {

/// The level mode's goals display. It keeps the level's goals and its own tally of each goal's progress, counted from
/// the goal-progress events, shows up to four goals, and offers "Victory" to the level results once every goal is
/// done. It also fades the level mode's curtain at the board's start and after a victory, and hands a new player over
/// to the building screen once the first casino's levels are done.
class AdaptorGameboardLevelsGoals : public Component {
public:
    using Goal = Velvorn::Game::Common::Goal;
    using GoalList = Velvorn::Game::Common::GoalList;

    FIELDS(doOnce, goalsCounterText, goalsIconImage, secondaryGoalRoot, secondaryGoalsCounterText,
           secondaryGoalsIconImage, tertiaryGoalRoot, tertiaryGoalsCounterText, tertiaryGoalsIconImage,
           quaternaryGoalRoot, quaternaryGoalsCounterText, quaternaryGoalsIconImage, onGoalDecremented)

    /// The hand-over to the building screen has run.
    bool doOnce = false;
    Ref<Label> goalsCounterText;
    Ref<Image> goalsIconImage;
    GoalList currentGoals;
    Ref<SceneObject> secondaryGoalRoot;
    Ref<Label> secondaryGoalsCounterText;
    Ref<Image> secondaryGoalsIconImage;
    Ref<SceneObject> tertiaryGoalRoot;
    Ref<Label> tertiaryGoalsCounterText;
    Ref<Image> tertiaryGoalsIconImage;
    Ref<SceneObject> quaternaryGoalRoot;
    Ref<Label> quaternaryGoalsCounterText;
    Ref<Image> quaternaryGoalsIconImage;
    /// Collected amount by goal key. Goals of one key share their tally.
    OrderedMap<std::string, int> goalProgress;
    int temporaryMarshmallowProgress = 0;
    Ref<SceneObject> canvasBuilding;
    /// At every refresh, and when progress goes down.
    Event<> onGoalDecremented;

    /// The key under which a goal's progress is kept ("specialblock_marshmallow"); empty for a kind that never
    /// progresses.
    static std::string GetGoalKey(const Goal* goal);
    static std::string GetGoalIconName(const Goal* goal);
    static int GetGoalTarget(const Goal* goal);
    /// Whether a goal-progress type ("marshmallow", "syrup1", "chocolate") counts for the goal.
    static bool IsGoalTypeZevod(const Goal* goal, std::string_view goalType);
    /// 999, "1.5K", "2.5M".
    static std::string FormatScore(int score);
    /// Whether a name looks like a goal's icon.
    static bool IsGoalIconName(std::string_view name);

    /// False without goals.
    bool AreAllGoalsCompleted() const;
    GoalList GetCurrentGoals() const { return currentGoals; }
    std::shared_ptr<Goal> GetPrimaryGoal() const { return currentGoals.empty() ? nullptr : currentGoals.front(); }
    int GetProgress(const std::string& key) const;
    /// What a slot's counter shows for the goal.
    std::string CounterText(const Goal* goal) const;
    void ManualUpdateDisplay() { UpdateGoalsDisplay(); }
    void RefreshDisplay() { UpdateGoalsDisplay(); }
    void CheatIncrementGoalProgress(const std::string& goalType, int amount) {
        OnGoalProgressEventTriggered(goalType, amount);
    }
    void SpawnMarshmallowDoobers(int amount, Vector3 worldPosition);

    void OnLevelGoalsLoaded(const GoalList& goals, int levelNumber);
    void OnGoalProgressEventTriggered(const std::string& goalType, int amount);
    void OnGameboardLevelsNewLevelLoadedEventTriggered();

    // Test helpers.
    void TestGoalCompletionCheck() { CheckForGoalCompletion(); }
    void CompleteAllGoalsForTesting();
    void ClearAllGoalProgressForTesting();
    void AddTemporaryMarshmallowProgressForTesting();
    void ApplyTemporaryMarshmallowProgressForTesting();
    void CheckForPreemptiveGoalCompletion(const std::shared_ptr<Goal>& goal);
    void RemoveFirstMarshmallowForTesting();
    /// Writes nothing: the temporary tally shows in the counters themselves.
    void LogTemporaryProgressState() {}

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void JoinEvents();
    void LeaveEvents();
    void TryFindGoalsIcon();
    void ResetProgress();
    void UpdateGoalsDisplay();
    void ShowSlot(size_t index, const Ref<SceneObject>& root, const Ref<Label>& text, const Ref<Image>& icon);
    void UpdateGoalIcon(const Ref<Image>& icon, const Goal* goal) const;
    void CheckForGoalCompletion();
    void HandleGoalCompletion(const GoalList& completedGoals, int levelId);

    void OnMarshmallowCollectedEventTriggered(int amount, Vector3 worldPosition);
    void OnGameboardStartEventTriggered();
    void OnGameboardLevelsVictoryStartEventTriggered();
    void OnGameboardLevelsFadeInCompleteEventTriggered();
    void OnMarshmallowDooberQueueEventTriggered() { ApplyTemporaryMarshmallowProgressForTesting(); }
    void onPurchaseConfirmationPopupDeparture();
    void CheckIfFTUEIsCompleted(bool isFTUEFinished);
    Routine WaitForPopupToAppear();
};

} // namespace Tarv::BQY
