#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
class ParticleSystem;
} // namespace Engine

/// Gives a firework and its images the next of six light colours at every enabling.
class ChangeParticleStartColorOnEnable : public Component {
public:
    NESTED_ENUM(BaseColor, Yellow, Red, Green, Blue, Purple, Orange);

    void Awake() override;
    void OnEnable() override;

    std::vector<Ref<Image>> imagesToChange;
    Color referenceLightYellow{1, 1, 0.8f, 1}; ///< Every colour gets its brightness.
    FIELDS(imagesToChange, referenceLightYellow)

private:
    std::vector<BaseColor> shuffledColors;
    size_t currentColorIndex = 0;
};

/// Lets an event play the pooled sound of a collected objective.
class SpawnFromUniversalPFX : public Component {
public:
    void InvokeAudioSource();
};

/// Plays particle systems some time after it is enabled.
class DelayedParticleSystemPlayer_OnEnable : public Component {
public:
    void OnEnable() override { StartRoutine(PlayLater()); }

    std::vector<Ref<ParticleSystem>> particleSystems;
    float initialDelay = 1.5f;
    FIELDS(particleSystems, initialDelay)

private:
    Routine PlayLater();
};

/// Keeps the particle systems above and below it going while the game is paused.
class OnAwakeMakeAllParticlesUnscaledTime : public Component {
public:
    void Awake() override;
};

/// Spawns a pooled effect on a rectangle, for a press or as it disappears.
class OnButtonPressInvokeParticle : public Component {
public:
    NESTED_ENUM(ParticleTriggerType, None, OnDisable);

    void OnDisable() override;
    void InvokeParticleEffectOnRectTransform(Ref<RectTransform> rect);
    void InvokeParticleEffectOnRectTransformUISpace(Ref<RectTransform> rect);

    ParticleTriggerType _triggerType = ParticleTriggerType::None;
    std::string _particleName = "DooberWorldSpace_button_pressed";
    Ref<RectTransform> _targetRectTransform;
    FIELDS(_triggerType, _particleName, _targetRectTransform)
};
