/*
 * Shakes an object by placing it at its rest position plus an offset worked out anew in Update, as
 * a sine or a spring. The start methods fill in the settings first and then enable the component.
 * StopVibration sets the amplitude to 0, which keeps Update idle until a new one is set.
 */
#include "game/effects/movers/random_vibration.h"

#include "engine/scene/register.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(RandomVibration);
REGISTER_CALLABLE(RandomVibration, StartMicroVibration);
REGISTER_CALLABLE(RandomVibration, StopVibration);
REGISTER_CALLABLE(RandomVibration, StartGentleShake);
REGISTER_CALLABLE(RandomVibration, StartChaoticJitter);
REGISTER_CALLABLE(RandomVibration, StartPhoneVibration);

namespace {

constexpr float SineSmoothness = 0.9f;

} // namespace

void RandomVibration::OnEnable() {
    originalPosition = transform->Position();
    currentVelocity = currentVibrationOffset = Vector3(0);
    lastImpulseTime = time = 0;
}

void RandomVibration::Update() {
    if (amplitude == 0 && currentVibrationOffset == Vector3(0))
        return;
    time += Time::Delta();
    // Has to run before the offset changes, since it subtracts the one applied last.
    FollowOutsideMove();
    if (smoothness > SineSmoothness) {
        const Vector3 direction{std::cos(initialDirectionAngle), std::sin(initialDirectionAngle), 0};
        currentVibrationOffset = direction * amplitude * std::sin(2 * Pi * frequency * time);
    } else {
        StepSpring(Time::Delta());
    }
    transform->SetPosition(originalPosition + currentVibrationOffset);
}

void RandomVibration::FollowOutsideMove() {
    // With rest at 5 and an offset of 0.1, a move by other code from 5.1 to 7.1 makes the rest 7.
    // The threshold keeps rounding from shifting it.
    const Vector3 rest = transform->Position() - currentVibrationOffset;
    if (Distance(rest, originalPosition) > 0.001f)
        originalPosition = rest;
}

void RandomVibration::StepSpring(float seconds) {
    // At a smoothness of exactly 0.9 the spring runs without kicks, as both comparisons are
    // strict.
    if (useRandomImpulses && smoothness < SineSmoothness && time - lastImpulseTime > impulseInterval) {
        lastImpulseTime = time;
        currentVelocity += Vector3(Random::InsideUnitCircle() * impulseStrength * amplitude, 0);
    }
    currentVelocity = (currentVelocity - currentVibrationOffset * returnForce * seconds) * (1 - damping * seconds);
    currentVibrationOffset += currentVelocity * seconds;
    // Past the limit, the offset is set back onto the circle of radius amplitude and the velocity
    // turns round at half its size.
    if (Length(currentVibrationOffset) > amplitude) {
        currentVibrationOffset = Normalized(currentVibrationOffset) * amplitude;
        currentVelocity *= -0.5f;
    }
}

void RandomVibration::StartMicroVibration() {
    SetCustomMicroVibrationPreset();
    // Direction 4 gives 90 degrees, straight up. Without a manager the last angle stays.
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        SetInitialVibrationDirection(
            GetAngleFromDirection(static_cast<int>(manager->currentSlotReelVibrationDirection)));
    SetEnabled(true);
}

void RandomVibration::StopVibration() {
    if (currentVibrationOffset != Vector3(0)) {
        // Takes in a move made since the last Update, which going back to the old rest would undo.
        FollowOutsideMove();
        transform->SetPosition(originalPosition);
    }
    currentVelocity = currentVibrationOffset = Vector3(0);
    lastImpulseTime = time = amplitude = 0;
}

void RandomVibration::StartCustomVibration(float newAmplitude, float newFrequency, float newSmoothness) {
    Apply({0, false, newAmplitude, newFrequency, newSmoothness, 0, 0.1f, 0});
    SetEnabled(true);
}

void RandomVibration::StartGentleShake() {
    SetGentleShakePreset();
    SetEnabled(true);
}

void RandomVibration::StartChaoticJitter() {
    SetChaoticJitterPreset();
    SetEnabled(true);
}

void RandomVibration::StartPhoneVibration() {
    SetVisiblePhoneVibrationPreset();
    SetEnabled(true);
}

// Leaves time, velocity and offset alone, so a change during a shake carries on from the present
// state.
void RandomVibration::Apply(const Preset& preset) {
    damping = preset.damping;
    useRandomImpulses = preset.useRandomImpulses;
    amplitude = preset.amplitude;
    frequency = preset.frequency;
    smoothness = preset.smoothness;
    returnForce = preset.returnForce;
    impulseInterval = preset.impulseInterval;
    impulseStrength = preset.impulseStrength;
}
