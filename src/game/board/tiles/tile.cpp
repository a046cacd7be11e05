/*
 * Carries a board tile through its repeated use: it finds its parts once in Awake, is made fresh
 * in OnEnable, and reports to its objective and cleans up in OnDisable. The kind of a tile is
 * found by casting it to the derived classes, and the cached results answer the later questions
 * about colour, boost and type name. The state resets run on both enabling and disabling, since
 * the same object is switched off and on again instead of being rebuilt. Clean-up that concerns
 * the match is done only while the board is running.
 */
#include "game/board/tiles/tile.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/lerp_falling.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/tiles/tile_pools.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/game_manager.h"
#include "game/matching/tile_input_handler.h"
#include "game/slots/slot_machine.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"
#include "game/tutorials/board_tutorial_helper.h"

namespace Velvorn::Game::Common {

void Tile::Awake() {
    CacheComponents();
    VavuzScoreKeeper::tutorialCompletedCheck.Add(this, &Tile::ResetAfterTutorial);
    sceneObject->GetOrAddComponent<Tarv::BQY::TileInputHandler>();
}

// The kind fields are casts of this same object, not separate components, and those that do not
// apply stay empty. A tile with a slot machine renderer gets no specialBlock, so IsMarshmallow is
// false for it too.
void Tile::CacheComponents() {
    const Ref<Tile> self = this;
    vavuzSlotMachineSpriteRendererComponent = self.As<VavuzSlotMachineSpriteRenderer>();
    candy = self.As<Candy>();
    specialBlock = HasVavuzSlotMachineSpriteRenderer() ? nullptr : self.As<SpecialBlock>();
    lockTileComponent = self.As<LockTile>();
    unbreakableComponent = self.As<Unbreakable>();
    collectableComponent = self.As<Collectable>();
    vavuzDiceComponent = self.As<VavuzApache>();
    vavuzBombComponent = self.As<VavuzBomb>();
    vavuzColorEliminatorComponent = self.As<VavuzColorEliminator>();
    vavuzLineBombComponent = self.As<VavuzLineBomb>();

    cachedGameBoard = BoardScene::Board();
    _boxCollider2D = GetComponent<Collider2D>();
    sortingGroup = GetComponent<SortingGroup>();
    spriteRenderer = GetComponentInChildren<SpriteRenderer>();
    tutorialBlock = GetComponent<TutorialBlock>();
    CandyColorAnimatorComponent = GetComponent<CandyColorAnimator>();
    lerpFallingComponent = GetComponentInChildren<LerpFalling>(Include::Inactive);
    // Remembers the mask setting of each renderer, inactive ones included, so that OnEnable can
    // undo what SetSpriteMaskInteractions changed during the previous use.
    for (const Ref<SpriteRenderer>& renderer : GetComponentsInChildren<SpriteRenderer>(Include::Inactive))
        cachedMaskInteractions.emplace_back(renderer, renderer->maskInteraction);
    animator = GetComponent<Animator>();
    if (animator)
        animator->unscaledTime = true;
}

void Tile::Start() {
    if (candy || HasVavuzColorEliminator())
        CheckColliderState();
}

void Tile::OnEnable() {
    ResetTileState();
    // The condition must match the one in OnDisable, so that each registration is undone. Exists
    // is asked before Manager is used.
    if (IsRegisteredKind() && GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().RegisterTile(this);
    for (const auto& [renderer, maskInteraction] : cachedMaskInteractions) {
        if (renderer)
            renderer->maskInteraction = maskInteraction;
    }
}

void Tile::OnDisable() {
    // Stopping the movement and unregistering come before the early return below, because they are
    // needed even when the board is shutting down.
    movement.Kill();
    if (IsRegisteredKind() && GameManagerVavuzZevod3::Exists())
        BoardScene::Manager().UnregisterTile(this);
    const Ref<GameBoard> current = BoardScene::Board();
    // A board that is no longer running is going down with its scene: its tiles were not cleared.
    if (!current || !current->hasGameboardStartedGame || !current->sceneObject->IsActive())
        return;

    // ResetTileState does not touch these two flags, so they are cleared here for the next use of
    // the tile.
    spawnedByColorEliminator = false;
    isProcessed = false;
    // Whatever switches a tile off during a running level other than the endless one leads here,
    // so deactivating it also reports its objective.
    if (cachedGameBoard && cachedGameBoard->levelID != Level::EndlessId)
        GrantObjectiveReward(_objectiveString);
    // The queue holds scene objects, and without this it would keep an entry for a boost that is
    // no longer active.
    if (IsBoost())
        std::erase(BoardScene::ScoreKeeper().boostActivationQueue, sceneObject);
    ResetTileSortingOrder();
    ResetTileState();
}

// Leaves the position alone, as the code that places a tile sets it. Of the sprite's colour only
// the alpha is reset, so a tint stays.
void Tile::ResetTileState() {
    hasExploded = hasTracked = isMoving = false;
    State = TileState::Normal;
    if (animator)
        animator->SetEnabled(true);
    if (_boxCollider2D)
        _boxCollider2D->SetEnabled(true);
    if (spriteRenderer)
        spriteRenderer->color.a = 1;
    transform->SetLocalScale(1);
    transform->SetRotation({});
}

void Tile::ResetTileSortingOrder() {
    if (!sortingGroup)
        sortingGroup = GetComponent<SortingGroup>();
    if (sortingGroup) {
        // The enumerator's name is used as the layer's name, so the two have to be spelled alike.
        sortingGroup->sortingLayerName = EnumName(sortingGroupType);
        sortingGroup->sortingOrder = 0;
    }
}

// Called on every tile that has woken up, since Awake subscribes each of them;
// enableSortingGroupListener picks those that take part. The group goes to the Default layer, not
// to the one that ResetTileSortingOrder would choose.
void Tile::ResetAfterTutorial() {
    if (!enableSortingGroupListener)
        return;
    if (const Ref<SortingGroup> group = GetComponent<SortingGroup>()) {
        group->sortingLayerName = SortingLayers::Default;
        group->sortingOrder = 0;
    }
    Destroy(GetComponent<TutorialBlock>());
    if (_boxCollider2D)
        _boxCollider2D->SetEnabled(true);
}

void Tile::CheckColliderState() {
    if (!cachedGameBoard)
        return;
    // A tile that the board does not hold is switched off unless blockDisable is set.
    if (!blockDisable && !cachedGameBoard->Holds(this))
        sceneObject->SetActive(false);
    const Ref<ExplodeTilesGameboardHelper> destruction = cachedGameBoard->_explodeTilesGameboardHelper;
    // The tutorialCompleted test spares tiles whose collider is off while the tutorial is still
    // going on.
    if (_boxCollider2D && !_boxCollider2D->IsEnabled() && destruction && cachedGameBoard->tutorialCompleted)
        destruction->ExplodeTileViaBooster(this, false);
}

bool Tile::IsMarshmallow() const {
    return specialBlock && specialBlock.As<Marshmallow>();
}

BombType Tile::BoostType() const {
    if (HasVavuzBomb())
        return BombType::VavuzBomb;
    if (HasVavuzDice())
        return BombType::VavuzDice;
    if (HasVavuzColorEliminator())
        return BombType::VavuzColorEliminator;
    return HasVavuzLineBomb() ? BombType::VavuzLineBomb : BombType::None;
}

// Boosts answer ColorAgnostic, while tiles that are neither candy nor boost answer None, so
// callers can tell the two apart.
CandyColor Tile::GetTileColor() const {
    if (candy)
        return candy->color;
    return IsBoost() ? CandyColor::ColorAgnostic : CandyColor::None;
}

// The line bomb comes first because its name also carries its direction, which SpecialCandyOf does
// not know.
std::string Tile::GetTileType() const {
    if (HasVavuzLineBomb()) {
        const bool isHorizontal = vavuzLineBombComponent->ExplosionMode == ExplosionModeType::Horizontal;
        return isHorizontal ? "VavuzLineBombHorizontal" : "VavuzLineBombVertical";
    }
    // Dereferenced without a check, so each kind of boost needs a branch in BoostType and a
    // counterpart in SpecialCandyOf.
    if (IsBoost())
        return EnumName(*SpecialCandyOf(BoostType()));
    return candy ? EnumName(candy->color) : "Unknown";
}

// Lasts until ResetTileSortingOrder sets the order back to 0.
void Tile::AdjustSortingOrder(int order) {
    if (sortingGroup)
        sortingGroup->sortingOrder = order;
}

// The cached settings are not updated, so the change holds until the tile is next enabled.
void Tile::SetSpriteMaskInteractions(MaskInteraction maskInteraction) {
    for (const Ref<SpriteRenderer>& renderer : GetComponentsInChildren<SpriteRenderer>(Include::Inactive))
        renderer->maskInteraction = maskInteraction;
}

void Tile::TriggerFallingAnimation() {
    if (lerpFallingComponent)
        lerpFallingComponent->PunchFallWithScale();
}

void Tile::GrantObjectiveReward(const std::string& objectiveName) {
    BoardScene::Manager().RewardObjective(objectiveName);
}

void Tile::ReturnToPool() {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    Common::ReturnToPool(sceneObject);
}

} // namespace Velvorn::Game::Common
