#pragma once

#include "engine/data/json.h"
#include "game/board/board_enums.h"
#include "game/core/singleton.h"

namespace Engine {
class Template;
}

namespace Sorbel3Kit::Scripts::Game::Objectives {

/// One goal of a board objective: so many tiles, elements, fruit or blocks of one kind.
struct Goal {
    FIELDS(category, goalName, amount, activeAmount, currentProgress)

    /// The goal names offered for each category when goals are authored, in order.
    static const OrderedMap<std::string, std::vector<std::string>>& categoryOptions();
    static const std::vector<std::string>& _categories();

    /// The names of this goal's category; an empty or unknown category stands for the first one.
    std::vector<std::string> GetGoalOptions();
    void OnCategoryChanged();
    bool IsComplete() const { return activeAmount != 0 && currentProgress >= activeAmount; }

    std::string category = "Candy Types";
    std::string goalName = "Blue";
    int amount = 1;
    int activeAmount = 0; ///< The count in force; 0 until the card first shows the goal.
    int currentProgress = 0;
};

/// Always paid and shown as coins.
struct Reward {
    FIELDS(type, quantity)

    std::string type = "coins";
    int quantity = 100;
};

struct SpawnFormation {
    FIELDS(pattern)

    Velvorn::Game::Common::SpawnPattern pattern = Velvorn::Game::Common::SpawnPattern::None;
};

/// Told apart from others by identity, never by content.
struct Objective {
    FIELDS(goals, reward, spawnFormation, npc)

    Objective() : goals{std::make_shared<Goal>()} {}

    std::vector<std::shared_ptr<Goal>> goals;
    Reward reward;
    SpawnFormation spawnFormation;
    std::string npc;
};

struct ObjectiveCategory {
    FIELDS(categoryName, numberOfActiveObjectives, objectives)

    std::string categoryName;
    int numberOfActiveObjectives = 1; ///< How many of its objectives stay active.
    std::vector<std::shared_ptr<Objective>> objectives;
};

ENUM(ButtonStyle, Default, Red, Green, Blue, Yellow);

/// The categories of board objectives, in the order of play.
class ZevodObjectivesDatabase : public Asset {
public:
    DERIVED_FIELDS(Asset, objectiveCategories, buttonStyle)

    /// The first whose name matches, in any case.
    std::shared_ptr<ObjectiveCategory> GetCategoryByName(std::string_view name) const;
    /// The tint of the authoring view for the button style.
    Color ApplyButtonStyle() const;
    /// A new asset holding copies of every category, objective and goal.
    Ref<ZevodObjectivesDatabase> DeepCopy() const;

    std::vector<std::shared_ptr<ObjectiveCategory>> objectiveCategories;
    ButtonStyle buttonStyle = ButtonStyle::Default;
};

/// A plain list of objectives.
struct ObjectivesData {
    FIELDS(objectives)

    std::vector<std::shared_ptr<Objective>> objectives;
};

/// The objectives part of the board save. Active objectives are normally records of the pool itself.
struct ObjectiveManagerSaveState {
    FIELDS(CurrentCategoryIndex, CurrentCategoryName, AllObjectives, ActiveObjectives)

    int CurrentCategoryIndex = 0;
    std::string CurrentCategoryName;
    std::vector<std::shared_ptr<Objective>> AllObjectives;
    std::vector<std::shared_ptr<Objective>> ActiveObjectives;
};

/// The board's match objectives: which are active, their progress, their cards in the column beside the board, and
/// the path through the categories of the database.
class ObjectiveManager : public Tarv::SingletonComponent<ObjectiveManager> {
public:
    FIELDS(useDebugLogs, editOriginalDatabase, buttonPrefab, objectivePrefab, scrollViewContent, startingCategoryName,
           objectivesDatabase, listenToObjectivesIncrement)

    static constexpr const char* FirstCategoryName = "persistent-ftue-1-obj1";
    static constexpr const char* SecondFtueCategoryName = "persistent-ftue-2";
    static constexpr const char* NormalCategoryName = "persistent-level-normal";
    static constexpr int NormalCategoryIndex = 2;
    /// The account flag that lets the board save carry the objectives.
    static constexpr const char* ObjectivesFlag = "objectives";

    const std::vector<std::shared_ptr<Objective>>& ActiveObjectives() const { return _activeObjectives; }
    const std::vector<std::shared_ptr<Objective>>& AllObjectives() const { return _allObjectives; }
    const std::shared_ptr<ObjectiveCategory>& CurrentCategory() const { return _currentCategory; }
    int CurrentCategoryIndex() const { return _currentCategoryIndex; }
    const std::vector<std::string>& ActiveSpecialBlockGoals() const { return _activeSpecialBlockGoals; }
    /// The card of an objective, or empty.
    Ref<SceneObject> CardOf(const std::shared_ptr<Objective>& objective) const;

