#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Animator;
class Camera;
class Image;
class SpriteRenderer;
} // namespace Engine

class RotateOnZAxis;

namespace Tarv::BQY {

/// Retires its object once it has left the screen, and can leave a pooled effect where it went.
class DistanceFromScreenBounds : public Component {
public:
    void Update() override;

    float deactivationDistance = 1; ///< Screen pixels beyond the edge.
    Ref<Camera> mainCamera;
    std::string _string; ///< Pool tag of what is left behind; empty for nothing.
    FIELDS(deactivationDistance, mainCamera, _string)
};

/// Shows a random gem and count as a level's goal, and tells the score keeper the colour.
class VavuzGemGoalController : public Component {
public:
    void Start() override;
    /// "blue", "green", "orange", "purple", "red" or "yellow", in any case.
    void ChangeDooberColor(const std::string& candyColor);
    void ChangeToRandomDooberColor();

    Ref<Image> CandyImageRef;
    Ref<Sprite> BlueSprite, GreenSprite, OrangeSprite, PurpleSprite, RedSprite, YellowSprite;
    Ref<SceneObject> textGameobject; ///< Carries the count's label.
    FIELDS(CandyImageRef, BlueSprite, GreenSprite, OrangeSprite, PurpleSprite, RedSprite, YellowSprite, textGameobject)
};

/// The glow under a special tile that is forming: its tint and its place behind the tile.
class BoostFormationGlow : public Component {
public:
    static constexpr int GlowSortingOrder = -1;
    /// Shared by every glow.
    static inline Color GlowColor{1, 0.8f, 0.2f, 0.6f};

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }

    Ref<SpriteRenderer> glowRenderer;
    Ref<RotateOnZAxis> rotationComponent;
    FIELDS(glowRenderer, rotationComponent)

private:
    void Apply();
};

} // namespace Tarv::BQY

/// Plays an animated object from its first state each time it is shown.
class AnimatorResetter : public Component {
public:
    void Awake() override;
    void OnEnable() override;

    Ref<Animator> animator;
    FIELDS(animator)
};

/// Makes a reused wild tile fully opaque again.
class ColorAgnosticCandyOnEnableRestoreOpacity : public Component {
public:
    void Awake() override;
    void OnEnable() override;

    Ref<SpriteRenderer> spriteRenderer;
    FIELDS(spriteRenderer)
};

/// Sets off two bursts of fireworks on the interface where a gold bag is shown.
class GoldBagOnEnableParticles : public Component {
public:
    void OnEnable() override;
};

/// Shrinks an interface element to nothing after a delay, in real time, holding its animator off meanwhile.
class OnDelayScaleImage : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { ResetScale(); }
    /// Cancels the shrink and hands the animator back; the scale stays where it is.
    void ResetScale();

    float initialDelay = 0;     ///< Seconds, scaled.
    float durationModifier = 1; ///< Seconds of the shrink.
    Ref<Transform> targetRectTransform;
    Ref<Animator> animator;
    FIELDS(initialDelay, durationModifier, targetRectTransform)

private:
    void StartScaling();
    Routine ScaleDown();

    RoutineHandle scaleCoroutine;
    bool animatorWasEnabled = false;
};
