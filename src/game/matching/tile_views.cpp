/*
 * Keeps the sprites, drawing order and particle bursts of board objects right as they are switched
 * on and off, and ties tiles to the scene's events and to the flight towards a goal. Most of the
 * work hangs on paired callbacks: what Awake or OnEnable records or subscribes to, OnDisable puts
 * back or removes, so an object that is reused starts from its first state. The boundary mapper
 * stands apart: its Awake builds a list sorted by priority, and SetTileType then searches that
 * list from the front for the text that fits a cell's description.
 */
#include "game/matching/tile_views.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/flyins/doober_manager_game_scene.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(Ice);
REGISTER_COMPONENT(BoardSpacer);
REGISTER_COMPONENT(Syrup2);
REGISTER_COMPONENT(SortingGroupControllerSyrup1);
REGISTER_COMPONENT(Syrup1ParticlesController);
REGISTER_COMPONENT(TileEventMapper);
REGISTER_COMPONENT(TileSortingGroupResetListener);
REGISTER_COMPONENT(GameboardBoundaryMapper);

// Records the sprite the renderer starts with, before BreakShield can replace it. OnDisable relies
// on this record, so nothing may change the renderer's sprite earlier than this.
void Syrup2::Awake() {
    _originalSpriteReinforced = GetComponent<SpriteRenderer>()->sprite;
}

void Syrup2::BreakShield() {
    shielded = false;
    // The right-hand `sprite` is this component's own field, the look after the first hit, not the
    // renderer's current one.
    GetComponent<SpriteRenderer>()->sprite = sprite;
}

// Undoes BreakShield whether or not it was called, so the next use begins shielded and with the
// recorded sprite again.
void Syrup2::OnDisable() {
    shielded = true;
    GetComponent<SpriteRenderer>()->sprite = _originalSpriteReinforced;
}

void SortingGroupControllerSyrup1::OnEnable() {
    // The group doubles as the mark that the values were cached. Once it is found, later enables
    // return here, so the cache keeps the order seen on the first enable and never takes up one
    // that was changed during play. Without a group on the object nothing is cached, and the
    // lookup is tried again on the next enable.
    if (sortingGroup || !(sortingGroup = GetComponent<SortingGroup>()))
        return;
    cachedSortingLayer = sortingGroup->sortingLayerName;
    cachedSortingOrder = sortingGroup->sortingOrder;
    cachedEnabled = sortingGroup->IsEnabled();
}

void SortingGroupControllerSyrup1::OnDisable() {
    // No group means that OnEnable cached nothing, and the default values of the cache must not be
    // applied.
    if (!sortingGroup)
        return;
    sortingGroup->sortingLayerName = cachedSortingLayer;
    sortingGroup->sortingOrder = cachedSortingOrder;
    sortingGroup->SetEnabled(cachedEnabled);
}

void Syrup1ParticlesController::ActivateIndexGameObject(int index) {
    // The checks run from the general to the particular, since each makes the next one possible:
    // the empty list is told apart first because it has no valid range to report, and the index is
    // checked before the element is read. With two children, index 2 logs a valid range of 0-1 and
    // activates nothing.
    if (childGameObjects.empty())
        Log::Error("{0} has no bursts to activate", Name());
    else if (index < 0 || index >= Count(childGameObjects))
        Log::Error("{0} has no burst {1}; the valid range is 0-{2}", Name(), index, Count(childGameObjects) - 1);
    else if (!childGameObjects[index])
        Log::Error("Burst {1} of {0} is missing", Name(), index);
    else
        childGameObjects[index]->SetActive(true);
}

// Switches off whichever bursts were activated, so that on the next use none shows until
// ActivateIndexGameObject picks one. Empty slots are passed over here without the error that
// activating one logs.
void Syrup1ParticlesController::OnDisable() {
    for (const Ref<SceneObject>& child : childGameObjects) {
        if (child)
            child->SetActive(false);
    }
}

