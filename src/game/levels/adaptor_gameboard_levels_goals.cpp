/*
 * Keeps the current level's goals and their progress, shows what remains in up to four slots, and
 * queues "Victory" once the goals are met. A goals-loaded event replaces the goal list and zeroes
 * the counts; progress events then add to a map keyed by GetGoalKey, redraw, and test for
 * completion. The manager's GameboardLevelsVictoryPending flag is shared state that keeps a second
 * victory out of the queue until a reset or a finished fade-in clears it. The same component moves
 * the fade canvas between levels and hands a first session over to the building tutorial, guided
 * by account flags.
 */
#include "game/levels/adaptor_gameboard_levels_goals.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/levels/adaptor_button_gameboard_level_source.h"
#include "game/levels/casino_testing_helper.h"
#include "game/levels/level_screen_scripts.h"
#include "game/matching/overlay_trackers.h"
#include "game/menus/prefab_state_machine.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;
using Manager = GameManagerVavuzZevod3;

REGISTER_COMPONENT(AdaptorGameboardLevelsGoals);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, ManualUpdateDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, RefreshDisplay);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, TestGoalCompletionCheck);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, CompleteAllGoalsForTesting);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, ClearAllGoalProgressForTesting);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, AddTemporaryMarshmallowProgressForTesting);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, ApplyTemporaryMarshmallowProgressForTesting);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, RemoveFirstMarshmallowForTesting);
REGISTER_CALLABLE(AdaptorGameboardLevelsGoals, LogTemporaryProgressState);

namespace {

constexpr std::string_view Category = "AdaptorGameboardLevelsGoals";
constexpr const char* MainMenuKey = "CanvasGameboardLevelsMainMenu";
constexpr const char* FadeKey = "CanvasGameboardLevelsBQYFadeTransition";
constexpr const char* AreaCompleteEvent = "GameboardLevelsAreaComplete";

// A flag that was not stored reads as false, so a new account counts as not having reached any
// checkpoint.
bool AccountFlag(const char* key) {
    return PlayerAccountData::Instance().TryGetBool(key, false);
}

// Returns null if the canvas isn't registered. Inactive children are searched too, so the fade is
// found even when the caller passes false and the canvas is left as it is.
Ref<GameboardLevelsTransitionFade> Fade(Manager& manager, bool activate) {
    const Ref<SceneObject> fade = manager.GetRegisteredGameObject(FadeKey);
    if (!fade)
        return nullptr;
    if (activate)
        fade->SetActive(true);
    return fade->GetComponentInChildren<GameboardLevelsTransitionFade>(Include::Inactive);
}

// dynamic_cast gives null both for another kind of goal and for a null goal. The chains below
// therefore accept null and fall through to their last return.
template <class T>
const T* As(const Goal* goal) {
    return dynamic_cast<const T*>(goal);
}

} // namespace

// --- What each kind of goal is made of ---

std::string AdaptorGameboardLevelsGoals::GetGoalKey(const Goal* goal) {
    // The key names the goal's entry in goalProgress: a special-block goal for Marshmallow gives
    // "specialblock_marshmallow". The prefix keeps equal enum names of different kinds apart, but
    // two goals with the same kind and type share one count. An empty key marks a goal whose
    // progress isn't tracked.
    if (const auto* candy = As<CollectCandyGoal>(goal))
        return "candy_" + ToLower(EnumName(candy->candyType));
    if (const auto* element = As<CollectElementGoal>(goal))
        return "element_" + ToLower(EnumName(element->elementType));
    if (const auto* block = As<CollectSpecialBlockGoal>(goal))
        return "specialblock_" + ToLower(EnumName(block->specialBlockType));
    if (As<ReachScoreGoal>(goal))
        return "score";
    if (const auto* collectable = As<CollectCollectableGoal>(goal))
        return "collectable_" + ToLower(EnumName(collectable->collectableType));
    if (As<DestroyAllChocolateGoal>(goal))
        return "chocolate_all";
    return "";
}

