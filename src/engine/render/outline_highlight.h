#pragma once

#include "engine/base/maths.h"
#include "engine/base/time.h"
#include "engine/scene/component.h"

namespace Engine {

class Image;

/// A pulsing glow around its object's image: tinted copies of the picture, pushed out on eight sides and drawn just
/// behind it. Every highlight keeps one clock, the game's scaled time, which `SetTiming` can switch to unscaled time
/// so that highlights go on pulsing while the game's time stands still.
class OutlineHighlight : public Component {
public:
    Color color{1, 0.85f, 0.25f, 1};
    /// How far the outline reaches past the picture, in the units of its rectangle.
    float width = 6;
    /// Pulses a second; 0 holds the outline at full strength.
    float pulsesPerSecond = 1.5f;
    /// The outline's faintest alpha in a pulse, as a share of `color`'s.
    float faintest = 0.35f;
    FIELDS(color, width, pulsesPerSecond, faintest)

    static void SetTiming(Timing timing) { clock = timing; }
    static Timing CurrentTiming() { return clock; }
    /// The outline's alpha now, from 0 to `color.a`.
    float Strength() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void Follow();

    static inline Timing clock = Timing::Scaled;
    Ref<SceneObject> outline;
    std::vector<Ref<Image>> copies;
};

} // namespace Engine
