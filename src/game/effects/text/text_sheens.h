#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

/// Scrolls a gradient across its label.
class TextMeshProAnimatedSheen : public Component {
public:
    void Start() override;
    void Update() override { ApplyAnimatedSheen(); }
    void ApplyAnimatedSheen();

    Gradient colorGradient;
    float speed = 1; ///< Label units a second.
    FIELDS(colorGradient, speed)

private:
    Ref<Label> textMeshPro;
    float offset = 0;
};

/// Runs a bright band, one unit wide, across its label again and again, in real time.
class TextSheenEffect : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float speed = 5;
    Color sheenColor;
    FIELDS(speed, sheenColor)

private:
    float HalfWidth() const;

    Ref<Label> textMeshPro;
    Color labelColor;
    float sheenPosition = 0;
};

/// Animates the four corner colours of a label's characters: a slow change of colour, and a sheen over it.
class TMPGradientSheenEffect : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// `offset` is the middle of the band, from 0 at the left edge to 1 at the right.
    void ApplySheen(float offset);
    /// The band wraps round when `start` is past `end`.
    Color GetSheenColor(float start, float end, float position) const;
    void ResetGradient() { Show({}); }

    Ref<Label> textMeshPro;
    Color targetTopLeftColor;
    Color targetTopRightColor;
    Color targetBottomLeftColor;
    Color targetBottomRightColor;
    float gradientTransitionDuration = 2;
    bool loopGradientTransition = false;
    float gradientTransitionStartDelay = 0;
    Color sheenColor;
    float sheenIntensity = 0.5f;
    float sheenWidth = 0.2f;
    float sheenSpeed = 1;
    bool loopSheen = true;
    float sheenStartDelay = 0;
    FIELDS(textMeshPro, targetTopLeftColor, targetTopRightColor, targetBottomLeftColor, targetBottomRightColor,
           gradientTransitionDuration, loopGradientTransition, gradientTransitionStartDelay, sheenColor, sheenIntensity,
           sheenWidth, sheenSpeed, loopSheen, sheenStartDelay)

private:
    /// Bottom left, top left, top right, bottom right.
    using Corners = std::array<Color, 4>;

    Routine HandleGradientTransition();
    Routine HandleSheenEffect();
    Routine Transition(Corners from, Corners to);
    void Show(const Corners& corners);

    Corners shown{};
};

/// Lays a gradient across its label from left to right, whatever the text.
class TextColorOverLifetimeGradient2 : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<Label> textComponent;
    Gradient colorGradient;
    FIELDS(textComponent, colorGradient)
};
