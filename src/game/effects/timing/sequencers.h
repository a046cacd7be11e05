#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Button;
class Image;
class Slider;
class SpriteRenderer;
} // namespace Engine

/// Raises a list of events one after another, with a pause in real time after each.
class SequentialEventPlayer : public Component {
public:
    struct EventWithDelay {
        Event<> orvaneEvent;
        float delayAfterEvent = 1;
        FIELDS(orvaneEvent, delayAfterEvent)
    };

    void OnEnable() override;
    void Start() override;
    void OnDisable() override { StopEvents(); }
    void PlayEventsSequentially();
    void StopEvents();

    bool triggerOnStart = false;
    float initialDelayOnStart = 0;
    std::vector<EventWithDelay> eventsWithDelays;
    bool triggerOnEnable = false;
    FIELDS(triggerOnStart, initialDelayOnStart, eventsWithDelays, triggerOnEnable)

private:
    Routine PlayEventsCoroutine();

    bool isPlaying = false;
};

/// Plays a flip-book of sprites on an image, in real time.
class ImageSequencer : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { StopSequence(); }

    void PlaySequence();
    void StopSequence();
    void PauseSequence() { playbackCoroutine.Stop(); }
    /// Starts over at the first frame.
    void ResumeSequence();
    void SetFrame(int frameIndex);
    void SetSequence(std::vector<Ref<Sprite>> newSequence, bool autoPlay);
    /// Takes up a change of `frameRate`.
    void UpdateFrameInterval() { frameInterval = 1 / (frameRate > 0 ? frameRate : 60); }

    float GetProgress() const;
    int GetFrameCount() const { return static_cast<int>(imageSequence.size()); }
    int GetCurrentFrame() const { return currentFrameIndex; }
    bool IsPlaying() const { return playbackCoroutine.IsRunning(); }

    Ref<Image> targetImage;
    std::vector<Ref<Sprite>> imageSequence;
    float frameRate = 60;
    bool loop = true;
    bool playOnEnable = true;
    bool showDebugInfo = false;
    FIELDS(targetImage, imageSequence, frameRate, loop, playOnEnable, showDebugInfo)

private:
    Routine PlayFrames();

    int currentFrameIndex = 0;
    float frameInterval = 0;
    RoutineHandle playbackCoroutine;
};

/// Fills a slider in real time, and then presses a button.
class UnscaledSliderIncrease : public Component {
public:
    void Update() override;
    void OnDisable() override;

    Ref<Slider> slider;
    Ref<Button> targetButton;
    float duration = 5;
    FIELDS(slider, targetButton, duration)

private:
    float elapsedTime = 0;
    bool hasClickedButton = false;
};

/// Runs an image's colour through a gradient, round and round.
class UIColorOverLifetime : public Component {
public:
    void Start() override;
    void startGradientEffect();

    Ref<Image> uiImage;
    Gradient colorGradient;
    float duration = 5;
    bool _startGradientEffect = false;
    FIELDS(uiImage, colorGradient, duration, _startGradientEffect)

private:
    Routine Cycle();

    RoutineHandle cycle;
};

/// Runs a sprite's colour through a gradient, once for each enabling.
class SpriteColorOverLifetime : public Component {
public:
    void OnEnable() override { elapsed = 0; }
    void Update() override;

    Ref<SpriteRenderer> spriteRenderer;
    Gradient colorGradient;
    float duration = 5;
    FIELDS(spriteRenderer, colorGradient, duration)

private:
    float elapsed = 0;
};
