/*
 * Colours the characters of a label to make gradients and bands of light play over its text. Three
 * components measure the span of the text and tint by horizontal position on each update. The
 * fourth writes the same four corner colours into every character; its two routines, a colour
 * change and a sheen, run side by side and both write through Show, which remembers the last
 * corners.
 */
#include "game/effects/text/text_sheens.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/text/character_edits.h"

REGISTER_COMPONENT(TextMeshProAnimatedSheen);
REGISTER_COMPONENT(TextSheenEffect);
REGISTER_COMPONENT(TMPGradientSheenEffect);
REGISTER_COMPONENT(TextColorOverLifetimeGradient2);

void TextMeshProAnimatedSheen::Start() {
    if (!Effects::FindIfUnset(textMeshPro, *this))
        Log::Error("TextMeshProUGUI component not found.");
}

void TextMeshProAnimatedSheen::ApplyAnimatedSheen() {
    if (!textMeshPro)
        return;
    const auto [left, right] = Effects::SpanOfText(*textMeshPro);
    // Text of no width would put a zero into the wrap and the division below.
    if (left == right)
        return;
    // Wrapping at the width of the text keeps the offset small however long the label is shown.
    offset = Repeat(offset + Time::Delta() * speed, right - left);
    Effects::TintAcross(*textMeshPro, [&](float x) {
        // The fraction folds negative positions back: at the left edge, an offset of a quarter of
        // the width gives -0.25, which becomes 0.75.
        return colorGradient.Evaluate(glm::fract((x - left - offset) / (right - left)));
    });
}

void TextSheenEffect::OnEnable() {
    if (!Effects::FindIfUnset(textMeshPro, *this)) {
        Log::Error("TextMeshPro component not found.");
        return;
    }
    // Characters' colours multiply the label's, so it moves into them: otherwise the band could only darken.
    labelColor = std::exchange(textMeshPro->color, Color::White.WithAlpha(textMeshPro->color.a)).WithAlpha(1);
    // The band travels from minus to plus half the width, which takes the text to be centred on
    // zero.
    sheenPosition = -HalfWidth();
}

void TextSheenEffect::OnDisable() {
    if (!textMeshPro)
        return;
    // Gives back the saved colour but keeps the current alpha, so a fade made in the meantime is
    // not undone.
    textMeshPro->color = labelColor.WithAlpha(textMeshPro->color.a);
    textMeshPro->ResetCharacters();
}

void TextSheenEffect::Update() {
    if (!textMeshPro)
        return;
    sheenPosition += Time::UnscaledDelta() * speed;
    if (sheenPosition > HalfWidth())
        sheenPosition = -HalfWidth();
    // The weight is 1 in the middle of the band and 0 half a unit away; a character 0.25 units off
    // gets an even mix.
    Effects::TintAcross(*textMeshPro,
                        [this](float x) { return Lerp(labelColor, sheenColor, 1 - 2 * std::abs(x - sheenPosition)); });
}

float TextSheenEffect::HalfWidth() const {
    const auto [left, right] = Effects::SpanOfText(*textMeshPro);
    return (right - left) / 2;
}

void TMPGradientSheenEffect::Awake() {
    if (Effects::FindIfUnset(textMeshPro, *this))
        return;
    Log::Error("TMPGradientSheenEffect requires a TMP_Text component (TextMeshPro or TextMeshProUGUI). Please assign "
               "it in the Inspector.");
    SetEnabled(false);
}

void TMPGradientSheenEffect::OnEnable() {
    if (!textMeshPro)
        return;
    // Both routines begin with their delays again on each enable, since OnDisable stops them.
    StartRoutine(HandleGradientTransition());
    StartRoutine(HandleSheenEffect());
}

void TMPGradientSheenEffect::OnDisable() {
    // Stopping comes first, so that neither routine can write over the reset.
    StopAllRoutines();
    ResetGradient();
}

Routine TMPGradientSheenEffect::HandleGradientTransition() {
    if (gradientTransitionStartDelay > 0)
        co_await RealSeconds(gradientTransitionStartDelay);
    // A duration of zero ends the loop after one pass, as ramps that take no time would give it
    // nothing to wait for.
    do {
        const Corners from = shown;
        const Corners to{targetBottomLeftColor, targetTopLeftColor, targetTopRightColor, targetBottomRightColor};
        co_await Transition(from, to);
        if (!loopGradientTransition)
            co_return;
        targetBottomLeftColor = from[0];
        targetTopLeftColor = from[1];
        targetTopRightColor = from[2];
        targetBottomRightColor = from[3];
        co_await Transition(from, to);
    } while (loopGradientTransition && gradientTransitionDuration > 0);
}

Routine TMPGradientSheenEffect::Transition(Corners from, Corners to) {
    // The lambda copies both sets of corners, because this function merely returns the ramp and
    // its own parameters are gone while the ramp runs.
    return Effects::RampFromZero(gradientTransitionDuration, Timing::Unscaled, [=, this](float t) {
        Corners mixed;
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = Lerp(from[i], to[i], t);
        Show(mixed);
    });
}

Routine TMPGradientSheenEffect::HandleSheenEffect() {
    if (sheenStartDelay > 0)
        co_await RealSeconds(sheenStartDelay);
    do {
        // The position comes from the clock, not from a counter: at 3.25 seconds and speed 1 it is
        // 0.25. Sheens of equal speed therefore move in step.
        ApplySheen(static_cast<float>(glm::fract(Time::UnscaledNow() * sheenSpeed)));
        co_await NextFrame();
    } while (loopSheen);
}

void TMPGradientSheenEffect::ApplySheen(float offset) {
    // An offset of 0.05 with a width of 0.2 gives -0.05 and 0.15. The start then wraps to 0.95,
    // and being past the end it marks a band that crosses the edge.
    float start = offset - sheenWidth / 2, end = offset + sheenWidth / 2;
    if (start < 0)
        start += 1;
    if (end > 1)
        end -= 1;
    const Color left = GetSheenColor(start, end, 0), right = GetSheenColor(start, end, 1);
    Show({left, left, right, right});
}

Color TMPGradientSheenEffect::GetSheenColor(float start, float end, float position) const {
    if (sheenWidth <= 0)
        return Color::White;
    // Moves the middle of a wrapped band to the side being asked about. From 0.95 to 0.15, the
    // middle is 0.05 for position 0 and 1.05 for position 1, so both edges lie 0.05 away and
    // match.
    const float wrap = start < end ? 0 : position >= start ? 1 : -1;
    const float distance = std::abs(position - (start + end + wrap) / 2);
    return Lerp(Color::White, sheenColor, (1 - distance / (sheenWidth / 2)) * sheenIntensity);
}

void TMPGradientSheenEffect::Show(const Corners& corners) {
    // Recorded even without a label, because the next transition starts from these corners.
    shown = corners;
    if (!textMeshPro)
        return;
    for (LabelCharacter& character : textMeshPro->EditCharacters())
        character.colors = corners;
}

void TextColorOverLifetimeGradient2::Start() {
    Effects::FindIfUnset(textComponent, *this);
}

void TextColorOverLifetimeGradient2::Update() {
    if (!textComponent)
        return;
    // Measured on each update, so the gradient still fits after the text changes; a character
    // halfway along takes the colour at 0.5.
    const auto [left, right] = Effects::SpanOfText(*textComponent);
    Effects::TintAcross(*textComponent, [&](float x) { return colorGradient.Evaluate(InverseLerp(left, right, x)); });
}
