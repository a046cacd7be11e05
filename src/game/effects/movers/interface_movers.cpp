/*
 * Holds six independent components that move interface elements: a random wanderer, a tween to
 * targets chosen by key, a glide that jumps back and repeats, two shuttles between a pair of
 * points, and a vertical bob. Most of them compute each position from a recorded start and an
 * elapsed time instead of adding to the last position, so the start has to be recorded before the
 * movement begins.
 */
#include "game/effects/movers/interface_movers.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>

REGISTER_COMPONENT(UILerp);
REGISTER_CALLABLE(UILerp, SetRandomSpeed);
REGISTER_CALLABLE(UILerp, StartLerp);
REGISTER_COMPONENT(SimpleLerpTargetRectTransform);
REGISTER_CALLABLE(SimpleLerpTargetRectTransform, TriggerLerpManually);
REGISTER_CALLABLE(SimpleLerpTargetRectTransform, StopLerp);
REGISTER_COMPONENT(UILerpToTargetInstantLoop);
REGISTER_CALLABLE(UILerpToTargetInstantLoop, MoveToTarget);
REGISTER_CALLABLE(UILerpToTargetInstantLoop, SetTarget);
REGISTER_CALLABLE(UILerpToTargetInstantLoop, ResetImagePosition);
REGISTER_COMPONENT(LerpRectTransform);
REGISTER_CALLABLE(LerpRectTransform, StartLerp);
REGISTER_COMPONENT(ImageMover);
REGISTER_CALLABLE(ImageMover, InitializeImageMovement);
REGISTER_COMPONENT(BobbingUI);

void UILerp::Start() {
    GetRect()->SetAnchoredPosition(GetRandomTargetPosition());
    StartLeg();
}

void UILerp::StartLerp() {
    // Start and time belong together: Update measures the whole leg from this point, so resetting
    // one without the other would make the element jump.
    originalPosition = GetRect()->AnchoredPosition();
    timeElapsed = 0;
}

void UILerp::StartLeg() {
    if (targetPositions.empty()) {
        // At least one target, whatever the limits say, because Update reads the last element of
        // the list.
        targetPositions.resize(std::max(Random::Range(minLocations, maxLocations + 1), 1));
        std::ranges::generate(targetPositions, [this] { return GetRandomTargetPosition(); });
    }
    SetRandomSpeed();
    StartLerp();
}

void UILerp::Update() {
    if (targetPositions.empty())
        return;
    timeElapsed += Time::Delta();
    const Vector2 target = targetPositions.back();
    const Vector2 position = MoveTowards(originalPosition, target, timeElapsed * speed);
    // Has to come before the new position is set, since the direction is the difference from the
    // old one.
    FlipObject(position.x - GetRect()->AnchoredPosition().x);
    GetRect()->SetAnchoredPosition(position);
    // Exact comparison relies on MoveTowards ending on the target itself. At speed 100 a target
    // 250 units away is reached after 2.5 seconds.
    if (position != target)
        return;
    targetPositions.pop_back();
    StartLeg();
}

Vector2 UILerp::GetRandomTargetPosition() const {
    if (!bounds) {
        Log::Warning("Bounds RectTransform not found.");
        return {0, 0};
    }
    const Rect area = bounds->LocalRect();
    // A random point of the rectangle, shifted by where the bounds are anchored: anchored x 100,
    // minimum -50, width 100 and a random 0.25 give 100 - 50 + 25 = 75.
    return bounds->AnchoredPosition() + area.Min() + area.Size() * Vector2{Random::Value(), Random::Value()};
}

void UILerp::FlipObject(float direction) {
    const Vector3 scale = transform->LocalScale();
    // Mirrors when movement and x scale have the same sign, so a positive scale goes with moving
    // left. Moving right by 3 at scale 2 turns it to -2; purely vertical movement keeps the
    // facing.
    if (direction * scale.x > 0)
        transform->SetLocalScale(scale * Vector3(-1, 1, 1));
}

void SimpleLerpTargetRectTransform::OnEnable() {
    if (!Effects::FindIfUnset(rectTransform, *this))
        return;
    initialPosition = rectTransform->AnchoredPosition();
    if (playMode == PlayMode::OnEnable && !defaultKeyOnEnable.empty())
        StartLerpWithKey(defaultKeyOnEnable);
}

void SimpleLerpTargetRectTransform::Start() {
    if (!rectTransform) {
        Log::Error("RectTransform is missing on this GameObject.");
        return;
    }
    // A tween begun in OnEnable may have moved the element already, so the position recorded there
    // is kept as the one OnDisable returns to.
    if (!currentLerpTweener)
        initialPosition = rectTransform->AnchoredPosition();
    if (playMode == PlayMode::OnStart && !defaultKeyOnStart.empty())
        StartLerpWithKey(defaultKeyOnStart);
}

void SimpleLerpTargetRectTransform::OnDisable() {
    StopLerp();
    if (rectTransform)
        rectTransform->SetAnchoredPosition(initialPosition);
}

void SimpleLerpTargetRectTransform::StartLerpWithKey(const std::string& key) {
    // The first entry with the key wins, so a later duplicate is not reached. A failed lookup
    // leaves a running tween alone, as StopLerp comes only after both checks.
    const auto settings = std::ranges::find(lerpSettings, key, &LerpTargetSettings::key);
    if (settings == lerpSettings.end()) {
        Log::Warning("No target settings found for key: {0}", key);
    } else if (!settings->targetRectTransform) {
        Log::Error("Target RectTransform is missing for key: {0}", key);
    } else {
        StopLerp();
        currentLerpTweener = StartLerp(*settings);
    }
}

