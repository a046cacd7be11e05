/*
 * Applies a bought booster to the tile under the pointer. Each frame, the input component looks up
 * the button that is active in the game scene and sends the touch down one of two paths. Most
 * boosters act on a single press through a short-lived Booster object, are then consumed, and let
 * the board fall. The switch needs two tiles, so it keeps its state between frames in the board's
 * selection and drag flag. Both paths end by leaving booster mode, though some touches are ignored
 * and leave it on.
 */
#include "game/specials/boosters.h"

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/register.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/game_scene.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/menus/kit/booster_bar.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(BoosterInputHelper);

namespace {

Ref<Tile> TileUnderPointer(const GameBoard& board) {
    const Vector2 point = board.GameSceneCamera->ScreenToWorldPoint(Input::PointerPosition());
    for (const Ref<Collider2D>& collider : Physics2D::OverlapPointAll(point)) {
        // Other colliders may overlap the point; the first one tagged as a tile decides, and with
        // none the answer is null.
        if (collider->sceneObject->tag == "Tile")
            return collider->GetComponent<Tile>();
    }
    return nullptr;
}

bool CanBeSwitched(const GameBoard& board, Ref<Tile> tile) {
    // Null counts as not switchable, so callers may pass a missing selection or an empty spot.
    return tile && !tile->isMoving && !tile->HasSpecialBlock() && !board._zevodDetectorGameboard->HasIce(tile);
}

/// Null for the switch.
std::unique_ptr<Booster> MakeBooster(BoosterType type) {
    switch (type) {
    case BoosterType::Lollipop: return std::make_unique<LollipopBooster>();
    case BoosterType::Bomb: return std::make_unique<BombBooster>();
    case BoosterType::ColorBomb: return std::make_unique<ColorBombBooster>();
    default: return nullptr;
    }
}

} // namespace

Tarv::BQY::GameCurrencies BoostersHelpers::ConvertBoosterToCurrency(BoosterType boosterType) {
    using enum Tarv::BQY::GameCurrencies;
    switch (boosterType) {
    case BoosterType::Lollipop: return Booster1;
    case BoosterType::Bomb: return Booster2;
    case BoosterType::Switch: return Booster3;
    case BoosterType::ColorBomb: return Booster4;
    }
    // Reached only by a value without a case, so a new booster type needs its own line above.
    throw std::out_of_range("boosterType");
}

void LollipopBooster::Resolve(GameBoard& board, Ref<Tile> tile) {
    board._explodeTilesGameboardHelper->ExplodeTileViaBooster(tile, false);
}

void BombBooster::Resolve(GameBoard& board, Ref<Tile> tile) {
    // Copied before the loop, which destroys the centre tile itself halfway through.
    const GridPosition center = tile->Cell();
    for (int y = center.y - 1; y <= center.y + 1; ++y) {
        for (int x = center.x - 1; x <= center.x + 1; ++x) {
            // For a centre at (4, 4) this visits 3 to 5 both ways. At (0, 0) it also asks for (-1,
            // -1), so GetTile has to answer null off the board.
            if (const Ref<Tile> target = board.GetTile(x, y); target && target->destructable)
                board._explodeTilesGameboardHelper->ExplodeTileViaBooster(target, false);
        }
    }
}

void ColorBombBooster::Resolve(GameBoard& board, Ref<Tile> tile) {
    // The old tile goes first, so that the eliminator can take its cell. Its coordinates are read
    // after the blast, so the tile must still hold them then.
    board._explodeTilesGameboardHelper->ExplodeTileViaBooster(tile, false);
    board._spawnTilesGameBoardHelper->SpawnColoEliminator(tile->x, tile->y);
}

void BoosterInputHelper::Update() {
    const Ref<Scenes::GameScene> scene = Scenes::GameScene::Instance();
    const Ref<UI::BuyBoosterButton> button = scene ? scene->currentBoosterButton : nullptr;
    // The exchange comes first so that the mode is recorded on every frame. On the frame the
    // button appears the old value is false and the touch is dropped; from the next frame on,
    // touches count.
    if (!std::exchange(wasInBoosterMode, bool(button)) || !button || !scene->shouldUpdate)
        return;
    if (button->boosterType == BoosterType::Switch)
        HandleSwitchBoosterInput(*scene->gameBoard, *button);
    else
        HandleBoosterInput(*scene->gameBoard, *button);
}

void BoosterInputHelper::HandleBoosterInput(GameBoard& gameBoard, UI::BuyBoosterButton& button) {
    if (!Input::WasPointerPressed())
        return;
    const Ref<Tile> tile = TileUnderPointer(gameBoard);
    const ZevodDetectorGameBoard& cells = *gameBoard._zevodDetectorGameboard;
    // These targets cancel the booster mode without consuming anything.
    if (!tile || cells.RequiresMovingMarshmallow(tile) || cells.HasIce(tile) || tile.As<Chocolate>())
        return gameBoard.gameScene->DisableBoosterMode();
    // A bomb still does its work around a lock.
    const bool wouldBeWasted = tile->HasLockTile() && button.boosterType != BoosterType::Bomb;
    // Here the mode stays on, so the player can pick another tile.
    if (tile->HasUnbreakable() || tile->HasCollectable() || wouldBeWasted)
        return;

    if (const std::unique_ptr<Booster> booster = MakeBooster(button.boosterType)) {
        // Consumed only once a booster has acted. Gravity comes last, to fill the gaps it left.
        booster->Resolve(gameBoard, tile);
        gameBoard.ConsumeBooster(button);
        gameBoard.ApplyGravity();
    }
    gameBoard.gameScene->DisableBoosterMode();
}

void BoosterInputHelper::HandleSwitchBoosterInput(GameBoard& gameBoard, UI::BuyBoosterButton& button) {
    const bool isNewTouch = Input::WasPointerPressed();
    if (!isNewTouch && !gameBoard._drag)
        return;
    // Stays true while the pointer is held, which lets later frames get past the check above
    // without a new press.
    gameBoard._drag = Input::IsPointerDown();
    const Ref<Tile> tile = TileUnderPointer(gameBoard);
    const Ref<Tile> selected = gameBoard.selectedTile;
    const auto leaveBoosterMode = [&gameBoard] {
        gameBoard._drag = false;
        gameBoard.SetSelectedTile(nullptr);
        gameBoard.gameScene->DisableBoosterMode();
    };

    // A press on A selects it. Dragging onto its neighbour B, or tapping B, then swaps the two;
    // tapping a tile further away selects that one instead, and a tap beside the tiles leaves the
    // mode.
    if (CanBeSwitched(gameBoard, selected) && CanBeSwitched(gameBoard, tile) && selected->IsNextTo(*tile)) {
        gameBoard.ConsumeBooster(button);
        gameBoard.StartRoutine(gameBoard.SwapTiles(selected, tile));
        leaveBoosterMode();
    } else if (isNewTouch && tile) {
        gameBoard.SetSelectedTile(tile);
    } else if (isNewTouch) {
        leaveBoosterMode();
    }
}

} // namespace Velvorn::Game::Common
