/*
 * Moves, turns and throws objects, each component working on its own transform. Most advance a
 * little each frame in `Update`, scaled by the frame's time, while `MoveAndRotate` steps from a
 * routine. Random speeds, signs and directions are drawn in `OnEnable` or `Start`, and `Update`
 * then uses what was drawn. No state passes between the components, apart from the speeds
 * `AxisRotator2` inherits.
 */
#include "game/effects/movers/world_movers.h"

#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/scene/register.h"

REGISTER_COMPONENT(LerpRotation);
REGISTER_CALLABLE(LerpRotation, InitializeRotations);
REGISTER_CALLABLE(LerpRotation, ResetRotation);
REGISTER_COMPONENT(MoveAndRotate);
REGISTER_COMPONENT(MoveUpwards);
REGISTER_COMPONENT(RandomUpwardsMovement);
REGISTER_CALLABLE(RandomUpwardsMovement, LaunchInRandomUpwardDirection);
REGISTER_CALLABLE(RandomUpwardsMovement, CheckScreenBounds);
REGISTER_COMPONENT(OrbitingObject);
REGISTER_COMPONENT(AxisRotator);
REGISTER_COMPONENT(AxisRotator2);
REGISTER_COMPONENT(RotateOnZAxis);
REGISTER_COMPONENT(AccelerateRotation);
REGISTER_COMPONENT(CoinSpinner);
REGISTER_CALLABLE(CoinSpinner, InitializeCoin);
REGISTER_CALLABLE(CoinSpinner, StartSpinning);

namespace {

float RandomSign() {
    return Random::Value() > 0.5f ? 1.f : -1.f;
}

} // namespace

void LerpRotation::InitializeRotations() {
    startRotation = transform->Rotation();
    timer = 0;
}

void LerpRotation::ResetRotation() {
    // Empty until `InitializeRotations` has run, so being disabled before that leaves the rotation
    // alone.
    if (startRotation)
        transform->SetRotation(*startRotation);
    timer = 0;
}

void LerpRotation::Update() {
    if (!startRotation || duration <= 0)
        return;
    // Two durations make one swing out and back, so wrapping there causes no jump. With the
    // defaults, a timer of 1 gives 0.5 and 22.5 degrees, and a timer of 3 gives 1.5, which
    // `PingPong` folds back to 0.5.
    timer = Repeat(timer + Time::Delta(), 2 * duration);
    transform->SetRotation(*startRotation * FromEuler({0, 0, angle * PingPong(timer / duration, 1)}));
}

Routine MoveAndRotate::Climb() {
    while (true) {
        transform->SetPosition(transform->Position() + Vector3(0, moveSpeed * updateInterval, 0));
        transform->Rotate({0, rotationSpeed * updateInterval, 0});
        co_await Seconds(updateInterval);
    }
}

void RandomUpwardsMovement::OnEnable() {
    // Must come before the launch, which builds the velocity from it.
    speed = Random::Range(minSpeed, maxSpeed);
    LaunchInRandomUpwardDirection();
}

void RandomUpwardsMovement::Update() {
    velocity.y -= gravity * Time::Delta();
    transform->SetPosition(transform->Position() + Vector3(velocity * Time::Delta(), 0));
}

void RandomUpwardsMovement::LaunchInRandomUpwardDirection() {
    velocity = Vector2(FromEuler({0, 0, Random::Range(-45.f, 45.f)}) * Vector3(0, speed, 0));
}

void RandomUpwardsMovement::CheckScreenBounds() {
    const Vector3 point = Camera::Main()->WorldToViewportPoint(transform->Position());
    const bool isPastSide = point.x < 0 || point.x > 1, isPastTop = point.y > 1;
    // Below the bottom edge nothing bounces, so gravity can carry the object out of view. A bounce
    // goes back to the launch speed, whatever gravity has done since.
    if (point.y >= 0 && (isPastSide || isPastTop))
        velocity = Normalized(velocity) * Vector2(isPastSide ? -1 : 1, isPastTop ? -1 : 1) * speed;
}

void OrbitingObject::Update() {
    if (!target)
        return;
    currentAngle = Repeat(currentAngle + currentSpeed * Time::Delta(), 2 * Pi);
    Vector3 goal = target->Position() + Vector3(std::cos(currentAngle), 0, std::sin(currentAngle)) * orbitRadius;
    // Keeps the object's own height, so the target only leads it in x and z.
    goal.y = transform->Position().y;
    transform->SetPosition(SmoothDamp(transform->Position(), goal, currentVelocity, acceleration, Time::Delta()));
    // Closes a share of the remaining gap: at 0.1, about a tenth of it a second.
    currentSpeed = Lerp(currentSpeed, orbitSpeed, Time::Delta() * acceleration);
}

void AxisRotator2::OnEnable() {
    rotationSpeedZ *= RandomSign();
    rotationSpeedY *= RandomSign();
}

void RotateOnZAxis::Start() {
    if (randomizeSpeedOnEnable)
        rotationSpeed = Random::Range(minRotationSpeed, maxRotationSpeed);
}

void AccelerateRotation::Update() {
    timer += Time::Delta();
    // An acceleration time of 0 goes straight to 1 and is never divided by. With the defaults, one
    // second gives 0.5, so 190 degrees a second.
    const float t = timer < accelerationTime ? timer / accelerationTime : 1;
    transform->Rotate({0, 0, Time::Delta() * Lerp(startRotationSpeed, maxRotationSpeed, t)});
    SetParticleSpeed(Lerp(startParticleSimSpeed, maxParticleSimSpeed, t));
}

void AccelerateRotation::OnDisable() {
    timer = 0;
    // Back to normal speed, not to `startParticleSimSpeed`.
    SetParticleSpeed(1);
}

void AccelerateRotation::SetParticleSpeed(float speed) {
    for (const auto& system : particleSystems) {
        if (system)
            system->simulationSpeed = speed;
    }
}

void CoinSpinner::OnEnable() {
    // Draws speeds and signs first, since `StartSpinning` multiplies the one by the other.
    InitializeCoin();
    StartSpinning();
}

void CoinSpinner::InitializeCoin() {
    transform->SetRotation({});
    spinSign = {RandomSign(), RandomSign()};
    spinSpeed = {Random::Range(minSpinSpeed, maxSpinSpeed), Random::Range(minSpinSpeed, maxSpinSpeed)};
}
