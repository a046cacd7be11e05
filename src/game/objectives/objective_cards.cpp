/*
 * Runs the objective cards beside a board, from the first tween to the payment of coins and the
 * exit. A card makes one counter for each goal, and card and counters share the same goal objects,
 * so a refresh passes no numbers along. Goal tiles report to `ObjectiveManager` by goal name when
 * they are disabled. On collection the card credits the wallet, tells the manager, plays its exit
 * and then tells the manager once more that it is finished. `_finalizePending` links those two
 * notices and keeps the second from being sent twice.
 */
#include "game/objectives/objective_cards.h"

#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/account/award_visuals.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/core/global_events.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/levels/objective_icon_mapper.h"
#include "game/objectives/objectives_databases.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Sorbel3Kit::Scripts::Game::Objectives {

REGISTER_COMPONENT(GoalUI);
REGISTER_COMPONENT(ObjectiveUI);
REGISTER_COMPONENT(OnDisableGoalCompletion);
REGISTER_COMPONENT(ObjectivesColumnNeighbour);
REGISTER_CALLABLE(ObjectiveUI, OnCollectButtonClicked);

using Velvorn::Game::Common::BoardScene::Board;

namespace {

constexpr float AnimationSeconds = 0.25f;
constexpr int MaxCoinMissiles = 10;
constexpr const char* CoinTextPool = "ObjectiveRewardCoinTextDisplay";
constexpr const char* CoinMissilePool = "CoinDooberCollectibleMissile";
/// How far in front of the camera a point lies when nothing is under the element: the board's plane.
constexpr float RayLength = 10;
/// The slot board's level.
constexpr int SlotBoardLevelId = 9999;

// False without a board as well as before play starts, so tiles switched off while a level is
// being built do not count.
bool HasBoardStarted() {
    const Ref<Velvorn::Game::Common::GameBoard> board = Board();
    return board && board->hasGameboardStartedGame;
}

} // namespace

// A goal's counter.

void GoalUI::SetGoal(std::shared_ptr<Goal> goal, bool resetObjectiveTiles, const SpawnFormation* spawnFormation) {
    // A null goal is stored too, but the method then returns before any refresh, so the old text
    // stays on the counter.
    _goal = std::move(goal);
    _spawnFormation = spawnFormation ? *spawnFormation : SpawnFormation();
    if (!_goal)
        return;
    // Zero is read as not yet set: a goal of amount 20 starts with 20 active, while one that
    // already has 12 keeps 12. The goal is shared, so its other holders see the value as well.
    if (_goal->activeAmount == 0)
        _goal->activeAmount = _goal->amount;
    if (const Ref<GoalPrefabGoalMaker> maker = GetComponent<GoalPrefabGoalMaker>())
        maker->CreateGoalFromString(_goal->goalName, _goal->activeAmount);
    UpdateProgress();
    if (!resetObjectiveTiles)
        return;
    const Ref<Velvorn::Game::Common::GameBoard> board = Board();
    // The tile gets a pattern just when the caller gave a formation. Otherwise None is passed
    // explicitly, not the pattern of a default-built formation.
    if (board && board->_spawnTilesGameBoardHelper) {
        board->_spawnTilesGameBoardHelper->CreateEndlessGameboardTile(
            _goal->goalName, _goal->activeAmount,
            spawnFormation ? _spawnFormation.pattern : Velvorn::Game::Common::SpawnPattern::None);
    }
}

void GoalUI::OnEnable() {
    // Fly-ins of the goal look for its icon by name: a counter that shows again takes the name back.
    if (_goal)
        UpdateProgress();
}

void GoalUI::UpdateProgress() {
    // A hidden counter leaves the name to the level's own goals, which fly-ins must still reach.
    const Ref<ObjectiveIconMapper> mapper = GetComponent<ObjectiveIconMapper>();
    if (mapper && _goal && sceneObject->IsActive())
        mapper->SetIcon("cartoon", _goal->goalName);
    // Shows what is left, floored at zero: 20 active with 7 done gives x13, and 23 done gives x0,
    // not x-3.
    if (goalProgressText && _goal)
        goalProgressText->SetText(Format("x{0}", std::max(0, _goal->activeAmount - _goal->currentProgress)));
}

// The card.

void ObjectiveUI::Awake() {
    _canvasGroup = sceneObject->GetOrAddComponent<CanvasGroup>();
    // Flat and transparent from the start, so the card does not flash at full size before
    // `AnimateIn` runs in `Start`. Depth stays at 1.
    transform->SetLocalScale(Vector3(0, 0, 1));
    _canvasGroup->alpha = 0;
}

