/*
 * Gives the kinds of tile their own behaviour when they explode, show effects, report to the game
 * state, wake and go away. An explosion is split in two: Explode returns the tiles that join the
 * chain, while the effect hooks only add pictures, sounds and vibration. Effects come from pools
 * that may be empty, so a missing one is skipped and the game goes on. Since tiles are reused,
 * whatever a kind changes on itself has to be undone on disable or set afresh on enable.
 */
#include "game/board/tiles/tile_kinds.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_pools.h"
#include "game/hub/game_manager.h"
#include "game/hub/icons_database.h"
#include "game/hub/object_pools.h"
#include "game/sound/game_haptics.h"
#include "game/specials/tile_destruction_animation.h"

namespace Velvorn::Game::Common {
namespace {

/// Beyond this many running bursts, a large explosion shows no more.
constexpr int MaxGemBursts = 30;

// Empty when there is no game manager or it has no icon database.
Ref<Sprite> CartoonIcon(const std::string& name) {
    const Ref<IconsDatabase> icons = GameManagerVavuzZevod3::Exists() ? BoardScene::Manager().iconsDatabase : nullptr;
    return icons ? icons->GetSprite(name) : nullptr;
}

// The order of the tests decides who owns a corner. With last = (8, 8), cell (8, 0) gets 9 because
// the right column is tested first, (0, 0) gets 4, (0, 8) gets 6 and (0, 3) gets 2. A cell off the
// edge gets 0.
int LockGroupOnNormalBoard(GridPosition cell, GridPosition last) {
    if (cell.x == last.x)
        return 9;
    if (cell.y == 0)
        return 4;
    if (cell.y == last.y)
        return 6;
    return cell.x == 0 ? 2 : 0;
}

// Here corners belong to their row, not their column. With last = (8, 8), (0, 3) gets 6, (8, 3)
// gets 7, (4, 1) gets 2, (4, 7) gets 4, (0, 0) gets 9 and (8, 8) gets 11. The remaining inner
// cells, such as (4, 4), get 0.
int LockGroupOnLargerBoard(GridPosition cell, GridPosition last) {
    const bool isInnerRow = cell.y > 0 && cell.y < last.y;
    const bool isInnerColumn = cell.x > 0 && cell.x < last.x;
    if (isInnerRow && !isInnerColumn)
        return cell.x == 0 ? 6 : 7;
    if (cell.y == 1 && isInnerColumn)
        return 2;
    if (!isInnerRow)
        return cell.y == 0 ? 9 : 11;
    return cell.y == last.y - 1 ? 4 : 0;
}

} // namespace

REGISTER_COMPONENT(Candy);
REGISTER_COMPONENT(StripedCandy);
REGISTER_COMPONENT(WrappedCandy);
REGISTER_COMPONENT(SpecialBlock);
REGISTER_COMPONENT(Chocolate);
REGISTER_COMPONENT(Unbreakable);
REGISTER_COMPONENT(LockTile);
REGISTER_COMPONENT(Marshmallow);
REGISTER_COMPONENT(Collectable);
REGISTER_COMPONENT(ColorBomb);
REGISTER_COMPONENT(VavuzBomb);
REGISTER_COMPONENT(VavuzLineBomb);
REGISTER_COMPONENT(VavuzColorEliminator);
REGISTER_COMPONENT(VavuzApache);

void Candy::ShowExplosionFx(FxPool& pool) {
    // The count is taken before the new burst starts: with 30 running a 31st still appears, with
    // 31 none does.
    if (pool.RunningGemBursts() <= MaxGemBursts)
        pool.ShowGemBurst(color, transform->Position());
}

void Candy::ShowTraditionalZevod3ExplosionFx(FxPool& pool) {
    if (!BoardScene::IsLevelMode())
        return;
    const Ref<SceneObject> effect =
        UniversalObjectPoolingSpawner::Instance()->SpawnFromPool("TM3_TileDestroy", transform->Position());
    if (const auto animation = effect ? effect->GetComponent<Brisquay::Gameboard::TileDestructionAnimation>() : nullptr)
        animation->SetSprite(CartoonIcon(EnumName(color)), &pool, this);
}

void Candy::UpdateGameState(GameState& state) {
    state.AddCandy(color);
}

// Only the candy itself joins the chain. The tiles of its line, without the empty cells, are left
// in cachedTiles for others to read.
TileList StripedCandy::Explode() {
    const bool isVertical = direction == StripeDirection::Vertical;
    cachedTiles.clear();
    for (int step = 0; step < (isVertical ? board->Height() : board->Width()); ++step) {
        if (const Ref<Tile> tile = isVertical ? board->GetTile(x, step) : board->GetTile(step, y))
            cachedTiles.push_back(tile);
    }
    return {this};
}

void SpecialBlock::ShowExplosionFx(FxPool& pool) {
    TakeAt(pool.GetSpecialBlockExplosion(type), transform->Position());
}

void SpecialBlock::UpdateGameState(GameState& state) {
    state.AddSpecialBlock(type);
}

// Board and cell must be set before this, since the group follows from both.
void LockTile::Activate() {
    const GridPosition last(board->Width() - 1, board->Height() - 1);
    destroyGroup = BoardScene::Manager().useLargerPersistentBoard() ? LockGroupOnLargerBoard(Cell(), last)
                                                                    : LockGroupOnNormalBoard(Cell(), last);
    for (const Ref<Label>& text : textComponents) {
        if (text)
            text->SetText(std::to_string(destroyGroup));
    }
}

Routine LockTile::DestroySelf() {
    constexpr float OpeningSeconds = 1.45f;
    if (animator)
        animator->SetTrigger("StartAnim");
    // The object stays active while the animation plays, and is switched off only afterwards.
    co_await Seconds(OpeningSeconds);
    sceneObject->SetActive(false);
}

void Marshmallow::Awake() {
    Tile::Awake();
    if (IsDestroyed())
        currentHP = maxHP;
}

void Marshmallow::OnDisable() {
    Tile::OnDisable();
    // OnDamaged may have swapped the picture; the next use of this object must start with the
    // whole one.
    if (originalSprite)
        spriteRenderer->sprite = originalSprite;
}

void Marshmallow::ResetTileSortingOrder() {
    // The marshmallows of the first two levels keep the highlight that their tutorial gave them.
    const int level = Tarv::PlayerAccountData::Instance().GetInt("SavedGameboardLevelIndex");
    if (!BoardScene::IsLevelMode() || (level != 0 && level != 1))
        Tile::ResetTileSortingOrder();
}

// Lowering the maximum cuts the current points, raising it does not heal: with 3 points, a maximum
// of 2 leaves 2 and a maximum of 5 leaves 3.
void Marshmallow::SetMaxHP(int hp) {
    maxHP = hp;
    currentHP = std::min(currentHP, hp);
}

void Marshmallow::Hold(BombType boost) {
    bomb = boost;
    if (glowEffect)
        glowEffect->SetActive(boost != BombType::None);
}

// With 3 points, a damage of 1 leaves 2, plays the reaction and returns false; a damage of 5 stops
// at 0 and returns true without the reaction. A marshmallow that is already destroyed returns true
// again.
bool Marshmallow::TakeDamage(int damage) {
    if (!IsDestroyed())
        currentHP = std::max(currentHP - damage, 0);
    if (!IsDestroyed())
        OnDamaged();
    return IsDestroyed();
}

void Marshmallow::OnDamaged() {
    if (currentHP == 1) {
        UniversalObjectPoolingSpawner::Instance()->SpawnFromPool("MarshmallowHP2-Explode-PFX", transform->Position());
        originalSprite = std::exchange(spriteRenderer->sprite, CartoonIcon("marshmallow"));
    }
    if (glowEffect)
        StartRoutine(FlashGlow());
}

Routine Marshmallow::FlashGlow() {
    // Runs however the routine ends, even if it is dropped during the wait. Hold reads the boost
    // of that moment, so the glow stays on for a held boost and goes out otherwise.
    const Finally restore([this] { Hold(bomb); });
    glowEffect->SetActive(true);
    co_await Seconds(0.2);
}

void ColorBomb::ShowExplosionFx(FxPool&) {
    BoardScene::PlaySound("ColorBomb");
}

// An inactive bomb still joins the chain, only without its animation.
TileList VavuzBomb::Explode() {
    if (sceneObject->IsActive() && animator)
        animator->SetTrigger("Kill");
    return {this};
}

void VavuzBomb::ShowExplosionFx(FxPool&) {
    BoardScene::PlaySound("Explosion1");
    Tarv::GameHaptics::Bomb();
}

void VavuzBomb::UpdateGameState(GameState& state) {
    state.AddCandy(color);
}

void VavuzLineBomb::OnEnable() {
    Tile::OnEnable();
    // Drawn on each enable, so a caller that wants a certain direction must call SetOrientation
    // after the tile is switched on.
    SetOrientation(Random::Value() > 0.5f ? ExplosionModeType::Horizontal : ExplosionModeType::Vertical);
}

void VavuzLineBomb::SetOrientation(ExplosionModeType mode) {
    ExplosionMode = mode;
    for (const Ref<SpriteRenderer>& renderer : {spriteRenderer, secondarySpriteRenderer}) {
        if (renderer)
            renderer->sprite = mode == ExplosionModeType::Horizontal ? horizontalSprite : verticalSprite;
    }
}

} // namespace Velvorn::Game::Common
