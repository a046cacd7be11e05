#pragma once

#include "engine/render/sprite_renderer.h"
#include "game/core/prelude.h"

namespace Engine {
class Image;
class Label;
class Renderer;
} // namespace Engine

/// Fades and shrinks a slot machine away as it explodes.
class SpriteFader : public Component {
public:
    void StartFadeAndLerpScale();
    /// Opaque and full size again.
    void ResetState();

    Ref<SpriteRenderer> spriteRenderer;
    float fadeDuration = 0.4f;
    float scaleDuration = 0.4f;
    FIELDS(spriteRenderer, fadeDuration, scaleDuration)

private:
    Routine FadeOut();
    Routine ScaleDown();
};

/// Glides between two places again and again, fading in and out at the ends: the tutorial's hand.
class LoopingLerpAndFade : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ManuallyStartStart(Ref<Transform> from, Ref<Transform> to, float xOffset, float yOffset);
    /// Where each glide starts and ends, in the world.
    Vector3 GlideStart() const { return start; }
    Vector3 GlideEnd() const { return end; }

    Ref<Transform> startPosition;
    Ref<Transform> endPosition;
    float loopDuration = 1;
    Ref<SpriteRenderer> spriteRenderer;
    float fadeDuration = 0.2f; ///< A share of the glide, not seconds.
    FIELDS(startPosition, endPosition, loopDuration, spriteRenderer, fadeDuration)

private:
    void Rewind();

    Vector3 start{0};
    Vector3 end{0};
    double startTime = 0;
};

/// Moves a sprite from one point to another at a steady speed, again and again, fading in and out on the way.
class OneOff_LerpGameObjectAndFadeTransition : public Component {
public:
    void Start() override;
    void Update() override;

    Ref<Transform> startPosition;
    Ref<Transform> endPosition;
    float speed = 1;
    bool enableFade = true;
    float fadeOutDistance = 0.1f;
    FIELDS(startPosition, endPosition, speed, enableFade, fadeOutDistance)

private:
    void Fade(Vector3 position, Vector3 start, Vector3 end);

    Ref<SpriteRenderer> spriteRenderer;
    float lastAlpha = -1;
};

/// When enabled, fades a sprite, an image or a label in, holds it, and fades it out.
class FadeInOutSprite : public Component {
public:
    NESTED_ENUM(ComponentType, SpriteRenderer, Image, TextMeshPro);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    ComponentType componentType = ComponentType::SpriteRenderer;
    Ref<Image> customImage;
    Ref<Label> customText;
    float fadeDuration = 1;
    float delayDuration = 1;
    FIELDS(componentType, customImage, customText, fadeDuration, delayDuration)

private:
    Routine FadeInAndOut();

    Ref<Renderer> target;
    float restAlpha = 0;
    RoutineHandle fade;
};

/// Fades a sprite out whenever it is enabled.
class FadeOutOnEnable : public Component {
public:
    void OnEnable() override;

    Ref<SpriteRenderer> spriteRenderer;
    float fadeDuration = 2;
    FIELDS(spriteRenderer, fadeDuration)
};

/// Swings its sprite's opacity to and fro.
class SpriteOpacityLerper : public Component {
public:
    void Awake() override;
    void OnEnable() override;

    float minOpacity = 0;
    float maxOpacity = 255;
    float lerpDuration = 1;
    FIELDS(minOpacity, maxOpacity, lerpDuration)

private:
    Routine Swing();

    Ref<SpriteRenderer> spriteRenderer;
    RoutineHandle swing;
};

/// Fades its sprite in whenever it is enabled.
class SpriteRendererFadeInOnEnable : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    float fadeDuration = 1;
    float startAlpha = 0;
    float endAlpha = 1;
    FIELDS(fadeDuration, startAlpha, endAlpha)

private:
    Ref<SpriteRenderer> spriteRenderer;
    float defaultAlpha = 1;
    RoutineHandle fade;
};

/// Fades a row of sprites in and out, one a little after the other.
class TransparencyFader : public Component {
public:
    void Start() override { StartRoutine(FadeAll()); }

    std::vector<Ref<SceneObject>> gameObjects;
    float fadeDuration = 1;
    float delayBetweenFades = 0.5f;
    float startDelay = 1;
    FIELDS(gameObjects, fadeDuration, delayBetweenFades, startDelay)

private:
    Routine FadeAll();
    Routine FadeInAndOut(Ref<SpriteRenderer> sprite);
};

/// Presents a logo: it rises and grows, with fireworks.
class SpriteFader2 : public Component {
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    Ref<SpriteRenderer> spriteRenderer;
    float moveDuration = 3;
    float moveDelay = 0;
    float scaleDuration = 4;
    float scaleDelay = 0;
    float targetYPosition = 2;
    Vector3 startScale{1, 1, 1};
    Vector3 endScale{2, 2, 1};
    FIELDS(spriteRenderer, moveDuration, moveDelay, scaleDuration, scaleDelay, targetYPosition, startScale, endScale)

private:
    Routine RiseAndGrow();
    Routine Fireworks();

    Vector3 startPosition{0};
    Vector3 restPosition{0};
    Vector3 restScale{1};
    Color restColor;
};
