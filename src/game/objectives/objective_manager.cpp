/*
 * Keeps a category's objectives in a pool, runs a few of them as active, and shows each active one
 * on a card. Progress reports go through AdvanceProgress; a finished objective moves to the front
 * with a collect button, and collecting it runs OnObjectiveCollected, then OnObjectiveFinalized,
 * which frees its picture and builds the missing cards. RepopulateActiveObjectives fills empty
 * places from the pool, moving on to another category or recycling when the pool runs out. State
 * is kept twice: in a board save queued for the end of the frame, and as named account values.
 * BoardObjectivesStarter starts it all on the slot board.
 */
#include "game/objectives/objective_manager.h"

#include "engine/data/serialise.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "game/account/award_visuals.h"
#include "game/account/device_saving.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/hub/game_manager.h"
#include "game/objectives/objective_cards.h"
#include "game/objectives/objectives_databases.h"
#include "services/device/storage.h"

#include <deque>

namespace Sorbel3Kit::Scripts::Game::Objectives {

REGISTER_ASSET(ZevodObjectivesDatabase);
REGISTER_COMPONENT(ObjectiveManager);
REGISTER_COMPONENT(BoardObjectivesStarter);
REGISTER_CALLABLE(ObjectiveManager, InvokeCompleteRandomObjective);
REGISTER_CALLABLE(ObjectiveManager, ResetCurrentObjectives);

namespace {

constexpr const char* LogCategory = "ObjectiveManager";
constexpr const char* NoObjectivesVariant = "NoObjectives";
/// The slot board's level.
constexpr int SlotBoardLevelId = 9999;
// ResetGoal applies this after its random scaling, so it bounds the amount to collect and not the
// amount written in the database.
constexpr int MaxSpecialBlockAmount = 15;

// Compares the exact spelling, capitals included. The catalogue also lists Chocolate under
// "Special Block Types", but Chocolate is neither capped nor limited to one at a time.
bool IsSpecialBlockGoal(const std::string& goalName) {
    return goalName == "Marshmallow" || goalName == "Ice";
}

// Gives null for a missing card, so the result of CardOf can be passed straight in and only the
// component needs checking.
Ref<ObjectiveUI> CardComponent(const Ref<SceneObject>& card) {
    return card ? card->GetComponent<ObjectiveUI>() : nullptr;
}

/// The account's names for one goal's values, in the order they are written.
enum GoalValue { GoalCategory, GoalName, GoalAmount, GoalActiveAmount, GoalProgress, GoalValueCount };
using GoalKeys = std::array<std::string, GoalValueCount>;

/// The names of the account's values for the objectives, made once for each place in the pool, as every progress
/// report writes them all. A place's names are the same whatever objective holds it.
class ObjectiveKeys {
public:
    const std::string& GoalCount(int objective) { return Place(objective).goalCount; }
    const GoalKeys& Goal(int objective, int goal) {
        Entry& place = Place(objective);
        // Fills every place up to the one asked for, so names can be requested in any order.
        // Objective 2, goal 0 gets names such as "AllObjective_2_Goal_0_Name".
        while (Count(place.goals) <= goal) {
            const std::string prefix = Format("{0}_Goal_{1}", place.prefix, Count(place.goals));
            // The order here must follow GoalValue, because WriteObjectiveProperties picks each
            // name by that enum. A new value needs its entry in both, in the same position.
            place.goals.push_back({prefix + "_Category", prefix + "_Name", prefix + "_Amount", prefix + "_ActiveAmount",
                                   prefix + "_Progress"});
        }
        return place.goals[goal];
    }
    const std::string& ActiveIndex(int active) {
        while (Count(activeIndex) <= active)
            activeIndex.push_back(Format("ActiveObjective_{0}_Index", Count(activeIndex)));
        return activeIndex[active];
    }

private:
    struct Entry {
        std::string prefix, goalCount;
        std::deque<GoalKeys> goals;
    };

    Entry& Place(int objective) {
        while (Count(places) <= objective) {
            std::string prefix = Format("AllObjective_{0}", Count(places));
            // Must come before the push below, which moves the prefix away.
            std::string goalCount = prefix + "_GoalCount";
            places.push_back({std::move(prefix), std::move(goalCount), {}});
        }
        return places[objective];
    }

    // A deque keeps references to its elements valid when it grows at the end. The methods above
    // hand out references into it, which a growing vector would leave dangling.
    std::deque<Entry> places;
    std::deque<std::string> activeIndex;
};

// Built at the first call and kept for the rest of the run, so the names are formatted once and
// not at each progress report.
ObjectiveKeys& Keys() {
    static ObjectiveKeys keys;
    return keys;
}

} // namespace

// The goal catalogue.

const OrderedMap<std::string, std::vector<std::string>>& Goal::categoryOptions() {
    static const OrderedMap<std::string, std::vector<std::string>> options = [] {
        OrderedMap<std::string, std::vector<std::string>> map;
        map["Candy Types"] = {"Blue", "Green", "Purple", "Red", "Yellow"};
        map["Element Types"] = {"Honey", "Ice", "Syrup1", "Syrup2"};
        map["Collectable Types"] = {"Cherry", "Watermelon"};
        map["Special Block Types"] = {"Marshmallow", "Chocolate"};
        map["Other"] = {"Coins", "Score", "Boosts"};
        return map;
    }();
    return options;
}

const std::vector<std::string>& Goal::_categories() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> keys;
        for (const auto& [name, goals] : categoryOptions())
            keys.push_back(name);
        return keys;
    }();
    return names;
}