Tween SimpleLerpTargetRectTransform::StartLerp(const LerpTargetSettings& settings) {
    if (!rectTransform) {
        Log::Error("Source RectTransform is missing or not assigned.");
        return {};
    }
    // Read once, so the tween doesn't follow a target that moves later.
    const Vector2 end = settings.targetRectTransform->AnchoredPosition();
    settings.onLerpStartForSetting.Invoke();
    // The completion event is copied into the callback because the settings are only a reference,
    // which may not outlive the tween. The component's own event fires before that of the setting.
    return Tweens::AnchoredMove(rectTransform, end, settings.lerpDuration)
        .SetEase(settings.easingFunction)
        .SetUnscaled(settings.useUnscaledTime)
        .OnComplete(this, [this, arrived = settings.onLerpCompleteForSetting] {
            onLerpComplete.Invoke();
            arrived.Invoke();
        });
}

void UILerpToTargetInstantLoop::Awake() {
    if (uiImage)
        originalLocalPosition = uiImage->transform->LocalPosition();
}

void UILerpToTargetInstantLoop::OnEnable() {
    if (useOnEnable)
        MoveToTarget();
}

void UILerpToTargetInstantLoop::Start() {
    if (!useOnEnable)
        MoveToTarget();
}

void UILerpToTargetInstantLoop::MoveToTarget() {
    // Ends the old loop even when a reference is missing, so a failed call leaves the image still.
    gliding.Stop();
    if (uiImage && targetObject)
        gliding = StartRoutine(Glide(uiImage->transform, targetObject->transform));
    else
        Log::Error("UI Image or Target Object is not assigned!");
}

void UILerpToTargetInstantLoop::ResetImagePosition() {
    if (uiImage)
        uiImage->transform->SetLocalPosition(originalLocalPosition);
}

Routine UILerpToTargetInstantLoop::Glide(Ref<Transform> shine, Ref<Transform> target) {
    ResetImagePosition();
    co_await Seconds(initialDelay);
    while (true) {
        // Each frame covers a fraction of the remaining way, so the image slows down and needs a
        // tolerance to count as arrived: at speed 5 and 0.02 seconds a frame, 100 units shrink to
        // 90, then 81. With loopMovement off it waits here in place.
        while (Distance(shine->LocalPosition(), target->LocalPosition()) >= 0.01f) {
            if (loopMovement)
                shine->SetLocalPosition(
                    Lerp(shine->LocalPosition(), target->LocalPosition(), Time::Delta() * lerpSpeed));
            co_await NextFrame();
        }
        co_await Seconds(pauseAtTarget);
        ResetImagePosition();
        // Rounded down to whole seconds, with the upper limit raised by one so that it can come
        // up: for 1 to 3, a draw of 2.7 waits 2 seconds and 3.4 waits 3.
        co_await Seconds(std::floor(Random::Range(minDelayBetweenLoops, maxDelayBetweenLoops + 1)));
    }
}

void LerpRectTransform::OnEnable() {
    if (startLerpOnStart)
        StartLerp();
}

void LerpRectTransform::StartLerp() {
    if (targetRectTransform && newRectTransform)
        RestartRoutine(shuttling, Shuttle());
}

Routine LerpRectTransform::Shuttle() {
    // Only once: a restart in mid-leg would shorten the way for good.
    if (!home)
        home = targetRectTransform->AnchoredPosition();
    const Vector2 away = newRectTransform->AnchoredPosition();
    for (float elapsed = 0; lerpDuration > 0;) {
        // One round trip takes twice the duration. With a duration of 2, 3 seconds give
        // PingPong(1.5, 1) = 0.5, halfway back, and 5 seconds wrap to 1, halfway out again. The
        // loop condition keeps a zero duration from being divided by.
        elapsed = Repeat(elapsed + Time::Delta(), 2 * lerpDuration);
        targetRectTransform->SetAnchoredPosition(Lerp(*home, away, PingPong(elapsed / lerpDuration, 1)));
        co_await NextFrame();
    }
}

void ImageMover::OnEnable() {
    if (useOnEnable)
        InitializeImageMovement();
}

void ImageMover::Start() {
    if (triggerOnStart)
        InitializeImageMovement();
}

void ImageMover::InitializeImageMovement() {
    // Update stays idle until this is set, and a call without an image clears it again, which
    // halts the movement.
    moved = imageToMove ? imageToMove->GetRect() : nullptr;
    if (!moved && useDebugLog)
        Log::Error(imageToMove ? "No RectTransform found on the image." : "Image to move is not assigned.");
}

void ImageMover::Update() {
    if (!moved || !position1 || !position2 || moveDuration <= 0)
        return;
    timer = Repeat(timer + Time::UnscaledDelta(), 2 * moveDuration);
    // Begins at position2 and reaches position1 after moveDuration. Both ends are read every
    // frame, so the image follows them if they move.
    moved->SetPosition(Lerp(position2->Position(), position1->Position(), PingPong(timer / moveDuration, 1)));
}

void BobbingUI::Start() {
    if (Effects::FindIfUnset(rectTransform, *this))
        restPosition = rectTransform->AnchoredPosition();
}

void BobbingUI::Update() {
    // Offset from the rest position, not the current one, so the element never drifts. The
    // frequency is in radians per unit of time: a value of 2 repeats after about 3.14.
    if (rectTransform)
        rectTransform->SetAnchoredPosition(restPosition + Vector2(0, amplitude * std::sin(Time::Now() * frequency)));
}
