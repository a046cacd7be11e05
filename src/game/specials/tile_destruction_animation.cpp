/*
 * Plays a matched gem's exit by shrinking the object, with an optional turn and fade, while the
 * board keeps the gem's cell closed and the cascade engine locked. The SetSprite overloads and
 * StartDestructionAnimation start one routine, which holds the board during the tween, lets it go,
 * and may then end in Complete with the gem's burst. ResetTile undoes whatever an earlier run left
 * behind, so it comes before each start and before a forced completion. The small component at the
 * end is separate and spawns a pooled effect when its object is disabled.
 */
#include "game/specials/tile_destruction_animation.h"

#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/board/tiles/tile_pools.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/slots/pooled_objects.h"

using namespace Velvorn::Game::Common;

namespace Brisquay::Gameboard {

REGISTER_COMPONENT(TileDestructionAnimation);

void TileDestructionAnimation::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    // With no renderer, fading is turned off for good: the fade tween and Complete use
    // `spriteRenderer` unchecked whenever `fadeOutSprite` is set.
    if (spriteRenderer)
        originalColor = spriteRenderer->color;
    else
        fadeOutSprite = false;
}

void TileDestructionAnimation::SetSprite(Ref<Sprite> sprite, Ref<FxPool> pool, Ref<Candy> candy) {
    _fxPool = pool;
    // Without a candy, the gem of an earlier run is cleared, so no cell is closed and no burst
    // follows.
    gem = candy ? std::optional(Gem{candy->Cell(), candy->transform->Position(), candy->color}) : std::nullopt;
    SetSprite(sprite);
}

void TileDestructionAnimation::SetSprite(Ref<Sprite> sprite) {
    if (spriteRenderer)
        spriteRenderer->sprite = sprite;
    StartDestructionAnimation();
}

void TileDestructionAnimation::StartDestructionAnimation(float customDuration) {
    if (animating)
        return;
    // A finished run leaves scale 0 and perhaps alpha 0; without this the next one would start
    // invisible.
    ResetTile();
    animating = StartRoutine(Animate(customDuration > 0 ? customDuration : destructionDuration));
}

void TileDestructionAnimation::StopDestructionAnimation() {
    if (animating)
        ResetTile();
}

void TileDestructionAnimation::CompleteDestructionAnimation() {
    if (!animating)
        return;
    // The reset must come first: it would otherwise undo the zero scale and alpha that Complete
    // sets.
    ResetTile();
    Complete();
}

void TileDestructionAnimation::ResetTile() {
    animating.Stop();
    shrinking.Kill();
    transform->SetLocalScale(1);
    transform->SetLocalEulerAngles(Vector3(0));
    if (spriteRenderer)
        spriteRenderer->color = originalColor;
}

Routine TileDestructionAnimation::Animate(float duration) {
    // The board is released when this returns, so the columns do not wait for the burst. With the
    // defaults they are held for one frame and 0.3 seconds, and the burst comes 0.1 seconds after
    // that.
    co_await ShrinkWhileHoldingBoard(duration);
    if (disableAfterAnimation) {
        co_await Seconds(disableDelay);
        Complete();
    }
}

