/*
 * Fades a list of images together in unscaled time, and switches a target object on before a
 * fade-in and off after a fade-out. Requests to fade in meet in `BeginFadeIn`, which turns them
 * away while a routine runs or `isShown` is set; `FadeOut` goes around that gate and cuts off what
 * is running. The one running routine sends its values through `SetOpacity`, so the images share
 * one alpha. `Awake` has to come first, because it fills the defaults and measures the opacity
 * that a single fade aims for.
 */
#include "game/effects/fades/image_fader_foreground_ui.h"

#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(ImageFaderForegroundUI);
REGISTER_CALLABLE(ImageFaderForegroundUI, FadeOut);
REGISTER_CALLABLE(ImageFaderForegroundUI, StopCurrentFade);
REGISTER_CALLABLE(ImageFaderForegroundUI, TestFadeIn);
REGISTER_CALLABLE(ImageFaderForegroundUI, TestFadeOut);
REGISTER_CALLABLE(ImageFaderForegroundUI, TestPulse);
REGISTER_CALLABLE(ImageFaderForegroundUI, TestFlicker);
REGISTER_CALLABLE(ImageFaderForegroundUI, FadeInBlue);
REGISTER_CALLABLE(ImageFaderForegroundUI, FadeInYellow);
REGISTER_CALLABLE(ImageFaderForegroundUI, CycleEffect);
REGISTER_CALLABLE(ImageFaderForegroundUI, CycleCurve);
REGISTER_CALLABLE(ImageFaderForegroundUI, SetDeactivateAfterFadeOut);
REGISTER_CALLABLE(ImageFaderForegroundUI, SetActivateBeforeFadeIn);
REGISTER_CALLABLE(ImageFaderForegroundUI, SetActivationDelay);
REGISTER_CALLABLE(ImageFaderForegroundUI, SetDeactivationDelay);

namespace {

float Curved(ImageFaderForegroundUI::FadeCurve curve, float t) {
    using enum ImageFaderForegroundUI::FadeCurve;
    switch (curve) {
    case Linear: return t;
    case EaseIn: return Eased(Ease::InQuad, t);
    case EaseOut: return Eased(Ease::OutQuad, t);
    case EaseInOut: return Eased(Ease::InOutQuad, t);
    // Two half-height curves joined in the middle: at t = 0.5 the first term has reached 1 and the
    // second is still 0, which gives 0.5.
    case Bounce: return (Eased(Ease::OutQuad, 2 * t) + Eased(Ease::InQuad, 2 * t - 1)) / 2;
    case Elastic: return Eased(Ease::InOutElastic, t);
    }
    return t;
}

template <class Enum>
Enum Following(Enum value) {
    // Wraps from the last value to the first: Elastic is 5 of six, and (5 + 1) % 6 is 0, Linear.
    // This needs enumerators numbered from 0 without gaps.
    return static_cast<Enum>((static_cast<size_t>(value) + 1) % EnumValues<Enum>().size());
}

} // namespace

void ImageFaderForegroundUI::Awake() {
    if (targetImages.empty())
        targetImages.push_back(GetComponent<Image>());
    if (!targetGameObject)
        targetGameObject = sceneObject;
    // Must be read before the loop below clears the alphas. Only the first image is measured, and
    // the others fade to its opacity too.
    targetOpacity = Effects::AlphaOf(targetImages.front());
    for (const auto& image : targetImages) {
        if (image)
            image->color = defaultColor.WithAlpha(0);
    }

    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager()) {
        manager->onSparklesUpwardsVerticalUIFX.Add(this, &ImageFaderForegroundUI::OnSparklesTriggered);
        manager->glowScreenTopBottom.Add(this, &ImageFaderForegroundUI::OnGlowScreenTopBottomTriggered);
    }
    if (!activateBeforeFadeIn)
        targetGameObject->SetActive(false);
}

void ImageFaderForegroundUI::OnSparklesTriggered(Color color) {
    FadeInWithColor(FadeEffect::Pulse, color == Color::White ? defaultColor : color, 0);
}

void ImageFaderForegroundUI::FadeInWithColor(FadeEffect effect, Color color, float delay) {
    BeginFadeIn(effect, color == Color::Clear ? defaultColor : color, delay);
}

