#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class ParticleSystem;
} // namespace Engine

ENUM(ParticleColorOption, Default, Yellow, Blue, Red, Green, Ice, Marshmallow, Syrup, Honey, Cherry, Watermelon,
     Chocolate, ColorAgnostic, Purple);

struct ColorLifetimeSettings {
    ParticleColorOption option = ParticleColorOption::Default;
    Gradient colorGradient;
    FIELDS(option, colorGradient)
};

/// A pooled trail that chases its target, and goes back to its pool some time after the target has.
class FollowerParticleEffect : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// An empty one leaves the target as it is.
    void SetTarget(Ref<SceneObject> newTarget);
    void SetParticleColor(ParticleColorOption colorOption);

    float followSpeed = 5;
    Ref<ParticleSystem> particleSystem;
    Ref<SceneObject> _pfx;
    bool precisePosition = false;
    std::vector<ColorLifetimeSettings> colorLifetimeSettings;
    FIELDS(followSpeed, particleSystem, _pfx, precisePosition, colorLifetimeSettings)

private:
    void PlayPFX();
    void StopEmitting();

    Ref<Transform> target;
    bool shouldDeactivate = false;
};

/// Gives an object a trail whenever it is enabled.
class SpawnFollowerTrail : public Component {
public:
    void OnEnable() override;

    ParticleColorOption colorOption = ParticleColorOption::Default;
    Ref<SceneObject> folowingTarget;
    std::string followerTrailKey;
    FIELDS(colorOption, folowingTarget, followerTrailKey)
};