void ObjectiveUI::Start() {
    ::VavuzScoreKeeper::IncrementTotalLifetimeObjectivesCreatedCount();
    // Read right after the increment, so the number includes this card. It later labels the wallet
    // entry and the collect events.
    _objectiveCreatedIndex = ::VavuzScoreKeeper::GetTotalLifetimeObjectivesCreatedCount();
    mainCamera = Camera::Main();
    AnimateIn();
}

void ObjectiveUI::OnEnable() {
    // Hiding stopped the exit: a collected card that shows again goes at once, and what follows comes in.
    if (_exiting) {
        // `Destroy` leads to `Finalize` again through `OnDestroy`, but by then the pending flag is
        // cleared and the second call does nothing.
        Finalize();
        Destroy(sceneObject);
        return;
    }
    // A card whose exit has begun has already returned above, so this reopens collection just for
    // one that is staying.
    collectedReward = false;
    // A card hidden once gets its handler back, or it could never be collected.
    AttachCollectHandler();
}

void ObjectiveUI::OnDisable() {
    if (const Ref<Button> button = _collectButtonInstance ? _collectButtonInstance->GetComponent<Button>() : nullptr)
        button->onClick.RemoveAll(this);
    collectedReward = false;
}

void ObjectiveUI::OnDestroy() {
    // A card that goes before its exit has ended still lets the manager bring in what follows.
    Finalize();
}

void ObjectiveUI::SetObjective(std::shared_ptr<Objective> objective, bool resetObjectiveTiles) {
    _currentObjective = std::move(objective);
    if (!goalsContainer)
        return;
    // Goes from the last child down, so the indexes still to come stay right even if a destroyed
    // child leaves the list at once.
    for (int index = goalsContainer->ChildCount() - 1; index >= 0; --index)
        Destroy(goalsContainer->GetChild(index)->sceneObject);
    if (!_currentObjective || !goalPrefab)
        return;
    for (const auto& goal : _currentObjective->goals) {
        // Overwritten on each pass, so after the loop it refers to the last counter made.
        _goalPrefabRef = Instantiate(goalPrefab, goalsContainer);
        if (const Ref<GoalUI> counter = _goalPrefabRef->GetComponent<GoalUI>())
            counter->SetGoal(goal, resetObjectiveTiles, &_currentObjective->spawnFormation);
    }
}

void ObjectiveUI::SetNpcImage(const std::string& key) {
    const Ref<Tarv::ObjectiveCharacterImageDatabase> images = Tarv::ObjectiveCharacterImageDatabase::LoadInstance();
    if (npcImage && images)
        npcImage->sprite = images->FindSprite(key);
}

void ObjectiveUI::SetRewardAmmount(const Tarv::Award& award) {
    if (rewardText)
        rewardText->SetText(Tarv::AwardVisualConversionHelpers::GetAmountText(award));
}

void ObjectiveUI::UpdateProgress() {
    if (const Ref<ScaleLerpWithPunch> punch = sceneObject->GetComponentInChildren<ScaleLerpWithPunch>())
        punch->StartPunchNoScale();
    if (!goalsContainer)
        return;
    // Each counter reads its own shared goal, so nothing has to be passed down. Children without a
    // `GoalUI` are skipped.
    for (int index = 0; index < goalsContainer->ChildCount(); ++index) {
        const Ref<SceneObject> child = goalsContainer->GetChild(index)->sceneObject;
        if (const Ref<GoalUI> counter = child->GetComponent<GoalUI>(); counter)
            counter->UpdateProgress();
    }
}

void ObjectiveUI::ShowCollectButton() {
    // Makes repeated calls harmless: once a button exists, no second one is created.
    if (_collectButtonInstance || !collectButtonPrefab)
        return;
    _collectButtonInstance = Instantiate(collectButtonPrefab, transform);
    AttachCollectHandler();
}

void ObjectiveUI::AttachCollectHandler() {
    const Ref<Button> button = _collectButtonInstance ? _collectButtonInstance->GetComponent<Button>() : nullptr;
    if (!button)
        return;
    // Both `OnEnable` and `ShowCollectButton` lead here. Removing this card's handler first leaves
    // one in place however often that happens, so a press is handled once.
    button->onClick.RemoveAll(this);
    button->onClick.Add(this, &ObjectiveUI::OnCollectButtonClicked);
}

void ObjectiveUI::SetTargetButton(Ref<Button> button) {
    if (button)
        button->onClick.Add(this, &ObjectiveUI::OnCollectButtonClicked);
}

