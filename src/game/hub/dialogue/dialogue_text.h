#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Graphic;
class Label;
} // namespace Engine

/// Shows a dialogue's text, whole, and announces it to the scene. Letter-by-letter typing is not offered, so it is
/// never typing; the fade-ins that wait for it go at once.
class TypewriterEffectBQY : public Component {
    FIELDS(textDisplay)

public:
    void StartTypewriterEffect(const std::string& text);
    /// Puts the last text back.
    void StopTypewriterEffect();
    void SkipToEnd();
    bool IsTyping() const { return isTyping; }

    Ref<Label> textDisplay;

private:
    std::string fullText;
    bool isTyping = false;
    RoutineHandle typeCoroutine;
};

/// Fades a dialogue's buttons and pictures in each time a text has been shown: one after the other, or all together.
class DialogueFadeInListener : public Component {
    FIELDS(graphicsToFadeIn, fadeDuration, initialDelay, delayBetweenElements, fadeSequentially, fadeCurve,
           restoreOriginalOpacityOnDisable, debugMode, targetOpacity, typewriterEffect, onAllElementsFaded)

public:
    /// Starts from transparent, also during a fade.
    void TriggerFadeIn();
    void TestFadeIn();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Ref<Graphic>> graphicsToFadeIn; ///< An empty entry is skipped.
    float fadeDuration = 0.5f;                  ///< Game seconds, for each element.
    float initialDelay = 0.1f;
    float delayBetweenElements = 0.1f; ///< From one start to the next.
    bool fadeSequentially = true;
    KeyCurve fadeCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    bool restoreOriginalOpacityOnDisable = true;
    bool debugMode = false;
    float targetOpacity = 1;
    Ref<TypewriterEffectBQY> typewriterEffect; ///< May be empty. While it types, no fade starts.
    Event<> onAllElementsFaded;

private:
    void Initialize();
    void OnDialogueTextFinished();
    void StartFadeIn();
    void SetAllTransparent();
    Routine FadeSequentially();
    /// `isLast` raises `onAllElementsFaded` at its end.
    Routine FadeElement(Ref<Graphic> graphic, float delay, bool isLast);
    void StartElementFade(Ref<Graphic> graphic, float delay, bool isLast);

    OrderedMap<Ref<Graphic>, float> originalOpacities;
    std::vector<RoutineHandle> activeCoroutines;
    bool isInitialized = false;
};