void TileEventMapper::Start() {
    // The obstacles come first in the enum, with Ice as the last of them, so this one comparison
    // leaves out the gems and the other kinds after it. It also keeps the index into the event
    // table of AnnounceSpawn in range.
    if (tileType <= TileType::Ice)
        StartRoutine(AnnounceSpawn());
}

Routine TileEventMapper::AnnounceSpawn() {
    // Indexed by the number of the tile type, so the order must match the enum from Honey to Ice:
    // Chocolate is 3 and picks the fourth entry. A new obstacle in the enum needs its event at the
    // same place here.
    constexpr Event<> SceneEvents::* EventsByType[] = {
        &SceneEvents::honeyTileElementSpawned,       &SceneEvents::syrup1TileElementSpawned,
        &SceneEvents::syrup2TileElementSpawned,      &SceneEvents::chocolateTileElementSpawned,
        &SceneEvents::marshmallowTileElementSpawned, &SceneEvents::iceTileElementSpawned};
    // Waiting a frame lets listeners that subscribe during the frame of Start still hear the
    // event.
    co_await NextFrame();
    // The manager is looked up after the wait, not before it, so one that went away or became
    // ready meanwhile is seen as it is now. If there is none, the announcement is dropped and not
    // tried again.
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        (*manager.*EventsByType[static_cast<int>(tileType)]).Invoke();
}

// Treats the switching off of a tile as its leaving the board, and hands it to the doober manager.
// Obstacles are sent on in any input state, while other kinds are held back during the free
// sequence. The last argument is false while a tile is being replaced.
void TileEventMapper::OnDisable() {
    const Ref<GameBoard> board = BoardScene::Board();
    // An inactive board is going down with its scene.
    if (!board || !board->sceneObject->IsActive())
        return;
    // A tile that another takes the place of was not collected: it flies as the others do, and counts for nothing.
    if (tileType <= TileType::Ice || !board->IsInputLockedForState(InputLockState::InFreeSequence))
        DooberManagerGameScene::HandleOnDisable(tileType, sceneObject, !SpawnTilesGameBoardHelper::IsReplacingTile());
}

void TileSortingGroupResetListener::OnEnable() {
    // Without a manager there is nothing to subscribe to, and the listener stays unsubscribed
    // until it is enabled again.
    if (!GameManagerVavuzZevod3::Exists())
        return;
    // The handler captures `this`, and is registered under `this` so that OnDisable can remove it
    // by the same key. Were it left in place, the next enable would add a second one.
    BoardScene::Manager().onTileSortingGroupsReset.Add(this, [this] {
        // Looked up each time the event fires, so an object without a sorting group just ignores
        // the reset.
        if (const Ref<SortingGroup> group = GetComponent<SortingGroup>()) {
            group->sortingLayerName = SortingLayers::Default;
            group->sortingOrder = 0;
        }
    });
}

