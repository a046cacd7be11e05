#pragma once

#include "game/core/prelude.h"
#include "game/objectives/objective_manager.h"

namespace Engine {
class Button;
class Camera;
class CanvasGroup;
class Image;
class Label;
class RectTransform;
class Template;
} // namespace Engine

namespace Tarv {
class Award;
}

namespace Sorbel3Kit::Scripts::Game::Objectives {

/// One goal counter on a card: the goal's icon and what is still to collect.
class GoalUI : public Component {
public:
    FIELDS(goalProgressText)

    Ref<Label> goalProgressText;

    /// `resetObjectiveTiles` has the board place the goal's tiles in the formation's pattern.
    void SetGoal(std::shared_ptr<Goal> goal, bool resetObjectiveTiles, const SpawnFormation* spawnFormation);
    void UpdateProgress();
    const std::shared_ptr<Goal>& CurrentGoal() const { return _goal; }

private:
    void OnEnable() override;

    std::shared_ptr<Goal> _goal;
    SpawnFormation _spawnFormation;
};

/// A board objective's card: its character, a counter for each goal, the coin reward and, once it is complete, the
/// collect button.
class ObjectiveUI : public Component {
public:
    FIELDS(goalsContainer, goalPrefab, npcImage, collectButtonPrefab, rewardText, progressText, mainCamera)

    const std::shared_ptr<Objective>& CurrentObjective() const { return _currentObjective; }

    void SetObjective(std::shared_ptr<Objective> objective, bool resetObjectiveTiles);
    void SetNpcImage(const std::string& key);
    void SetRewardAmmount(const Tarv::Award& award);
    void UpdateProgress();
    void ShowCollectButton();
    /// Collects through a button made elsewhere.
    void SetTargetButton(Ref<Button> button);
    void OnCollectButtonClicked();
    /// Pays the reward, counts the objective and hands it back to the manager.
    void CompleteObjective();
    void AnimateIn();
    void AnimateOut();
    /// The point of the board's plane under an interface element.
    Vector3 GetWorldPositionFromUI(Ref<RectTransform> rect);
    Ref<SceneObject> CollectButton() const { return _collectButtonInstance; }

    Ref<Transform> goalsContainer;
    Ref<Template> goalPrefab;
    Ref<Image> npcImage;
    Ref<Template> collectButtonPrefab;
    Ref<Label> rewardText;
    Ref<Label> progressText;
    Ref<Camera> mainCamera;

    /// Set at the press; a second press does nothing.
    bool collectedReward = false;
    Ref<SceneObject> _coinDooberGameObject;
    Ref<SceneObject> _goalPrefabRef;
    int _objectiveCreatedIndex = 0;

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Purely for show: the coins were credited at the press.
    Routine SpawnCoinDoobers(Ref<SceneObject> button, int quantity);
    /// When the fade is over: the manager brings in what follows, and the card goes.
    Routine EndExit();
    void AttachCollectHandler();
    void Finalize();

    std::shared_ptr<Objective> _currentObjective;
    Ref<SceneObject> _collectButtonInstance;
    Ref<CanvasGroup> _canvasGroup;
    /// Handed back to the manager, which still has to finalise it.
    bool _finalizePending = false;
    /// The exit has begun; the card goes when it ends.
    bool _exiting = false;
};

/// On a tile: reports its goal types to the board objectives when the tile leaves the board, unless another takes its
/// place.
class OnDisableGoalCompletion : public Component {
public:
    NESTED_ENUM(GoalType, Chocolate, Ice, Marshmallow, Cherry, Watermelon, Syrup1, Syrup2, Honey, Red, Blue, Green,
                Orange, Purple, Yellow, All, AllColors);
    FIELDS(goalType, incrementAmount, useEnumArray, goalTypeArray, useDebugLogs)

    static constexpr const char* scriptName = "OnDisableGoalCompletion";

    /// The lower-case names it reports, in order, on the board it is on now.
    std::vector<GoalType> TypesToReport() const;
    void IncrementGoal(GoalType type);

    GoalType goalType = GoalType::Chocolate;
    int incrementAmount = 1;
    bool useEnumArray = false;
    std::vector<GoalType> goalTypeArray;
    bool useDebugLogs = false;

private:
    void OnDisable() override;
};

/// On an element left of the board's objectives column, in the same row: keeps it out from under the cards. It narrows
/// to the room left of the column, and hides, untouchable, while that room is narrower than `minimumWidth`, as when a
/// third card has come in.
class ObjectivesColumnNeighbour : public Component {
public:
    FIELDS(column, gap, minimumWidth)

    Ref<RectTransform> column;
    float gap = 10;           ///< Between the element and the column, in the element's units.
    float minimumWidth = 200; ///< The narrowest that still shows something, in the element's units.

private:
    void Awake() override;
    void LateUpdate() override;

    Ref<CanvasGroup> group;
    float authoredWidth = 0;
};

} // namespace Sorbel3Kit::Scripts::Game::Objectives
