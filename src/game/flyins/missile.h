#pragma once

#include "game/core/prelude.h"

/// Flies a pooled reward through the world, from the board to the counter that takes it. It launches once each time it
/// is enabled, and leaves it to `MissileCompletion` to put it away.
class TopDownMissileMovement : public Component {
public:
    /// `Default` bends at random; `JMovement` dives below the screen and comes up under its target.
    NESTED_ENUM(MovementType, Default, JMovement);
    NESTED_ENUM(TargetType, DooberTarget, CoinDooberTarget, ShieldDooberTarget, BombardaDooberTarget,
                EventDooberTarget);

    FIELDS(movementType, targetType, MissileExplosion, MissileCompletion, customizableSpeed, offsetX, offsetY,
           shouldLaunchAtTarget, shouldGrantCoins)

    void LaunchAtTarget();
    void LaunchAtTarget_v2(Vector3 target);
    void SetBooms(int count) { BoomsRemaining = count; }
    /// Hops on to a point nearby or, with no hop left, ends the flight.
    void MakeMissileExplode();
    void DeActivateGameObject() { sceneObject->SetActive(false); }

    MovementType movementType = MovementType::Default;
    TargetType targetType = TargetType::DooberTarget;
    Event<> MissileExplosion;
    Event<> MissileCompletion;
    float customizableSpeed = 1; ///< Flights a second.
    float offsetX = 0.1f;        ///< How far inside the view the bend stays, like the next.
    float offsetY = 0.1f;
    bool shouldLaunchAtTarget = true; ///< As soon as it is enabled.
    bool shouldGrantCoins = false;    ///< One, on arrival, on top of whatever it stands for.

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Vector3 GetTargetPoint();
    void Launch(Vector3 target);
    void BendAtRandom();
    void SetupJMovementControlPoints();
    Vector3 PointAt(float progress) const;
    void Arrive();
    Vector3 PickNextRandomDestination() const;

    Vector3 startPosition, controlPoint, secondControlPoint, targetPoint;
    float speed = 1;
    float time = 0; ///< From 0 to 1.
    int BoomsRemaining = 1;
    bool hasLaunched = false;
    bool rewardBombarda = false;
};
