/*
 * Holds separate components that fade images by one of three means: routines made by
 * `Effects::FadeAlpha`, tweens, or a step in each frame's `Update`. They share no state, so what a
 * component does about a second request depends on its own handle, tween or flags. Some start from
 * the alpha the image has and others set a fixed one first, which decides whether an interrupted
 * fade jumps.
 */
#include "game/effects/fades/image_faders.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(OnEnableFadeInImage);
REGISTER_CALLABLE(OnEnableFadeInImage, FadeOut);
REGISTER_COMPONENT(ImageOpacityLerper);
REGISTER_CALLABLE(ImageOpacityLerper, StartFadeToZero);
REGISTER_COMPONENT(FadeImageAlpha);
REGISTER_COMPONENT(FadeInImage);
REGISTER_COMPONENT(FadeInImageUI);
REGISTER_COMPONENT(iamgefadecontroller);
REGISTER_COMPONENT(UniversalImageFader);
REGISTER_PLAIN_CALLABLE(UniversalImageFader, FadeIn);
REGISTER_PLAIN_CALLABLE(UniversalImageFader, FadeOut);
REGISTER_CALLABLE(UniversalImageFader, SetOpacity);
REGISTER_CALLABLE(UniversalImageFader, SetTargetFullOpacity);
REGISTER_COMPONENT(SimpleImageFader);
REGISTER_CALLABLE(SimpleImageFader, StartFading);
REGISTER_CALLABLE(SimpleImageFader, FadeOut);
REGISTER_COMPONENT(ImageFader);
REGISTER_CALLABLE(ImageFader, StartFadeIn);
REGISTER_CALLABLE(ImageFader, StartFadeOut);
REGISTER_CALLABLE(ImageFader, SetFadeSpeed);
REGISTER_CALLABLE(ImageFader, ResetAlpha);
REGISTER_COMPONENT(ImageFaderBlackScreenBQY);
REGISTER_CALLABLE(ImageFaderBlackScreenBQY, SetImageAlpha);

void OnEnableFadeInImage::Awake() {
    // Recorded once, before the first fade changes the alpha, so that later enablings still know
    // the image's own colour.
    if (Effects::FindIfUnset(targetImage, *this))
        restColor = targetImage->color;
}

void OnEnableFadeInImage::OnEnable() {
    if (!targetImage)
        return;
    targetImage->color = restColor;
    // Ends at the recorded alpha: an image that was at 0.8 goes from 0 to 0.8, not to 1.
    RestartRoutine(fade, Effects::FadeAlpha(targetImage, 0, restColor.a, fadeDuration));
}

void OnEnableFadeInImage::FadeOut() {
    if (targetImage)
        RestartRoutine(fade, FadeOutAndReport());
}

Routine OnEnableFadeInImage::FadeOutAndReport() {
    // Takes back the recorded red, green and blue but keeps the present alpha, so a fade-in cut
    // off halfway turns round from there.
    targetImage->color = restColor.WithAlpha(targetImage->color.a);
    co_await Effects::FadeAlpha(targetImage, targetImage->color.a, 0, fadeDuration);
    // Reached only when the fade runs to its end; a routine replaced by a new fade doesn't report.
    onFadeOutComplete.Invoke();
}

void ImageOpacityLerper::StartFadeToZero() {
    if (targetImage)
        RestartRoutine(fade, Effects::FadeAlpha(targetImage, targetImage->color.a, 0, fadeDuration));
    else
        Log::Error("Target Image is not assigned.");
}

void FadeImageAlpha::Start() {
    StartRoutine(Effects::FadeAlpha(image, Effects::AlphaOf(image), 0, fadeDuration));
}

void FadeInImage::Start() {
    StartRoutine(Effects::FadeAlpha(targetImage, 0, 1, fadeInDuration));
}

void FadeInImageUI::Start() {
    if (Effects::FindIfUnset(image, *this))
        StartRoutine(FadeInAfter(Random::Range(minWaitTime, maxWaitTime)));
}

