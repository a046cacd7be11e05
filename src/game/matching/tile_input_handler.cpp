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
    return manager.IsBoostAutoTriggerExperimentActive() &&
           !PlayerAccountData::Instance().GetBool("ftue-player-profile-completed") && !manager.GameboardLevelsIdle() &&
           !manager.IsTraditionalGameMode();
}

bool LevelHasMovesLeft() {
    const auto counter =
        BoardScene::Manager().GetRegisteredComponent<GameboardLevelsMovesCounter>("GameboardLevelsMovesCounter");
    return !counter || counter->movesUsed < counter->currentMovesLimit;
}

} // namespace

REGISTER_COMPONENT(TileInputHandler);

void TileInputHandler::Awake() {
    tile = GetComponent<Tile>();
    gameBoard = BoardScene::Board() ? BoardScene::Board() : Scenes::FindComponent<GameBoard>();
}

void TileInputHandler::OnDisable() {
    // Destroyed under the finger: no end of the drag will come.
    if (isDragging && gameBoard)
        EndDrag();
}

bool TileInputHandler::CanHandleInput() const {
    if (!gameBoard || !tile || tile->isMoving ||
        gameBoard->IsInputLockedForState(InputLockState::TutorialFromDatabase) || Tweens::IsTweening(transform) ||
        ShouldBlockInputForAutoTriggerFTUE())
        return false;
    if (gameBoard->gameScene && gameBoard->gameScene->currentBoosterButton)
        return false;
    if (BoardScene::IsLevelMode())
        return LevelHasMovesLeft();
    if (gameBoard->IsInputLockedForState(InputLockState::ProgressAnimationInProgress))
        return false;
    return gameBoard->IsInputActionAllowed() || (!gameBoard->IsInputLocked() && gameBoard->CanSwap());
}

void TileInputHandler::OnPointerClick(PointerEvent& event) {
    if (Time::UnscaledNow() - lastClickTime < CLICK_COOLDOWN || event.dragging || isDragging || !CanHandleInput())
        return;
    lastClickTime = Time::UnscaledNow();
    gameBoard->SetSelectedTile(tile);
    const Finally deselect([this] { gameBoard->SetSelectedTile(nullptr); });
    if (tile->IsBoost())
        gameBoard->HandleBoosterInput();
}

void TileInputHandler::OnBeginDrag(PointerEvent& event) {
    isDragging = CanHandleInput();
    if (isDragging)
        gameBoard->SetSelectedTile(tile);
    else
        event.pointerDrag = nullptr;
}

void TileInputHandler::OnDrag(PointerEvent& event) {
    if (!isDragging)
        return;
    const Ref<Tile> hovered = GetTileAtWorldPosition(gameBoard->GameSceneCamera->ScreenToWorldPoint(event.position));
    if (!hovered || !hovered->IsNextTo(*tile))
        return;
    // The swap starts as the finger reaches a neighbour, not when it lifts.
    gameBoard->HandleTileSwapInput(hovered);
    event.pointerDrag = nullptr;
    EndDrag();
}

void TileInputHandler::OnEndDrag(PointerEvent&) {
    EndDrag();
}

void TileInputHandler::EndDrag() {
    if (std::exchange(isDragging, false))
        gameBoard->SetSelectedTile(nullptr);
}

void TileInputHandler::OnDrop(PointerEvent& event) {
    const Ref<Tile> dragged = event.pointerDrag ? event.pointerDrag->GetComponent<Tile>() : nullptr;
    if (dragged && !isDragging && dragged->IsNextTo(*tile))
        gameBoard->HandleTileSwapInput(tile);
}

Ref<Tile> TileInputHandler::GetTileAtWorldPosition(Vector2 position) const {
    for (int index = 0; index < Count(gameBoard->tilePositions); ++index) {
        if (Distance(Vector2(gameBoard->tilePositions[index]), position) < gameBoard->tileW / 2)
            return gameBoard->tiles.at(index);
    }
    return nullptr;
}

} // namespace Tarv::BQY
