#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
} // namespace Engine

/// Fades an image in to its own colour whenever it is enabled, and out when asked.
class OnEnableFadeInImage : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void FadeOut();

    Ref<Image> targetImage;
    float fadeDuration = 1;
    Event<> onFadeOutComplete;
    FIELDS(targetImage, fadeDuration, onFadeOutComplete)

private:
    Routine FadeOutAndReport();

    Color restColor;
    RoutineHandle fade;
};

/// Fades an image out when asked.
class ImageOpacityLerper : public Component {
public:
    void StartFadeToZero();

    float fadeDuration = 1;
    Ref<Image> targetImage;
    FIELDS(fadeDuration, targetImage)

private:
    RoutineHandle fade;
};

/// Fades an image out, once.
class FadeImageAlpha : public Component {
public:
    void Start() override;

    float fadeDuration = 2;
    Ref<Image> image;
    FIELDS(fadeDuration, image)
};

/// Fades an image in, once.
class FadeInImage : public Component {
public:
    void Start() override;

    Ref<Image> targetImage;
    float fadeInDuration = 1;
    FIELDS(targetImage, fadeInDuration)
};

/// Fades an image in, once, after a random wait.
class FadeInImageUI : public Component {
public:
    void Start() override;

    Ref<Image> image;
    float minWaitTime = 1;
    float maxWaitTime = 3;
    float fadeDuration = 1;
    Event<> onFadeComplete;
    FIELDS(image, minWaitTime, maxWaitTime, fadeDuration, onFadeComplete)

private:
    Routine FadeInAfter(float seconds);
};

/// Dims each of its images by a random share, over a random time.
class iamgefadecontroller : public Component {
public:
    void Start() override;
    Routine FadeToPercentage(Ref<Image> image, float duration, float targetAlphaPercentage);

    std::vector<Ref<Image>> images;
    float minDuration = 2;
    float maxDuration = 5;
    float minTargetAlphaPercentage = 10;
    float maxTargetAlphaPercentage = 50;
    FIELDS(images, minDuration, maxDuration, minTargetAlphaPercentage, maxTargetAlphaPercentage)
};

/// Fades one image in, out or to any opacity, with an event at each start and end. A new fade replaces the old.
class UniversalImageFader : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { activeFadeTween.Kill(); }

    void FadeIn() { FadeIn(fadeInDuration); }
    void FadeIn(float duration) { Fade(targetFullOpacity, duration, fadeInEase, onFadeInStart, onFadeInComplete); }
    void FadeOut() { FadeOut(fadeOutDuration); }
    void FadeOut(float duration) { Fade(0, duration, fadeOutEase, onFadeOutStart, onFadeOutComplete); }
    /// The direction picks the start event and the easing; an end above one half counts as faded in.
    void FadeTo(float targetOpacity, float duration);
    void SetOpacity(float opacity);
    void SetTargetFullOpacity(float opacity) { targetFullOpacity = Clamp01(opacity); }
    float GetTargetFullOpacity() const { return targetFullOpacity; }

    Ref<Image> targetImage;
    float fadeInDuration = 0.5f;
    float fadeOutDuration = 0.5f;
    Ease fadeInEase = Ease::Linear;
    Ease fadeOutEase = Ease::Linear;
    bool fadeInOnEnable = false;
    bool startInvisible = false;
    float targetFullOpacity = 1;
    Event<> onFadeInStart;
    Event<> onFadeInComplete;
    Event<> onFadeOutStart;
    Event<> onFadeOutComplete;
    FIELDS(targetImage, fadeInDuration, fadeOutDuration, fadeInEase, fadeOutEase, fadeInOnEnable, startInvisible,
           targetFullOpacity, onFadeInStart, onFadeInComplete, onFadeOutStart, onFadeOutComplete)

private:
    void Fade(float alpha, float duration, Ease ease, const Event<>& started, const Event<>& completed);

    Tween activeFadeTween;
};

/// Fades one image or a list in when enabled; after `FadeOut` it deactivates its object.
class SimpleImageFader : public Component {
public:
    void OnEnable() override { StartFading(); }
    void OnDisable() override;
    void StartFading();
    void FadeOut();
    void SetFadeAlpha(float start, float end);

    Ref<Image> targetImage;
    std::vector<Ref<Image>> targetImages; ///< Used instead, unless empty. The three other lists go with it.
    float startAlpha = 0;
    float endAlpha = 1;
    std::vector<float> endAlphaArray;
    float duration = 0.5f;
    std::vector<float> fadeInDurationArray;
    std::vector<float> fadeOutDurationArray;
    Ease easeType = Ease::OutQuad;
    bool ignoreTimeScale = true;
    FIELDS(targetImage, targetImages, startAlpha, endAlpha, endAlphaArray, duration, fadeInDurationArray,
           fadeOutDurationArray, easeType, ignoreTimeScale)

private:
    struct Plan {
        Ref<Image> image;
        float endAlpha, fadeInSeconds, fadeOutSeconds;
    };

    std::vector<Plan> Plans() const;
    Tween Fade(Ref<Image> image, float alpha, float seconds) const;
};

/// Fades an image at a steady speed; it takes touches only once it is fully there.
class ImageFader : public Component {
public:
    void Start() override;
    void Update() override;
    void StartFadeIn();
    void StartFadeOut();
    void SetFadeSpeed(float speed) { fadeSpeed = speed; }
    void ResetAlpha();

    Ref<Image> image;
    float fadeSpeed = 1;
    bool disableRaycastOnFade = true;
    FIELDS(image, fadeSpeed, disableRaycastOnFade)

private:
    bool isFading = false;
    bool fadeIn = false;
};

/// Fades a full-screen image in or out after a delay.
class ImageFaderBlackScreenBQY : public Component {
public:
    NESTED_ENUM(FadeType, FadeIn, FadeOut);

    void Awake() override;
    /// The very first call only arms it.
    void StartFade(FadeType fade, float delay);
    void SetImageAlpha(float alpha);

    Ref<Image> image;
    float fadeDuration = 1;
    Event<> OnFadeComplete;
    FIELDS(image, fadeDuration, OnFadeComplete)

    bool isFading = false;

private:
    Routine Fade(FadeType fade, float delay);

    bool doOnceFadeComplete = false;
};