Routine FadeInImageUI::FadeInAfter(float seconds) {
    // Hides the image for the length of the wait; otherwise it would show first and vanish when
    // the fade began.
    image->color.a = 0;
    co_await Seconds(seconds);
    co_await Effects::FadeAlpha(image, 0, 1, fadeDuration);
    onFadeComplete.Invoke();
}

void iamgefadecontroller::Start() {
    for (const auto& image : images) {
        const float duration = Random::Range(minDuration, maxDuration);
        StartRoutine(
            FadeToPercentage(image, duration, Random::Range(minTargetAlphaPercentage, maxTargetAlphaPercentage)));
    }
}

Routine iamgefadecontroller::FadeToPercentage(Ref<Image> image, float duration, float targetAlphaPercentage) {
    const float alpha = Effects::AlphaOf(image);
    // The percentage is the share taken away, not the share left: alpha 0.8 with 25 gives 0.8 *
    // 0.75 = 0.6.
    return Effects::FadeAlpha(image, alpha, alpha * (1 - targetAlphaPercentage / 100), duration);
}

void UniversalImageFader::Awake() {
    if (!Effects::FindIfUnset(targetImage, *this))
        Log::Error("UniversalImageFader: No Image component found on {0}", Name());
}

void UniversalImageFader::OnEnable() {
    // Has to come before the fade-in, since `SetOpacity` kills the active tween and would end a
    // fade started earlier.
    if (startInvisible)
        SetOpacity(0);
    if (fadeInOnEnable)
        FadeIn();
}

void UniversalImageFader::FadeTo(float targetOpacity, float duration) {
    // Start and end events are chosen apart: going from 0.2 to 0.4 rises, so it raises
    // `onFadeInStart`, but it ends below one half and raises `onFadeOutComplete`. An equal opacity
    // counts as a fall.
    const bool rises = targetOpacity > Effects::AlphaOf(targetImage);
    Fade(targetOpacity, duration, rises ? fadeInEase : fadeOutEase, rises ? onFadeInStart : onFadeOutStart,
         targetOpacity > 0.5f ? onFadeInComplete : onFadeOutComplete);
}

void UniversalImageFader::SetOpacity(float opacity) {
    // A tween left running would overwrite the new opacity at its next step.
    activeFadeTween.Kill();
    Effects::SetAlpha(targetImage, opacity);
}

void UniversalImageFader::Fade(float alpha, float duration, Ease ease, const Event<>& started,
                               const Event<>& completed) {
    if (!targetImage)
        return;
    activeFadeTween.Kill();
    started.Invoke();
    // `completed` is captured by reference and used after this method returns, so callers must
    // pass an event that lives as long as the component, as its own members do.
    activeFadeTween =
        Tweens::Fade(targetImage, alpha, duration).SetEase(ease).OnComplete(this, [&completed] { completed.Invoke(); });
}

void SimpleImageFader::OnDisable() {
    for (const Plan& plan : Plans()) {
        Tweens::Kill(plan.image);
        // Puts the images back where `StartFading` begins, also after `FadeOut` has deactivated
        // the object.
        plan.image->color.a = startAlpha;
    }
}

void SimpleImageFader::StartFading() {
    for (const Plan& plan : Plans()) {
        plan.image->color.a = startAlpha;
        Fade(plan.image, plan.endAlpha, plan.fadeInSeconds);
    }
}

void SimpleImageFader::FadeOut() {
    const std::vector<Plan> plans = Plans();
    // Shared by the callbacks, because they outlive this call. With fades of 0.2, 0.5 and 0.3
    // seconds it counts 3, 2, 1, 0, and the one of 0.5 deactivates the object. Without images no
    // callback runs and the object stays active.
    const auto left = std::make_shared<size_t>(plans.size());
    for (const Plan& plan : plans) {
        Fade(plan.image, 0, plan.fadeOutSeconds).OnComplete(this, [this, left] {
            if (--*left == 0)
                sceneObject->SetActive(false);
        });
    }
}

