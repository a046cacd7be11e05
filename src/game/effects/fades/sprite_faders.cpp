/*
 * Fades sprites, and in one case an image or a label, often while moving or scaling the object as
 * well. The components don't depend on one another. Two work out position and alpha afresh in
 * `Update`; the others start routines from `Effects`, some at once on enabling and some on
 * request. Those that put a starting look back on disabling must record it before their first fade
 * changes it.
 */
#include "game/effects/fades/sprite_faders.h"

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"

REGISTER_COMPONENT(SpriteFader);
REGISTER_CALLABLE(SpriteFader, StartFadeAndLerpScale);
REGISTER_CALLABLE(SpriteFader, ResetState);
REGISTER_COMPONENT(LoopingLerpAndFade);
REGISTER_COMPONENT(OneOff_LerpGameObjectAndFadeTransition);
REGISTER_COMPONENT(FadeInOutSprite);
REGISTER_COMPONENT(FadeOutOnEnable);
REGISTER_COMPONENT(SpriteOpacityLerper);
REGISTER_COMPONENT(SpriteRendererFadeInOnEnable);
REGISTER_COMPONENT(TransparencyFader);
REGISTER_COMPONENT(SpriteFader2);

void SpriteFader::StartFadeAndLerpScale() {
    if (!spriteRenderer) {
        Log::Error("SpriteRenderer not assigned.");
        SetEnabled(false);
        return;
    }
    // Two routines side by side, so the fade and the shrinking each keep their own duration.
    StartRoutine(FadeOut());
    StartRoutine(ScaleDown());
}

void SpriteFader::ResetState() {
    // The routines have to stop first, or their next step would undo the reset.
    StopAllRoutines();
    Effects::SetAlpha(spriteRenderer, 1);
    transform->SetLocalScale(1);
}

Routine SpriteFader::FadeOut() {
    return Effects::FadeAlphaFromStart(spriteRenderer, spriteRenderer->color.a, 0, fadeDuration);
}

Routine SpriteFader::ScaleDown() {
    // The scale is captured once and each step is taken from it: from 2, t = 0.25 gives 1.5.
    // Reading the scale anew at each step would multiply the shrinking.
    return Effects::RampFromZero(scaleDuration, Timing::Scaled, [this, scale = transform->LocalScale()](float t) {
        transform->SetLocalScale(scale * (1 - t));
    });
}

void LoopingLerpAndFade::OnEnable() {
    Effects::SetAlpha(spriteRenderer, 0);
}

void LoopingLerpAndFade::OnDisable() {
    Effects::SetAlpha(spriteRenderer, 0);
}

void LoopingLerpAndFade::ManuallyStartStart(Ref<Transform> from, Ref<Transform> to, float xOffset, float yOffset) {
    startPosition = from;
    endPosition = to;
    // Positions are copied here with the offset added, so later movement of the two transforms
    // doesn't change the path.
    start = from->Position() + Vector3(xOffset, yOffset, 0);
    end = to->Position() + Vector3(xOffset, yOffset, 0);
    Rewind();
}

void LoopingLerpAndFade::Update() {
    const float progress = InverseLerp(0, loopDuration, static_cast<float>(Time::Now() - startTime));
    // Smoothing slows both ends: a quarter of the way through the time, the object has covered
    // only about 0.16 of the path.
    transform->SetPosition(Lerp(start, end, SmoothStep(0, 1, progress)));
    const float fromNearerEnd = std::min(progress, 1 - progress);
    // `fadeDuration` is a share of the loop here, not seconds: at 0.2, the alpha is 0.5 both at
    // progress 0.1 and at 0.9.
    Effects::SetAlpha(spriteRenderer, fromNearerEnd < fadeDuration ? fromNearerEnd / fadeDuration : 1);
    if (progress >= 1)
        Rewind();
}

void LoopingLerpAndFade::Rewind() {
    startTime = Time::Now();
    transform->SetPosition(start);
}

void OneOff_LerpGameObjectAndFadeTransition::Start() {
    if (startPosition)
        transform->SetPosition(startPosition->Position());
    if (!Effects::FindIfUnset(spriteRenderer, *this))
        Log::Error("SpriteRenderer component missing!");
}

void OneOff_LerpGameObjectAndFadeTransition::Update() {
    if (!startPosition || !endPosition)
        return;
    // Read every frame, so the path follows the two transforms if they move.
    const Vector3 start = startPosition->Position(), end = endPosition->Position();
    const Vector3 position = MoveTowards(transform->Position(), end, speed * Time::Delta());
    if (enableFade)
        Fade(position, start, end);
    // On coming within 0.01 of the end the object goes back to the start, and the trip repeats.
    transform->SetPosition(Distance(position, end) < 0.01f ? start : position);
}

void OneOff_LerpGameObjectAndFadeTransition::Fade(Vector3 position, Vector3 start, Vector3 end) {
    const float covered = Distance(position, start), left = Distance(position, end), half = Distance(start, end) / 2;
    // Rises over the first half of the path, then holds until the end is near. On a path of 10
    // with `fadeOutDistance` 2, 2.5 covered gives 0.5, 7 covered gives 1, and 1 left gives 0.5.
    // When both ends coincide the first test is false, so nothing is divided by a `half` of zero.
    const float alpha = covered < half ? covered / half : left < fadeOutDistance ? left / fadeOutDistance : 1;
    // Compares with the last alpha written, not the last one computed, so slow changes add up
    // until they are large enough to write.
    if (std::abs(alpha - lastAlpha) <= 0.01f)
        return;
    Effects::SetAlpha(spriteRenderer, alpha);
    lastAlpha = alpha;
}