// Also repairs the category: an empty or unknown one is replaced by the first category, "Candy
// Types", so the lookup below cannot miss. Callers should expect the goal itself to change.
std::vector<std::string> Goal::GetGoalOptions() {
    if (category.empty() || !categoryOptions().contains(category))
        category = _categories().front();
    return categoryOptions().at(category);
}

// Keeps the goal name within its category by falling back to the first option. Changing to
// "Element Types" gives "Honey"; an unknown category ends up as "Candy Types" with "Blue".
void Goal::OnCategoryChanged() {
    goalName = GetGoalOptions().front();
}

// The database.

std::shared_ptr<ObjectiveCategory> ZevodObjectivesDatabase::GetCategoryByName(std::string_view name) const {
    // Case does not matter here, null entries are skipped, and of two categories with the same
    // name the first wins. Callers must cope with null when nothing matches.
    for (const auto& category : objectiveCategories) {
        if (category && EqualsIgnoreCase(category->categoryName, name))
            return category;
    }
    return nullptr;
}

Color ZevodObjectivesDatabase::ApplyButtonStyle() const {
    switch (buttonStyle) {
    case ButtonStyle::Red: return Color(1, 0.4f, 0.4f, 1);
    case ButtonStyle::Green: return Color(0.4f, 1, 0.4f, 1);
    case ButtonStyle::Blue: return Color(0.4f, 0.4f, 1, 1);
    case ButtonStyle::Yellow: return Color(1, 1, 0.4f, 1);
    default: return Color(1, 1, 1, 1);
    }
}

// Objectives are held by shared pointers, so a plain copy of the lists would point at the same
// records, and progress made in play would change the original asset. Going through JSON builds
// new records instead.
Ref<ZevodObjectivesDatabase> ZevodObjectivesDatabase::DeepCopy() const {
    auto copy = std::make_unique<ZevodObjectivesDatabase>();
    copy->name = name;
    // Written without shared records, so that every objective of the copy is a record of its own.
    ReadInto(*copy, ToJson(*this, JsonForm::Fields), JsonForm::Fields);
    return static_cast<ZevodObjectivesDatabase*>(Assets::Adopt(std::move(copy)));
}

// The manager.

void ObjectiveManager::Awake() {
    SingletonComponent::Awake();
    RegisterWithScene();
}

// Registers a second time because the call in Awake does nothing if no game manager exists yet.
void ObjectiveManager::Start() {
    RegisterWithScene();
}

void ObjectiveManager::OnDestroy() {
    // Clears the game manager's reference only while it still points here, so a manager that has
    // registered since is not unhooked by the end of an older one.
    if (GameManagerVavuzZevod3::Exists() && GameManagerVavuzZevod3::Instance()->objectiveManager.Get() == this)
        GameManagerVavuzZevod3::Instance()->objectiveManager = nullptr;
    SingletonComponent::OnDestroy();
}

void ObjectiveManager::RegisterWithScene() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->objectiveManager = this;
}

void ObjectiveManager::DebugLog(std::string_view text) const {
    if (useDebugLogs)
        Log::Info("{0}: {1}", LogCategory, text);
}

// Null covers both an objective without an entry and an entry whose card is null, and
// UpdateObjectiveUI treats the two alike by building a card.
Ref<SceneObject> ObjectiveManager::CardOf(const std::shared_ptr<Objective>& objective) const {
    const auto found = _objectiveToUI.find(objective);
    return found == _objectiveToUI.end() ? nullptr : found->second;
}

void ObjectiveManager::SetUpWorkingDatabase() {
    // Remembers whether the last set-up made a copy, since only a copy may be released. When the
    // original is edited in place, databaseToUse is the asset itself and must stay loaded.
    static bool holdsCopy = false;
    if (databaseToUse && holdsCopy && databaseToUse.Get() != objectivesDatabase.Get())
        Assets::Release(databaseToUse);
    holdsCopy = !editOriginalDatabase && objectivesDatabase;
    databaseToUse = !objectivesDatabase    ? nullptr
                    : editOriginalDatabase ? objectivesDatabase
                                           : objectivesDatabase->DeepCopy();
}

