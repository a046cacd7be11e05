/*
 * Plays things over time: events, sprite frames, a slider's fill and colour gradients. The event
 * player and the image sequencer are routines that wait in real time, and the slider adds up
 * unscaled time, while both colour components follow game time. The first three stop or reset
 * themselves when disabled, so that the next enabling starts afresh.
 */
#include "game/effects/timing/sequencers.h"

#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/effects/effect_helpers.h"

REGISTER_COMPONENT(SequentialEventPlayer);
REGISTER_CALLABLE(SequentialEventPlayer, PlayEventsSequentially);
REGISTER_CALLABLE(SequentialEventPlayer, StopEvents);
REGISTER_COMPONENT(ImageSequencer);
REGISTER_CALLABLE(ImageSequencer, PlaySequence);
REGISTER_CALLABLE(ImageSequencer, StopSequence);
REGISTER_CALLABLE(ImageSequencer, PauseSequence);
REGISTER_CALLABLE(ImageSequencer, ResumeSequence);
REGISTER_CALLABLE(ImageSequencer, SetFrame);
REGISTER_COMPONENT(UnscaledSliderIncrease);
REGISTER_COMPONENT(UIColorOverLifetime);
REGISTER_CALLABLE(UIColorOverLifetime, startGradientEffect);
REGISTER_COMPONENT(SpriteColorOverLifetime);

void SequentialEventPlayer::OnEnable() {
    if (triggerOnEnable)
        PlayEventsSequentially();
}

void SequentialEventPlayer::Start() {
    if (triggerOnStart)
        PlayEventsSequentially();
}

void SequentialEventPlayer::PlayEventsSequentially() {
    // The flag is raised by the routine itself, so a second call is turned away once the routine
    // has begun, for instance when both triggers are set.
    if (isPlaying)
        Log::Warning("Already playing events.");
    else
        StartRoutine(PlayEventsCoroutine());
}

void SequentialEventPlayer::StopEvents() {
    // Tests and clears the flag in one step. Disabling the component also comes here, so an idle
    // player logs the warning then.
    if (!std::exchange(isPlaying, false)) {
        Log::Warning("PlayEventsCoroutine: No event sequence is playing.");
        return;
    }
    // A stopped routine never reaches its own last lines, which is why the flag had to be cleared
    // above.
    StopAllRoutines();
    Log::Info("PlayEventsCoroutine: Event sequence stopped.");
}

Routine SequentialEventPlayer::PlayEventsCoroutine() {
    isPlaying = true;
    Log::Info("PlayEventsCoroutine: Starting with initialDelayOnStart = {0}", initialDelayOnStart);
    if (initialDelayOnStart > 0) {
        Log::Info("PlayEventsCoroutine: Waiting for initial delay of {0} seconds.", initialDelayOnStart);
        const double began = Time::Real();
        co_await RealSeconds(initialDelayOnStart);
        Log::Info("PlayEventsCoroutine: Initial delay completed. Actual delay was {0:F2} seconds.",
                  Time::Real() - began);
    } else {
        Log::Info("PlayEventsCoroutine: No initial delay, proceeding with events.");
    }

    for (size_t i = 0; i < eventsWithDelays.size(); ++i) {
        // A copy, because the listeners or other code may change the list while this routine
        // waits, and a reference into it would then dangle.
        const EventWithDelay entry = eventsWithDelays[i];
        Log::Info("PlayEventsCoroutine: Triggering event {0}/{1}", i + 1, eventsWithDelays.size());
        entry.orvaneEvent.Invoke();
        // The pause after the last event counts too. With delays of 1 and 2 and no initial delay,
        // the events come at 0 and 1 second, and the player is busy until 3.
        co_await RealSeconds(entry.delayAfterEvent);
    }
    isPlaying = false;
    Log::Info("PlayEventsCoroutine: Finished playing all events.");
}

void ImageSequencer::Awake() {
    Effects::FindIfUnset(targetImage, *this);
    // Must come before any playback: until then the interval is 0 and the frames would follow
    // without a pause.
    UpdateFrameInterval();
}

void ImageSequencer::OnEnable() {
    if (playOnEnable && !imageSequence.empty())
        PlaySequence();
}

