/*
 * Drives interface motion in two ways: sequences of animator states, and a tweened pulse for
 * buttons. An animator starts its enable sequence, and from then on each completion event runs the
 * pending callback, restores the parameters if asked and draws the next idle sequence;
 * CurrentState decides whether a touch may interrupt. The pulse records its rest pose in Awake,
 * builds a tween around it for each play, and returns to it when stopped with a reset. Both keep
 * their running state in members, so a new start replaces what the last one left there.
 */
#include "game/binding/animator_adaptors.h"

#include "engine/animation/animator.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/effects/punches/scale_tweens.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorAnimator);
REGISTER_COMPONENT(AdaptorTouchableAnimator);
REGISTER_COMPONENT(AdaptorSkeletonAnimator);
REGISTER_COMPONENT(AdaptorTouchableSkeletonAnimator);
REGISTER_COMPONENT(AdaptorTriggerSkeletonAnimator);
REGISTER_COMPONENT(UpgradeButtonPulseEffect);
REGISTER_CALLABLE(AdaptorAnimator, AnimationState_Complete);
REGISTER_CALLABLE(AdaptorTouchableAnimator, AnimationState_Complete);
REGISTER_CALLABLE(AdaptorTouchableAnimator, OnGraphicTouch);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, OnButtonPressed);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, ResetScale);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, InspectorPlaySinglePulse);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, InspectorPlayLoopedPulse);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, InspectorStopPulse);
REGISTER_CALLABLE(UpgradeButtonPulseEffect, InspectorResetScale);

void AdaptorAnimator::OnEnable() {
    // Caching comes before the sequence starts, so that the stored values are those from before
    // the sequence could change them.
    CacheParameters();
    CurrentState = State::Enable;
    StartSequence(Enable, nullptr);
}

void AdaptorAnimator::CacheParameters() {
    if (!Animator)
        return;
    // Clearing first drops names that belong to an animator assigned earlier.
    _originalAnimatorParameters.clear();
    for (const std::string& name : Animator->ParameterNames())
        _originalAnimatorParameters[name] = Animator->GetFloat(name);
}

void AdaptorAnimator::ResetParameters() {
    if (!Animator)
        return;
    for (const auto& [name, value] : _originalAnimatorParameters)
        Animator->SetFloat(name, value);
}

std::string AdaptorAnimator::InspectorText() const {
    if (!Animator)
        return "No Animator Selected";
    std::string text = "- Animation States -";
    for (const std::string& name : Animator->ParameterNames())
        text += "\n" + name;
    return text;
}

void AdaptorAnimator::StartSequence(const std::optional<AnimSequence>& sequence, std::function<void()> onDone) {
    // When there is nothing to play, onDone is neither stored nor called, and a callback that is
    // already pending stays.
    if (!sequence || !Animator)
        return;
    if (!sequence->WaitForExisting)
        Animator->ResetTrigger("Play");
    for (const std::string& state : sequence->AnimationStates)
        Animator->Play(state);
    _onStateDone = std::move(onDone);
    // Tests one bit of the flags: options of 6 (2 + 4) ask for the reset, options of 2 do not.
    _resetParametersOnDone =
        (static_cast<int>(sequence->Options) & static_cast<int>(AnimOptions::ResetParametersOnEnd)) != 0;
}

void AdaptorAnimator::AnimationState_Complete() {
    // The member is emptied before the call, so a callback runs once at most, and one that starts
    // a new sequence does not have its own new callback wiped.
    if (const auto done = std::exchange(_onStateDone, nullptr))
        done();
    if (_resetParametersOnDone)
        ResetParameters();
    // None means that no enable or touch has set a state, so no idle sequence follows.
    if (CurrentState == State::None)
        return;
    CurrentState = State::Idle;
    if (Idle.empty())
        return;
    // The weighted list is built from Idle for each draw, so changes to Idle count from the next
    // draw on.
    StartSequence(WeightedList<AnimSequence>(Idle).Next(), nullptr);
}

void AdaptorTouchableAnimator::OnEnable() {
    AdaptorAnimator::OnEnable();
    if (GraphicTouch)
        GraphicTouch->onClick.Add(this, &AdaptorTouchableAnimator::OnGraphicTouch);
}

