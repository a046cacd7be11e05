/*
 * Builds the scale tweens that the punch components share and returns them, so that callers can
 * still set the clock or add a completion callback.
 */
#include "game/effects/punches/scale_tweens.h"

#include "engine/render/screen.h"
#include "engine/tween/tweens.h"

namespace Effects {

float ScreenFactor() {
    // A 960 by 1080 screen gives min(0.5, 1) = 0.5.
    return std::min(Screen::Size().x / 1920, Screen::Size().y / 1080);
}

Tween GrowIn(Ref<Transform> target, Vector3 scale, float seconds) {
    target->SetLocalScale(0);
    return Tweens::Scale(target, scale, seconds).SetEase(Ease::OutBack);
}

// The offset is measured from the current size: at 1 with a `scale` of 1.2 it is 0.2, and at
// `scale` already it is zero.
Tween PunchTowards(Ref<Transform> target, Vector3 scale, float seconds) {
    return Tweens::PunchScale(target, scale - target->LocalScale(), seconds, {.vibrato = 1}).SetEase(Ease::OutBack);
}

Tween ShrinkAway(Ref<Transform> target) {
    return Tweens::Scale(target, 0, 0.2f).SetEase(Ease::InBack);
}

Sequence PulseAndWobble(Ref<Transform> target, const PulseShape& shape) {
    const Sequence pulse = Tweens::Sequence();
    pulse.AppendInterval(shape.delay);
    const auto addHalf = [&](Vector3 scale, Ease ease, float tilt) {
        pulse.Append(Tweens::Scale(target, scale, shape.seconds / 2).SetEase(ease));
        if (std::abs(tilt) <= 0.001f)
            return;
        // Two yoyo loops of a quarter fill the half they join: for 1 second, 0.25 out and 0.25
        // back beside a 0.5 second scale.
        const Tween wobble = Tweens::Rotate(target, shape.restAngles + Vector3(0, 0, tilt), shape.seconds / 4);
        pulse.Join(wobble.SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo));
    };
    addHalf(shape.peakScale, shape.outwards, shape.wobbleDegrees);
    addHalf(shape.restScale, shape.back, -shape.wobbleDegrees);
    return pulse;
}

} // namespace Effects
