#pragma once

#include "engine/tween/ease.h"
#include "game/core/prelude.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Label;
} // namespace Engine

/// Brings the characters of its labels in one by one, in one of seven styles, in real time.
class TextMeshProAnimator : public Component {
public:
    NESTED_ENUM(AnimationType, FadeIn, BounceIn, Wave, SpinIn, Typewriter, ParticleBurst, Glitch);

    void OnEnable() override;
    void OnDisable() override;

    std::vector<Ref<Label>> textMeshProComponents;
    float delayBetweenCharacters = 0.05f;
    float animationDuration = 0.5f;
    AnimationType animationType = AnimationType::BounceIn;
    bool enableScaling = true;
    Vector2 scaleRange{0, 1};
    bool enableFading = true;
    Vector2 fadeRange{0, 1};
    float waveAmplitude = 10;
    float waveFrequency = 5;
    Ref<Template> particlePrefab;
    Ref<AudioClip> typingSound;
    FIELDS(textMeshProComponents, delayBetweenCharacters, animationDuration, animationType, enableScaling, scaleRange,
           enableFading, fadeRange, waveAmplitude, waveFrequency, particlePrefab, typingSound)

private:
    Routine AnimateEachCharacter(Ref<Label> label);
    void BringIn(Ref<Label> label, int index);
    void ShowEntrance(Ref<Label> label, int index, float t);
    void ApplyCharacterTransformation(Ref<Label> label, int index, float progress, Vector2 offset = {0, 0},
                                      float angle = 0);
    void ResetCharactersToInitial(Ref<Label> label);

    Ref<AudioSource> audioSource;
};

/// Drops the characters of its labels into place from above, in real time.
class TextMeshProFlyIn : public Component {
public:
    void OnEnable() override;

    std::vector<Ref<Label>> textMeshPros;
    float animationDuration = 1;
    float moveDistance = 500;
    float staggerDelay = 0.05f;
    FIELDS(textMeshPros, animationDuration, moveDistance, staggerDelay)
};

/// Grows each character past its size and bounces it back, one label after another.
class TextMorphBounceEffect : public Component {
public:
    void OnEnable() override { RestartRoutine(animation, AnimateTextBounce()); }

    std::vector<Ref<Label>> textMeshProArray;
    float scaleDuration = 0.5f;
    float bounceDuration = 0.2f;
    float delayBetweenChars = 0.1f;
    Ease bounceEase = Ease::OutBounce;
    bool ignoreTimeScale = true;
    FIELDS(textMeshProArray, scaleDuration, bounceDuration, delayBetweenChars, bounceEase, ignoreTimeScale)

private:
    Routine AnimateTextBounce();
    float ScaleAfter(float seconds) const;

    RoutineHandle animation;
};

/// Grows the characters of its labels when enabled, perhaps along a wave, and shrinks them when disabled.
class ScaleAndArcTextCharactersWithUnscaledTime : public Component {
public:
    void Awake() override;
    void OnEnable() override { ScaleAll(0, 1); }
    void OnDisable() override { ScaleAll(1, 0); }

    std::vector<Ref<Label>> textComponents;
    float scaleDuration = 0.5f;
    float delayBetweenCharacters = 0.05f;
    float curveScale = 10;
    bool applyArc = false;
    FIELDS(textComponents, scaleDuration, delayBetweenCharacters, curveScale, applyArc)

private:
    void ScaleAll(float from, float to);
    void SetCharacterScale(Ref<Label> label, int index, float scale) const;
};