std::string AdaptorGameboardLevelsGoals::GetGoalIconName(const Goal* goal) {
    // Icon names carry no kind prefix, and the chocolate goal uses "chocolate" here but
    // "chocolate_all" as its key, so the two strings can't be swapped. A new kind of goal needs a
    // branch in this chain as well as in those for key, target and counter text.
    if (const auto* candy = As<CollectCandyGoal>(goal))
        return ToLower(EnumName(candy->candyType));
    if (const auto* element = As<CollectElementGoal>(goal))
        return ToLower(EnumName(element->elementType));
    if (const auto* block = As<CollectSpecialBlockGoal>(goal))
        return ToLower(EnumName(block->specialBlockType));
    if (As<ReachScoreGoal>(goal))
        return "score";
    if (const auto* collectable = As<CollectCollectableGoal>(goal))
        return ToLower(EnumName(collectable->collectableType));
    if (As<DestroyAllChocolateGoal>(goal))
        return "chocolate";
    return "";
}

// The amount that progress must reach. Destroying all chocolate has no amount of its own and
// counts as 1, so a single progress step of 1 meets it. An unknown or null goal gives 0.
int AdaptorGameboardLevelsGoals::GetGoalTarget(const Goal* goal) {
    if (const auto* candy = As<CollectCandyGoal>(goal))
        return candy->amount;
    if (const auto* element = As<CollectElementGoal>(goal))
        return element->amount;
    if (const auto* block = As<CollectSpecialBlockGoal>(goal))
        return block->amount;
    if (const auto* score = As<ReachScoreGoal>(goal))
        return score->score;
    if (const auto* collectable = As<CollectCollectableGoal>(goal))
        return collectable->amount;
    if (As<DestroyAllChocolateGoal>(goal))
        return 1;
    return 0;
}

bool AdaptorGameboardLevelsGoals::IsGoalTypeZevod(const Goal* goal, std::string_view goalType) {
    // Maps the names used by progress events to goal kinds, ignoring the case of the name. Just
    // "marshmallow", "syrup1" and "chocolate" can match; with another name the event finds no goal
    // and is dropped.
    const std::string type = ToLower(goalType);
    if (type == "marshmallow") {
        const auto* block = As<CollectSpecialBlockGoal>(goal);
        return block && Contains(ToLower(EnumName(block->specialBlockType)), "marshmallow");
    }
    if (type == "syrup1") {
        const auto* element = As<CollectElementGoal>(goal);
        return element && Contains(ToLower(EnumName(element->elementType)), "syrup1");
    }
    return type == "chocolate" && As<DestroyAllChocolateGoal>(goal);
}

std::string AdaptorGameboardLevelsGoals::FormatScore(int score) {
    // Scores below 1000 stay whole, such as "999". 1500 becomes "1.5K" and 2500000 becomes "2.5M";
    // the limits themselves give "1.0K" and "1.0M".
    if (score > 999999)
        return Format("{0:F1}M", static_cast<float>(score) / 1000000.0f);
    if (score >= 1000)
        return Format("{0:F1}K", static_cast<float>(score) / 1000.0f);
    return ToString(score);
}

bool AdaptorGameboardLevelsGoals::IsGoalIconName(std::string_view name) {
    const std::string lower = ToLower(name);
    // Exclusions come first: "GoalBackground" contains "goal" but names a backdrop, and would
    // otherwise be taken for the icon.
    if (Contains(lower, "text") || Contains(lower, "counter") || Contains(lower, "background"))
        return false;
    return Contains(lower, "goal") || Contains(lower, "objective") || Contains(lower, "target");
}

int AdaptorGameboardLevelsGoals::GetProgress(const std::string& key) const {
    // Uses find rather than operator[], which would insert an entry and couldn't be used in a
    // const method. A missing key reads as 0.
    const auto found = goalProgress.find(key);
    return found == goalProgress.end() ? 0 : found->second;
}

bool AdaptorGameboardLevelsGoals::AreAllGoalsCompleted() const {
    // No goals means nothing was completed, not that everything was. Without this test the loop
    // would be skipped and the answer would be true.
    if (currentGoals.empty())
        return false;
    for (const auto& goal : currentGoals) {
        const std::string key = GetGoalKey(goal.get());
        // Goals without a key have no count to compare and don't hold up the result.
        if (!key.empty() && GetGoalTarget(goal.get()) - GetProgress(key) >= 1)
            return false;
    }
    return true;
}

