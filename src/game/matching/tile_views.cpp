#include "game/matching/tile_views.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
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
AT_STARTUP(AssetType::Register(AssetType::Of<GameboardBoundaryMapper::Table>("BoardFramePieces")));

void Syrup2::Awake() {
    _originalSpriteReinforced = GetComponent<SpriteRenderer>()->sprite;
}

void Syrup2::BreakShield() {
    shielded = false;
    GetComponent<SpriteRenderer>()->sprite = sprite;
}

void Syrup2::OnDisable() {
    shielded = true;
    GetComponent<SpriteRenderer>()->sprite = _originalSpriteReinforced;
}

void SortingGroupControllerSyrup1::OnEnable() {
    if (sortingGroup || !(sortingGroup = GetComponent<SortingGroup>()))
        return;
    cachedSortingLayer = sortingGroup->sortingLayerName;
    cachedSortingOrder = sortingGroup->sortingOrder;
    cachedEnabled = sortingGroup->IsEnabled();
}

void SortingGroupControllerSyrup1::OnDisable() {
    if (!sortingGroup)
        return;
    sortingGroup->sortingLayerName = cachedSortingLayer;
    sortingGroup->sortingOrder = cachedSortingOrder;
    sortingGroup->SetEnabled(cachedEnabled);
}

void Syrup1ParticlesController::ActivateIndexGameObject(int index) {
    if (childGameObjects.empty())
        Log::Error("{0} has no bursts to activate", Name());
    else if (index < 0 || index >= Count(childGameObjects))
        Log::Error("{0} has no burst {1}; the valid range is 0-{2}", Name(), index, Count(childGameObjects) - 1);
    else if (!childGameObjects[index])
        Log::Error("Burst {1} of {0} is missing", Name(), index);
    else
        childGameObjects[index]->SetActive(true);
}

void Syrup1ParticlesController::OnDisable() {
    for (const Ref<SceneObject>& child : childGameObjects) {
        if (child)
            child->SetActive(false);
    }
}

void TileEventMapper::Start() {
    if (tileType <= TileType::Ice)
        StartRoutine(AnnounceSpawn());
}

Routine TileEventMapper::AnnounceSpawn() {
    constexpr Event<> SceneEvents::* EventsByType[] = {
        &SceneEvents::honeyTileElementSpawned,       &SceneEvents::syrup1TileElementSpawned,
        &SceneEvents::syrup2TileElementSpawned,      &SceneEvents::chocolateTileElementSpawned,
        &SceneEvents::marshmallowTileElementSpawned, &SceneEvents::iceTileElementSpawned};
    co_await NextFrame();
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        (*manager.*EventsByType[static_cast<int>(tileType)]).Invoke();
}

void TileEventMapper::OnDisable() {
    const Ref<GameBoard> board = BoardScene::Board();
    // An inactive board is going down with its scene.
    if (!board || !board->sceneObject->IsActive())
        return;
    if (tileType <= TileType::Ice || !board->IsInputLockedForState(InputLockState::InFreeSequence))
        DooberManagerGameScene::HandleOnDisable(tileType, sceneObject);
}

void TileSortingGroupResetListener::OnEnable() {
    if (!GameManagerVavuzZevod3::Exists())
        return;
    BoardScene::Manager().onTileSortingGroupsReset.Add(this, [this] {
        if (const Ref<SortingGroup> group = GetComponent<SortingGroup>()) {
            group->sortingLayerName = SortingLayers::Default;
            group->sortingOrder = 0;
        }
    });
}

void TileSortingGroupResetListener::OnDisable() {
    if (GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().onTileSortingGroupsReset.RemoveAll(this);
}

void GameboardBoundaryMapper::SetTileType(std::string_view tileType) {
    constexpr float Depth = 0.1f;
    const std::string description = ToLower(tileType);
    const TileTypeMapping* best = nullptr;
    for (const TileTypeMapping& mapping : pieces->tileTypeMappings) {
        if ((!best || mapping.priority < best->priority) && Contains(description, mapping.zevodString))
            best = &mapping;
    }
    if (!best)
        return;
    spriteRenderer->sprite = best->sprite;
    transform->SetPosition({Vector2(transform->Position()), Depth});
}

} // namespace Velvorn::Game::Common