Routine TileDestructionAnimation::ShrinkWhileHoldingBoard(float duration) {
    const Ref<GameBoard> board = BoardScene::Board();
    const auto lockedEngine = LockCascadesDuringDestruction();
    // A copy, because SetSprite may replace `gem` while this plays; the cell that is freed must be
    // the one that was closed.
    const std::optional<Gem> closed = board ? gem : std::nullopt;
    if (closed)
        board->MarkTilePositionAsOccupied(closed->cell.x, closed->cell.y);
    // Runs however the coroutine's frame ends, whether the tween finished or the frame was
    // destroyed midway. It refers to the locals above, so it must stay declared after them.
    const Finally release([&] {
        if (!board || !board->IsActiveAndEnabled())
            return;
        // The cell is freed and the lock given back before the column is asked to cascade, so that
        // neither of this animation's own holds is in its way. For a cell at (3, 4) that is still
        // empty, column 3 is asked.
        if (closed)
            board->RemoveOccupiedPosition(closed->cell.x, closed->cell.y);
        UnlockCascadesAfterDestruction(lockedEngine);
        // A column that cascaded while the cell was held passed over it, and nothing else would fill it now.
        if (closed && lockedEngine && !board->GetTile(closed->cell.x, closed->cell.y))
            lockedEngine->HandleCascade(closed->cell.x);
    });
    co_await NextFrame();

    const Sequence exit = Tweens::Sequence().Append(Tweens::Scale(transform, 0, duration).SetEase(scaleEase));
    // Joined tweens run beside the scaling, so all three together take `duration`, not three times
    // as long.
    if (addRotation)
        exit.Join(Tweens::LocalRotate(transform, {0, 0, rotationAmount}, duration).SetEase(scaleEase));
    if (fadeOutSprite)
        exit.Join(Tweens::Fade(spriteRenderer, 0, duration).SetEase(scaleEase));
    // Kept in a member so that ResetTile can kill the tween when the routine is stopped midway.
    shrinking = exit.SetUnscaled();
    co_await shrinking;
}

// After a full run the scale is already 0; setting it again serves CompleteDestructionAnimation,
// which may cut the tween short.
void TileDestructionAnimation::Complete() {
    transform->SetLocalScale(0);
    if (fadeOutSprite)
        spriteRenderer->color.a = 0;
    if (_fxPool && gem)
        _fxPool->ShowGemBurst(gem->color, gem->position);
}

// Null without a board or outside the level mode, which the callers take to mean that there is
// nothing to lock.
std::shared_ptr<Tarv::BQY::CascadeManager> TileDestructionAnimation::CascadeEngine() {
    const Ref<GameBoard> board = BoardScene::Board();
    return board && BoardScene::IsLevelMode() ? board->_cascadeManager : nullptr;
}

std::shared_ptr<Tarv::BQY::CascadeManager> TileDestructionAnimation::LockCascadesDuringDestruction() {
    const auto engine = lockCascadesDuringAnimation ? CascadeEngine() : nullptr;
    if (engine)
        engine->LockCascadeFromTraditionalZevod3TileDestruction();
    return engine;
}

void TileDestructionAnimation::UnlockCascadesAfterDestruction(
    const std::shared_ptr<Tarv::BQY::CascadeManager>& lockedEngine) {
    if (lockedEngine)
        lockedEngine->UnlockCascadeFromTraditionalZevod3TileDestruction();
}

// Works even if `lockCascadesDuringAnimation` is off. ResetTile does not give this count back, so
// the caller must pair it with ManualUnlockCascades.
void TileDestructionAnimation::ManualLockCascades() {
    if (const auto engine = CascadeEngine())
        engine->LockCascadeFromTraditionalZevod3TileDestruction();
}

void TileDestructionAnimation::ManualUnlockCascades() {
    if (const auto engine = CascadeEngine())
        engine->UnlockCascadeFromTraditionalZevod3TileDestruction();
}

bool TileDestructionAnimation::AreCascadesLockedForDestruction() const {
    const auto engine = CascadeEngine();
    return engine && engine->IsTraditionalZevod3TileDestructionLocked();
}

int TileDestructionAnimation::GetCurrentDestructionAnimationCount() const {
    const auto engine = CascadeEngine();
    return engine ? engine->TraditionalZevod3DestructionAnimationCount() : -1;
}

std::string TileDestructionAnimation::GetCascadeLockStatus() const {
    if (!IsCascadeIntegrationAvailable())
        return "Cascade integration not available";
    return Format("Cascade integration available - Locked: {0} (Active Animations: {1})",
                  AreCascadesLockedForDestruction(), GetCurrentDestructionAnimationCount());
}

} // namespace Brisquay::Gameboard

REGISTER_COMPONENT(OnDisableVavuzSpecialTiles);

void OnDisableVavuzSpecialTiles::OnDisable() {
    const std::string& tag = _stringEntryUniversalObjectPoolingSpawner;
    // The depth is dropped: an object at (2, 3, -1) leaves its effect at (2, 3, 0).
    SpawnPooled(tag.empty() ? "VavuzBombBomb" : tag, {Vector2(transform->Position()), 0});
}