std::string AdaptorGameboardLevelsGoals::CounterText(const Goal* goal) const {
    try {
        // Clamped because progress may pass the target: 12 collected of 10 shows 0, not -2.
        const int remaining = std::max(0, GetGoalTarget(goal) - GetProgress(GetGoalKey(goal)));
        if (As<ReachScoreGoal>(goal))
            return FormatScore(remaining);
        // Shown whatever the count, since this goal's target of 1 would mean little to a player.
        if (As<DestroyAllChocolateGoal>(goal))
            return "ALL";
        if (As<CollectCandyGoal>(goal) || As<CollectElementGoal>(goal) || As<CollectSpecialBlockGoal>(goal) ||
            As<CollectCollectableGoal>(goal))
            return ToString(remaining);
        return "?";
    } catch (const std::exception&) {
        // An exception is confined to this one counter, so the rest of the display is still drawn.
        // "!" stands for a failure and "?" for an unknown kind of goal.
        return "!";
    }
}

// --- Life ---

void AdaptorGameboardLevelsGoals::Awake() {
    // Searched with inactive objects included. The result may still be null, and
    // onPurchaseConfirmationPopupDeparture then searches again.
    canvasBuilding = Scenes::FindObject("CanvasBuilding", Include::Inactive);
}

void AdaptorGameboardLevelsGoals::Start() {
    // An assigned label wins over one on the same object. With neither, Start ends here and the
    // first-session steps below are skipped too.
    if (!goalsCounterText)
        goalsCounterText = GetComponent<Label>();
    if (!goalsCounterText)
        return;
    TryFindGoalsIcon();
    const bool firstGameboardStarted = AccountFlag("first-gameboard-started");
    // Only a player who began in level mode finished the first area by playing it: without the level mode, the
    // board's first start completes that area in passing, and no area-complete screen is due.
    const bool startedInLevels = Manager::Exists() && Manager::Instance()->IsRuleOn("ftue-zevod3");
    // Passing true lets the check run outside traditional mode, which the fade-in handler's call
    // with false does not.
    if (CasinoTestingHelper::AllVoreDadoziLevelsCompleted() && !firstGameboardStarted && startedInLevels)
        CheckIfFTUEIsCompleted(true);
    if (firstGameboardStarted && Manager::Exists()) {
        Manager& manager = *Manager::Instance();
        if (const Ref<SceneObject> menu = manager.GetRegisteredGameObject(MainMenuKey))
            menu->SetActive(false);
        for (const char* key : {"CanvasGameboardLevelsGameHUDContainer", "TraditionalGameModeHUD"}) {
            // Scaled to zero rather than deactivated, so the HUD is invisible while its objects
            // keep their active state.
            if (const Ref<SceneObject> hud = manager.GetRegisteredGameObject(key))
                hud->transform->SetLocalScale(0.0f);
        }
    }
}

void AdaptorGameboardLevelsGoals::TryFindGoalsIcon() {
    // The search goes from the assigned image to one on this object, then to the first image under
    // the parent whose object name passes IsGoalIconName. If none fits, the icon stays null, which
    // UpdateGoalIcon accepts.
    if (goalsIconImage)
        return;
    goalsIconImage = GetComponent<Image>();
    if (goalsIconImage || !transform->Parent())
        return;
    for (const Ref<Image>& image :
         transform->Parent()->sceneObject->GetComponentsInChildren<Image>(Include::Inactive)) {
        if (IsGoalIconName(image->sceneObject->name)) {
            goalsIconImage = image;
            return;
        }
    }
}

void AdaptorGameboardLevelsGoals::OnEnable() {
    // The callback may run after this component is gone, so it holds a Ref and tests it before
    // use, and asks again whether the manager is initialised.
    Manager::WhenReady([self = Ref(this)] {
        if (!self || !Manager::InstanceExistsAndIsInitialised())
            return;
        // Leaving first makes joining repeatable: enabling again can't register a handler twice,
        // which would count the same progress twice.
        self->LeaveEvents();
        self->JoinEvents();
        self->UpdateGoalsDisplay();
        DebugLogs::Add(Category, "🔄 Progress display updated on OnEnable");
    });
}

