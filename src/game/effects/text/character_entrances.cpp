/*
 * Brings the characters of labels in one after another by posing, and in one component fading,
 * them a little further each frame. Three of the components hand a function to Staggered, which
 * works out how long ago each character's turn came; the function turns that time into an offset
 * or a scale. TextMeshProAnimator instead hides its characters first and then starts a separate
 * ramp for each. A pose is measured from the character's laid-out place, so each one replaces the
 * last and nothing adds up.
 */
#include "game/effects/text/character_entrances.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/text/character_edits.h"

REGISTER_COMPONENT(TextMeshProAnimator);
REGISTER_COMPONENT(TextMeshProFlyIn);
REGISTER_COMPONENT(TextMorphBounceEffect);
REGISTER_COMPONENT(ScaleAndArcTextCharactersWithUnscaledTime);

namespace {

/// Every frame until the last has finished, tells `show` the seconds since each character's turn came; they are
/// negative before. Turns are `stagger` apart, blanks included.
Routine Staggered(Ref<Label> label, float stagger, float seconds, Timing timing,
                  std::function<void(int index, float elapsed)> show) {
    // The text is read anew each frame: whoever enabled the label may not have set it yet.
    for (float elapsed = 0; label; elapsed += Effects::Delta(timing)) {
        // While the text is empty the count is 0, and the routine goes on looking for one until
        // `seconds` have passed.
        const int count = label->CharacterCount();
        for (int index = 0; index < count; ++index)
            show(index, elapsed - stagger * static_cast<float>(index));
        // Tested after the characters are shown, so the last one gets its final state first. Ten
        // characters 0.05 s apart that take 0.5 s each are done at 0.95 s, and this ends just
        // after 1 s.
        if (elapsed > stagger * static_cast<float>(count) + seconds)
            co_return;
        co_await NextFrame();
    }
}

float Share(float elapsed, float seconds) {
    // The comparison comes first so that a duration of 0 gives 1 as soon as the turn comes,
    // without an InverseLerp between equal ends.
    return elapsed >= seconds ? 1 : InverseLerp(0, seconds, elapsed);
}

} // namespace

void TextMeshProAnimator::OnEnable() {
    for (const auto& label : textMeshProComponents) {
        if (label)
            StartRoutine(AnimateEachCharacter(label));
    }
}

void TextMeshProAnimator::OnDisable() {
    // The ramps have to stop before the reset, or they would pose the characters again. The reset
    // leaves them as at the start of the entrance, by default at scale 0 and fully transparent.
    StopAllRoutines();
    for (const auto& label : textMeshProComponents)
        ResetCharactersToInitial(label);
}

Routine TextMeshProAnimator::AnimateEachCharacter(Ref<Label> label) {
    ResetCharactersToInitial(label);
    co_await EndOfFrame();
    // Again, since this frame's layout or a new text may have undone it.
    ResetCharactersToInitial(label);
    for (const int index : Effects::VisibleCharacters(label)) {
        // The indices were gathered before the waits, so a label that is gone or a text that has
        // become shorter ends the wave here.
        if (!label || index >= label->CharacterCount())
            co_return;
        BringIn(label, index);
        co_await RealSeconds(delayBetweenCharacters);
    }
}

void TextMeshProAnimator::BringIn(Ref<Label> label, int index) {
    // These two styles have no ramp: the character appears complete at once, with a sound or
    // particles.
    if (animationType != AnimationType::Typewriter && animationType != AnimationType::ParticleBurst) {
        StartRoutine(
            Effects::Ramp(animationDuration, Timing::Unscaled, [=, this](float t) { ShowEntrance(label, index, t); }));
        return;
    }

    ApplyCharacterTransformation(label, index, 1);
    if (animationType == AnimationType::Typewriter && typingSound) {
        if (!audioSource)
            audioSource = sceneObject->AddComponent<AudioSource>();
        audioSource->PlayOneShot(typingSound);
    } else if (animationType == AnimationType::ParticleBurst && particlePrefab) {
        // The index was checked against the text just before this call, with no wait in between.
        const Vector3 position = label->transform->TransformPoint(label->RestCharacters()[index].Center());
        Destroy(Instantiate(particlePrefab, {.parent = label->transform, .position = position}), 2);
    }
}

