#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Camera;
class SpriteRenderer;
} // namespace Engine

namespace Tarv::BQY {

/// What both missiles share: a flight along a randomly bent curve that stays on screen, the arrival and the hop on.
class MissileFlight : public Component {
public:
    /// Starts a new curve from `start`, at progress 0.
    void Launch(Vector3 start, Vector3 target);
    void SetBooms(int booms) { BoomsRemaining = booms; }

    Event<> MissileExplosion;
    /// On arrival, and when the last explosion is spent.
    Event<> MissileCompletion;
    float speed = 1;             ///< Of the curve's progress, per second; 0 stops the flight.
    float customizableSpeed = 1; ///< Becomes `speed` at every enabling.
    int BoomsRemaining = 5;
    // World units kept between the bend and the edges of the view.
    float offsetX = 0.1f;
    float offsetY = 0.1f;
    Ref<Camera> mainCamera;
    FIELDS(MissileExplosion, MissileCompletion, customizableSpeed, offsetX, offsetY)

    Vector3 startPosition, controlPoint, targetPoint;
    float time = 0; ///< From 0 to 1.
    /// Looks a little ahead along the curve.
    Vector3 lastMovementDelta{0};
    bool canMove = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    /// Before `MissileCompletion` on arrival.
    virtual void OnArrived() {}
    virtual void WarnOfNoCamera() {}
    /// Flies on, faster, to a random point further along the way it was going.
    void Bounce();
    void EndFlight();
    void DeactivateSoon();
};

/// A gem, coin or piggy bank that shows its colour and flies to the level's goal when it is the goal's colour.
class MissileMovement : public MissileFlight {
public:
    /// Shows the first colour word found in `candyColor`, then launches.
    void ChangeDooberColor(const std::string& candyColor);
    void LaunchAtTarget();
    /// Spends an explosion and hops on, or completes once none is left.
    void MakeMissileExplode();
    /// The colour's burst, from the scene's pool, where `missile` is.
    static void InitDooberColorPFX(const std::string& candyColor, Ref<SceneObject> missile);

    Ref<SpriteRenderer> CandySpriteRendererRef;
    Ref<Sprite> BlueSprite, GreenSprite, OrangeSprite, PurpleSprite, RedSprite, YellowSprite, GoldCoinSprite,
        PiggyBankSprite;
    std::string colorRef;
    DERIVED_FIELDS(MissileFlight, CandySpriteRendererRef, BlueSprite, GreenSprite, OrangeSprite, PurpleSprite,
                   RedSprite, YellowSprite, GoldCoinSprite, PiggyBankSprite, colorRef)
};

/// A coin that, once enabled, flies from its upward float to the coin counter, and can credit a coin there.
class MissileMovement1 : public MissileFlight {
public:
    /// Once each enabling.
    void LaunchAtTarget();
    void MakeMissileExplode();

    Ref<SceneObject> targetPointgameObject; ///< Where it goes when the counter is not there.
    bool shouldLaunchAtTarget = true;
    bool shouldGrantCoins = false;
    DERIVED_FIELDS(MissileFlight, targetPointgameObject, shouldLaunchAtTarget, shouldGrantCoins)

    bool hasLaunched = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnArrived() override;
    void WarnOfNoCamera() override;

private:
    Vector3 ChooseTarget();
    void TakeOverFromFloat(bool takeOver);
};

} // namespace Tarv::BQY