void AdaptorGameboardLevelsGoals::OnDisable() {
    // LeaveEvents dereferences the manager unchecked, so this test has to come first.
    if (Manager::InstanceExistsAndIsInitialised())
        LeaveEvents();
}

void AdaptorGameboardLevelsGoals::OnDestroy() {
    if (Manager::Exists())
        Manager::Instance()->onLevelGoalsLoaded.Remove(this, &AdaptorGameboardLevelsGoals::OnLevelGoalsLoaded);
}

void AdaptorGameboardLevelsGoals::JoinEvents() {
    using Self = AdaptorGameboardLevelsGoals;
    // The caller must have made sure that the manager exists. An event added here also needs its
    // RemoveAll in LeaveEvents, or enabling again would stack its handlers.
    Manager& manager = *Manager::Instance();
    manager.onLevelGoalsLoaded.Add(this, &Self::OnLevelGoalsLoaded);
    manager.onMarshmallowCollected.Add(this, &Self::OnMarshmallowCollectedEventTriggered);
    manager.onGoalProgress.Add(this, &Self::OnGoalProgressEventTriggered);
    manager.onGameboardLevelsVictoryStart.Add(this, &Self::OnGameboardLevelsVictoryStartEventTriggered);
    manager.onLevelsGoalsPopupAppeared.Add(this, &Self::OnGameboardStartEventTriggered);
    manager.onGameboardLevelsFadeInComplete.Add(this, &Self::OnGameboardLevelsFadeInCompleteEventTriggered);
    manager.onGameboardLevelsNewLevelLoaded.Add(this, &Self::OnGameboardLevelsNewLevelLoadedEventTriggered);
    manager.onPurchaseConfirmationPopupDepartureFTUE.Add(this, &Self::onPurchaseConfirmationPopupDeparture);
    manager.onMarshmallowDooberQueueEvent.Add(this, &Self::OnMarshmallowDooberQueueEventTriggered);
}

void AdaptorGameboardLevelsGoals::LeaveEvents() {
    Manager& manager = *Manager::Instance();
    manager.onLevelGoalsLoaded.RemoveAll(this);
    manager.onMarshmallowCollected.RemoveAll(this);
    manager.onGoalProgress.RemoveAll(this);
    manager.onGameboardLevelsVictoryStart.RemoveAll(this);
    manager.onLevelsGoalsPopupAppeared.RemoveAll(this);
    manager.onGameboardLevelsFadeInComplete.RemoveAll(this);
    manager.onGameboardLevelsNewLevelLoaded.RemoveAll(this);
    manager.onPurchaseConfirmationPopupDepartureFTUE.RemoveAll(this);
    manager.onMarshmallowDooberQueueEvent.RemoveAll(this);
}

// --- Goals and progress ---

void AdaptorGameboardLevelsGoals::OnLevelGoalsLoaded(const GoalList& goals, int) {
    // An empty list is ignored, so the earlier goals and their progress stay in force.
    if (goals.empty())
        return;
    // Set before the reset, which builds its zero counts from currentGoals.
    currentGoals = goals;
    ResetProgress();
}

void AdaptorGameboardLevelsGoals::OnGameboardLevelsNewLevelLoadedEventTriggered() {
    // The goals themselves are kept; only their progress starts over.
    ResetProgress();
}

void AdaptorGameboardLevelsGoals::ResetProgress() {
    // Clearing the map also drops entries left by the previous level's goals, which the loop below
    // would not overwrite.
    goalProgress.clear();
    temporaryMarshmallowProgress = 0;
    if (const Ref<Manager> manager = Manager::Ready()) {
        // While this flag stays set, HandleGoalCompletion queues nothing, so a new level has to
        // start with it cleared. The queue item is emptied as well, so that an old "Victory" isn't
        // carried over.
        manager->GameboardLevelsVictoryPending = false;
        manager->GameboardLevelsQueueItem.clear();
    }
    for (const auto& goal : currentGoals) {
        if (const std::string key = GetGoalKey(goal.get()); !key.empty())
            goalProgress[key] = 0;
    }
    UpdateGoalsDisplay();
}