// Category and index are set together because MoveToNextCategory and IsLastCategory work from the
// index, while the refill reads the category. The category may be null, so callers test it before
// filling the pool.
void ObjectiveManager::SetCurrentCategory(std::shared_ptr<ObjectiveCategory> category, int index) {
    _currentCategory = std::move(category);
    _currentCategoryIndex = index;
}

// Adds behind what the pool already holds. Callers that start afresh clear it first;
// MoveToNextCategory does not, so completed objectives of earlier categories stay in the pool and
// are passed over when candidates are picked.
void ObjectiveManager::AppendToPool(const ObjectiveCategory& category) {
    for (const auto& objective : category.objectives) {
        if (objective)
            _allObjectives.push_back(objective);
    }
}

bool ObjectiveManager::IsActive(const std::shared_ptr<Objective>& objective) const {
    return Contains(_activeObjectives, objective);
}

void ObjectiveManager::StartObjectives() {
    if (GameManagerVavuzZevod3::Exists() &&
        GameManagerVavuzZevod3::Instance()->CurrentGameplayVariant == NoObjectivesVariant)
        return;
    _allObjectives.clear();
    // Has to run before the category lookup, as the category and its objectives are taken from the
    // working database. Objectives still active survive the release of an older copy, because the
    // active list shares ownership of them.
    SetUpWorkingDatabase();
    if (_activeObjectives.empty()) {
        SetCurrentCategory(databaseToUse ? databaseToUse->GetCategoryByName(FirstCategoryName) : nullptr, 0);
        if (_currentCategory) {
            AppendToPool(*_currentCategory);
            RepopulateActiveObjectives();
        } else {
            Log::Warning("ObjectiveManager: the objectives database has no category \"{0}\"", FirstCategoryName);
        }
    }
    UpdateObjectiveUI(true);
}

void ObjectiveManager::StartObjectiveFromSave(const std::string& savedGoalName) {
    _allObjectives.clear();
    SetUpWorkingDatabase();
    SetCurrentCategory(databaseToUse ? databaseToUse->GetCategoryByName(NormalCategoryName) : nullptr,
                       NormalCategoryIndex);
    if (_currentCategory)
        AppendToPool(*_currentCategory);
    // Looks for the first objective with a goal of exactly this name, in the pool just filled from
    // the normal category.
    const auto found = std::ranges::find_if(_allObjectives, [&](const std::shared_ptr<Objective>& objective) {
        return std::ranges::any_of(objective->goals, [&](const auto& goal) { return goal->goalName == savedGoalName; });
    });
    if (found != _allObjectives.end() && !IsObjectiveCompleted(**found) && !IsActive(*found)) {
        _activeObjectives.push_back(*found);
        // The end of an erased range is not included, so the found objective stays in the pool as
        // its new first entry and the ones ahead of it are dropped. With A, B, C and B found, the
        // pool becomes B, C.
        _allObjectives.erase(_allObjectives.begin(), found);
    }
    RepopulateActiveObjectives();
    UpdateObjectiveUI(true);
}

// Keeps Marshmallow and Ice goals from being active together or twice: while one name is recorded,
// an objective with either is refused. Admitting also records the name, so call this only when the
// objective is made active straight after a true result. OnObjectiveCollected frees the name
// again.
bool ObjectiveManager::AdmitSpecialBlockGoals(const Objective& objective) {
    for (const auto& goal : objective.goals) {
        if (!IsSpecialBlockGoal(goal->goalName))
            continue;
        const bool taken = Contains(_activeSpecialBlockGoals, std::string("Marshmallow")) ||
                           Contains(_activeSpecialBlockGoals, std::string("Ice"));
        if (taken)
            return false;
        _activeSpecialBlockGoals.push_back(goal->goalName);
    }
    return true;
}

// Fills the active list up to the category's number. It can re-enter itself: when nothing fits,
// MoveToNextCategory may recycle, and RecycleObjectives calls back here. The depth counter tells
// the outermost refill from the nested ones, so that the recycle count and the give-up flag belong
// to the whole chain.
void ObjectiveManager::RepopulateActiveObjectives() {
    if (!_currentCategory)
        return;
    ++_refillDepth;
    if (_refillDepth == 1) {
        _recyclesInRefill = 0;
        _refillGaveUp = false;
    }
    // Runs on every way out, exceptions included. The give-up flag is lowered only by the
    // outermost refill; if a nested one lowered it, the loops around it would go on trying.
    const Finally done([this] {
        if (--_refillDepth == 0)
            _refillGaveUp = false;
    });
    const int target = _currentCategory->numberOfActiveObjectives;
    while (Count(_activeObjectives) < target && !_refillGaveUp) {
        // Taken anew on each round, because the category change at the end of a round can alter
        // both the pool and the active list.
        const auto candidates = Filtered(_allObjectives, [this](const std::shared_ptr<Objective>& objective) {
            return !IsObjectiveCompleted(*objective) && !IsActive(objective);
        });
        bool appended = false;
        for (const auto& objective : candidates) {
            if (Count(_activeObjectives) >= target)
                break;
            if (AdmitSpecialBlockGoals(*objective)) {
                _activeObjectives.push_back(objective);
                appended = true;
            }
        }
        // A round that added nothing would repeat with the same candidates, so the pool has to
        // change first. A round that added some but too few goes round once more before it gets
        // here.
        if (!appended)
            MoveToNextCategory();
    }
}

