#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

/// When enabled, fades a caption in, holds it, fades it out, and deactivates its object.
class TextMeshProFade : public Component {
public:
    void OnEnable() override { RestartRoutine(fadeCoroutine, FadeInAndOut()); }

    float fadeInDuration = 1;
    float pauseDuration = 2;
    float fadeOutDuration = 1;
    Ref<Label> textMeshPro;
    FIELDS(fadeInDuration, pauseDuration, fadeOutDuration, textMeshPro)

private:
    Routine FadeInAndOut();

    RoutineHandle fadeCoroutine;
};

/// Shows an amount spent, fading in and out as it travels to a target. It is gone when it arrives.
class TextMeshProFader : public Component {
public:
    void Start() override;
    void SetTextNumber(int64_t number);
    /// `FadeInAndMove`, next frame.
    void StartCoinTextFade() {
        CallAfter(0, [this] { FadeInAndMove(); });
    }
    void FadeInAndMove();

    Ref<Label> textComponent;
    Ref<SceneObject> targetPoint;
    float fadeInDuration = 0.2f;
    float sustainDuration = 0.5f;
    float fadeOutDuration = 0.2f;
    float moveSpeed = 50;
    FIELDS(textComponent, targetPoint, fadeInDuration, sustainDuration, fadeOutDuration, moveSpeed)

private:
    Routine Travel();
    float AlphaAfter(float seconds) const;

    Vector3 originalPosition{0};
    Color originalColor;
};

/// Lets a caption float up and fade, and then puts it back.
class FloatTextTMP : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float upwardSpeed = 20;
    float fadeOutSpeedDuration = 1;
    float sustainDuration = 1;
    FIELDS(upwardSpeed, fadeOutSpeedDuration, sustainDuration)

private:
    Ref<Label> textComponent;
    Vector3 initialPosition{0};
    Color initialColor;
    float sustainTimer = 0;
};

/// Runs a label's colour through a gradient, round and round, on the game clock.
class TextColorOverLifetimeGradient : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<Label> textComponent;
    Gradient colorGradient;
    float duration = 5;
    FIELDS(textComponent, colorGradient, duration)

private:
    float timer = 0;
};

/// The same in real time.
class TextMeshProColorGradient : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<Label> textMeshPro;
    Gradient colorGradient;
    float duration = 5;
    FIELDS(textMeshPro, colorGradient, duration)

private:
    float time = 0; ///< From 0 to 1.
};
