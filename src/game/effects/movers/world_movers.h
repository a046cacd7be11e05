#pragma once

#include "game/core/prelude.h"

namespace Engine {
class ParticleSystem;
} // namespace Engine

/// Rocks its object about z, out by an angle and back.
class LerpRotation : public Component {
public:
    void Start() override { InitializeRotations(); }
    void Update() override;
    void OnDisable() override { ResetRotation(); }
    void InitializeRotations();
    void ResetRotation();

    float angle = 45;
    float duration = 2;
    FIELDS(angle, duration)

private:
    std::optional<Quaternion> startRotation;
    float timer = 0;
};

/// Rises and turns about its upright axis, in steps.
class MoveAndRotate : public Component {
public:
    void Start() override { StartRoutine(Climb()); }

    float moveSpeed = 1;
    float rotationSpeed = 30;
    float updateInterval = 1.f / 30;
    FIELDS(moveSpeed, rotationSpeed, updateInterval)

private:
    Routine Climb();
};

/// Rises steadily.
class MoveUpwards : public Component {
public:
    void Update() override { transform->SetPosition(transform->Position() + Vector3(0, speed * Time::Delta(), 0)); }

    float speed = 5;
    FIELDS(speed)
};

/// Throws its object upwards, up to 45 degrees aside, whenever it is enabled. It flies until the component is disabled.
class RandomUpwardsMovement : public Component {
public:
    void OnEnable() override;
    void Update() override;
    void LaunchInRandomUpwardDirection();
    /// Bounces it off the sides and the top of the view.
    void CheckScreenBounds();

    float minSpeed = 30;
    float maxSpeed = 60;
    float gravity = 9.81f;
    FIELDS(minSpeed, maxSpeed, gravity)

    Vector2 velocity{0};

private:
    float speed = 0;
};

/// Circles a target in the x-z plane, gathering speed.
class OrbitingObject : public Component {
public:
    void Update() override;

    Ref<Transform> target;
    float orbitRadius = 5;
    float orbitSpeed = 1; ///< Radians a second.
    float acceleration = 0.1f;
    FIELDS(target, orbitRadius, orbitSpeed, acceleration)

private:
    float currentAngle = 0;
    float currentSpeed = 0;
    Vector3 currentVelocity{0};
};

/// Tumbles its object.
class AxisRotator : public Component {
public:
    void Update() override { transform->Rotate(Vector3(rotationSpeedZ, rotationSpeedY, 0) * Time::Delta()); }

    float rotationSpeedZ = 100; ///< About x, despite its name.
    float rotationSpeedY = 100;
    FIELDS(rotationSpeedZ, rotationSpeedY)
};

/// Tumbles its object, in directions drawn at every enabling.
class AxisRotator2 : public AxisRotator {
public:
    void OnEnable() override;
};

/// Spins its object about z, in real time.
class RotateOnZAxis : public Component {
public:
    void Start() override;
    void Update() override { transform->Rotate({0, 0, Time::UnscaledDelta() * rotationSpeed * rotationDirection}); }

    float rotationSpeed = 100;
    float rotationDirection = 1;
    bool randomizeSpeedOnEnable = false; ///< Only at the first.
    float minRotationSpeed = 50;
    float maxRotationSpeed = 150;
    FIELDS(rotationSpeed, rotationDirection, randomizeSpeedOnEnable, minRotationSpeed, maxRotationSpeed)
};

/// Spins its object ever faster, and speeds particles up with it.
class AccelerateRotation : public Component {
public:
    void Update() override;
    void OnDisable() override;

    float startRotationSpeed = 20;
    float maxRotationSpeed = 360;
    float accelerationTime = 2;
    std::vector<Ref<ParticleSystem>> particleSystems;
    float startParticleSimSpeed = 1;
    float maxParticleSimSpeed = 2;
    FIELDS(startRotationSpeed, maxRotationSpeed, accelerationTime, particleSystems, startParticleSimSpeed,
           maxParticleSimSpeed)

private:
    void SetParticleSpeed(float speed);

    float timer = 0;
};

/// Tumbles a coin at speeds drawn at every enabling.
class CoinSpinner : public Component {
public:
    void OnEnable() override;
    void Update() override { transform->Rotate({spinSpeed * Time::Delta(), 0}); }
    void InitializeCoin();
    void StartSpinning() { spinSpeed *= spinSign; }

    float minSpinSpeed = 50;
    float maxSpinSpeed = 200;
    FIELDS(minSpinSpeed, maxSpinSpeed)

private:
    Vector2 spinSpeed{0};
    Vector2 spinSign{1};
};