void ObjectiveManager::MoveToNextCategory() {
    const int categoryCount = objectivesDatabase ? Count(objectivesDatabase->objectiveCategories) : 0;
    ++_currentCategoryIndex;
    if (_currentCategoryIndex >= categoryCount) {
        // The index was raised before the test, so a refused recycle takes it back into range.
        // After a successful one RecycleObjectives has set the index itself, and it must not be
        // touched.
        if (!TryRecycle())
            --_currentCategoryIndex;
        return;
    }
    // From either of these two categories the way leads to the normal category, found by name,
    // whatever stands next in the list. From other categories it goes on by index.
    const bool leavesFtue = _currentCategory && (_currentCategory->categoryName == FirstCategoryName ||
                                                 _currentCategory->categoryName == SecondFtueCategoryName);
    if (leavesFtue) {
        SetCurrentCategory(databaseToUse ? databaseToUse->GetCategoryByName(NormalCategoryName) : nullptr,
                           NormalCategoryIndex);
    } else {
        SetCurrentCategory(objectivesDatabase->objectiveCategories.at(_currentCategoryIndex), _currentCategoryIndex);
    }
    _activeSpecialBlockGoals.clear();
    if (_currentCategory) {
        AppendToPool(*_currentCategory);
        const auto candidates = Filtered(_allObjectives, [this](const std::shared_ptr<Objective>& objective) {
            return !IsObjectiveCompleted(*objective) && !IsActive(objective);
        });
        const int taken = std::min(Count(candidates), _currentCategory->numberOfActiveObjectives);
        for (int index = 0; index < taken; ++index) {
            if (AdmitSpecialBlockGoals(*candidates[index]))
                _activeObjectives.push_back(candidates[index]);
        }
    }
    // Cards come before the save request, but the board is written only at the end of the frame,
    // so that save holds the state after the whole refill.
    UpdateObjectiveUI(true);
    SaveObjectiveState();
}

bool ObjectiveManager::TryRecycle() {
    // A refill that has recycled once and still falls short would go round for ever.
    if (_refillDepth > 0 && ++_recyclesInRefill > 1) {
        Log::Warning("ObjectiveManager: the objectives cannot fill {0} places; {1} stay active",
                     _currentCategory ? _currentCategory->numberOfActiveObjectives : 0, Count(_activeObjectives));
        _refillGaveUp = true;
        return false;
    }
    RecycleObjectives();
    return true;
}

void ObjectiveManager::RecycleObjectives() {
    SetCurrentCategory(databaseToUse ? databaseToUse->GetCategoryByName(NormalCategoryName) : nullptr,
                       NormalCategoryIndex);
    _allObjectives.clear();
    _activeObjectives.clear();
    _activeSpecialBlockGoals.clear();
    if (_currentCategory) {
        AppendToPool(*_currentCategory);
        // The goals must be reset before the refill below, since completed objectives are not
        // candidates and a fully played category would offer none.
        for (const auto& objective : _currentCategory->objectives) {
            for (const auto& goal : objective->goals)
                ResetGoal(*goal);
        }
    }
    RepopulateActiveObjectives();
    UpdateObjectiveUI(true);
    SaveObjectiveState();
}

void ObjectiveManager::ResetGoal(Goal& goal) {
    goal.currentProgress = 0;
    // Varies the amount by up to a fifth either way and rounds up, so a positive amount never
    // becomes 0. An Ice goal of 14 at a factor of 1.1 gives 15.4, rounded up to 16, which the cap
    // below cuts to 15.
    goal.activeAmount = static_cast<int>(std::ceil(static_cast<float>(goal.amount) * Random::Range(0.8f, 1.2f)));
    if (IsSpecialBlockGoal(goal.goalName))
        goal.activeAmount = std::min(goal.activeAmount, MaxSpecialBlockAmount);
}

bool ObjectiveManager::IsLastCategory() const {
    const int categoryCount = objectivesDatabase ? Count(objectivesDatabase->objectiveCategories) : 0;
    // Also true when there is no database or it has no categories: the count is then 0 and an
    // index of 0 is above -1.
    return _currentCategoryIndex >= categoryCount - 1;
}

// Progress.

bool ObjectiveManager::IsObjectiveCompleted(const Objective& objective) {
    // A null goal counts as complete, and so does an objective without goals, which therefore is
    // never picked as a candidate.
    return std::ranges::all_of(objective.goals, [](const auto& goal) { return !goal || goal->IsComplete(); });
}

void ObjectiveManager::IncrementGoalProgress(Goal& goal) {
    goal.currentProgress = std::min(goal.currentProgress + 1, goal.activeAmount);
}