void AdaptorGameboardLevelsGoals::OnGoalProgressEventTriggered(const std::string& goalType, int amount) {
    // Just the first matching goal is credited, even if a later one would match the same name.
    const auto* goal = FindFirst(currentGoals, [&](const auto& each) { return IsGoalTypeZevod(each.get(), goalType); });
    if (!goal)
        return;
    const std::string key = GetGoalKey(goal->get());
    if (key.empty())
        return;
    // The amount may be negative: a count of 3 with -1 becomes 2, and the number left to collect
    // goes up by one.
    goalProgress[key] = GetProgress(key) + amount;
    if (amount < 0)
        onGoalDecremented.Invoke();
    // The counter is redrawn before the completion check, so the final count is already on display
    // when a victory is queued.
    UpdateGoalsDisplay();
    CheckForGoalCompletion();
}

void AdaptorGameboardLevelsGoals::OnMarshmallowCollectedEventTriggered(int amount, Vector3) {
    // Marshmallows are not counted here. The amount goes to the manager as progress of type
    // "marshmallow", the name that IsGoalTypeZevod matches, and only if the level asks for them.
    const bool wanted = std::ranges::any_of(currentGoals, [](const auto& goal) {
        const auto* block = As<CollectSpecialBlockGoal>(goal.get());
        return block && block->specialBlockType == SpecialBlockType::Marshmallow;
    });
    if (wanted && Manager::Exists())
        Manager::Instance()->TriggerGoalProgressEvent("marshmallow", amount);
}

void AdaptorGameboardLevelsGoals::CheckForGoalCompletion() {
    if (currentGoals.empty())
        return;
    GoalList completed;
    for (const auto& goal : currentGoals) {
        const std::string key = GetGoalKey(goal.get());
        if (key.empty())
            continue;
        // One unmet goal ends the check. With a target of 10, a count of 9 leaves 1 and returns;
        // 10 or more leaves 0 or less and the goal joins the completed list.
        if (GetGoalTarget(goal.get()) - GetProgress(key) >= 1)
            return;
        completed.push_back(goal);
    }
    // Reached with an empty list when none of the goals has a key; such a level doesn't win
    // through this check.
    if (completed.empty())
        return;
    const Ref<Manager> manager = Manager::Ready();
    if (!manager)
        return;
    const Ref<GameBoard> board = manager->Board();
    // Level -1 tells listeners that no board was there to ask.
    HandleGoalCompletion(completed, board ? board->levelID : -1);
}

void AdaptorGameboardLevelsGoals::HandleGoalCompletion(const GoalList& completedGoals, int levelId) {
    Manager& manager = *Manager::Instance();
    // Raised before the pending test, so listeners may hear it again when progress arrives after
    // completion, while "Victory" is still queued once.
    manager.onGoalsCompleted.Invoke(completedGoals, levelId);
    if (manager.GameboardLevelsVictoryPending)
        return;
    // Set before queuing, so a completion check triggered by the queue call would find it and
    // stop.
    manager.GameboardLevelsVictoryPending = true;
    manager.AddToGameboardLevelsQueue("Victory");
    DebugLogs::Add(Category, "🏆🎉 Added Victory to GameboardLevelsQueue for level {0}", levelId);
}

// --- Display ---

void AdaptorGameboardLevelsGoals::UpdateGoalsDisplay() {
    // Raised on each refresh, before the label is tested, so it doesn't depend on a label being
    // assigned or on a count having changed.
    onGoalDecremented.Invoke();
    if (!goalsCounterText)
        return;
    // Returns before the other slots are handled, so they keep their last state while there are no
    // goals.
    if (currentGoals.empty())
        return goalsCounterText->SetText("0");
    const Goal* primary = currentGoals.front().get();
    if (!primary)
        return goalsCounterText->SetText("?");
    // The first goal always uses the main label; goals two to four go to optional slots. A fifth
    // goal would not be shown, yet completion still depends on it.
    goalsCounterText->SetText(CounterText(primary));
    UpdateGoalIcon(goalsIconImage, primary);
    ShowSlot(1, secondaryGoalRoot, secondaryGoalsCounterText, secondaryGoalsIconImage);
    ShowSlot(2, tertiaryGoalRoot, tertiaryGoalsCounterText, tertiaryGoalsIconImage);
    ShowSlot(3, quaternaryGoalRoot, quaternaryGoalsCounterText, quaternaryGoalsIconImage);
    if (Manager::Exists())
        Manager::Instance()->StartSuggestHighlight(true);
}

