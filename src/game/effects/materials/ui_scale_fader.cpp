/*
 * Animates an element's scale and opacity in two separate routines, each running from the current
 * value to a target, while a third chains them into grow, hold and shrink. Initialise records the
 * starting scale and alpha once. The scale targets and the resets build on those records, so it
 * has to run before the first change.
 */
#include "game/effects/materials/ui_scale_fader.h"

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(UIScaleFader);
REGISTER_CALLABLE(UIScaleFader, ScaleToMultiplied);
REGISTER_CALLABLE(UIScaleFader, ScaleToOriginal);
REGISTER_CALLABLE(UIScaleFader, FadeIn);
REGISTER_CALLABLE(UIScaleFader, FadeOut);
REGISTER_CALLABLE(UIScaleFader, ScaleInFadeIn);
REGISTER_CALLABLE(UIScaleFader, ScaleOutFadeOut);
REGISTER_CALLABLE(UIScaleFader, RunCompleteFadeInOutCycle);
REGISTER_CALLABLE(UIScaleFader, ResetToOriginal);

void UIScaleFader::Awake() {
    Initialise();
}

void UIScaleFader::Initialise() {
    // Awake and OnEnable both come here, and a later enable must not take a scale or alpha left
    // over from an animation for the original.
    if (_initialized)
        return;
    _initialized = true;
    _rectTransform = GetRect();
    _originalScale = transform->LocalScale();
    _canvasGroup = GetComponent<CanvasGroup>();
    // A CanvasGroup wins over an Image; with neither, SetAlpha has nothing to write and only the
    // scale changes.
    if (!_canvasGroup)
        _image = GetComponent<Image>();
    if (useFading && !_canvasGroup && !_image)
        Log::Warning("UIScaleFader on {0} has fading enabled but no CanvasGroup or Image component found.", Name());
    _originalAlpha = _canvasGroup ? _canvasGroup->alpha : _image ? _image->color.a : 0;
}

void UIScaleFader::OnEnable() {
    Initialise();
    if (!animateOnEnable)
        return;
    if (autoFadeOut) {
        RunCompleteFadeInOutCycle();
    } else {
        ScaleToMultiplied();
        FadeIn();
    }
}

void UIScaleFader::OnDisable() {
    // Stopped first, so that no routine goes on writing over the restored values.
    StopAll();
    if (resetOnDisable) {
        transform->SetLocalScale(_originalScale);
        SetAlpha(_originalAlpha);
    }
}

float UIScaleFader::Alpha() const {
    return _canvasGroup ? _canvasGroup->alpha : _image ? _image->color.a : 1;
}

void UIScaleFader::SetAlpha(float alpha) {
    if (_canvasGroup)
        _canvasGroup->alpha = alpha;
    else if (_image)
        _image->color.a = alpha;
}

void UIScaleFader::ScaleToMultiplied() {
    // Multiplies the recorded scale, not the current one, so repeated calls don't add up: an
    // original of 2 and a multiplier of 1.5 give 3 every time.
    ScaleTo(_originalScale * scaleMultiplier);
}

void UIScaleFader::ScaleToOriginal() {
    ScaleTo(_originalScale);
}

void UIScaleFader::FadeIn() {
    if (useFading)
        FadeTo(targetAlpha);
}

void UIScaleFader::FadeOut() {
    if (useFading)
        FadeTo(0);
}

void UIScaleFader::ScaleInFadeIn() {
    ScaleToMultiplied();
    FadeIn();
}

void UIScaleFader::ScaleOutFadeOut() {
    ScaleToOriginal();
    FadeOut();
}

void UIScaleFader::RunCompleteFadeInOutCycle() {
    RestartRoutine(_completeCycleRoutine, CompleteCycle());
}

void UIScaleFader::ResetToOriginal() {
    StopAll();
    transform->SetLocalScale(_originalScale);
    SetAlpha(_originalAlpha);
}

void UIScaleFader::StopAll() {
    _scaleRoutine.Stop();
    _fadeRoutine.Stop();
    _completeCycleRoutine.Stop();
}

void UIScaleFader::ScaleTo(Vector3 target) {
    RestartRoutine(_scaleRoutine, ScaleRoutine(transform->LocalScale(), target, scaleDuration));
}

void UIScaleFader::FadeTo(float target) {
    RestartRoutine(_fadeRoutine, FadeRoutine(Alpha(), target, fadeDuration));
}

Routine UIScaleFader::ScaleRoutine(Vector3 from, Vector3 to, float duration) {
    // Steps inside the loop stay short of the target, so it is set exactly afterwards: 0.5 seconds
    // at 0.2 a frame give 0, 0.4 and 0.8 of the way, then all of it. A duration of zero skips the
    // loop and its division.
    for (float elapsed = 0; elapsed < duration; elapsed += Time::Delta()) {
        transform->SetLocalScale(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await NextFrame();
    }
    transform->SetLocalScale(to);
}

Routine UIScaleFader::FadeRoutine(float from, float to, float duration) {
    for (float elapsed = 0; elapsed < duration; elapsed += Time::Delta()) {
        SetAlpha(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await NextFrame();
    }
    SetAlpha(to);
}

Routine UIScaleFader::CompleteCycle() {
    ScaleToMultiplied();
    FadeIn();
    // Counted from the start of the growing, so the longer animation is included: the defaults
    // give 2 + 0.5 = 2.5 seconds before the shrinking starts.
    co_await Seconds(visibleDuration + std::max(fadeDuration, scaleDuration));
    ScaleToOriginal();
    FadeOut();
}

} // namespace Velvorn::Game::Common