// The entry for tiles, whose reported names are lower case, hence the match without regard to
// case. Reports that come while there is no board, before its game has started or while listening
// is switched off are dropped and not made up later.
void ObjectiveManager::IncrementGoalByName(const std::string& goalName, int amount) {
    const Ref<Velvorn::Game::Common::GameBoard> board = Velvorn::Game::Common::BoardScene::Board();
    if (!board || !board->hasGameboardStartedGame || !listenToObjectivesIncrement)
        return;
    AdvanceProgress([&](const Goal& goal) { return EqualsIgnoreCase(goal.goalName, goalName); }, amount);
}

// Unlike IncrementGoalByName, this needs the exact category and name, and it counts whatever state
// the board is in.
void ObjectiveManager::UpdateObjectiveProgress(const std::string& goalCategory, const std::string& goalName,
                                               int amount) {
    AdvanceProgress([&](const Goal& goal) { return goal.category == goalCategory && goal.goalName == goalName; },
                    amount);
}

void ObjectiveManager::AdvanceProgress(const std::function<bool(const Goal&)>& matches, int amount) {
    bool anyComplete = false;
    // Walks a copy, so that the loop stays valid even if updating a card changes the active list.
    const auto objectives = _activeObjectives;
    for (const auto& objective : objectives) {
        bool touched = false;
        for (const auto& goal : objective->goals) {
            if (!matches(*goal))
                continue;
            // What goes past the amount is lost: a goal at 8 of 10 that gets 5 stands at 10. A
            // finished goal still counts as touched, so later reports for it reach
            // HandleCompletedObjectives again until the objective is collected.
            goal->currentProgress = std::min(goal->currentProgress + amount, goal->activeAmount);
            touched = true;
        }
        if (!touched)
            continue;
        UpdateObjectiveUI(objective);
        anyComplete = anyComplete || IsObjectiveCompleted(*objective);
    }
    if (anyComplete)
        HandleCompletedObjectives();
}

void ObjectiveManager::HandleCompletedObjectives() {
    const auto completed =
        Filtered(_activeObjectives, [](const auto& objective) { return IsObjectiveCompleted(*objective); });
    if (completed.empty())
        return;
    for (const auto& objective : completed) {
        if (const Ref<ObjectiveUI> card = CardComponent(CardOf(objective))) {
            card->UpdateProgress();
            card->ShowCollectButton();
        }
    }
    // Each one is put at the very front, so several completed together end up in reverse: X, A, B
    // with A and B complete becomes B, A, X.
    for (const auto& objective : completed) {
        RemoveFirst(_activeObjectives, objective);
        _activeObjectives.insert(_activeObjectives.begin(), objective);
    }
    // Needs the new order of the active list, from which it places the cards.
    UpdateObjectiveUIOrder();
    // The board save is what keeps a completion. Once it holds these, a report that completes nothing new changes only
    // the progress of goals still open, which the board's next idle save keeps, as it does when nothing is complete.
    if (CompleteActiveObjectives() != _completeInBoardSave)
        QueueBoardSave();
    WriteObjectiveProperties();
}

void ObjectiveManager::OnObjectiveCollected(const std::shared_ptr<Objective>& objective) {
    if (!_currentCategory)
        return Log::Error("Current category is not assigned in ObjectiveManager!");
    const int target = _currentCategory->numberOfActiveObjectives;
    // Must happen before the refill, which counts the active objectives to see whether a place is
    // free.
    RemoveFirst(_activeObjectives, objective);
    // The card plays its exit and then destroys itself; finalising builds what comes next.
    _objectiveToUI.erase(objective);
    _awaitingFinalize.insert(objective);
    // In the last category the objective starts again with new amounts and goes to the back of the
    // pool, so the others come first. In earlier categories it stays completed, and so is not
    // picked again.
    if (IsLastCategory()) {
        for (const auto& goal : objective->goals)
            ResetGoal(*goal);
        RemoveFirst(_allObjectives, objective);
        _allObjectives.push_back(objective);
    }
    // Frees a Marshmallow or Ice name once no active objective has such a goal. It has to come
    // after the removal above and before the refill, or the next objective of that kind would be
    // refused.
    std::erase_if(_activeSpecialBlockGoals, [this](const std::string& name) {
        return std::ranges::none_of(_activeObjectives, [&](const auto& active) {
            return std::ranges::any_of(active->goals, [&](const auto& goal) { return goal->goalName == name; });
        });
    });
    // Adds to the active list but builds no cards, unless the refill changes category. The cards
    // otherwise follow in OnObjectiveFinalized, once the collected card has finished its exit.
    if (Count(_activeObjectives) < target)
        RepopulateActiveObjectives();
    UpdateObjectiveUIOrder();
    SaveObjectiveState();
}