void ObjectiveUI::OnCollectButtonClicked() {
    // Sets the latch and reads its old value in one step, so a second press during the exit stops
    // here and pays nothing.
    if (std::exchange(collectedReward, true) || !_currentObjective)
        return;
    // Credits the wallet before any animation starts, so hiding or destroying the card during its
    // exit does not cost the player the coins.
    CompleteObjective();
    StartRoutine(SpawnCoinDoobers(_collectButtonInstance, _currentObjective->reward.quantity));
    AnimateOut();
}

// Expects `_currentObjective` to be set, which the caller has tested.
void ObjectiveUI::CompleteObjective() {
    const int quantity = _currentObjective->reward.quantity;
    // The card's number among every card made names its coins.
    Tarv::PlayerAccountData::Instance().AddToWallet(Tarv::CurrencyName("Coins"), quantity, "Award", "Objective", "",
                                                    false, {{"Card", ::ToString(_objectiveCreatedIndex)}});
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->onObjectiveRewardCollected.Invoke();
    ::VavuzScoreKeeper::IncrementTotalLifetimeObjectivesCompletedCount();
    const int completed = ::VavuzScoreKeeper::GetTotalLifetimeObjectivesCompletedCount();
    // Sends one event for each goal, all with the same card number and completed count. A goal
    // "red" of 20 on card 5, as the third completion, gives "red_20_5_3".
    for (const auto& goal : _currentObjective->goals) {
        GlobalEvents::Instance().onUIEvent.Invoke(GlobalEvents::UIEvent(
            "Objective", Format("{0}_{1}_{2}_{3}", goal->goalName, goal->amount, _objectiveCreatedIndex, completed),
            "Collect", ""));
    }
    if (ObjectiveManager::Exists()) {
        // Set before the manager is told, so that if the call leads to this card's removal,
        // `Finalize` still finds the notice pending. Without a manager the flag stays false and no
        // notice follows.
        _finalizePending = true;
        ObjectiveManager::Instance()->OnObjectiveCollected(_currentObjective);
    }
}

Routine ObjectiveUI::SpawnCoinDoobers(Ref<SceneObject> button, int quantity) {
    // Holds the effects back while the game is paused; frames go on at a time scale of zero, so
    // the loop ends once time runs again.
    while (Time::Scale() == 0)
        co_await NextFrame();
    // A press on a button given to `SetTargetButton` can come before `ShowCollectButton` has made
    // an instance. The coins are paid by then; just the effect is left out.
    if (!button) {
        Log::Error("Collect button instance is null in SpawnCoinDoobers!");
        co_return;
    }
    const Ref<RectTransform> rect = button->transform.As<RectTransform>();
    if (!rect)
        co_return;
    const Vector3 point = GetWorldPositionFromUI(rect);
    _coinDooberGameObject = Effects::Spawn(CoinTextPool, point);
    if (_coinDooberGameObject) {
        if (const Ref<NumberFormatter> number = _coinDooberGameObject->GetComponentInChildren<NumberFormatter>())
            number->UpdateText(quantity);
    }
    if (quantity < 1)
        co_return;
    // One missile for each coin up to the cap: 3 coins send 3, and 250 send 10, while the text
    // shows the full amount.
    for (int index = 0; index < std::min(quantity, MaxCoinMissiles); ++index)
        Effects::Spawn(CoinMissilePool, point);
}

Vector3 ObjectiveUI::GetWorldPositionFromUI(Ref<RectTransform> rect) {
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (!mainCamera || !rect)
        return {};
    // Of this result just x and y are used; the depth is replaced by the fixed distance below.
    const Vector3 screen = mainCamera->WorldToScreenPoint(rect->Position());
    // The board has no bodies for a ray to meet, so the point lies on the board's plane in front of the camera.
    return mainCamera->ScreenToWorldPoint(Vector3(screen.x, screen.y, RayLength));
}

void ObjectiveUI::AnimateIn() {
    Tweens::Kill(transform);
    Tweens::Scale(transform, 1.0f, AnimationSeconds).SetEase(Ease::OutBack);
    Tweens::Fade(_canvasGroup, 1, AnimationSeconds);
}

void ObjectiveUI::AnimateOut() {
    // Set first, because it is how `OnEnable` recognises a card that was hidden in the middle of
    // its exit.
    _exiting = true;
    Tweens::Kill(transform);
    if (_canvasGroup)
        _canvasGroup->interactable = false;
    Tweens::Scale(transform, 0.0f, AnimationSeconds).SetEase(Ease::InBack);
    Tweens::Fade(_canvasGroup, 0, AnimationSeconds);
    StartRoutine(EndExit());
}

Routine ObjectiveUI::EndExit() {
    // Waits as long as the two exit tweens last. A longer tween without a longer wait would be cut
    // off by the `Destroy` below.
    co_await Seconds(AnimationSeconds);
    Finalize();
    Destroy(sceneObject);
}

