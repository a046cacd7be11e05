/*
 * Keeps the manager's lists of scene objects, popups, tiles, buttons and timers, and lets callers
 * find or switch what was entered. The popup list also drives the board: a newly listed popup
 * pauses the scene, and taking out the last one lets it run again. Closing a listed popup moves
 * the out-of-moves offers on as well, which may open the next popup. Several lists live in
 * gameObjectManagerHelper, which must exist before they are used; LoadGameContainer sets it.
 */
#include "game/hub/game_manager.h"

#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/effects/timing/activators.h"
#include "game/hub/game_scene.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/hub/wiring/layout_mappers.h"

namespace {

template <class T>
void AppendOnce(std::vector<Ref<T>>& list, Ref<T> item) {
    // Empty references and repeats are dropped, so registering the same item twice leaves one
    // entry.
    if (item && !Contains(list, item))
        list.push_back(item);
}

// The reference is held by value because the routine outlives its caller. With 2 seconds, the
// object goes off at once and comes back on two seconds later.
Routine HideFor(Ref<SceneObject> object, float seconds) {
    object->SetActive(false);
    co_await Seconds(seconds);
    // The object may have been destroyed during the wait.
    if (object)
        object->SetActive(true);
}

} // namespace

// The two flags belong to the key, not to the object, so a later registration under the same key
// overwrites them for every object there.
void GameManagerVavuzZevod3::RegisterGameObject(Text key, Ref<SceneObject> object, bool shouldRespectTutorialState,
                                                bool shouldKeepButtonsDisabled) {
    gameObjectRegistry.RegisterGameObject(key, object);
    respectTutorialState[key] = shouldRespectTutorialState;
    keepButtonsDisabled[key] = shouldKeepButtonsDisabled;
    // Reverse lookup from object to key. An object entered under two keys remembers the later one.
    if (object)
        keyOfObject[object] = key;
}

void GameManagerVavuzZevod3::UnregisterGameObject(Text key, Ref<SceneObject> object) {
    gameObjectRegistry.UnregisterGameObject(key, object);
    respectTutorialState.erase(key);
    keyOfObject.erase(object);
}

Ref<SceneObject> GameManagerVavuzZevod3::GetRegisteredGameObject(Text key) const {
    return gameObjectRegistry.GetActiveOrFirstRegisteredGameObject(key);
}

const std::vector<Ref<SceneObject>>& GameManagerVavuzZevod3::GetRegisteredGameObjects(Text key) const {
    return gameObjectRegistry.GetRegisteredGameObjects(key);
}

// True means an object was found, not that its state changed. When several share the key, only the
// one picked by the lookup is switched.
bool GameManagerVavuzZevod3::SetRegisteredObjectActive(Text key, bool active) {
    const Ref<SceneObject> object = GetRegisteredGameObject(key);
    if (!object)
        return false;
    object->SetActive(active);
    return true;
}

void GameManagerVavuzZevod3::RegisterPopup(Ref<SceneObject> popup, PopupType popupType) {
    // A popup has one entry at most, and registering it again does not change its type.
    if (!popup || FindFirst(popupsActive, [&](const PopupInfo& info) { return info.popup == popup; }))
        return;
    popupsActive.push_back({popup, popupType});
    SetSceneUpdating(false);
}

// The entry goes first, so listeners already see the list without this popup. If A was the only
// one and the click opens B, B is listed by the time of the last check and the scene stays paused;
// if nothing opens, it resumes.
void GameManagerVavuzZevod3::UnregisterPopup(Ref<SceneObject> popup) {
    const bool wasOpen = popup && RemoveIf(popupsActive, [&](const PopupInfo& info) { return info.popup == popup; });
    if (wasOpen) {
        onPopupUnregistered.Invoke();
        OutOfMovesPopupSequence::ClickNextButton();
    }
    RemoveDestroyedPopups();
    if (wasOpen && popupsActive.empty())
        SetSceneUpdating(true);
}

void GameManagerVavuzZevod3::RemoveDestroyedPopups() {
    // Resumes only if this call emptied the list. When nothing was removed, a pause set for
    // another reason is left alone.
    if (RemoveIf(popupsActive, [](const PopupInfo& info) { return !info.popup; }) > 0 && popupsActive.empty())
        SetSceneUpdating(true);
}