void TileSortingGroupResetListener::OnDisable() {
    // Checked again because the manager may have gone since OnEnable, for instance while the scene
    // is torn down.
    if (GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().onTileSortingGroupsReset.RemoveAll(this);
}

void GameboardBoundaryMapper::Awake() {
    // The sprite is held as a pointer to a member, not as a sprite, so that one constant table
    // serves every instance: the loop below reads the field from this object. Texts must be in
    // lower case, since SetTileType lowers the description before it compares.
    struct Entry {
        int priority;
        std::string_view text;
        Ref<Sprite> GameboardBoundaryMapper::* sprite;
    };
    // A description that contains several of these texts takes the most specific: "top-left corner with bottom-right
    // diagonal hole" before "top-left corner".
    static constexpr Entry Entries[] = {
        {1, "top is a hole, top left and top right are holes, bottom right is a corner tile",
         &GameboardBoundaryMapper::topHoleTopLeftHoleTopRightHole},
        {1, "top-wall with bottom-right diagonal hole", &GameboardBoundaryMapper::topWallDiagonalCornerRightSprite},
        {1, "internal tile with diagonal top holes", &GameboardBoundaryMapper::internalTileDiagonalTopHolesSprite},
        {1, "bottom is a hole, right and top tiles are corners",
         &GameboardBoundaryMapper::bottomIsHoleRightAndTopAreCornersSprite},
        {1, "top is a hole, right and bottom tiles are corners",
         &GameboardBoundaryMapper::topIsHoleRightAndBottomAreCornersSprite},
        {1, "left is a hole, right and bottom tiles are corners",
         &GameboardBoundaryMapper::leftIsHoleRightAndBottomAreCornersSprite},
        {1, "right is a hole, left and bottom tiles are corners",
         &GameboardBoundaryMapper::rightIsHoleLeftAndBottomAreCornersSprite},
        {1, "left wall with top-right diagonal hole and bottom wall at top-left diagonal",
         &GameboardBoundaryMapper::leftWallWithTopRightDiagonalHoleSprite2},
        {1, "right wall with top-left diagonal hole and bottom wall at top-right diagonal",
         &GameboardBoundaryMapper::rightWallWithTopLeftDiagonalHoleSprite2},
        {1, "hole to the right and top-left diagonal hole",
         &GameboardBoundaryMapper::holeToRightAndTopLeftDiagonalHoleSprite},
        {1, "top-left corner with bottom-right diagonal hole",
         &GameboardBoundaryMapper::topLeftCornerWithBottomRightDiagonalHoleSprite},
        {1, "top-right corner with bottom-left diagonal hole",
         &GameboardBoundaryMapper::topRightCornerWithBottomLeftDiagonalHoleSprite},
        {1, "bottom-left corner with top-right diagonal hole",
         &GameboardBoundaryMapper::bottomLeftCornerWithTopRightDiagonalHoleSprite},
        {1, "bottom-right corner with top-left diagonal hole",
         &GameboardBoundaryMapper::bottomRightCornerWithTopLeftDiagonalHoleSprite},
        {2, "internal tile with diagonal bottom holes",
         &GameboardBoundaryMapper::internalTileDiagonalBottomHolesSprite},
        {2, "internal tile with diagonal left holes", &GameboardBoundaryMapper::internalTileDiagonalLeftHolesSprite},
        {2, "internal tile with diagonal right holes", &GameboardBoundaryMapper::internalTileDiagonalRightHolesSprite},
        {2, "internal tile with top-left diagonal hole",
         &GameboardBoundaryMapper::internalTileTopLeftDiagonalHoleSprite},
        {2, "internal tile with top-right diagonal hole",
         &GameboardBoundaryMapper::internalTileTopRightDiagonalHoleSprite},
        {2, "internal tile with bottom-left diagonal hole",
         &GameboardBoundaryMapper::internalTileBottomLeftDiagonalHoleSprite},
        {2, "internal tile with bottom-right diagonal hole",
         &GameboardBoundaryMapper::internalTileBottomRightDiagonalHoleSprite},
        {3, "top wall with bottom-left corner", &GameboardBoundaryMapper::topWallDiagonalCornerLeftSprite},
        {3, "top wall with bottom-right corner", &GameboardBoundaryMapper::topWallDiagonalCornerRightSprite},
        {4, "internal tile", &GameboardBoundaryMapper::internalSprite},
        {5, "top isolated corner of vertical wall", &GameboardBoundaryMapper::topIsolatedCornerVerticalWallSprite},
        {5, "bottom isolated corner of vertical wall",
         &GameboardBoundaryMapper::bottomIsolatedCornerVerticalWallSprite},
        {5, "vertical isolated wall", &GameboardBoundaryMapper::verticalIsolatedWallSprite},
        {5, "left isolated corner of horizontal wall",
         &GameboardBoundaryMapper::leftIsolatedCornerHorizontalWallSprite},
        {5, "right isolated corner of horizontal wall",
         &GameboardBoundaryMapper::rightIsolatedCornerHorizontalWallSprite},
        {5, "horizontal isolated wall", &GameboardBoundaryMapper::horizontalIsolatedWallSprite},
        {6, "adjacent to hole at top-left", &GameboardBoundaryMapper::holeAtTopLeftSprite},
        {6, "adjacent to hole at top-right", &GameboardBoundaryMapper::holeAtTopRightSprite},
        {6, "adjacent to hole at bottom-left", &GameboardBoundaryMapper::holeAtBottomLeftSprite},
        {6, "adjacent to hole at bottom-right", &GameboardBoundaryMapper::holeAtBottomRightSprite},
        {7, "top-left corner", &GameboardBoundaryMapper::topLeftCornerSprite},
        {7, "top-right corner", &GameboardBoundaryMapper::topRightCornerSprite},
        {7, "bottom-left corner", &GameboardBoundaryMapper::bottomLeftCornerSprite},
        {7, "bottom-right corner", &GameboardBoundaryMapper::bottomRightCornerSprite},
        {8, "top wall", &GameboardBoundaryMapper::topWallSprite},
        {2, "bottom wall with top-left and top-right diagonal holes",
         &GameboardBoundaryMapper::bottomWallWithBothTopDiagonalHolesSprite},
        {2, "bottom wall with top-left diagonal hole",
         &GameboardBoundaryMapper::bottomWallWithTopLeftDiagonalHoleSprite},
        {2, "bottom wall with top-right diagonal hole",
         &GameboardBoundaryMapper::bottomWallWithTopRightDiagonalHoleSprite},
        {8, "bottom wall", &GameboardBoundaryMapper::bottomWallSprite},
        {2, "left wall with top-right and bottom-right diagonal holes",
         &GameboardBoundaryMapper::leftWallWithBothRightDiagonalHolesSprite},
        {2, "left wall with top-right diagonal hole", &GameboardBoundaryMapper::leftWallWithTopRightDiagonalHoleSprite},
        {2, "left wall with bottom-right diagonal hole",
         &GameboardBoundaryMapper::leftWallWithBottomRightDiagonalHoleSprite},
        {8, "left wall", &GameboardBoundaryMapper::leftWallSprite},
        {2, "right wall with top-left and bottom-left diagonal holes",
         &GameboardBoundaryMapper::rightWallWithBothLeftDiagonalHolesSprite},
        {2, "right wall with top-left diagonal hole", &GameboardBoundaryMapper::rightWallWithTopLeftDiagonalHoleSprite},
        {2, "right wall with bottom-left diagonal hole",
         &GameboardBoundaryMapper::rightWallWithBottomLeftDiagonalHoleSprite},
        {8, "right wall", &GameboardBoundaryMapper::rightWallSprite},
        {9, "edge", &GameboardBoundaryMapper::edgeSprite},
        {10, "isolated single tile", &GameboardBoundaryMapper::isolatedSingleTileSprite},
    };
    tileTypeMappings.clear();
    // The sprite references are copied here, so a sprite field assigned after Awake does not reach
    // the mappings. `zPosition` is not given and keeps its default of 0.1.
    for (const Entry& entry : Entries)
        tileTypeMappings.push_back(
            {.zevodString = std::string(entry.text), .sprite = this->*entry.sprite, .priority = entry.priority});
    // The table is not written in order of priority: some entries of 2 stand after entries of 8.
    // Sorting lets the search stop at its first hit, and a stable sort keeps the table's order
    // among equals, so a description that names both "top-left corner" and "bottom-right corner"
    // gets the former when nothing of a lower number fits.
    std::ranges::stable_sort(tileTypeMappings, {}, &TileTypeMapping::priority);
}

// Takes the first mapping whose text occurs in the lowered description. "Top wall with bottom-left
// corner" contains texts of priority 3, 7 ("bottom-left corner") and 8 ("top wall"), and the one
// of 3 wins. Before Awake has filled the list, no description matches.
void GameboardBoundaryMapper::SetTileType(std::string_view tileType) {
    const std::string description = ToLower(tileType);
    const auto found = std::ranges::find_if(
        tileTypeMappings, [&](const TileTypeMapping& mapping) { return Contains(description, mapping.zevodString); });
    if (found == tileTypeMappings.end())
        return;
    spriteRenderer->sprite = found->sprite;
    // Only the depth changes: x and y are taken from the current position, and z comes from the
    // mapping.
    transform->SetPosition({Vector2(transform->Position()), found->zPosition});
}

} // namespace Velvorn::Game::Common