void ObjectiveUI::Finalize() {
    // Clearing the flag while reading it lets `EndExit`, `OnEnable` and `OnDestroy` all call this,
    // with the manager told at most once for each collection.
    if (!std::exchange(_finalizePending, false) || !ObjectiveManager::Exists())
        return;
    const Ref<ObjectiveManager> manager = ObjectiveManager::Instance();
    if (manager->IsActiveAndEnabled())
        manager->OnObjectiveFinalized(_currentObjective);
}

// Goal tiles.

std::vector<OnDisableGoalCompletion::GoalType> OnDisableGoalCompletion::TypesToReport() const {
    std::vector<GoalType> types;
    if (goalType == GoalType::All) {
        // Expands to each single type. The two group values are left out because they stand for
        // sets of goals, not for one.
        for (const GoalType type : EnumValues<GoalType>()) {
            if (type != GoalType::All && type != GoalType::AllColors)
                types.push_back(type);
        }
        return types;
    }
    if (goalType == GoalType::AllColors)
        return {GoalType::Red, GoalType::Blue, GoalType::Green, GoalType::Orange, GoalType::Purple, GoalType::Yellow};
    // On the slot board the goal fly-ins count single types already.
    const Ref<Velvorn::Game::Common::GameBoard> board = Board();
    // Tested after the two groups, so a tile set to All or AllColors still reports on the slot
    // board, and just the other tiles return an empty list.
    if (board && board->levelID == SlotBoardLevelId)
        return types;
    // The array counts when it is switched on and has entries; an empty one falls back to the
    // single `goalType`.
    return useEnumArray && !goalTypeArray.empty() ? goalTypeArray : std::vector{goalType};
}

void OnDisableGoalCompletion::OnDisable() {
    // A tile that another takes the place of was not collected.
    if (Velvorn::Game::Common::SpawnTilesGameBoardHelper::IsReplacingTile() || !Effects::ScoreKeeper() || !Board() ||
        !ObjectiveManager::Exists() || !HasBoardStarted())
        return;
    // A tile set to AllColors adds its amount to six goals, one for each colour.
    for (const GoalType type : TypesToReport())
        IncrementGoal(type);
}

void OnDisableGoalCompletion::IncrementGoal(GoalType type) {
    if (!HasBoardStarted() || !ObjectiveManager::Exists())
        return;
    // Goals are addressed by the lower-case name of the enum value, so Red reports as "red".
    // Renaming a value changes which goal it reaches.
    const std::string name = ToLower(EnumName(type));
    if (useDebugLogs)
        Log::Info("{0}: {1} x{2}", scriptName, name, incrementAmount);
    if (!name.empty())
        ObjectiveManager::Instance()->IncrementGoalByName(name, incrementAmount);
}

// Beside the column.

void ObjectivesColumnNeighbour::Awake() {
    group = sceneObject->GetOrAddComponent<CanvasGroup>();
    // Taken once, before `LateUpdate` first narrows the panel. Reading it later would make a
    // narrowed width the new maximum, and the panel could not grow back.
    if (const RectTransform* own = transform->AsRect())
        authoredWidth = own->Size().x;
}

void ObjectivesColumnNeighbour::LateUpdate() {
    RectTransform* own = transform->AsRect();
    // The width is a divisor below, so a panel of zero width is left alone.
    if (!own || !column || own->Size().x <= 0)
        return;
    const auto mine = own->WorldCorners();
    // World units for one local unit: a panel 200 wide that spans 2 world units gives 0.01.
    const float scale = (mine[2].x - mine[0].x) / own->Size().x;
    if (scale <= 0)
        return;
    // Both corners are the left ones: the column grows to the left.
    const float room = (column->WorldCorners()[0].x - mine[0].x) / scale - gap;
    // At a scale of 0.01, a column edge 3.5 world units to the right leaves 350, or 340 after a
    // gap of 10. A panel authored at 400 shrinks to 340; one authored at 300 keeps 300.
    const float width = std::min(authoredWidth, room);
    const bool fits = width >= minimumWidth;
    // Differences up to half a unit are ignored, which avoids resizing each frame over rounding. A
    // width that does not fit is not written, so a negative room never becomes a size.
    if (fits && std::abs(width - own->Size().x) > 0.5f)
        own->SetSize({width, own->Size().y});
    // Hides through the group and leaves the object active; an inactive one would get no
    // `LateUpdate` and could not return when the column gives way.
    group->alpha = fits ? 1.0f : 0.0f;
    group->blocksRaycasts = fits;
    group->interactable = fits;
}

} // namespace Sorbel3Kit::Scripts::Game::Objectives
