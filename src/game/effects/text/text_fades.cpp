/*
 * Changes the colour, alpha and position of labels over time. Two components run routines built on
 * ramps, and the other three advance a timer in Update. They differ in what they leave behind: one
 * deactivates its object, one ends transparent at its target, one restores what it saved, and the
 * two gradients keep cycling.
 */
#include "game/effects/text/text_fades.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(TextMeshProFade);
REGISTER_COMPONENT(TextMeshProFader);
REGISTER_CALLABLE(TextMeshProFader, SetTextNumber);
REGISTER_CALLABLE(TextMeshProFader, StartCoinTextFade);
REGISTER_CALLABLE(TextMeshProFader, FadeInAndMove);
REGISTER_COMPONENT(FloatTextTMP);
REGISTER_COMPONENT(TextColorOverLifetimeGradient);
REGISTER_COMPONENT(TextMeshProColorGradient);

Routine TextMeshProFade::FadeInAndOut() {
    co_await Effects::FadeAlphaFromStart(textMeshPro, 0, 1, fadeInDuration);
    co_await Seconds(pauseDuration);
    co_await Effects::FadeAlphaFromStart(textMeshPro, 1, 0, fadeOutDuration);
    // Enabling the object again restarts the whole sequence.
    sceneObject->SetActive(false);
}

void TextMeshProFader::Start() {
    if (!Effects::FindIfUnset(textComponent, *this))
        return;
    // Saved once, so each flight begins from the same place and colour even if the one before was
    // cut short.
    originalPosition = textComponent->transform->LocalPosition();
    originalColor = textComponent->color;
}

void TextMeshProFader::SetTextNumber(int64_t number) {
    // Looks the label up itself, so it also works before Start has run.
    if (Effects::FindIfUnset(textComponent, *this))
        textComponent->SetText(Format("- {0}", number));
}

void TextMeshProFader::FadeInAndMove() {
    // Without this, a second call would leave two flights moving the same label.
    StopAllRoutines();
    if (textComponent)
        StartRoutine(Travel());
}

Routine TextMeshProFader::Travel() {
    const Ref<Transform> moved = textComponent->transform;
    Vector3 target = originalPosition;
    if (targetPoint) {
        target = targetPoint->transform->Position();
        // The saved position is local, so the world target is brought into the parent's space
        // before the two are compared and blended.
        if (moved->Parent())
            target = moved->Parent()->InverseTransformPoint(target);
    }
    // The length of the flight comes from the distance: 100 units at speed 50 take 2 seconds. A
    // speed of zero or less makes it instant.
    const float seconds = moveSpeed > 0 ? Distance(originalPosition, target) / moveSpeed : 0;
    co_await Effects::Ramp(seconds, Timing::Scaled, [&](float t) {
        // The fades run on seconds, not on the flight's progress, so a short flight could arrive
        // while still opaque; forcing 0 at the end hides it.
        textComponent->color = originalColor.WithAlpha(t < 1 ? AlphaAfter(t * seconds) : 0);
        moved->SetLocalPosition(Lerp(originalPosition, target, t));
    });
}

float TextMeshProFader::AlphaAfter(float seconds) const {
    if (seconds < fadeInDuration)
        return seconds / fadeInDuration;
    const float fading = seconds - fadeInDuration - sustainDuration;
    return fading >= fadeOutDuration ? 0 : 1 - InverseLerp(0, fadeOutDuration, fading);
}

void FloatTextTMP::OnEnable() {
    if (!Effects::FindIfUnset(textComponent, *this)) {
        Log::Error("FloatTextTMP: No TMP_Text component found on {0}", Name());
        return;
    }
    initialPosition = transform->Position();
    initialColor = textComponent->color;
    sustainTimer = 0;
}

void FloatTextTMP::OnDisable() {
    if (!textComponent)
        return;
    transform->SetPosition(initialPosition);
    textComponent->color = initialColor;
}

void FloatTextTMP::Update() {
    if (!textComponent)
        return;
    transform->SetPosition(transform->Position() + Vector3(0, upwardSpeed * Time::Delta(), 0));
    sustainTimer += Time::Delta();
    // Negative while the caption is held. With the defaults, 1.5 seconds gives 0.5 and so half the
    // initial alpha. Testing for the end first keeps a fade of zero length away from the division.
    const float fading = sustainTimer - sustainDuration;
    if (fading >= fadeOutSpeedDuration)
        SetEnabled(false);
    else if (fading >= 0)
        textComponent->color.a = initialColor.a * (1 - fading / fadeOutSpeedDuration);
}

void TextColorOverLifetimeGradient::Start() {
    Effects::FindIfUnset(textComponent, *this);
}

void TextColorOverLifetimeGradient::Update() {
    if (!textComponent)
        return;
    timer += Time::Delta();
    textComponent->color = colorGradient.Evaluate(InverseLerp(0, duration, timer));
    // The reset follows the colouring, so the gradient's end is shown for a frame before the next
    // round.
    if (timer >= duration)
        timer = 0;
}

void TextMeshProColorGradient::Start() {
    Effects::FindIfUnset(textMeshPro, *this);
}

void TextMeshProColorGradient::Update() {
    if (!textMeshPro || colorGradient.keys.empty() || duration <= 0)
        return;
    // Keeping the fraction carries the excess into the next round: 0.9 plus a step of 0.2 goes on
    // from 0.1.
    time = glm::fract(time + Time::UnscaledDelta() / duration);
    textMeshPro->color = colorGradient.Evaluate(time);
}
