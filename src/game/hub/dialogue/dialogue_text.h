#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Label;
} // namespace Engine

/// Shows a dialogue's text, whole, and announces it to the scene.
class TypewriterEffectBQY : public Component {
    FIELDS(textDisplay)

public:
    void StartTypewriterEffect(const std::string& text);
    /// Puts the last text back.
    void StopTypewriterEffect();

    Ref<Label> textDisplay;

private:
    std::string fullText;
};

/// Fades a dialogue's buttons and pictures in each time a text has been shown.
class DialogueFadeInListener : public Component {
    FIELDS(graphicsToFadeIn, fadeDuration, initialDelay, delayBetweenElements, fadeSequentially, fadeCurve,
           restoreOriginalOpacityOnDisable, debugMode, targetOpacity, onAllElementsFaded)

public:
    /// Starts from transparent, also during a fade.
    void TriggerFadeIn();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Ref<Graphic>> graphicsToFadeIn;
    float fadeDuration = 0.5f;
    float initialDelay = 0.1f;
    float delayBetweenElements = 0.1f; ///< From one start to the next.
    bool fadeSequentially = true;
    KeyCurve fadeCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    bool restoreOriginalOpacityOnDisable = true;
    bool debugMode = false;
    float targetOpacity = 1;
    Event<> onAllElementsFaded;

private:
    Routine FadeIn();
    void ShowFadeAt(float seconds);

    OrderedMap<Ref<Graphic>, float> originalOpacities;
    RoutineHandle fading;
};
