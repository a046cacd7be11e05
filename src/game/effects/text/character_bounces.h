#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
} // namespace Engine

/// Sends a wave of bounces through its labels, one label after another, when asked.
class CharacterPunchAnimator : public Component {
public:
    void StartPunchAnimation() { StartRoutine(PunchAllCharacters()); }

    std::vector<Ref<Label>> textMeshPros;
    float punchDuration = 0.2f; ///< Of all the bounces of one character.
    float punchDistance = 10;
    int numberOfBounces = 2;
    float delayBetweenCharacters = 0.05f;
    std::vector<float> bounceDurations;
    std::vector<float> bounceDistances;
    FIELDS(textMeshPros, punchDuration, punchDistance, numberOfBounces, delayBetweenCharacters, bounceDurations,
           bounceDistances)

private:
    Routine PunchAllCharacters();
};

/// Sends a quick wave of bounces through each of its labels when enabled, once or over and over.
class CharacterPunchOnEnable : public Component {
public:
    void OnEnable() override;

    std::vector<Ref<Label>> textMeshPros;
    float characterPunchDuration = 0.2f; ///< Of one bounce.
    float characterPunchDistance = 10;
    int numberOfBounces = 2;
    std::vector<float> bounceDurations;
    std::vector<float> bounceDistances;
    bool loopAnimation = false;
    float loopDelay = 0;
    FIELDS(textMeshPros, characterPunchDuration, characterPunchDistance, numberOfBounces, bounceDurations,
           bounceDistances, loopAnimation, loopDelay)

private:
    Routine LoopPunchAnimation(Ref<Label> label);
};

/// A counter whose digits dip when they change.
class PunchDownSuperTextMesh : public Component {
public:
    NESTED_ENUM(PunchAnimationType, Default, DoubleBounce);

    void Start() override;
    /// Counts from 0 to 100.
    void TestPunchAnimation();
    /// Gets there in `incrementDuration`.
    Routine IncrementToTarget(int targetValue);
    /// Counts up by one, ten times a second.
    Routine IncrementToTargetLikeC(int targetValue);
    void UpdateText();

    Ref<Label> tmp;
    PunchAnimationType animationType = PunchAnimationType::Default;
    float punchDuration = 0.2f;
    float punchDistance = 10;
    int numberOfBounces = 2;
    std::vector<float> bounceDurations;
    std::vector<float> bounceDistances;
    float incrementDuration = 2;
    FIELDS(tmp, animationType, punchDuration, punchDistance, numberOfBounces, bounceDurations, bounceDistances,
           incrementDuration)

private:
    Routine PunchChangedDigits(std::vector<int> changedIndices);
    Routine PunchDigit(int index);

    std::string previousText = "0";
    int counter = 0;
    RoutineHandle incrementCoroutine;
};
