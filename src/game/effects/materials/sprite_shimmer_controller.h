/*
 * Holds the settings of a shimmer, its running state and the calls that start, stop and retune it.
 * Settings written straight to a field reach the material at the next ApplySettings, while the
 * setters write both at once. The duration, the curve, the loop flag, the start offset and the
 * choice of clock are used by the sweep itself and are read while it runs. ShimmerExample drives
 * the controller on its own object.
 */
#pragma once

#include "engine/base/curves.h"
#include "engine/input/key.h"
#include "game/core/prelude.h"

namespace Engine {
class Button;
class Image;
class Label;
class Material;
class SpriteRenderer;
} // namespace Engine

/// Sweeps a band of light across a sprite, an interface image or a label, by driving the offset of a private copy of
/// its material: once or in a loop, in one colour or a gradient.
class SpriteShimmerController : public Component {
public:
    // Which component FindTarget settled on; None also stands before Start has run.
    NESTED_ENUM(ComponentType, None, WorldSprite, UIImage, RichTextUI, RichTextWorld);

    FIELDS(playShimmerIfThisGameObjectIsActive, playShimmerOnStart, playShimmerOnEnable, loopShimmer, animationOnly,
           useUnscaledTime, shimmerDuration, shimmerCurve, shimmerColor, useGradient, gradientStartColor,
           gradientEndColor, shimmerSpeed, shimmerWidth, shimmerSoftness, shimmerIntensity, shimmerDirection,
           shimmerScale, shimmerStartOffset, listenToButton, shimmerButton, initialShimmerDelay)

    /// Where the band rests, off the element.
    static constexpr float OffOffset = -2;

    // Looked at once, in Start: if this object is active then, the shimmer plays even with
    // playShimmerOnStart off.
    Ref<SceneObject> playShimmerIfThisGameObjectIsActive;
    bool playShimmerOnStart = false;
    // Has no effect on an enabling that comes before Start, since the material copy does not exist
    // yet.
    bool playShimmerOnEnable = false;
    // Switching it off during a sweep lets the current pass finish.
    bool loopShimmer = false;
    // While set, the PlayShimmer forms ignore their arguments and leave the material's other
    // settings alone.
    bool animationOnly = false;
    bool useUnscaledTime = false;
    float shimmerDuration = 1;
    // Maps time to position along the path; results outside 0..1 are clamped, so a curve cannot
    // overshoot the ends.
    KeyCurve shimmerCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    Color shimmerColor{1, 1, 1, 1};
    bool useGradient = false;
    Color gradientStartColor{1, 1, 1, 1};
    Color gradientEndColor{0, 1, 1, 1};
    // Only handed to the shader; the pace of the sweep comes from shimmerDuration.
    float shimmerSpeed = 1;
    // Also lengthens the path, so that a wider band starts and ends further out.
    float shimmerWidth = 0.1f;
    float shimmerSoftness = 0.1f;
    float shimmerIntensity = 0.5f;
    Vector2 shimmerDirection{1, 1};
    float shimmerScale = 1;
    // Added to the offset during a pass, but not to the positions where the band rests.
    float shimmerStartOffset = 0;
    bool listenToButton = false;
    Ref<Button> shimmerButton;
    // Zero or less plays at once. It applies to the automatic plays, not to direct calls or the
    // button.
    float initialShimmerDelay = 0;

    // FindTarget fills at most one of these four references.
    Ref<SpriteRenderer> spriteRenderer;
    Ref<Image> uiImage;
    Ref<Label> tmpUI;
    Ref<Label> tmpWorld;
    // This component's own copy, made in FindTarget and released in OnDestroy; empty when no
    // target or no material was found.
    Ref<Material> materialInstance;
    RoutineHandle shimmerCoroutine;
    // Stays true between the passes of a loop.
    bool isShimmering = false;
    ComponentType componentType = ComponentType::None;

    void PlayShimmer();
    void PlayShimmer(float duration);
    void PlayShimmer(Color color, float intensity = -1);
    void PlayShimmer(Color startColor, Color endColor, float intensity = -1);
    void PlayShimmerAnimationOnly();
    void PlayShimmerAnimationOnly(float duration);
    void StopShimmer();

    Color ShimmerColor() const { return shimmerColor; }
    void ShimmerColor(Color value);
    Vector2 ShimmerDirection() const { return shimmerDirection; }
    void ShimmerDirection(Vector2 value);
    bool UseGradient() const { return useGradient; }
    void UseGradient(bool value);
    Color GradientStartColor() const { return gradientStartColor; }
    void GradientStartColor(Color value);
    Color GradientEndColor() const { return gradientEndColor; }
    void GradientEndColor(Color value);
    float ShimmerIntensity() const { return shimmerIntensity; }
    /// Clamped to 0..1.
    void ShimmerIntensity(float value);
    bool AnimationOnly() const { return animationOnly; }
    void AnimationOnly(bool value) { animationOnly = value; }
    bool IsShimmering() const { return isShimmering; }
    // True for an image only; a label on a canvas answers to IsRichText instead.
    bool IsUIComponent() const { return componentType == ComponentType::UIImage; }
    bool IsRichText() const {
        return componentType == ComponentType::RichTextUI || componentType == ComponentType::RichTextWorld;
    }
    std::string ComponentTypeName() const;

private:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void FindTarget();
    void ApplySettings();
    void SetOffset(float offset);
    /// Plays now or after `initialShimmerDelay`.
    void PlaySoon();
    // An empty duration follows shimmerDuration, even when that changes in mid-sweep.
    Routine Sweep(std::optional<float> fixedDuration);

    bool started = false;
};

/// Plays the shimmer beside it in a cycle of colours whenever a key goes down.
class ShimmerExample : public Component {
public:
    FIELDS(shimmerColors)

    Key shimmerKey = Key::Space;
    std::vector<Color> shimmerColors = {{1, 1, 1, 1}, {1, 0.92156863f, 0.015686275f, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    Ref<SpriteShimmerController> shimmerController;
    // Keeps counting up; it is reduced to the size of the list where it is used.
    int colorIndex = 0;

private:
    void Start() override;
    void Update() override;
};
