#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Effects {

/// The smaller of the screen's width over 1920 and its height over 1080.
float ScreenFactor();

/// From nothing to `scale`, with an overshoot.
Tween GrowIn(Ref<Transform> target, Vector3 scale, float seconds);
/// One swing out to `scale` and back.
Tween PunchTowards(Ref<Transform> target, Vector3 scale, float seconds);
Tween ShrinkAway(Ref<Transform> target);

struct PulseShape {
    Vector3 peakScale;
    Vector3 restScale;
    float seconds;
    Ease outwards = Ease::OutBack;
    Ease back = Ease::InBack;
    float wobbleDegrees = 10;
    Vector3 restAngles{0, 0, 0};
    float delay = 0; ///< Seconds before it grows.
};

/// Grows and shrinks back, tilting one way and then the other.
Sequence PulseAndWobble(Ref<Transform> target, const PulseShape& shape);

} // namespace Effects
