/*
 * Receives pointer events for one tile and passes taps and drags on to the board. A drag selects
 * its tile at the start, hands over the swap as soon as the finger reaches a neighbour, and then
 * clears the selection; ending the drag or disabling the tile tidies up if no swap came. A drop is
 * a second way to a swap, handled by the tile that is dropped on. The hasProcessedSwap flag keeps
 * one gesture from handing over two swaps. All tiles share a single camera, which is searched for
 * again when it is missing.
 */
#include "game/matching/tile_input_handler.h"

#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/levels/gameboard_levels_moves_counter.h"

namespace Tarv::BQY {

using namespace Velvorn::Game::Common;

namespace {

/// While a new player's boosts form and fire by themselves, the board is not to be touched.
bool ShouldBlockInputForAutoTriggerFTUE() {
    const GameManagerVavuzZevod3& manager = BoardScene::Manager();
    // All four conditions must hold, so a completed profile, idle levels or the traditional mode
    // each lift the block.
    return manager.IsBoostAutoTriggerExperimentActive() &&
           !PlayerAccountData::Instance().GetBool("ftue-player-profile-completed") && !manager.GameboardLevelsIdle() &&
           !manager.IsTraditionalGameMode();
}

bool LevelHasMovesLeft() {
    const auto counter = BoardScene::Manager().GetRegisteredComponent<Tarv::BQY::AdaptorGameboardLevelsMovesCounter>(
        "GameboardLevelsMovesCounter");
    // Without a registered counter the moves are unlimited. With a limit of 20, the board accepts
    // input at 19 used and refuses it at 20.
    return !counter || counter->currentMovesUsed < counter->GetCurrentMovesLimit();
}

} // namespace

REGISTER_COMPONENT(TileInputHandler);

void TileInputHandler::Awake() {
    tile = GetComponent<Tile>();
    if (!gameBoard)
        gameBoard = BoardScene::Board() ? BoardScene::Board() : Scenes::FindComponent<GameBoard>();
    // The camera is static, so once one tile has found it the others skip the search.
    if (!gameCamera)
        InitializeCamera();
}

void TileInputHandler::OnDisable() {
    // Destroyed or pooled under the finger: no end of the drag will come.
    if (isDragging && gameBoard && !hasProcessedSwap)
        gameBoard->SetSelectedTile(nullptr);
    // A tile that comes back from a pool must not carry on with the old gesture.
    isDragging = false;
    hasProcessedSwap = false;
    lastHoveredTile = nullptr;
}

// Tries the object named "Main Camera", then the main camera, then the board's own, then any
// camera in the scene. The loading-screen test applies to the second and last of these only.
void TileInputHandler::InitializeCamera() {
    const auto usable = [](const Ref<Camera>& camera) {
        return camera && !Contains(camera->sceneObject->name, "LoadingScreen");
    };
    if (const Ref<SceneObject> named = Scenes::FindObject("Main Camera"); named && named->GetComponent<Camera>())
        gameCamera = named->GetComponent<Camera>();
    else if (usable(Camera::Main()))
        gameCamera = Camera::Main();
    else if (const Ref<GameBoard> board = Scenes::FindComponent<GameBoard>(); board && board->GameSceneCamera)
        gameCamera = board->GameSceneCamera;
    else {
        const std::vector<Ref<Camera>> cameras = Scenes::FindComponents<Camera>();
        const auto found = std::ranges::find_if(cameras, usable);
        // The shared camera may end up null, so users of it have to test it after this call.
        gameCamera = found == cameras.end() ? nullptr : *found;
    }
}

bool TileInputHandler::CanHandleInput() const {
    if (!gameBoard || !tile || tile->isMoving ||
        gameBoard->IsInputLockedForState(InputLockState::TutorialFromDatabase) || Tweens::IsTweening(transform) ||
        ShouldBlockInputForAutoTriggerFTUE())
        return false;
    // A booster chosen in the bar takes the next touch on the board.
    if (gameBoard->gameScene && gameBoard->gameScene->currentBoosterButton)
        return false;
    // Level mode decides here on moves alone; the lock tests below are for the other modes, while
    // the refusals above hold for both.
    if (BoardScene::IsLevelMode())
        return LevelHasMovesLeft();
    if (gameBoard->IsInputLockedForState(InputLockState::ProgressAnimationInProgress))
        return false;
    // An allowed input action is enough even when the general lock is on, but not during the
    // progress animation, which was refused just before.
    if (gameBoard->IsInputActionAllowed())
        return true;
    return !gameBoard->IsInputLocked() && gameBoard->CanSwap();
}

bool TileInputHandler::HasBoostComponents() const {
    return tile && tile->IsBoost();
}

void TileInputHandler::OnPointerClick(PointerEvent& event) {
    // After a click at 10.00 one at 10.02 is dropped and one at 10.04 is taken. A refused click
    // does not restart the cooldown. The drag tests keep the release of a drag from also counting
    // as a tap.
    if (Time::UnscaledNow() - lastClickTime < CLICK_COOLDOWN || !CanHandleInput() || event.dragging || isDragging)
        return;
    isProcessingClick = true;
    lastClickTime = Time::UnscaledNow();
    // Runs when the method is left, so the tile stays selected while the board handles the boost
    // and is deselected on every way out from here.
    const Finally done([this] {
        gameBoard->SetSelectedTile(nullptr);
        isProcessingClick = false;
    });
    gameBoard->SetSelectedTile(tile);
    if (HasBoostComponents())
        gameBoard->HandleBoosterInput();
}

void TileInputHandler::OnBeginDrag(PointerEvent& event) {
    if (!CanHandleInput()) {
        // With no dragged object in the event, OnDrop on another tile ignores this refused
        // gesture.
        event.pointerDrag = nullptr;
        return;
    }
    lastHoveredTile = nullptr;
    isDragging = true;
    hasProcessedSwap = false;
    dragStartPosition = event.position;
    // The selection stays until the swap has been handed over or the gesture ends.
    gameBoard->SetSelectedTile(tile);
}

void TileInputHandler::OnDrag(PointerEvent& event) {
    if (!isDragging || hasProcessedSwap)
        return;
    if (!gameCamera)
        InitializeCamera();
    // Half of 0.3 is 0.15 pixels, so nearly any movement passes and mainly a motionless finger is
    // held back.
    if (!gameCamera || Distance(event.position, dragStartPosition) < MIN_DRAG_DISTANCE / 2)
        return;
    const Ref<Tile> found = GetTileAtWorldPosition(gameCamera->ScreenToWorldPoint(event.position));
    if (!found || found == tile || found->sceneObject == lastHoveredTile)
        return;
    if (!AreAdjacent(sceneObject, found->sceneObject)) {
        // Remembering a tile that is not a neighbour saves repeating the adjacency test while the
        // finger rests on it. The drag goes on and may still reach a neighbour.
        lastHoveredTile = found->sceneObject;
        return;
    }
    // The swap starts as the finger reaches a neighbour, not when it lifts.
    hasProcessedSwap = true;
    // The flag is already set, so if this tile is disabled during the call, OnDisable leaves the
    // selection alone.
    gameBoard->HandleTileSwapInput(found);
    // Emptied so that OnDrop does not hand the same swap over again.
    event.pointerDrag = nullptr;
    isDragging = false;
    gameBoard->SetSelectedTile(nullptr);
}

void TileInputHandler::OnEndDrag(PointerEvent&) {
    lastHoveredTile = nullptr;
    isDragging = false;
    // After a swap the selection has already been cleared, so it is not touched again here.
    if (!hasProcessedSwap && gameBoard)
        gameBoard->SetSelectedTile(nullptr);
    hasProcessedSwap = false;
}

void TileInputHandler::OnDrop(PointerEvent& event) {
    // An empty pointerDrag means that the drag was refused or has already produced its swap.
    if (!event.pointerDrag || isDragging || hasProcessedSwap)
        return;
    const Ref<SceneObject> dragged = event.pointerDrag;
    if (!dragged->GetComponent<Tile>() || dragged == sceneObject || !AreAdjacent(dragged, sceneObject))
        return;
    // The drop ends this gesture too, so that the next drop onto this tile is taken.
    hasProcessedSwap = true;
    const Finally done([this] { hasProcessedSwap = false; });
    gameBoard->HandleTileSwapInput(tile);
}

bool TileInputHandler::AreAdjacent(Ref<SceneObject> first, Ref<SceneObject> second) {
    const Ref<Tile> a = first ? first->GetComponent<Tile>() : nullptr;
    const Ref<Tile> b = second ? second->GetComponent<Tile>() : nullptr;
    // A missing object, or one without a Tile, counts as not adjacent.
    return a && b && a->IsNextTo(*b);
}

Ref<Tile> TileInputHandler::GetTileAtWorldPosition(Vector3 position) const {
    // The search starts from index 0, so the list must not be empty.
    if (!gameBoard || !gameBoard->level || gameBoard->tilePositions.empty())
        return nullptr;
    int nearest = 0;
    for (int index = 1; index < Count(gameBoard->tilePositions); ++index) {
        // The strict comparison keeps the lower index when two cells are equally near.
        if (Distance(gameBoard->tilePositions[index], position) < Distance(gameBoard->tilePositions[nearest], position))
            nearest = index;
    }
    // The accepted area is a circle: with a tile width of 1, a point 0.5 or more from the centre
    // finds nothing, so the corners between tiles start no swap.
    if (Distance(gameBoard->tilePositions[nearest], position) >= gameBoard->tileW * 0.5f)
        return nullptr;
    const int width = gameBoard->level->width;
    // Positions are stored row by row: with a width of 8, index 19 is column 3, row 2.
    return gameBoard->GetTile(nearest % width, nearest / width);
}

} // namespace Tarv::BQY