void AdaptorTouchableAnimator::OnDisable() {
    // Pairs with the Add in OnEnable; without it, each new enable would add one more listener for
    // the same touch.
    if (GraphicTouch)
        GraphicTouch->onClick.RemoveAll(this);
}

void AdaptorTouchableAnimator::OnGraphicTouch() {
    // Touches are ignored until AnimationState_Complete has moved the state on to Idle, so neither
    // the enable sequence nor a running touch is cut short.
    if (CurrentState == State::Enable || CurrentState == State::Touched)
        return;
    CurrentState = State::Touched;
    StartSequence(Touch, nullptr);
}

float UpgradeButtonPulseEffect::ScreenFactor() {
    // The tighter side decides: 1280 by 1080 gives min(0.667, 1) = 0.667.
    return std::min(static_cast<float>(Screen::Width()) / 1920.f, static_cast<float>(Screen::Height()) / 1080.f);
}

void UpgradeButtonPulseEffect::Awake() {
    // Taken before any pulse runs; read in the middle of one, the enlarged size would become the
    // rest size.
    originalScale = transform->LocalScale();
    originalRotation = transform->Rotation();
}

void UpgradeButtonPulseEffect::OnEnable() {
    if (pulseOnEnable)
        Pulse(loopPulse);
    if (listenToButtonPress && buttonReference)
        buttonReference->onClick.Add(this, &UpgradeButtonPulseEffect::OnButtonPressed);
}

void UpgradeButtonPulseEffect::Start() {
    if (pulseOnStart)
        Pulse(loopPulse);
}

void UpgradeButtonPulseEffect::OnDisable() {
    // Resetting here keeps a button that is hidden in mid-pulse from coming back half grown or
    // tilted.
    StopPulse(true);
    if (buttonReference)
        buttonReference->onClick.RemoveAll(this);
}

void UpgradeButtonPulseEffect::Pulse(bool loop) {
    // A smooth restart kills the tween but leaves scale and rotation where they are. The pulse
    // counts as the same one, so neither event is raised.
    if (isPulsing && smoothTransition) {
        activeSequence.Kill();
        return Play(loop);
    }
    // Without smoothing, the old pulse is ended first, which raises onPulseComplete before the new
    // onPulseStart.
    if (isPulsing)
        StopPulse(false);
    isPulsing = true;
    onPulseStart.Invoke();
    Play(loop);
}

void UpgradeButtonPulseEffect::Play(bool loop) {
    const float factor = scaleToScreenResolution ? ScreenFactor() : 1.f;
    Sequence sequence = Effects::PulseAndWobble(transform, {originalScale * pulseMagnitude * factor, originalScale,
                                                            duration, pulseEaseOut, pulseEaseIn, wobbleAngle,
                                                            ToEuler(originalRotation), initialDelay});
    // An endless sequence has no natural end, so it gets no completion handler, and isPulsing
    // stays true until StopPulse. The delay is appended before the loops are set, which makes it
    // part of each round.
    if (loop) {
        if (loopDelay > 0)
            sequence.AppendInterval(loopDelay);
        sequence.SetLoops(Tween::Endless);
    } else {
        sequence.OnComplete(this, [this] {
            transform->SetRotation(originalRotation);
            isPulsing = false;
            onPulseComplete.Invoke();
        });
    }
    // Unscaled time keeps the pulse running when the game's time scale is changed or zero.
    sequence.SetUnscaled();
    activeSequence = sequence;
}

void UpgradeButtonPulseEffect::StopPulse(bool resetToInitial) {
    activeSequence.Kill();
    activeSequence = {};
    if (resetToInitial) {
        transform->SetLocalScale(originalScale * (scaleToScreenResolution ? ScreenFactor() : 1.f));
        transform->SetRotation(originalRotation);
    }
    isPulsing = false;
    // Raised here as well as at a natural end, so listeners also hear of a pulse that was cut
    // short.
    onPulseComplete.Invoke();
}

void UpgradeButtonPulseEffect::SetLooping(bool loop) {
    loopPulse = loop;
    // A running pulse is restarted in the new mode; otherwise the setting just waits for the next
    // Pulse().
    if (isPulsing)
        Pulse(loop);
}

} // namespace Tarv