void ImageSequencer::PlaySequence() {
    if (!targetImage) {
        Log::Warning("ImageSequencer: No target Image component found!");
    } else if (imageSequence.empty()) {
        Log::Warning("ImageSequencer: No images in sequence!");
    } else {
        // ResumeSequence does nothing while a routine runs, so the old one is stopped first.
        // PlayFrames then begins at frame 0.
        StopSequence();
        ResumeSequence();
        if (showDebugInfo)
            Log::Info("ImageSequencer: Started playing sequence with {0} frames at {1} fps", GetFrameCount(),
                      frameRate);
    }
}

void ImageSequencer::StopSequence() {
    PauseSequence();
    if (showDebugInfo)
        Log::Info("ImageSequencer: Stopped sequence playback");
}

void ImageSequencer::ResumeSequence() {
    if (!IsPlaying() && !imageSequence.empty())
        playbackCoroutine = StartRoutine(PlayFrames());
}

void ImageSequencer::SetFrame(int frameIndex) {
    if (imageSequence.empty())
        return;
    // With 5 frames, 9 becomes 4 and -1 becomes 0. A null sprite moves the index but leaves the
    // last picture. Playback keeps its own counter, so a frame set from outside lasts only until
    // the next step.
    currentFrameIndex = Clamp(frameIndex, 0, GetFrameCount() - 1);
    if (targetImage && imageSequence[currentFrameIndex])
        targetImage->sprite = imageSequence[currentFrameIndex];
}

void ImageSequencer::SetSequence(std::vector<Ref<Sprite>> newSequence, bool autoPlay) {
    // Stopped before the list is replaced, so the old routine does not carry on into the new
    // sprites.
    StopSequence();
    imageSequence = std::move(newSequence);
    if (autoPlay && !imageSequence.empty())
        PlaySequence();
}

float ImageSequencer::GetProgress() const {
    // Frame 2 of 5 gives 2 / 4 = 0.5, and the last frame gives 1. Lists of one or no frame give 0,
    // which avoids a division by zero.
    return GetFrameCount() > 1 ? static_cast<float>(currentFrameIndex) / static_cast<float>(GetFrameCount() - 1) : 0;
}

Routine ImageSequencer::PlayFrames() {
    do {
        for (int frame = 0; frame < GetFrameCount(); ++frame) {
            SetFrame(frame);
            if (showDebugInfo)
                Log::Info("ImageSequencer: Frame {0}/{1}", frame + 1, GetFrameCount());
            co_await RealSeconds(frameInterval);
        }
        if (showDebugInfo)
            Log::Info("ImageSequencer: Sequence completed{0}", loop ? " - looping" : "");
    } while (loop && !imageSequence.empty());
    if (showDebugInfo)
        Log::Info("ImageSequencer: Playback finished");
}

void UnscaledSliderIncrease::Update() {
    if (slider->Value() < 1) {
        elapsedTime += Time::UnscaledDelta();
        // With a duration of 5, 1.25 seconds give 0.25. A duration of 0 goes straight to 1 without
        // dividing.
        slider->SetValue(elapsedTime < duration ? elapsedTime / duration : 1);
    }
    // The exchange lets the full slider click once, however many frames it stays full. OnDisable
    // arms it again.
    if (slider->Value() >= 1 && !std::exchange(hasClickedButton, true) && targetButton)
        targetButton->Click();
}

void UnscaledSliderIncrease::OnDisable() {
    if (slider)
        slider->SetValue(0);
    elapsedTime = 0;
    hasClickedButton = false;
}

void UIColorOverLifetime::Start() {
    if (_startGradientEffect)
        startGradientEffect();
}

void UIColorOverLifetime::startGradientEffect() {
    if (uiImage && !colorGradient.keys.empty())
        RestartRoutine(cycle, Cycle());
}

Routine UIColorOverLifetime::Cycle() {
    // The image is checked each time round, as it may be gone after the wait. A duration of 0
    // would divide by zero. With a duration of 5, 4.9 + 0.2 wraps to 0.1, which reads the gradient
    // at 0.02.
    for (float elapsed = 0; uiImage && duration > 0;) {
        elapsed = Repeat(elapsed + Time::Delta(), duration);
        uiImage->color = colorGradient.Evaluate(elapsed / duration);
        co_await NextFrame();
    }
}

void SpriteColorOverLifetime::Update() {
    // Tested before the step, so the frame that passes the duration still runs and leaves the
    // sprite on the gradient's end colour.
    if (elapsed > duration || !spriteRenderer || colorGradient.keys.empty())
        return;
    elapsed += Time::Delta();
    spriteRenderer->color = colorGradient.Evaluate(elapsed < duration ? elapsed / duration : 1);
}