void AdaptorGameboardLevelsGoals::ShowSlot(size_t index, const Ref<SceneObject>& root, const Ref<Label>& text,
                                           const Ref<Image>& icon) {
    if (!root)
        return;
    // An index past the end hides the slot. With two goals, slot 1 is shown and slots 2 and 3 are
    // switched off, so leftovers from a level with more goals disappear.
    const Goal* goal = index < currentGoals.size() ? currentGoals[index].get() : nullptr;
    root->SetActive(goal != nullptr);
    if (!goal)
        return;
    if (text)
        text->SetText(CounterText(goal));
    UpdateGoalIcon(icon, goal);
}

void AdaptorGameboardLevelsGoals::UpdateGoalIcon(const Ref<Image>& icon, const Goal* goal) const {
    // When the database, the name or the sprite is missing, the image keeps its current sprite
    // instead of going blank.
    if (!icon || !goal || !Manager::Exists() || !Manager::Instance()->iconsDatabase)
        return;
    const std::string name = GetGoalIconName(goal);
    if (name.empty())
        return;
    const IconsDatabase::Icon* record = Manager::Instance()->iconsDatabase->GetIconByName(IconsDatabase::Cartoon, name);
    if (record && record->iconSprite)
        icon->sprite = record->iconSprite;
}

// --- The level mode's curtain and the first session ---

void AdaptorGameboardLevelsGoals::OnGameboardStartEventTriggered() {
    // The canvas is activated first because it may have been switched off, as
    // onPurchaseConfirmationPopupDeparture does. Without a registered canvas nothing happens.
    if (const auto fade = Fade(*Manager::Instance(), true))
        fade->FadeOut(0.5f);
}

void AdaptorGameboardLevelsGoals::OnGameboardLevelsVictoryStartEventTriggered() {
    // Only covers the screen; the main menu is brought up later, by the fade-in-complete handler.
    if (const auto fade = Fade(*Manager::Instance(), true))
        fade->FadeIn();
}

void AdaptorGameboardLevelsGoals::OnGameboardLevelsFadeInCompleteEventTriggered() {
    Manager& manager = *Manager::Instance();
    // The menu is activated before the fade-out starts, so it is already in place when the curtain
    // lifts.
    manager.SetRegisteredObjectActive(MainMenuKey, true);
    if (const auto fade = Fade(manager, false))
        fade->FadeOut(0);
    // The victory has been dealt with by now, so the next completion may queue another.
    manager.GameboardLevelsVictoryPending = false;
    CheckIfFTUEIsCompleted(false);
}

void AdaptorGameboardLevelsGoals::CheckIfFTUEIsCompleted(bool isFTUEFinished) {
    // Once doOnce is set, nothing below runs again for this component. Otherwise either the caller
    // vouches for the finished first session by passing true, or the game must be in traditional
    // mode.
    if (doOnce || (!isFTUEFinished && !(Manager::Exists() && Manager::Instance()->IsTraditionalMode())))
        return;
    if (!CasinoTestingHelper::AllVoreDadoziLevelsCompleted())
        return;
    // The two flags split this into three stages. Before the tutorial checkpoint, the
    // area-complete screen is requested; after it but before its completion, the menu gives way to
    // the tutorial; after both, nothing is done.
    if (!AccountFlag("building-tutorial-started-checkpoint")) {
        PrefabStateMachineManager::Instance().SendMenuEvent(AreaCompleteEvent, "", "", true);
        PlayerAccountData::Instance().SetBool("PurchaseConfirmationPopupEventInvoker-complete", true);
        StartRoutine(WaitForPopupToAppear());
        return;
    }
    if (!AccountFlag("building-tutorial-started-checkpoint-complete")) {
        // Set only in this stage, so the request for the area-complete screen above can still be
        // made again until the checkpoint is stored.
        doOnce = true;
        if (Manager::Exists()) {
            Manager::Instance()->SetRegisteredObjectActive(MainMenuKey, false);
            Manager::Instance()->DebugForceCheckFTUE();
        }
    }
}

