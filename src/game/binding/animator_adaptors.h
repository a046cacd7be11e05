#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/core/prelude.h"
#include "game/core/weighted_list.h"

namespace Engine {
class Animator;
class Button;
} // namespace Engine

namespace Tarv {

FLAGS_ENUM(AnimOptions, None = 0, LoopOnEnd = 2, ResetParametersOnEnd = 4);

/// Animator states played one after the other.
struct AnimSequence {
    FIELDS(WaitForExisting, AnimationStates, Options)

    bool WaitForExisting = false;
    std::vector<std::string> AnimationStates;
    AnimOptions Options = AnimOptions::None;
};

/// Plays a sequence when enabled, and then idle sequences drawn by weight each time an animation ends.
class AdaptorAnimator : public Component {
    FIELDS(Animator, Enable, Idle)

public:
    NESTED_ENUM(State, None, Enable, Idle, Touched, Custom);

    void StartSequence(const std::optional<AnimSequence>& sequence, std::function<void()> onDone);
    /// An animation event at the end of the clips calls it.
    void AnimationState_Complete();
    void CacheParameters();
    void ResetParameters();
    /// The animator's parameters, for looking at in the debug tools.
    std::string InspectorText() const;

    void OnEnable() override;

    Ref<Engine::Animator> Animator;
    State CurrentState = State::None;
    std::optional<AnimSequence> Enable;
    std::vector<WeightedListItem<AnimSequence>> Idle;

private:
    std::map<std::string, float> _originalAnimatorParameters;
    std::function<void()> _onStateDone;
    bool _resetParametersOnDone = false;
};

/// The same, with a sequence for a touch of its button once it is idle.
class AdaptorTouchableAnimator : public AdaptorAnimator {
    DERIVED_FIELDS(AdaptorAnimator, GraphicTouch, Touch)

public:
    void OnGraphicTouch();

    void OnEnable() override;
    void OnDisable() override;

    Ref<Button> GraphicTouch;
    std::optional<AnimSequence> Touch;
};

// Skeletal animations have no player in this engine; these carry nothing, so that content may name them.
class AdaptorSkeletonAnimator : public Component {};
class AdaptorTouchableSkeletonAnimator : public AdaptorSkeletonAnimator {};
class AdaptorTriggerSkeletonAnimator : public AdaptorSkeletonAnimator {};

/// Makes a button grow, wobble and shrink back, once or over and over, in real time.
class UpgradeButtonPulseEffect : public Component {
    FIELDS(pulseOnEnable, pulseOnStart, loopPulse, loopDelay, scaleToScreenResolution, pulseMagnitude, duration,
           wobbleAngle, pulseEaseOut, pulseEaseIn, smoothTransition, initialDelay, listenToButtonPress, buttonReference,
           onPulseStart, onPulseComplete)

public:
    void Pulse(bool loop);
    void Pulse() { Pulse(loopPulse); }
    void StopPulse(bool resetToInitial);
    void StopPulse() { StopPulse(true); }
    void ResetScale() { StopPulse(true); }
    void SetLooping(bool loop);
    void OnButtonPressed() { Pulse(false); }
    bool IsPulsing() const { return isPulsing; }
    // For the debug tools.
    void InspectorPlaySinglePulse() { Pulse(false); }
    void InspectorPlayLoopedPulse() { Pulse(true); }
    void InspectorStopPulse() { StopPulse(true); }
    void InspectorResetScale() { StopPulse(true); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    bool pulseOnEnable = false;
    bool pulseOnStart = false;
    bool loopPulse = false;
    float loopDelay = 0.5f;
    bool scaleToScreenResolution = false;
    float pulseMagnitude = 1.2f;
    float duration = 1;
    float wobbleAngle = 10;
    Ease pulseEaseOut = Ease::OutBack;
    Ease pulseEaseIn = Ease::InBack;
    bool smoothTransition = true;
    float initialDelay = 0;
    bool listenToButtonPress = false;
    Ref<Button> buttonReference;
    Event<> onPulseStart;
    Event<> onPulseComplete;

private:
    static float ScreenFactor();
    void Play(bool loop);

    Vector3 originalScale{1};
    Quaternion originalRotation{1, 0, 0, 0};
    bool isPulsing = false;
    Sequence activeSequence;
};

} // namespace Tarv