void SimpleImageFader::SetFadeAlpha(float start, float end) {
    startAlpha = start;
    endAlpha = end;
    StartFading();
}

// Built anew at each call, so changes to the images, opacities or durations count from the next
// fade.
std::vector<SimpleImageFader::Plan> SimpleImageFader::Plans() const {
    using Effects::EntryOr;
    std::vector<Plan> plans;
    if (targetImages.empty() && targetImage)
        plans.push_back({targetImage, endAlpha, duration, duration});
    for (size_t i = 0; i < targetImages.size(); ++i) {
        // Skips the image but not its index: with a null at 1, the image at 2 still takes entry 2
        // of each of the other lists.
        if (!targetImages[i])
            continue;
        plans.push_back({targetImages[i], EntryOr(endAlphaArray, i, endAlpha),
                         EntryOr(fadeInDurationArray, i, duration), EntryOr(fadeOutDurationArray, i, duration)});
    }
    return plans;
}

Tween SimpleImageFader::Fade(Ref<Image> image, float alpha, float seconds) const {
    return Tweens::Fade(image, alpha, seconds).SetEase(easeType).SetUnscaled(ignoreTimeScale);
}

void ImageFader::Start() {
    if (!image)
        Log::Error("Image component is not set. Please assign it in the Inspector.");
}

void ImageFader::Update() {
    if (!isFading || !image)
        return;
    const float goal = fadeIn ? 1 : 0;
    // Moves by speed times frame time: at speed 2 and 0.02 seconds a frame it adds 0.04, about 25
    // frames for a whole fade. `MoveTowards` stops exactly on the goal, which makes the comparison
    // below reliable.
    image->color.a = MoveTowards(image->color.a, goal, fadeSpeed * Time::Delta());
    if (image->color.a != goal)
        return;
    isFading = false;
    // A finished fade-in turns touches on in any case; a finished fade-out turns them off only if
    // `disableRaycastOnFade` asks for it.
    if (fadeIn || disableRaycastOnFade)
        image->raycastTarget = fadeIn;
}

void ImageFader::StartFadeIn() {
    if (!image)
        return;
    Log::Info("ImageFader: Fading in");
    isFading = fadeIn = true;
    // A fade-in begins from nothing even if the image is partly visible, while `StartFadeOut` goes
    // on from the present alpha.
    image->color.a = 0;
    image->raycastTarget = false;
}

void ImageFader::StartFadeOut() {
    isFading = true;
    fadeIn = false;
    if (image && disableRaycastOnFade)
        image->raycastTarget = false;
}

void ImageFader::ResetAlpha() {
    if (!image)
        return;
    image->color.a = 1;
    image->raycastTarget = true;
}

void ImageFaderBlackScreenBQY::Awake() {
    if (!Effects::FindIfUnset(image, *this))
        Log::Error(
            "ImageFaderBlackScreenBQY: No Image component found on this GameObject. Please assign an Image component.");
}

void ImageFaderBlackScreenBQY::StartFade(FadeType fade, float delay) {
    // `exchange` hands back the old value: false at the first call, which starts nothing, and true
    // from then on.
    if (std::exchange(doOnceFadeComplete, true))
        StartRoutine(Fade(fade, delay));
}

void ImageFaderBlackScreenBQY::SetImageAlpha(float alpha) {
    if (image)
        image->color.a = alpha;
    else
        Log::Error("ImageFaderBlackScreenBQY: No Image component assigned.");
}

Routine ImageFaderBlackScreenBQY::Fade(FadeType fade, float delay) {
    // Raised before the wait, so `isFading` covers the delay as well as the fade.
    isFading = true;
    co_await Seconds(delay);
    const float end = fade == FadeType::FadeIn ? 1 : 0;
    // Runs from one extreme to the other whatever the present alpha: 0 to 1 for FadeIn, 1 to 0 for
    // FadeOut.
    co_await Effects::FadeAlpha(image, 1 - end, end, fadeDuration, Timing::Unscaled);
    isFading = false;
    OnFadeComplete.Invoke();
}