void ObjectiveManager::OnObjectiveFinalized(const std::shared_ptr<Objective>& objective) {
    // Only an objective noted by OnObjectiveCollected goes on, and only once: a second call for it
    // finds nothing to erase and returns.
    if (!_awaitingFinalize.erase(objective))
        return;
    _objectiveNpcImages.erase(objective);
    DestroyCard(objective);
    UpdateObjectiveUI(true);
}

// Cards.

void ObjectiveManager::DestroyCard(const std::shared_ptr<Objective>& objective) {
    const auto found = _objectiveToUI.find(objective);
    if (found == _objectiveToUI.end())
        return;
    if (found->second)
        Destroy(found->second);
    _objectiveToUI.erase(found);
}

// Builds cards only for active objectives that have none, so it can be called after any change
// without doubling or rebuilding those on show.
void ObjectiveManager::UpdateObjectiveUI(bool resetObjectiveTiles) {
    if (!objectivePrefab || !scrollViewContent)
        return;
    const auto objectives = _activeObjectives;
    for (const auto& objective : objectives) {
        if (CardOf(objective))
            continue;
        const Ref<SceneObject> card = Instantiate(objectivePrefab, scrollViewContent);
        // Named after its first goal, so that a card can be told apart in the column.
        card->name = objective->goals.empty() ? "Objective" : "Objective_" + objective->goals.front()->goalName;
        const std::string imageKey = GetNpcImage(objective);
        if (const Ref<ObjectiveUI> view = CardComponent(card)) {
            view->SetObjective(objective, resetObjectiveTiles);
            view->SetNpcImage(imageKey);
            view->SetRewardAmmount(Tarv::Award(Tarv::AwardTypes::Currency, "Coins", objective->reward.quantity));
            view->collectButtonPrefab = buttonPrefab;
        }
        _objectiveToUI[objective] = card;
    }
}

void ObjectiveManager::UpdateObjectiveUI(const std::shared_ptr<Objective>& objective) {
    if (!scrollViewContent)
        return;
    // Searches the column and not the map, because a collected card leaves the map while it is
    // still on screen.
    for (int index = 0; index < scrollViewContent->ChildCount(); ++index) {
        const Ref<ObjectiveUI> card = scrollViewContent->GetChild(index)->sceneObject->GetComponent<ObjectiveUI>();
        if (card && card->CurrentObjective() == objective)
            card->UpdateProgress();
    }
}

void ObjectiveManager::UpdateObjectiveUIOrder() {
    // A copy, because DestroyCard erases from the map this loop would otherwise be walking.
    const auto shown = _objectiveToUI;
    for (const auto& [objective, card] : shown) {
        if (!IsActive(objective))
            DestroyCard(objective);
    }
    // Goes from the front in ascending order, so placing a card does not shift the ones already
    // placed. Cards that are on their way out are pushed behind them.
    for (int index = 0; index < Count(_activeObjectives); ++index) {
        const Ref<SceneObject> card = CardOf(_activeObjectives[index]);
        if (!card)
            continue;
        card->transform->SetSiblingIndex(index);
        if (const Ref<ObjectiveUI> view = CardComponent(card))
            view->UpdateProgress();
    }
}

std::string ObjectiveManager::GetNpcImage(const std::shared_ptr<Objective>& objective) {
    if (const auto found = _objectiveNpcImages.find(objective); found != _objectiveNpcImages.end())
        return found->second;
    // The right side of the assignment is evaluated first. The new objective's still empty entry
    // is thus not among the used pictures, and a clearing of the map during the pick cannot remove
    // it.
    return _objectiveNpcImages[objective] = GetRandomUnusedNpcImage();
}

std::string ObjectiveManager::GetRandomUnusedNpcImage() const {
    const Ref<Tarv::ObjectiveCharacterImageDatabase> images = Tarv::ObjectiveCharacterImageDatabase::LoadInstance();
    if (!images)
        return {};
    std::vector<std::string> used;
    for (const auto& [objective, key] : _objectiveNpcImages)
        used.push_back(key);
    bool found = false;
    std::shared_ptr<Tarv::ImageNode> pick = images->GetRandomElement(used, found);
    if (!found) {
        // Every picture is taken: pick among all of them.
        auto& recorded = const_cast<std::map<std::shared_ptr<Objective>, std::string>&>(_objectiveNpcImages);
        recorded.clear();
        pick = images->GetRandomElement({}, found);
    }
    return pick ? pick->key : std::string();
}

// Saving.

Routine ObjectiveManager::SaveBoardAtEndOfFrame() {
    // Lowers the flag when the routine ends, also if the save throws or the routine is dropped
    // while waiting. Were it left raised, QueueBoardSave would start no further save.
    const Finally done([this] { _boardSaveQueued = false; });
    co_await EndOfFrame();
    Tarv::SaveMonitor::GameSaveService().Save();
}

void ObjectiveManager::SaveObjectiveState() {
    QueueBoardSave();
    WriteObjectiveProperties();
}