Routine AdaptorGameboardLevelsGoals::WaitForPopupToAppear() {
    constexpr float MaxSeconds = 5.0f;
    constexpr float IntervalSeconds = 0.1f;
    // Looks for the popup about every 0.1 seconds and stops as soon as it is active. After 5
    // seconds of waiting it sends the event a second time and ends, so there is one retry and no
    // endless loop. The time is the sum of the requested waits, not a measured clock.
    for (float waited = 0.0f;; waited += IntervalSeconds) {
        if (waited >= MaxSeconds) {
            PrefabStateMachineManager::Instance().SendMenuEvent(AreaCompleteEvent, "", "", true);
            co_return;
        }
        if (Manager::Exists()) {
            const Ref<SceneObject> popup =
                Manager::Instance()->GetRegisteredGameObject("GameboardLevelsAreaCompleteConfirmationPopup");
            if (popup && popup->IsActive())
                co_return;
        }
        co_await Seconds(IntervalSeconds);
    }
}

void AdaptorGameboardLevelsGoals::onPurchaseConfirmationPopupDeparture() {
    Manager& manager = *Manager::Instance();
    // Both conditions must hold; a popup closing in another mode changes none of the flags below.
    if (!manager.IsTraditionalMode() || !manager.isFtueZevod3Experiment())
        return;
    manager.SetRegisteredObjectActive("FireworksUI-Zevod3", true);
    GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent("TM3_Rewards_Popup_Close", "TM3"));
    // Once the walk-through has begun, it owns this flag: a later claim must not undo what it wrote.
    if (!AccountFlag("first-gameboard-started"))
        PlayerAccountData::Instance().SetBool("FTUE_TutorialSave2", false);
    // A player who has already started a board gets the fireworks and the event above, but is not
    // sent to the building tutorial again.
    if (AccountFlag("first-gameboard-started"))
        return;
    // Covers the case where Awake found no canvas: the registered object is activated and the
    // search repeated, and the result is kept for later calls.
    if (!canvasBuilding) {
        manager.SetRegisteredObjectActive("CanvasBuilding", true);
        canvasBuilding = Scenes::FindObject("CanvasBuilding", Include::Inactive);
    }
    if (canvasBuilding)
        canvasBuilding->SetActive(true);
    // Must stay ahead of the write of the same flag further down; after that write, the index
    // would not be saved and the level not loaded.
    if (!AccountFlag("building-tutorial-started-checkpoint")) {
        PlayerAccountData::Instance().SetInt("SavedGameboardLevelIndex", 9997);
        if (const auto source = manager.GetRegisteredComponent<Velvorn::Game::UI::AdaptorButtonGameboardLevelSource>(
                "AdaptorButtonGameboardLevelSource"))
            source->LoadCurrentLevel(false);
    }
    manager.SetRegisteredObjectActive(FadeKey, false);
    // From here on CheckIfFTUEIsCompleted takes its second stage instead of asking for the
    // area-complete screen. It is stored before the forced check, so that code reading the flag
    // there sees the new stage.
    PlayerAccountData::Instance().SetBool("building-tutorial-started-checkpoint", true);
    DebugLogs::Add(Category, "building-tutorial-started-checkpoint is true, setting to true");
    manager.DebugForceCheckFTUE();
}

// --- Marshmallow fly-ins ---

