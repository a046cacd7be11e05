/*
 * Shakes an object by moving its local position around a stored rest position. ApplyPreset turns a
 * preset or the custom fields into the current values, which the coroutines read as they run to
 * place the object, through CalculateShakeOffset or, for the endless circle, directly. One routine
 * slot serves single, looped and circular shakes, and a second one the continuous shake. Stopping
 * cancels the routine and puts the object back, and the starters stop what runs in their slot
 * before they fill it again.
 */
#include "game/binding/object_oscillator.h"

#include "engine/scene/register.h"

namespace Tarv::Effects {

REGISTER_COMPONENT(GameObjectOscillator);
REGISTER_CALLABLE(GameObjectOscillator, ApplyPreset);
REGISTER_CALLABLE(GameObjectOscillator, StartAutoShake);
REGISTER_CALLABLE(GameObjectOscillator, StopShake);
REGISTER_CALLABLE(GameObjectOscillator, StopLoop);
REGISTER_CALLABLE(GameObjectOscillator, ResetPosition);
REGISTER_CALLABLE(GameObjectOscillator, StartShakeLoop);
REGISTER_CALLABLE(GameObjectOscillator, StartLoop);
REGISTER_CALLABLE(GameObjectOscillator, StartContinuousShake);
REGISTER_CALLABLE(GameObjectOscillator, StopContinuousShake);

namespace {

struct PresetValues {
    ShakeType type;
    bool x, y, z;
    float amplitude, frequency, duration, damping, noiseScale;
    bool eased;
};

// There is no entry for Custom, for which at() would throw, so ApplyPreset deals with Custom
// before it asks.
const PresetValues& ValuesOf(ShakePreset preset) {
    using enum ShakeType;
    static const std::map<ShakePreset, PresetValues> presets = {
        {ShakePreset::Gentle, {SineWave, true, true, false, 0.1f, 15, 0.5f, 0.9f, 0.5f, true}},
        {ShakePreset::Medium, {Random, true, true, false, 0.3f, 20, 0.8f, 0.8f, 1, true}},
        {ShakePreset::Strong, {Random, true, true, true, 0.6f, 25, 1.2f, 0.7f, 1.2f, true}},
        {ShakePreset::Earthquake, {Perlin, true, true, true, 1, 8, 2, 0.6f, 2, true}},
        {ShakePreset::Bounce, {ShakeType::Bounce, false, true, false, 0.4f, 12, 1, 0.9f, 0.8f, true}},
        {ShakePreset::Vibration, {SineWave, true, true, false, 0.05f, 50, 0.3f, 0.95f, 0.3f, false}},
        {ShakePreset::Circular, {ShakeType::Circular, true, true, false, 0.3f, 8, 3, 1, 1, false}},
        {ShakePreset::Subtle, {Perlin, true, true, false, 0.02f, 30, 2, 0.98f, 0.2f, true}},
        {ShakePreset::Explosive, {Decay, true, true, true, 1.5f, 35, 0.6f, 0.5f, 1.5f, true}},
    };
    return presets.at(preset);
}

} // namespace

void GameObjectOscillator::Awake() {
    originalPosition = transform->LocalPosition();
    // A random start in the noise field keeps objects with the same settings from moving in step.
    noiseOffset = {Random::Range(0.f, 100.f), Random::Range(0.f, 100.f), Random::Range(0.f, 100.f)};
    ApplyPreset();
}

void GameObjectOscillator::Start() {
    if (!autoShakeOnStart)
        return;
    if (autoShakeDelay > 0)
        DelayedCalls::Add(this, autoShakeDelay, [this] { StartAutoShake(); }, {.name = "StartAutoShake"});
    else
        StartAutoShake();
}

void GameObjectOscillator::OnDisable() {
    StopShake();
    StopContinuousShake();
}

void GameObjectOscillator::OnDestroy() {
    StopShake();
    StopContinuousShake();
}

void GameObjectOscillator::ApplyPreset() {
    // Strength counts in full for the amplitude but by its root for the frequency. Gentle at
    // strength 4 and speed 2 gets amplitude 0.4, frequency 15 * 2 * 2 = 60 and duration 0.25. A
    // negative strength gives root 0 instead of a NaN.
    const float root = std::sqrt(std::max(strength, 0.f));
    if (preset == ShakePreset::Custom) {
        currentShakeType = shakeType;
        currentShakeX = shakeX, currentShakeY = shakeY, currentShakeZ = shakeZ;
        currentAmplitude = amplitude * strength;
        currentFrequency = root * frequency * speed;
        currentDuration = duration / speed;
        currentDamping = damping;
        currentNoiseScale = noiseScale;
        currentShakeCurve = shakeCurve;
        return;
    }
    const PresetValues& values = ValuesOf(preset);
    currentShakeType = values.type;
    currentShakeX = values.x, currentShakeY = values.y, currentShakeZ = values.z;
    currentAmplitude = values.amplitude * strength;
    currentFrequency = values.frequency * root * speed;
    currentDuration = values.duration / speed;
    currentDamping = values.damping;
    currentNoiseScale = values.noiseScale;
    // Without easing the curve is constant, so only the damping changes the magnitude over the
    // run.
    currentShakeCurve = values.eased ? KeyCurve::EaseInOut(0, 1, 1, 0) : KeyCurve::Constant(0, 1, 1);
}

void GameObjectOscillator::SetPreset(ShakePreset value) {
    preset = value;
    ApplyPreset();
}

void GameObjectOscillator::StartAutoShake() {
    if (loopShake)
        StartShakeLoop();
    else
        StartShake();
}

void GameObjectOscillator::StartShake() {
    // Brings back the preset's values, which an earlier call with explicit ones may have
    // overwritten.
    ApplyPreset();
    StartShake(currentAmplitude, currentFrequency, currentDuration, currentShakeType);
}

void GameObjectOscillator::StartShake(float shakeAmplitude, float shakeFrequency, float shakeDuration, ShakeType type) {
    // Stopping first keeps an earlier shake in this slot from writing the position too. Axes,
    // damping, noise scale and curve stay as ApplyPreset last set them.
    StopShake();
    currentAmplitude = shakeAmplitude;
    currentFrequency = shakeFrequency;
    currentDuration = shakeDuration;
    currentShakeType = type;
    shakeRoutine = StartRoutine(ShakeOnce());
}

void GameObjectOscillator::StopShake() {
    // A cancelled routine does not reach its own last lines, so the flag, the time and the
    // position are reset here.
    shakeRoutine.Stop();
    shakeRoutine = nullptr;
    isShaking = false;
    currentShakeTime = 0;
    transform->SetLocalPosition(originalPosition);
}

void GameObjectOscillator::ResetPosition() {
    StopShake();
    originalPosition = transform->LocalPosition();
}

// Runs with the current values as they are, including those given to StartShake, whereas StartLoop
// applies the preset again.
void GameObjectOscillator::StartShakeLoop() {
    StopShake();
    shakeRoutine = StartRoutine(ShakeRepeatedly());
}

void GameObjectOscillator::StartLoop() {
    StopShake();
    StopContinuousShake();
    ApplyPreset();
    // The circle has a routine of its own, because repeated single shakes would return to the
    // centre between runs.
    shakeRoutine = StartRoutine(currentShakeType == ShakeType::Circular ? ShakeInCircle() : ShakeRepeatedly());
}

void GameObjectOscillator::StartContinuousShake() {
    StopContinuousShake();
    ApplyPreset();
    continuousRoutine = StartRoutine(ShakeContinuously());
}

void GameObjectOscillator::StopContinuousShake() {
    continuousRoutine.Stop();
    continuousRoutine = nullptr;
    isContinuousShaking = false;
    // Ends a single or looped shake as well, and puts the object back.
    StopShake();
}

Vector3 GameObjectOscillator::CalculateShakeOffset(float time, float magnitude) const {
    const float f = currentFrequency;
    const auto random = [](float m) {
        return Vector3(Random::Range(-m, m), Random::Range(-m, m), Random::Range(-m, m));
    };
    Vector3 offset{0};
    switch (currentShakeType) {
    case ShakeType::Random: offset = random(magnitude); break;
    case ShakeType::SineWave:
        // The frequency is in radians per second, so 15 gives about 2.4 swings a second. The
        // slightly different rates keep the axes from moving in step along one straight line.
        offset = Vector3(std::sin(f * time), std::sin(1.1f * f * time), std::sin(0.9f * f * time)) * magnitude;
        break;
    case ShakeType::Perlin: {
        const float u = f * time * 0.1f;
        const auto axis = [&](float start, float row) {
            // Noise is centred on 0.5 and doubled: a value of 0.75 with noise scale 1 and
            // magnitude 0.3 gives 0.15. Each axis reads a row of its own.
            return currentNoiseScale * (PerlinNoise(start + u, row) - 0.5f) * 2 * magnitude;
        };
        offset = {axis(noiseOffset.x, 0), axis(noiseOffset.y, 1), axis(noiseOffset.z, 2)};
        break;
    }
    case ShakeType::Bounce: offset = {0, std::abs(std::sin(f * time)) * magnitude, 0}; break;
    // Fades in a straight line by itself, on top of the curve and damping that ShakeOnce has
    // already put into the magnitude.
    case ShakeType::Decay: offset = random(currentDuration > 0 ? (1 - time / currentDuration) * magnitude : 0); break;
    case ShakeType::Circular: offset = {std::cos(f * time) * magnitude, std::sin(f * time) * magnitude, 0}; break;
    }
    // Axes are masked last, so a circular shake with only x switched on swings along a line.
    return {currentShakeX ? offset.x : 0, currentShakeY ? offset.y : 0, currentShakeZ ? offset.z : 0};
}

Routine GameObjectOscillator::ShakeOnce() {
    // A copy, so that the whole run keeps one centre.
    const Vector3 start = originalPosition;
    currentShakeTime = 0;
    isShaking = true;
    // A duration of 0 skips the loop, and the routine ends without waiting for a frame.
    while (currentShakeTime < currentDuration) {
        currentShakeTime += FrameTime();
        const float progress = currentDuration > 0 ? currentShakeTime / currentDuration : 1;
        // Damping is the share left at the end: with 0.8 the factor is 0.9 halfway and 0.8 at the
        // end. The clamp covers the last frame, whose time can pass the duration.
        const float magnitude = currentShakeCurve.Evaluate(progress) * currentAmplitude *
                                (1 + (currentDamping - 1) * std::clamp(progress, 0.f, 1.f));
        transform->SetLocalPosition(start + CalculateShakeOffset(currentShakeTime, magnitude));
        co_await NextFrame();
    }
    transform->SetLocalPosition(start);
    isShaking = false;
    currentShakeTime = 0;
}

Routine GameObjectOscillator::ShakeRepeatedly() {
    while (true) {
        co_await ShakeOnce();
        // Each round waits at least one frame; otherwise a shake of zero duration would loop
        // without ever yielding.
        if (loopDelay > 0)
            co_await (useTimeScale ? Seconds(loopDelay) : RealSeconds(loopDelay));
        else
            co_await NextFrame();
    }
}

Routine GameObjectOscillator::ShakeContinuously() {
    isContinuousShaking = true;
    while (true) {
        co_await ShakeOnce();
        // Checked after the shake and again after the pause, so that clearing the flag prevents
        // the next shake.
        if (!isContinuousShaking)
            break;
        if (continuousInterval > 0)
            co_await (useTimeScale ? Seconds(continuousInterval) : RealSeconds(continuousInterval));
        else
            co_await NextFrame();
        if (!isContinuousShaking)
            break;
    }
    continuousRoutine = nullptr;
}

Routine GameObjectOscillator::ShakeInCircle() {
    isShaking = true;
    const Vector3 start = originalPosition;
    float elapsed = 0;
    // Runs until isShaking is cleared or the routine is stopped; duration, curve and damping play
    // no part. A frequency of 8 takes 2 pi / 8, about 0.79 seconds, for one turn.
    while (isShaking) {
        elapsed += FrameTime();
        const float angle = elapsed * currentFrequency;
        transform->SetLocalPosition(start + Vector3(currentShakeX ? currentAmplitude * std::cos(angle) : 0,
                                                    currentShakeY ? currentAmplitude * std::sin(angle) : 0, 0));
        co_await NextFrame();
    }
    transform->SetLocalPosition(start);
}

} // namespace Tarv::Effects
