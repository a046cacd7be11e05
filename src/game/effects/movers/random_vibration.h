#pragma once

#include "game/core/prelude.h"

/// Shakes its object around where it rests: as a sine along one direction, or as a spring kicked at random.
class RandomVibration : public Component {
public:
    void OnEnable() override;
    void OnDisable() override { StopVibration(); }
    void Update() override;

    /// The small shake of a spinning reel, in the direction that all reels share this round.
    void StartMicroVibration();
    /// Holds the object at rest until the next start.
    void StopVibration();
    void StopAllVibration() { StopVibration(); }
    void StartCustomVibration(float newAmplitude, float newFrequency, float newSmoothness);
    void StartGentleShake();
    void StartChaoticJitter();
    void StartPhoneVibration();
    void SetInitialVibrationDirection(float degrees) { initialDirectionAngle = degrees * DegreesToRadians; }
    /// Degrees, for the number of one of the sixteen compass directions.
    static float GetAngleFromDirection(int direction) {
        return direction >= 1 && direction <= 15 ? 22.5f * static_cast<float>(direction) : 0;
    }

    void SetVibrationDemoPreset() { Apply({0.2f, true, 0.3f, 4, 0.3f, 2.5f, 0.5f, 0.4f}); }
    void SetGentleShakePreset() { Apply({0.3f, false, 0.1f, 2, 0.7f, 1.5f, 1, 0.1f}); }
    void SetChaoticJitterPreset() { Apply({0.1f, true, 0.5f, 8, 0, 4, 0.2f, 0.6f}); }
    void SetCellPhoneVibrationPreset() { Apply({0.7f, false, 0.002f, 35, 0.98f, 15, 1, 0}); }
    void SetRealisticPhoneMotorPreset() { Apply({0.9f, false, 0.15f, 45, 1, 20, 1, 0}); }
    void SetVisiblePhoneVibrationPreset() { Apply({0.8f, false, 0.2f, 25, 1, 18, 1, 0}); }
    void SetPhoneBuzzOrvaneFriendlyPreset() { Apply({0.6f, false, 0.1f, 8, 1, 15, 1, 0}); }
    void SetShakeAndReturnPreset() { Apply({0.4f, true, 0.4f, 3, 0.4f, 3.5f, 2, 0.8f}); }
    void SetElasticImpactPreset() { Apply({0.6f, true, 0.6f, 5, 0.2f, 4.5f, 3, 1}); }
    void SetCustomMicroVibrationPreset() { Apply({0, false, customMicroVibrationAmplitude, 6, 1, 0, 0.1f, 0}); }

    float customMicroVibrationAmplitude = 0.1f;
    float amplitude = 0.5f; ///< World units.
    float frequency = 2;
    float smoothness = 0.5f; ///< Above 0.9 it is a sine, otherwise a spring.
    float returnForce = 1;
    float damping = 0.1f;
    bool useRandomImpulses = true;
    float impulseInterval = 1;
    float impulseStrength = 0.3f;
    FIELDS(customMicroVibrationAmplitude, amplitude, frequency, smoothness, returnForce, damping, useRandomImpulses,
           impulseInterval, impulseStrength)

private:
    struct Preset {
        float damping;
        bool useRandomImpulses;
        float amplitude, frequency, smoothness, returnForce, impulseInterval, impulseStrength;
    };

    void Apply(const Preset& preset);
    void FollowOutsideMove();
    void StepSpring(float seconds);

    Vector3 originalPosition{0};
    Vector3 currentVelocity{0};
    Vector3 currentVibrationOffset{0};
    float lastImpulseTime = 0;
    float time = 0;
    float initialDirectionAngle = 0; ///< Radians.
};