void FadeInOutSprite::Awake() {
    switch (componentType) {
    case ComponentType::SpriteRenderer: target = GetComponent<SpriteRenderer>(); break;
    case ComponentType::Image: target = customImage ? customImage : GetComponent<Image>(); break;
    case ComponentType::TextMeshPro: target = customText ? customText : GetComponent<Label>(); break;
    }
}

void FadeInOutSprite::OnEnable() {
    // Read at each enabling, which works because `OnDisable` puts the alpha back; otherwise a
    // half-faded value would become the new rest.
    restAlpha = Effects::AlphaOf(target);
    RestartRoutine(fade, FadeInAndOut());
}

void FadeInOutSprite::OnDisable() {
    fade.Stop();
    Effects::SetAlpha(target, restAlpha);
}

Routine FadeInOutSprite::FadeInAndOut() {
    co_await Effects::FadeAlpha(target, 0, 1, fadeDuration, Timing::Unscaled);
    // The hold uses `Seconds` while the fades around it run unscaled, so a change of time scale
    // affects only the hold.
    co_await Seconds(delayDuration);
    co_await Effects::FadeAlpha(target, Effects::AlphaOf(target), 0, fadeDuration, Timing::Unscaled);
}

void FadeOutOnEnable::OnEnable() {
    StartRoutine(Effects::FadeAlpha(spriteRenderer, Effects::AlphaOf(spriteRenderer), 0, fadeDuration));
}

void SpriteOpacityLerper::Awake() {
    if (!Effects::FindIfUnset(spriteRenderer, *this))
        Log::Error("SpriteRenderer component missing from GameObject.");
}

void SpriteOpacityLerper::OnEnable() {
    if (spriteRenderer)
        RestartRoutine(swing, Swing());
}

Routine SpriteOpacityLerper::Swing() {
    // Without a duration the fades might never wait, and the loop would hold up the frame. The
    // test is repeated each round, so setting the duration to 0 ends the swing after the present
    // round.
    while (lerpDuration > 0) {
        // Opacities are set on a scale up to 255, which stands for an alpha of 1.
        co_await Effects::FadeAlpha(spriteRenderer, minOpacity / 255, maxOpacity / 255, lerpDuration);
        co_await Effects::FadeAlpha(spriteRenderer, maxOpacity / 255, minOpacity / 255, lerpDuration);
    }
}

void SpriteRendererFadeInOnEnable::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    // Taken before the first fade, so that `OnDisable` can put back the sprite's own alpha rather
    // than `endAlpha`.
    defaultAlpha = Effects::AlphaOf(spriteRenderer);
}

void SpriteRendererFadeInOnEnable::OnEnable() {
    RestartRoutine(fade, Effects::FadeAlphaFromStart(spriteRenderer, startAlpha, endAlpha, fadeDuration));
}

void SpriteRendererFadeInOnEnable::OnDisable() {
    Effects::SetAlpha(spriteRenderer, defaultAlpha);
}

Routine TransparencyFader::FadeAll() {
    co_await Seconds(startDelay);
    // Goes through a copy, because the list could change during the waits and break the iteration.
    for (const Ref<SceneObject>& object : std::vector(gameObjects)) {
        // Started without waiting for it, so fades overlap: with fades of 1 second and a delay of
        // 0.5, the second sprite begins when the first is halfway in. A null entry still takes up
        // its delay.
        if (object)
            StartRoutine(FadeInAndOut(object->GetComponent<SpriteRenderer>()));
        co_await Seconds(delayBetweenFades);
    }
}

Routine TransparencyFader::FadeInAndOut(Ref<SpriteRenderer> sprite) {
    co_await Effects::FadeAlpha(sprite, 0, 1, fadeDuration);
    co_await Effects::FadeAlpha(sprite, 1, 0, fadeDuration);
}

void SpriteFader2::OnEnable() {
    restPosition = transform->Position();
    restScale = transform->LocalScale();
    if (Effects::FindIfUnset(spriteRenderer, *this))
        restColor = spriteRenderer->color;
    StartRoutine(RiseAndGrow());
    StartRoutine(Fireworks());
}

void SpriteFader2::Start() {
    if (!spriteRenderer)
        Log::Error("SpriteRenderer component not found on the GameObject.");
    // `Start` runs once, after the first `OnEnable`, so later enablings also rise from this point.
    startPosition = transform->Position();
}

void SpriteFader2::OnDisable() {
    transform->SetPosition(restPosition);
    transform->SetLocalScale(restScale);
    if (spriteRenderer)
        spriteRenderer->color = restColor;
}

Routine SpriteFader2::RiseAndGrow() {
    co_await Seconds(moveDelay);
    // Not awaited, so `scaleDelay` counts from the start of the move: after a `moveDelay` of 1, a
    // move of 2 seconds and a `scaleDelay` of 0.5 overlap, with growth from 1.5 and the move
    // ending at 3.
    StartRoutine(Effects::RampFromZero(moveDuration, Timing::Scaled, [this](float t) {
        transform->SetPosition({startPosition.x, Lerp(startPosition.y, targetYPosition, t), startPosition.z});
    }));
    co_await Seconds(scaleDelay);
    co_await Effects::RampFromZero(scaleDuration, Timing::Scaled,
                                   [this](float t) { transform->SetLocalScale(Lerp(startScale, endScale, t)); });
}

Routine SpriteFader2::Fireworks() {
    co_await Seconds(0.45);
    // The position is read after the wait, so the effect appears where the object has risen to by
    // then.
    Effects::Spawn("Logo", transform->Position());
}