void ImageFaderForegroundUI::BeginFadeIn(FadeEffect effect, std::optional<Color> color, float delay) {
    // The two tests cover different times: `isShown` still blocks after a single fade has ended,
    // while the handle blocks during a pulse or a fade-out.
    if (isShown || currentFadeCoroutine)
        return;
    // Needed for the delayed calls it cancels: with a `deactivationDelay` of 2, a fade-in one
    // second after a fade-out would otherwise lose its target a second later.
    StopCurrentFade();
    if (activateBeforeFadeIn)
        SwitchTarget(true, activationDelay);
    for (const auto& image : targetImages) {
        // Without a colour each image keeps its own red, green and blue; the alpha starts from 0
        // either way.
        if (image)
            image->color = color.value_or(image->color).WithAlpha(0);
    }
    // A pulse blocks others by running; were it cut short by a deactivation, a flag would block them for good.
    isShown = effect != FadeEffect::Pulse;
    currentFadeCoroutine = StartRoutine(PlayEffect(effect, delay));
}

void ImageFaderForegroundUI::FadeOut() {
    StopCurrentFade();
    currentFadeCoroutine = StartRoutine(FadeAway());
}

// Leaves the images at the alpha they have reached and drops a pending switch of the target as
// well.
void ImageFaderForegroundUI::StopCurrentFade() {
    currentFadeCoroutine.Stop();
    CancelAllCalls();
    isShown = false;
}

void ImageFaderForegroundUI::CycleEffect() {
    defaultEffect = Following(defaultEffect);
    FadeIn(defaultEffect, 0);
}

void ImageFaderForegroundUI::CycleCurve() {
    fadeCurve = Following(fadeCurve);
}

Routine ImageFaderForegroundUI::PlayEffect(FadeEffect effect, float delay) {
    if (delay > 0)
        co_await RealSeconds(delay);
    if (effect == FadeEffect::SingleFade)
        co_await Fade(0, targetOpacity, fadeDuration);
    else if (effect == FadeEffect::Pulse)
        co_await Pulse();
    else if (effect == FadeEffect::Flicker)
        co_await Flicker();
}

Routine ImageFaderForegroundUI::Pulse() {
    // Three pulses of 1 second take 3 seconds, then the fade-out follows. Without
    // `autoFadeOutAfterPulse` the loop runs until it is stopped.
    for (int count = 0; !autoFadeOutAfterPulse || count < pulseCount; ++count) {
        co_await Fade(pulseMinOpacity, pulseMaxOpacity, pulseDuration / 2);
        co_await Fade(pulseMaxOpacity, pulseMinOpacity, pulseDuration / 2);
        // Fades without a duration may not wait at all, and the endless form would then never give
        // the frame back.
        if (pulseDuration <= 0)
            co_await NextFrame();
    }
    co_await FadeAway();
}

Routine ImageFaderForegroundUI::Flicker() {
    for (const double end = Time::UnscaledNow() + flickerDuration; Time::UnscaledNow() < end;) {
        SetOpacity(Random::Range(flickerMinOpacity, flickerMaxOpacity));
        co_await RealSeconds(flickerFrequency);
    }
    SetOpacity(flickerMaxOpacity);
}

Routine ImageFaderForegroundUI::FadeAway() {
    // Starts from the present alpha, so a pulse cut off at 0.7 fades from 0.7 without a jump.
    co_await Fade(Effects::AlphaOf(targetImages.at(0)), 0, fadeDuration);
    if (deactivateAfterFadeOut)
        SwitchTarget(false, deactivationDelay);
}

Routine ImageFaderForegroundUI::Fade(float from, float to, float seconds) {
    // The ends are copied, but `fadeCurve` is read at each step, so a change of curve shows in a
    // running fade.
    return Effects::Ramp(seconds, Timing::Unscaled,
                         [=, this](float t) { SetOpacity(Lerp(from, to, Curved(fadeCurve, t))); });
}

void ImageFaderForegroundUI::SetOpacity(float alpha) {
    for (const auto& image : targetImages)
        Effects::SetAlpha(image, alpha);
}

void ImageFaderForegroundUI::SwitchTarget(bool active, float delay) {
    if (delay > 0) {
        // Calls itself again with no delay, so the target and its state are looked up when the
        // time comes.
        CallAfter(delay, [=, this] { SwitchTarget(active, 0); }, {.timing = Timing::Unscaled});
    } else if (targetGameObject && targetGameObject->IsActiveSelf() != active) {
        targetGameObject->SetActive(active);
        const auto particles = targetGameObject->GetComponent<ParticleSystem>();
        if (active && particles && !particles->IsPlaying())
            particles->Play();
    }
}