bool GameManagerVavuzZevod3::HasBlockingPopups() const {
    return FindFirst(popupsActive, [](const PopupInfo& info) { return info.type == PopupType::Blocking; });
}

// Also false when there is no board or the board has no scene.
bool GameManagerVavuzZevod3::IsSceneUpdating() const {
    const Ref<GameBoard> board = Board();
    return board && board->gameScene && board->gameScene->shouldUpdate;
}

void GameManagerVavuzZevod3::SetSceneUpdating(bool updating) {
    if (const Ref<GameBoard> board = Board(); board && board->gameScene)
        board->gameScene->shouldUpdate = updating;
}

// Repeats are not filtered here, and unregistering takes out a single entry, so the two calls must
// pair up.
void GameManagerVavuzZevod3::RegisterTile(Ref<Tile> tile) {
    registeredTiles.push_back(tile);
}

void GameManagerVavuzZevod3::UnregisterTile(Ref<Tile> tile) {
    RemoveFirst(registeredTiles, tile);
}

void GameManagerVavuzZevod3::RegisterUniversalCoinText(Ref<SceneObject> object) {
    AppendOnce(gameObjectManagerHelper->UniversalCoinTextDoober, object);
}

void GameManagerVavuzZevod3::RegisterCanvasZevod3GoalElement(Ref<SceneObject> object) {
    AppendOnce(gameObjectManagerHelper->CanvasZevod3GoalElements, object);
}

void GameManagerVavuzZevod3::SetActiveGameObjectByName(Text key, bool isActive) {
    gameObjectManagerHelper->SetActiveGameObjectByName(key, isActive, *this);
}

void GameManagerVavuzZevod3::MapGameSceneGameObject(Text key, Ref<SceneObject> object) {
    gameObjectManagerHelper->MapGameSceneGameObject(key, object);
}

void GameManagerVavuzZevod3::RegisterButtonToDisableDuringMatches(Ref<Button> button) {
    AppendOnce(gameObjectManagerHelper->buttonsToDisableWhenMatchesInProgress, button);
}

void GameManagerVavuzZevod3::RegisterButtonToEnableDuringMatches(Ref<Button> button) {
    AppendOnce(gameObjectManagerHelper->buttonsToEnableWhenMatchesInProgress, button);
}

std::vector<Ref<Button>> GameManagerVavuzZevod3::GetRegisteredButtons(Text key) const {
    return gameObjectManagerHelper->GetButtonsByKey(key);
}

Ref<Button> GameManagerVavuzZevod3::GetFirstRegisteredButton(Text key) const {
    const std::vector<Ref<Button>> buttons = GetRegisteredButtons(key);
    return buttons.empty() ? nullptr : buttons.front();
}

void GameManagerVavuzZevod3::RegisterReactivationTimer(Ref<ReActivateGameObjectTimer> timer) {
    AppendOnce(registeredReactivationTimers, timer);
}

void GameManagerVavuzZevod3::UnregisterReactivationTimer(Ref<ReActivateGameObjectTimer> timer) {
    RemoveFirst(registeredReactivationTimers, timer);
}

// The routine runs on the manager and holds just the timer's object, so unregistering the timer
// later does not cancel it.
void GameManagerVavuzZevod3::StartReactivationTimer(Ref<ReActivateGameObjectTimer> timer, float delay) {
    if (Contains(registeredReactivationTimers, timer))
        StartRoutine(HideFor(timer->sceneObject, delay));
}

// Switching off and on makes the object go through its disable and enable steps again. It ends up
// active even if it was inactive before.
void GameManagerVavuzZevod3::ReEnableGameObject(Ref<SceneObject> object) {
    object->SetActive(false);
    object->SetActive(true);
}

void GameManagerVavuzZevod3::SetAllRegisteredSortingGroupsToDefault() {
    // Gathered before the event, so mappers that listeners create are not included; one they
    // destroy is skipped by the check in the loop.
    const std::vector<Ref<SortingGroupMapper>> mappers = Scenes::FindComponents<SortingGroupMapper>();
    onTileSortingGroupsReset.Invoke();
    for (const Ref<SortingGroupMapper>& mapper : mappers) {
        if (mapper)
            mapper->SetToDefaultSorting();
    }
}
