#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
class Graphic;
class Image;
class Label;
class Renderer;
class SpriteRenderer;
} // namespace Engine

/// Fades a listed group of graphics out or in, and switches the group's buttons with them.
class UIFadeOutMapper : public Component {
public:
    NESTED_ENUM(FadeStartType, FromFullOpacity, FromCurrentOpacity);
    NESTED_ENUM(PostFadeAction, None, SetInactive, SetActive);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FadeOutAll();
    /// Ends fully opaque, whatever the graphics were at first.
    void FadeInAll();

    Event<> OnFadeInStart;
    Event<> OnFadeOutStart;
    std::vector<Ref<Image>> images;
    std::vector<Ref<Label>> tmpTexts;
    std::vector<Ref<Label>> texts;
    std::vector<Ref<Button>> buttons;
    std::vector<Ref<SceneObject>> gameObjectsToToggle; ///< Active while the mapper is enabled.
    float fadeDuration = 1;
    FadeStartType fadeStartType = FadeStartType::FromFullOpacity;
    PostFadeAction postFadeAction = PostFadeAction::None; ///< For each graphic's object, after a fade-out.
    bool restoreOnDisable = false;
    bool ignoreTimeScale = false;
    FIELDS(OnFadeInStart, OnFadeOutStart, images, tmpTexts, texts, buttons, gameObjectsToToggle, fadeDuration,
           fadeStartType, postFadeAction, restoreOnDisable, ignoreTimeScale)

private:
    std::vector<Ref<Renderer>> Graphics() const;
    void SwitchButtons(bool on);
    Routine FadeOut(Ref<Renderer> graphic);

    std::vector<std::pair<Ref<Renderer>, Color>> originalColors;
    std::vector<std::pair<Ref<Button>, bool>> originalButtonInteractableStates;
};

/// An intro in real time: images fade and swell in, hold, and go again, while other objects turn.
class UIFadeAndScale : public Component {
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void StartAnimations();
    // Neither stops the intro, and before the first one there is nothing for them to change.
    void ManualFadeOut() { RestartRoutine(fadeOutCoroutine, Fade(1, 0, fadeOutDuration)); }
    void ManualScaleDown() { RestartRoutine(scaleDownCoroutine, Scale(1, 0, scaleDownDuration)); }

    // When empty, each is filled from this object and its active descendants.
    std::vector<Ref<Image>> targetImages;
    std::vector<Ref<SceneObject>> targetRotatingObjects;
    float fadeInDuration = 1;
    float holdDuration = 0.5f;
    float fadeOutDuration = 1;
    float scaleUpDuration = 1;
    float scaleDownDuration = 1;
    Vector3 targetScale{1, 1, 1};
    float rotationDuration = 1;
    Vector3 rotationAngle{0, 0, 90};
    bool useStart = false; ///< Plays once, rather than at every enabling.
    FIELDS(targetImages, targetRotatingObjects, fadeInDuration, holdDuration, fadeOutDuration, scaleUpDuration,
           scaleDownDuration, targetScale, rotationDuration, rotationAngle, useStart)

private:
    struct ImageAtRest {
        Ref<Image> image;
        Vector3 scale;
        Color color;
    };

    void Record();
    Routine Fade(float from, float to, float seconds);
    Routine Scale(float from, float to, float seconds);
    Routine Rotate();
    Routine WithHoldBetween(Routine first, Routine second);

    std::vector<ImageAtRest> originals;
    std::vector<std::pair<Ref<Transform>, Quaternion>> originalRotations;
    RoutineHandle fadeOutCoroutine;
    RoutineHandle scaleDownCoroutine;
};

/// Fades an element and everything that was below it at first to nothing, in a fifth of a second.
class ParentAndChildUIFader : public Component {
public:
    void Awake() override;
    void FadeOutAllUIElements();

    std::vector<Ref<SceneObject>> ignoreGameObjects; ///< Their children still fade.
    FIELDS(ignoreGameObjects)

private:
    std::vector<Ref<Graphic>> graphics;
};

/// Fades images or sprites in to their own opacity when enabled, and perhaps out again, and round again.
class FadeImages : public Component {
public:
    void Awake() override;
    void OnEnable() override { RestartRoutine(_fadeCoroutine, Cycle()); }
    void OnDisable() override;
    void ManualFadeOut() { RestartRoutine(_fadeCoroutine, Fade(1, 0, fadeOutDuration)); }

    bool useSprites = false;
    std::vector<Ref<Image>> images;
    std::vector<Ref<SpriteRenderer>> sprites;
    float fadeDuration = 1;
    float fadeOutDuration = 1;
    float pauseDuration = 0;
    bool autoFadeOut = false;
    bool loop = false;
    bool restoreOpacityOnDisable = false;
    FIELDS(useSprites, images, sprites, fadeDuration, fadeOutDuration, pauseDuration, autoFadeOut, loop,
           restoreOpacityOnDisable)

private:
    Routine Cycle();
    Routine Fade(float from, float to, float seconds);
    void Show(float share);

    std::vector<std::pair<Ref<Renderer>, float>> _originalAlphas;
    RoutineHandle _fadeCoroutine;
};
