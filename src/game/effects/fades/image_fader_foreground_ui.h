#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
} // namespace Engine

/// The glow over the game scene: it pulses when the scene manager raises its sparkles or glow event. In real time.
///
/// A fade-in is refused until the last one has been faded out; `FadeOut` is accepted at any time.
class ImageFaderForegroundUI : public Component {
public:
    NESTED_ENUM(FadeEffect, None, SingleFade, Pulse, Flicker);
    NESTED_ENUM(FadeCurve, Linear, EaseIn, EaseOut, EaseInOut, Bounce, Elastic);

    void Awake() override;

    void FadeIn(FadeEffect effect, float delay) { BeginFadeIn(effect, std::nullopt, delay); }
    /// Clear stands for `defaultColor`.
    void FadeInWithColor(FadeEffect effect, Color color, float delay);
    void FadeOut();
    void StopCurrentFade();

    void OnGlowScreenTopBottomTriggered() { FadeInWithColor(FadeEffect::Pulse, defaultColor, 0); }
    /// White stands for `defaultColor`.
    void OnSparklesTriggered(Color color);

    void TestFadeIn() { FadeIn(FadeEffect::SingleFade, 0); }
    void TestFadeOut() { FadeOut(); }
    void TestPulse() { FadeIn(FadeEffect::Pulse, 0); }
    void TestFlicker() { FadeIn(FadeEffect::Flicker, 0); }
    void FadeInBlue() { FadeInWithColor(FadeEffect::Pulse, blueColor, 0); }
    void FadeInYellow() { FadeInWithColor(FadeEffect::Pulse, yellowColor, 0); }
    void CycleEffect();
    void CycleCurve();
    void SetFadeCurve(FadeCurve curve) { fadeCurve = curve; }
    void SetTargetGameObject(Ref<SceneObject> target) { targetGameObject = target; }
    void SetDeactivateAfterFadeOut(bool deactivate) { deactivateAfterFadeOut = deactivate; }
    void SetActivateBeforeFadeIn(bool activate) { activateBeforeFadeIn = activate; }
    void SetActivationDelay(float seconds) { activationDelay = seconds; }
    void SetDeactivationDelay(float seconds) { deactivationDelay = seconds; }

    std::vector<Ref<Image>> targetImages; ///< By default the image on its own object.
    float fadeDuration = 1;
    FadeEffect defaultEffect = FadeEffect::SingleFade;
    FadeCurve fadeCurve = FadeCurve::Linear;
    float pulseMinOpacity = 0.5f;
    float pulseMaxOpacity = 1;
    float pulseDuration = 1;
    int pulseCount = 3;
    bool autoFadeOutAfterPulse = true;
    float flickerMinOpacity = 0;
    float flickerMaxOpacity = 1;
    float flickerFrequency = 0.1f; ///< Seconds between values.
    float flickerDuration = 1;
    Ref<SceneObject> targetGameObject; ///< Shown and hidden with the fades; by default its own object.
    bool deactivateAfterFadeOut = true;
    bool activateBeforeFadeIn = true;
    float activationDelay = 0;
    float deactivationDelay = 0;
    Color defaultColor;
    Color blueColor{0.2f, 0.6f, 1, 1};
    Color yellowColor = Color::Yellow;
    FIELDS(targetImages, fadeDuration, defaultEffect, fadeCurve, pulseMinOpacity, pulseMaxOpacity, pulseDuration,
           pulseCount, autoFadeOutAfterPulse, flickerMinOpacity, flickerMaxOpacity, flickerFrequency, flickerDuration,
           targetGameObject, deactivateAfterFadeOut, activateBeforeFadeIn, activationDelay, deactivationDelay,
           defaultColor, blueColor, yellowColor)

private:
    void BeginFadeIn(FadeEffect effect, std::optional<Color> color, float delay);
    Routine PlayEffect(FadeEffect effect, float delay);
    Routine Pulse();
    Routine Flicker();
    Routine FadeAway();
    Routine Fade(float from, float to, float seconds);
    void SetOpacity(float alpha);
    void SwitchTarget(bool active, float delay);

    float targetOpacity = 1;
    bool isShown = false; ///< From a fade-in until its fade-out.
    RoutineHandle currentFadeCoroutine;
};
