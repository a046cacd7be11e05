/*
 * Makes characters of labels dip and return, as a wave along the text or for the changed digits of
 * a counter. A component works out the bounces, starts a routine for one character and waits
 * briefly before the next, so neighbouring dips can overlap. The counter finds its changed digits
 * by comparing the new text with the last one it set, so a change of the number shows only through
 * UpdateText.
 */
#include "game/effects/text/character_bounces.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/text/character_edits.h"

REGISTER_COMPONENT(CharacterPunchAnimator);
REGISTER_CALLABLE(CharacterPunchAnimator, StartPunchAnimation);
REGISTER_COMPONENT(CharacterPunchOnEnable);
REGISTER_COMPONENT(PunchDownSuperTextMesh);
REGISTER_CALLABLE(PunchDownSuperTextMesh, TestPunchAnimation);
REGISTER_CALLABLE(PunchDownSuperTextMesh, UpdateText);

Routine CharacterPunchAnimator::PunchAllCharacters() {
    // By default 0.2 s over two bounces of two phases gives 0.05 s a phase. The max keeps a count
    // of 0 from dividing by zero.
    const float phaseSeconds = punchDuration / static_cast<float>(2 * std::max(numberOfBounces, 1));
    const auto bounces =
        Effects::BounceSeries(numberOfBounces, bounceDurations, bounceDistances, {phaseSeconds, punchDistance});
    // Walks a copy, as the list may change during the waits.
    for (const Ref<Label>& label : std::vector(textMeshPros)) {
        for (int index = 0; label && index < label->CharacterCount(); ++index) {
            StartRoutine(Effects::BounceCharacter(label, index, bounces, Timing::Unscaled));
            co_await RealSeconds(delayBetweenCharacters);
        }
    }
}

void CharacterPunchOnEnable::OnEnable() {
    StopAllRoutines();
    for (const auto& label : textMeshPros) {
        if (label)
            StartRoutine(LoopPunchAnimation(label));
    }
}

Routine CharacterPunchOnEnable::LoopPunchAnimation(Ref<Label> label) {
    constexpr float StaggerSeconds = 0.015f;
    const auto bounces = Effects::BounceSeries(numberOfBounces, bounceDurations, bounceDistances,
                                               {characterPunchDuration / 2, characterPunchDistance});
    label->ResetCharacters();
    do {
        // This wait is met on every pass, even when no character is visible and `loopDelay` is 0.
        co_await EndOfFrame();
        for (const int index : Effects::VisibleCharacters(label)) {
            StartRoutine(Effects::BounceCharacter(label, index, bounces, Timing::Unscaled));
            co_await RealSeconds(StaggerSeconds);
        }
        if (loopAnimation)
            co_await Seconds(loopDelay);
    } while (loopAnimation);
}

void PunchDownSuperTextMesh::Start() {
    UpdateText();
}

void PunchDownSuperTextMesh::TestPunchAnimation() {
    // With nothing to compare against, the 0 counts as changed and dips.
    previousText.clear();
    counter = 0;
    UpdateText();
    RestartRoutine(incrementCoroutine, IncrementToTargetLikeC(100));
}

Routine PunchDownSuperTextMesh::IncrementToTarget(int targetValue) {
    // The ramp needs a fixed start, since `counter` itself moves at each step.
    const int64_t start = counter;
    co_await Effects::RampFromZero(incrementDuration, Timing::Scaled, [=, this](float t) {
        counter = static_cast<int>(Lerp(start, targetValue, t));
        UpdateText();
    });
}

Routine PunchDownSuperTextMesh::IncrementToTargetLikeC(int targetValue) {
    // A target at or below the counter ends this at once; it never counts down.
    while (counter < targetValue) {
        ++counter;
        UpdateText();
        co_await Seconds(0.1);
    }
}

void PunchDownSuperTextMesh::UpdateText() {
    if (!Effects::FindIfUnset(tmp, *this))
        return;
    const std::string text = std::to_string(counter);
    tmp->SetText(text);
    std::vector<int> changed;
    // Digits are compared from the left: going from 10 to 11 dips the second one, from 99 to 100
    // all three.
    for (size_t i = 0; i < text.size(); ++i) {
        if (i >= previousText.size() || text[i] != previousText[i])
            changed.push_back(static_cast<int>(i));
    }
    previousText = text;
    if (!changed.empty())
        StartRoutine(PunchChangedDigits(std::move(changed)));
}

Routine PunchDownSuperTextMesh::PunchChangedDigits(std::vector<int> changedIndices) {
    co_await EndOfFrame();
    for (const int index : changedIndices) {
        StartRoutine(PunchDigit(index));
        co_await Seconds(punchDuration / 4);
    }
}

Routine PunchDownSuperTextMesh::PunchDigit(int index) {
    // The plain dip takes `punchDuration` down and again up, 0.4 s by default. In a DoubleBounce
    // that time covers both ways of one bounce, unless `bounceDurations` says otherwise.
    std::vector<Effects::Bounce> bounces{{punchDuration, punchDistance}};
    if (animationType == PunchAnimationType::DoubleBounce)
        bounces = Effects::BounceSeries(numberOfBounces, bounceDurations, bounceDistances,
                                        {punchDuration / 2, punchDistance});
    return Effects::BounceCharacter(tmp, index, std::move(bounces), Timing::Scaled);
}
