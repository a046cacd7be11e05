#pragma once

#include "engine/tween/tween.h"
#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Engine {
class SpriteRenderer;
}

namespace Brisquay::Gameboard {

/// A matched gem's exit in the level mode: a copy of it shrinks, turns and fades, while its cell stays closed and the
/// columns wait. Something else hides the object afterwards.
class TileDestructionAnimation : public Component {
public:
    /// Both start the animation.
    void SetSprite(Ref<Sprite> sprite, Ref<Velvorn::Game::Common::FxPool> pool,
                   Ref<Velvorn::Game::Common::Candy> candy);
    void SetSprite(Ref<Sprite> sprite);
    /// Ignored while it plays. A duration of 0 or less is `destructionDuration`.
    void StartDestructionAnimation(float customDuration = -1);
    void StopDestructionAnimation();
    void CompleteDestructionAnimation();
    void ResetTile();

    // One count of the cascade engine's destruction lock, in the level mode only.
    void ManualLockCascades();
    void ManualUnlockCascades();
    bool IsCascadeIntegrationAvailable() const { return bool(CascadeEngine()); }
    bool AreCascadesLockedForDestruction() const;
    /// -1 outside the level mode.
    int GetCurrentDestructionAnimationCount() const;
    std::string GetCascadeLockStatus() const;

    FIELDS(destructionDuration, scaleEase, disableAfterAnimation, disableDelay, fadeOutSprite, addRotation,
           rotationAmount, lockCascadesDuringAnimation)

    float destructionDuration = 0.3f; ///< Real seconds.
    Ease scaleEase = Ease::InBack;
    /// Whether the gem's burst follows, `disableDelay` seconds of game time later.
    bool disableAfterAnimation = true;
    float disableDelay = 0.1f;
    bool fadeOutSprite = true;
    bool addRotation = true;
    float rotationAmount = 15;
    bool lockCascadesDuringAnimation = true;

private:
    /// The gem itself goes back to its pool at once, and may be elsewhere before this ends.
    struct Gem {
        Vector2Int cell;
        Vector3 position;
        Velvorn::Game::Common::CandyColor color;
    };

    void Awake() override;
    void OnDisable() override { ResetTile(); }
    static std::shared_ptr<Tarv::BQY::CascadeManager> CascadeEngine();
    /// Takes a count of the level mode's destruction lock if this animation holds the cascades; the engine that was
    /// locked, which is the one to release, whatever the mode is by then.
    std::shared_ptr<Tarv::BQY::CascadeManager> LockCascadesDuringDestruction();
    static void UnlockCascadesAfterDestruction(const std::shared_ptr<Tarv::BQY::CascadeManager>& lockedEngine);
    Routine Animate(float duration);
    Routine ShrinkWhileHoldingBoard(float duration);
    void Complete();

    Ref<SpriteRenderer> spriteRenderer;
    Color originalColor;
    Ref<Velvorn::Game::Common::FxPool> _fxPool;
    std::optional<Gem> gem;
    RoutineHandle animating;
    Tween shrinking;
};

} // namespace Brisquay::Gameboard

/// Leaves a pooled effect where its object is switched off.
class OnDisableVavuzSpecialTiles : public Component {
public:
    FIELDS(_stringEntryUniversalObjectPoolingSpawner)

    /// The pool's tag; "VavuzBombBomb" if it is empty.
    std::string _stringEntryUniversalObjectPoolingSpawner;

private:
    void OnDisable() override;
};