    /// Starts a new player's objectives in the first category.
    void StartObjectives();
    /// Starts in the normal pool with the objective that has that goal.
    void StartObjectiveFromSave(const std::string& savedGoalName);
    /// Counts for every active goal of that name, in any case, once the board has started.
    void IncrementGoalByName(const std::string& goalName, int amount);
    void UpdateObjectiveProgress(const std::string& goalCategory, const std::string& goalName, int amount);
    static void IncrementGoalProgress(Goal& goal);
    static bool IsObjectiveCompleted(const Objective& objective);
    void HandleCompletedObjectives();
    /// The card has paid the objective.
    void OnObjectiveCollected(const std::shared_ptr<Objective>& objective);
    /// The card's exit has ended, or the card is gone; runs once for each objective collected.
    void OnObjectiveFinalized(const std::shared_ptr<Objective>& objective);

    void RepopulateActiveObjectives();
    void MoveToNextCategory();
    void RecycleObjectives();
    static void ResetGoal(Goal& goal);
    bool IsLastCategory() const;

    /// Builds the missing cards; `resetObjectiveTiles` has the board place their goal tiles.
    void UpdateObjectiveUI(bool resetObjectiveTiles);
    void UpdateObjectiveUI(const std::shared_ptr<Objective>& objective);
    void UpdateObjectiveUIOrder();

    std::string GetNpcImage(const std::shared_ptr<Objective>& objective);
    std::string GetRandomUnusedNpcImage() const;

    void SaveObjectiveState();
    bool IsValidSaveState() const;
    /// Null while the state is not valid.
    std::shared_ptr<ObjectiveManagerSaveState> GetSaveState() const;
    void ApplySaveState(const ObjectiveManagerSaveState& state);
    /// The board save's form: JSON of the record, with shared records written once.
    Json GetSaveStateJson() const;
    void ApplySaveState(const Json& json);
    void ClearInitializedData();
    /// Whether a saved state has been applied in this scene.
    bool HasAppliedSaveState() const { return _appliedSaveState; }

    /// Tells the scene that the persistent board's first tutorial is over, then keeps the value.
    void SetEditOriginalDatabase(bool value);
    void SetListenToObjectivesIncrement(bool value) { listenToObjectivesIncrement = value; }

    // Developer tools.
    void CompleteRandomObjective();
    void InvokeCompleteRandomObjective() { CompleteRandomObjective(); }
    void ResetCurrentObjectives();
    void ResetAllObjectives();

    static std::string GetObjectiveName(const Objective& objective);
    static std::string PrintActiveObjectiveGoals() { return {}; }

    bool useDebugLogs = false;
    bool editOriginalDatabase = false;
    Ref<Template> buttonPrefab;
    Ref<Template> objectivePrefab;
    Ref<Transform> scrollViewContent;
    std::string startingCategoryName = "Category1";
    Ref<ZevodObjectivesDatabase> objectivesDatabase;
    bool listenToObjectivesIncrement = false;

    /// The working database: the configured one, or a copy of it.
    static inline Ref<ZevodObjectivesDatabase> databaseToUse;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RegisterWithScene();
    void SetUpWorkingDatabase();
    void SetCurrentCategory(std::shared_ptr<ObjectiveCategory> category, int index);
    void AppendToPool(const ObjectiveCategory& category);
    bool IsActive(const std::shared_ptr<Objective>& objective) const;
    /// Applies the rule that keeps at most one "Marshmallow" or "Ice" goal active.
    bool AdmitSpecialBlockGoals(const Objective& objective);
    void DestroyCard(const std::shared_ptr<Objective>& objective);
    void AdvanceProgress(const std::function<bool(const Goal&)>& matches, int amount);
    /// False when the refill running now has recycled once already: then it keeps what it has.
    bool TryRecycle();
    void DebugLog(std::string_view text) const;
    /// Saves the board at the end of the frame, with the objectives as they stand then.
    void QueueBoardSave();
    Routine SaveBoardAtEndOfFrame();
    void WriteObjectiveProperties();
    std::set<std::shared_ptr<Objective>> CompleteActiveObjectives() const;

    std::vector<std::shared_ptr<Objective>> _activeObjectives;
    std::vector<std::shared_ptr<Objective>> _allObjectives;
    std::shared_ptr<ObjectiveCategory> _currentCategory;
    int _currentCategoryIndex = 0;
    std::vector<std::string> _activeSpecialBlockGoals;
    std::map<std::shared_ptr<Objective>, std::string> _objectiveNpcImages;
    std::map<std::shared_ptr<Objective>, Ref<SceneObject>> _objectiveToUI;
    /// Objectives handed back by their cards whose finalising is still to run.
    std::set<std::shared_ptr<Objective>> _awaitingFinalize;
    bool _appliedSaveState = false;
    bool _boardSaveQueued = false;
    /// The complete objectives as the last board save that this manager asked for found them.
    std::set<std::shared_ptr<Objective>> _completeInBoardSave;
    int _refillDepth = 0;
    int _recyclesInRefill = 0;
    bool _refillGaveUp = false;
};

/// Starts the board objectives when the slot board first starts its game in a scene that restored none.
class BoardObjectivesStarter : public Component {
private:
    void OnEnable() override;
    void OnDisable() override;
    void OnGameboardStarted();
};

} // namespace Sorbel3Kit::Scripts::Game::Objectives