void ObjectiveManager::QueueBoardSave() {
    // Noted at the request and not at the write, so further reports in the same frame already
    // compare against the completions this save will hold.
    _completeInBoardSave = CompleteActiveObjectives();
    // One change can move several steps at once; the board is saved once, with all of them.
    if (!std::exchange(_boardSaveQueued, true))
        StartRoutine(SaveBoardAtEndOfFrame());
}

std::set<std::shared_ptr<Objective>> ObjectiveManager::CompleteActiveObjectives() const {
    std::set<std::shared_ptr<Objective>> complete;
    for (const auto& objective : _activeObjectives) {
        if (IsObjectiveCompleted(*objective))
            complete.insert(objective);
    }
    return complete;
}

// Places beyond the current counts keep whatever was written there before, so a reader must go by
// the counts. Active objectives are stored as positions in the pool, which only fit the pool
// written in the same call.
void ObjectiveManager::WriteObjectiveProperties() {
    Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    account.SetInt("CurrentObjectiveCategoryIndex", _currentCategoryIndex);
    account.SetString("CurrentObjectiveCategoryName", _currentCategory ? _currentCategory->categoryName : "");
    account.SetInt("AllObjectivesCount", Count(_allObjectives));
    ObjectiveKeys& keys = Keys();
    for (int i = 0; i < Count(_allObjectives); ++i) {
        const auto& goals = _allObjectives[i]->goals;
        for (int j = 0; j < Count(goals); ++j) {
            const GoalKeys& names = keys.Goal(i, j);
            account.SetString(names[GoalCategory], goals[j]->category);
            account.SetString(names[GoalName], goals[j]->goalName);
            account.SetInt(names[GoalAmount], goals[j]->amount);
            account.SetInt(names[GoalActiveAmount], goals[j]->activeAmount);
            account.SetInt(names[GoalProgress], goals[j]->currentProgress);
        }
        account.SetInt(keys.GoalCount(i), Count(goals));
    }
    account.SetInt("ActiveObjectivesCount", Count(_activeObjectives));
    for (int k = 0; k < Count(_activeObjectives); ++k) {
        const auto found = std::ranges::find(_allObjectives, _activeObjectives[k]);
        // An active objective that is not in the pool is written as -1.
        account.SetInt(keys.ActiveIndex(k),
                       found == _allObjectives.end() ? -1 : static_cast<int>(found - _allObjectives.begin()));
    }
}

// Without the flag, which BoardObjectivesStarter sets once objectives have started, there is no
// state and a board save carries no objectives.
bool ObjectiveManager::IsValidSaveState() const {
    return _currentCategory && Tarv::PlayerAccountData::Instance().TryGetBool(ObjectivesFlag, false);
}

std::shared_ptr<ObjectiveManagerSaveState> ObjectiveManager::GetSaveState() const {
    if (!IsValidSaveState())
        return nullptr;
    auto state = std::make_shared<ObjectiveManagerSaveState>();
    state->CurrentCategoryIndex = _currentCategoryIndex;
    state->CurrentCategoryName = _currentCategory->categoryName;
    // Copies the lists but shares the objectives, so later progress shows in the state as well. It
    // is a snapshot only if it is written out at once, as GetSaveStateJson does.
    state->AllObjectives = _allObjectives;
    state->ActiveObjectives = _activeObjectives;
    return state;
}

Json ObjectiveManager::GetSaveStateJson() const {
    const auto state = GetSaveState();
    // The tagged form writes an active objective that is also in the pool once, so it comes back as one record.
    return state ? ToJson(*state, JsonForm::Tagged) : Json();
}

void ObjectiveManager::ApplySaveState(const Json& json) {
    // Read into a local first, so that JSON which cannot be parsed leaves the running objectives
    // untouched.
    ObjectiveManagerSaveState state;
    try {
        state = FromJson<ObjectiveManagerSaveState>(json, JsonForm::Tagged);
    } catch (const std::exception& error) {
        return Log::Warning("ObjectiveManager: the saved objectives cannot be read, so they stay as they are: {0}",
                            error);
    }
    ApplySaveState(state);
}

void ObjectiveManager::ApplySaveState(const ObjectiveManagerSaveState& state) {
    _currentCategoryIndex = state.CurrentCategoryIndex;
    if (!databaseToUse)
        SetUpWorkingDatabase();
    // Only the category comes from the database. The objectives are the saved records themselves,
    // with their amounts and progress, so they are not the same objects as the category's own.
    _currentCategory = databaseToUse ? databaseToUse->GetCategoryByName(state.CurrentCategoryName) : nullptr;
    if (!_currentCategory) {
        Log::Warning("ObjectiveManager: the saved category \"{0}\" is unknown; the normal pool goes on",
                     state.CurrentCategoryName);
        SetCurrentCategory(databaseToUse ? databaseToUse->GetCategoryByName(NormalCategoryName) : nullptr,
                           NormalCategoryIndex);
    }
    // The old cards must go before the saved lists come in, since cards are found by objective and
    // those of replaced objectives would stay on screen.
    ClearInitializedData();
    const auto present = [](const std::shared_ptr<Objective>& objective) { return objective != nullptr; };
    _allObjectives = Filtered(state.AllObjectives, present);
    _activeObjectives = Filtered(state.ActiveObjectives, present);
    _appliedSaveState = true;
    // Passes false so that the cards leave the restored board's tiles where they are.
    UpdateObjectiveUI(false);
    // A card that was ready to collect when the board was saved is ready again.
    for (const auto& objective : _activeObjectives) {
        const Ref<ObjectiveUI> card = CardComponent(CardOf(objective));
        if (card && IsObjectiveCompleted(*objective))
            card->ShowCollectButton();
    }
}

