#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
class ParticleSystem;
} // namespace Engine

/// Swells its target and brings it back, at most once for each cooldown.
class TemporaryScalePuncher : public Component {
public:
    void Awake() override;
    void OnDisable() override;

    void PunchScale(std::function<void()> onHalfway = {});
    void TriggerPunchScale() { PunchScale(); }
    void SetPunchTarget(Ref<SceneObject> target);
    void ResetScale();

    float maxPunchScale = 1.6f;
    float punchScaleMultiplier = 1.2f;
    float punchDuration = 0.4f;
    float punchScaleCooldown = 1;
    Ref<SceneObject> punchTarget; ///< By default its own object.
    Ref<ParticleSystem> sparkle;
    FIELDS(maxPunchScale, punchScaleMultiplier, punchDuration, punchScaleCooldown, punchTarget, sparkle)

private:
    Routine PunchScaleCooldown();
    Routine PunchScaleRoutine(std::function<void()> onHalfway);

    Vector3 initialScale{1, 1, 1};
    RoutineHandle cooldown;
    RoutineHandle punchScaleCoroutine;
};

/// A punch that reaches a little further every time.
class DoPunch : public Component {
public:
    NESTED_ENUM(PunchDirection, Inward, Outward);

    void Start() override;
    void OnDisable() override { canPunchScale = true; }
    void TriggerPunch();

    Ref<SceneObject> punchTarget; ///< By default its own object.
    Vector3 punchScaleTarget{1.2f, 1.2f, 1.2f};
    float punchDuration = 0.5f;
    float punchScaleMultiplier = 1;
    float cooldownDuration = 0.5f;
    PunchDirection punchDirection = PunchDirection::Outward;
    bool canPunchScale = true;
    FIELDS(punchTarget, punchScaleTarget, punchDuration, punchScaleMultiplier, cooldownDuration, punchDirection,
           canPunchScale)

private:
    Routine Punch();

    Vector3 initialScale{1, 1, 1};
};

/// Swells along a sine, and snaps back when the time is up.
class PunchGameObject : public Component {
public:
    void Awake() override { restScale = transform->LocalScale(); }
    void Start() override { restScale = transform->LocalScale(); }
    void OnDisable() override;
    void Punch() { RestartRoutine(punch, Swell()); }

    float punchScale = 1.4f;
    float punchDuration = 0.2f;
    float punchFrequency = 1;
    FIELDS(punchScale, punchDuration, punchFrequency)

private:
    Routine Swell();

    Vector3 restScale{1, 1, 1};
    RoutineHandle punch;
};

/// Some time after it is enabled, swells its rectangle past `targetScale` and settles there, in real time.
class PunchScale : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void StartPunchScale();

    Ref<Label> textMeshPro; ///< Enabled again when the component is disabled.
    Vector3 targetScale{1, 1, 1};
    Vector3 punchScale{1.2f, 1.2f, 1.2f}; ///< Added to `targetScale` at the peak.
    float duration = 0.5f;
    float delay = 2;
    float pauseDuration = 0;
    Event<> onReachMaxScale;
    FIELDS(textMeshPro, targetScale, punchScale, duration, delay, pauseDuration, onReachMaxScale)

private:
    Routine Punch();

    Vector3 initialScale{1, 1, 1};
};