void TextMeshProAnimator::ShowEntrance(Ref<Label> label, int index, float t) {
    constexpr float GlitchDistance = 5;
    Vector2 offset{0, 0};
    if (animationType == AnimationType::Wave)
        offset.y = waveAmplitude * std::sin(waveFrequency * (0.1f * static_cast<float>(index) + t));
    else if (animationType == AnimationType::Glitch)
        offset = GlitchDistance * Vector2{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};

    // The eased value drives both scale and fade. Offset and turn shrink with plain `t` instead
    // and reach 0 at its end, so every style finishes in the laid-out place: a Glitch shift of up
    // to 5 is at most 2.5 halfway.
    const float progress = animationType == AnimationType::BounceIn ? Eased(Ease::OutBounce, t) : t;
    ApplyCharacterTransformation(label, index, progress, offset * (1 - t),
                                 animationType == AnimationType::SpinIn ? 360 * (1 - t) : 0);
}

void TextMeshProAnimator::ApplyCharacterTransformation(Ref<Label> label, int index, float progress, Vector2 offset,
                                                       float angle) {
    Effects::PoseCharacter(label, index,
                           {offset, enableScaling ? Lerp(scaleRange.x, scaleRange.y, progress) : 1, angle});
    if (enableFading)
        Effects::TintCharacter(label, index, Color::White.WithAlpha(Lerp(fadeRange.x, fadeRange.y, progress)));
}

void TextMeshProAnimator::ResetCharactersToInitial(Ref<Label> label) {
    for (const int index : Effects::VisibleCharacters(label))
        ApplyCharacterTransformation(label, index, 0);
}

void TextMeshProFlyIn::OnEnable() {
    StopAllRoutines();
    for (const auto& label : textMeshPros) {
        // A null label needs no check, as Staggered ends at once for it. The labels run side by
        // side.
        StartRoutine(Staggered(
            label, staggerDelay, animationDuration, Timing::Unscaled, [this, label](int index, float elapsed) {
                Effects::PoseCharacter(label, index,
                                       {.offset = {0, moveDistance * (1 - Share(elapsed, animationDuration))}});
            }));
    }
}

Routine TextMorphBounceEffect::AnimateTextBounce() {
    for (const Ref<Label>& label : std::vector(textMeshProArray)) {
        // Awaited, so the next label begins when this one is done. That also keeps `label` alive
        // for the function, which holds it by reference.
        co_await Staggered(
            label, delayBetweenChars, scaleDuration + bounceDuration, Effects::UnscaledIf(ignoreTimeScale),
            [&](int index, float elapsed) { Effects::PoseCharacter(label, index, {.scale = ScaleAfter(elapsed)}); });
    }
}

float TextMorphBounceEffect::ScaleAfter(float seconds) const {
    constexpr float Peak = 1.2f;
    if (seconds < scaleDuration)
        return Peak * Eased(Ease::OutQuad, Share(seconds, scaleDuration));
    // Unclamped, because some eases overshoot: an eased value of 1.1 gives 1.2 - 0.22 = 0.98, just
    // under full size, before it settles at 1.
    return LerpUnclamped(Peak, 1, Eased(bounceEase, Share(seconds - scaleDuration, bounceDuration)));
}

void ScaleAndArcTextCharactersWithUnscaledTime::Awake() {
    if (textComponents.empty())
        Log::Warning("No TextMeshPro components assigned!");
}

void ScaleAndArcTextCharactersWithUnscaledTime::ScaleAll(float from, float to) {
    // Stops a growth still under way before a shrink begins, and the reverse, so that two runs
    // never pose the same characters.
    StopAllRoutines();
    for (const auto& label : textComponents) {
        StartRoutine(Staggered(label, delayBetweenCharacters, scaleDuration, Timing::Unscaled,
                               [=, this](int index, float elapsed) {
                                   SetCharacterScale(label, index, Lerp(from, to, Share(elapsed, scaleDuration)));
                               }));
    }
}

void ScaleAndArcTextCharactersWithUnscaledTime::SetCharacterScale(Ref<Label> label, int index, float scale) const {
    // Relies on an index within the current text, which Staggered gives by counting anew each
    // frame.
    const float x = label->RestCharacters()[index].Center().x;
    // `curveScale` sets both the height and the length of the wave: at 10, the first crest is 10
    // high at x of about 15.7. Its sign cancels out, and 0 is kept from the division.
    const float lift = applyArc && curveScale != 0 ? curveScale * std::sin(x / curveScale) : 0;
    Effects::PoseCharacter(label, index, {{0, lift}, scale});
}