void ObjectiveManager::ClearInitializedData() {
    _activeObjectives.clear();
    _allObjectives.clear();
    const auto shown = _objectiveToUI;
    for (const auto& [objective, card] : shown) {
        if (card)
            Destroy(card);
    }
    _objectiveToUI.clear();
    _objectiveNpcImages.clear();
    _completeInBoardSave.clear();
}

void ObjectiveManager::SetEditOriginalDatabase(bool value) {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPersistentFTUECompleted.Invoke();
    // Takes effect at the next SetUpWorkingDatabase; until then the present working database stays
    // in use.
    editOriginalDatabase = value;
}

// Developer tools.

void ObjectiveManager::CompleteRandomObjective() {
    if (_activeObjectives.empty())
        return;
    const auto& objective = _activeObjectives.at(Random::Range(0, Count(_activeObjectives)));
    for (const auto& goal : objective->goals)
        goal->currentProgress = goal->activeAmount;
    UpdateObjectiveUI(objective);
    HandleCompletedObjectives();
}

// Clears the progress but keeps the amounts drawn by ResetGoal, and asks for no save itself.
void ObjectiveManager::ResetCurrentObjectives() {
    for (const auto& objective : _activeObjectives) {
        for (const auto& goal : objective->goals)
            goal->currentProgress = 0;
        UpdateObjectiveUI(objective);
    }
}

// The two lifetime counters are cleared and saved even when no database is set; everything after
// that needs one.
void ObjectiveManager::ResetAllObjectives() {
    Services::Prefs().SetInt("TotalLifetimeObjectivesCreatedCount", 0);
    Services::Prefs().SetInt("TotalLifetimeObjectivesCompletedCount", 0);
    Tarv::DeviceSaving::SavePreferences();
    if (!objectivesDatabase)
        return;
    for (const auto& category : objectivesDatabase->objectiveCategories) {
        for (const auto& objective : category->objectives) {
            for (const auto& goal : objective->goals) {
                goal->activeAmount = 0;
                goal->currentProgress = 0;
            }
        }
    }
    _activeObjectives.clear();
    SetCurrentCategory(
        objectivesDatabase->objectiveCategories.empty() ? nullptr : objectivesDatabase->objectiveCategories.front(), 0);
    _allObjectives.clear();
    if (_currentCategory)
        AppendToPool(*_currentCategory);
    _activeSpecialBlockGoals.clear();
    const auto shown = _objectiveToUI;
    for (const auto& [objective, card] : shown) {
        if (card)
            Destroy(card);
    }
    _objectiveToUI.clear();
    _objectiveNpcImages.clear();
    RepopulateActiveObjectives();
    UpdateObjectiveUI(true);
}

std::string ObjectiveManager::GetObjectiveName(const Objective& objective) {
    return objective.goals.empty() ? "Unnamed Objective" : "Objective: " + objective.goals.front()->goalName;
}

// Starting on the slot board.

void BoardObjectivesStarter::OnEnable() {
    // Does nothing if there is no game manager when the component is enabled. OnDisable removes
    // the handler again, so switching the component off and on does not start the objectives twice
    // for one board.
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onGameboardStarted.Add(this, &BoardObjectivesStarter::OnGameboardStarted);
}

void BoardObjectivesStarter::OnDisable() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onGameboardStarted.RemoveAll(this);
}

void BoardObjectivesStarter::OnGameboardStarted() {
    const Ref<Velvorn::Game::Common::GameBoard> board = Velvorn::Game::Common::BoardScene::Board();
    if (!board || board->levelID != SlotBoardLevelId || !ObjectiveManager::Exists())
        return;
    const Ref<ObjectiveManager> manager = ObjectiveManager::Instance();
    // A restored board brought its objectives back; a later start of the slot board keeps the ones running.
    if (manager->HasAppliedSaveState() || !manager->ActiveObjectives().empty())
        return;
    manager->StartObjectives();
    // The board's next save carries them; the first session's variant without objectives has none to carry.
    if (!manager->ActiveObjectives().empty())
        Tarv::PlayerAccountData::Instance().SetBool(ObjectiveManager::ObjectivesFlag, true);
}

} // namespace Sorbel3Kit::Scripts::Game::Objectives
