#pragma once

#include "game/core/prelude.h"

namespace Engine {
class CanvasGroup;
class Image;
} // namespace Engine

namespace Velvorn::Game::Common {

/// Makes an interface element appear by growing to a multiple of its scale while it fades in, stay a while, and shrink
/// back while it fades out. Buttons and scripts can also scale it in, out, or back.
class UIScaleFader : public Component {
public:
    FIELDS(scaleMultiplier, scaleDuration, useFading, fadeDuration, targetAlpha, animateOnEnable, resetOnDisable,
           autoFadeOut, visibleDuration)

    Vector3 scaleMultiplier{1, 1, 1};
    float scaleDuration = 0.5f;
    bool useFading = true;
    float fadeDuration = 0.5f;
    float targetAlpha = 1;
    bool animateOnEnable = true;
    bool resetOnDisable = true;
    bool autoFadeOut = true;
    float visibleDuration = 2;

    void ScaleToMultiplied();
    void ScaleToOriginal();
    void FadeIn();
    void FadeOut();
    void ScaleInFadeIn();
    void ScaleOutFadeOut();
    void RunCompleteFadeInOutCycle();
    void ResetToOriginal();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Initialise();
    float Alpha() const;
    void SetAlpha(float alpha);
    void ScaleTo(Vector3 target);
    void FadeTo(float target);
    void StopAll();

    Routine ScaleRoutine(Vector3 from, Vector3 to, float duration);
    Routine FadeRoutine(float from, float to, float duration);
    Routine CompleteCycle();

    Ref<RectTransform> _rectTransform;
    Vector3 _originalScale{1, 1, 1};
    Ref<CanvasGroup> _canvasGroup;
    Ref<Image> _image;
    float _originalAlpha = 0;
    RoutineHandle _scaleRoutine;
    RoutineHandle _fadeRoutine;
    RoutineHandle _completeCycleRoutine;
    bool _initialized = false;
};

} // namespace Velvorn::Game::Common