void AdaptorGameboardLevelsGoals::SpawnMarshmallowDoobers(int amount, Vector3 worldPosition) {
    // The fly-in is decoration: a missing part ends it quietly and an exception is swallowed, and
    // goal progress isn't touched either way.
    try {
        if (!Manager::Exists())
            return;
        Manager& manager = *Manager::Instance();
        const Ref<DooberManagerUISpace> flyIns = manager.dooberManagerUISpace;
        if (!flyIns)
            return;
        // The goal image is the preferred landing point, then the counter, then the whole HUD; the
        // first one registered is used.
        Ref<SceneObject> target = manager.GetRegisteredGameObject("Image-Goals");
        for (const char* fallback : {"GoalsCounter", "TraditionalGameModeHUD"}) {
            if (!target)
                target = manager.GetRegisteredGameObject(fallback);
        }
        if (!target || !manager.iconsDatabase)
            return;
        Ref<Sprite> sprite = manager.iconsDatabase->GetSprite("marshmallow");
        // These names are tried in order only while no sprite has been found. An icon record
        // without a sprite doesn't end the search.
        for (const char* name : {"Marshmallow", "marshmallow_128", "Marshmallow_128"}) {
            if (!sprite) {
                if (const auto* icon = manager.iconsDatabase->GetIconByName(IconsDatabase::Cartoon, name))
                    sprite = icon->iconSprite;
            }
        }
        if (!sprite)
            return;
        // A target at the top of the hierarchy has no parent, and null is passed on in that case.
        const Ref<Transform> parent = target->transform->Parent();
        flyIns->CreateWorldPositionDooberSequence(
            {worldPosition}, target, parent ? parent->sceneObject : nullptr,
            {.specificType = DooberManagerUISpace::SpecificDooberType::Marshmallow, .points = amount, .icon = sprite},
            true);
    } catch (const std::exception&) {
    }
}

// --- Test helpers ---

void AdaptorGameboardLevelsGoals::CompleteAllGoalsForTesting() {
    for (const auto& goal : currentGoals) {
        // Progress is set to the exact target, so the counters show 0 left. The normal check then
        // runs, and listeners and the victory queue behave as they do in play.
        if (const std::string key = GetGoalKey(goal.get()); !key.empty())
            goalProgress[key] = GetGoalTarget(goal.get());
    }
    UpdateGoalsDisplay();
    CheckForGoalCompletion();
}

void AdaptorGameboardLevelsGoals::ClearAllGoalProgressForTesting() {
    // Resets the counts alone. Unlike ResetProgress, it leaves the pending victory, the queue item
    // and the temporary marshmallows untouched.
    goalProgress.clear();
    for (const auto& goal : currentGoals) {
        if (const std::string key = GetGoalKey(goal.get()); !key.empty())
            goalProgress[key] = 0;
    }
    UpdateGoalsDisplay();
}

void AdaptorGameboardLevelsGoals::AddTemporaryMarshmallowProgressForTesting() {
    // Kept apart from goalProgress, so the shown counter doesn't move;
    // CheckForPreemptiveGoalCompletion is where this number is subtracted.
    ++temporaryMarshmallowProgress;
    UpdateGoalsDisplay();
}

void AdaptorGameboardLevelsGoals::ApplyTemporaryMarshmallowProgressForTesting() {
    if (temporaryMarshmallowProgress <= 0)
        return;
    temporaryMarshmallowProgress = 0;
    UpdateGoalsDisplay();
    CheckForGoalCompletion();
}

void AdaptorGameboardLevelsGoals::CheckForPreemptiveGoalCompletion(const std::shared_ptr<Goal>& goal) {
    const Ref<Manager> manager = Manager::Ready();
    if (!goal || !manager || manager->GameboardLevelsVictoryPending)
        return;
    // Counts marshmallows that are not yet in goalProgress. With a target of 10, a count of 8 and
    // 2 temporary ones, 0 are left and the victory is queued early.
    const int left = GetGoalTarget(goal.get()) - GetProgress(GetGoalKey(goal.get())) - temporaryMarshmallowProgress;
    if (left < 1) {
        // The same flag that HandleGoalCompletion tests, so when the real progress catches up,
        // "Victory" isn't queued again.
        manager->GameboardLevelsVictoryPending = true;
        manager->AddToGameboardLevelsQueue("Victory");
    }
}

void AdaptorGameboardLevelsGoals::RemoveFirstMarshmallowForTesting() {
    const auto marshmallows = MarshmallowTracker::ActiveMarshmallows();
    // front() on an empty list is undefined, so without active marshmallows the call does nothing.
    if (!marshmallows.empty())
        MarshmallowTracker::RemoveMarshmallow(marshmallows.front().x, marshmallows.front().y);
}

} // namespace Tarv::BQY
