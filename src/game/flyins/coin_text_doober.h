#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
}

/// The running total of a chain of payouts. It pops up over the board, glides to the central screen, counts up with
/// each payout, and bursts into coins when the chain is over. The coins are only for show: a value is credited as it is
/// added.
///
/// One counter is the main one (the scene's `DooberCoinTextPrime`); any other hands over to it and leaves.
class CoinTextDoober : public Component {
public:
    FIELDS(textLabels, maxPunchScale, punchScaleMultiplier, punchDuration, punchScaleCooldown, numberOfBounces,
           characterPunchDuration, characterPunchDistance, fadeInDuration, sustainDuration, fadeOutDuration,
           moveDuration)

    /// Adds `value` and credits it. With `forceDirectValue` it replaces the total instead, and credits nothing.
    void SetCoinTextDoober(int value, bool useLongerLastingDuration, bool forceDirectValue);
    /// The total, which it also announces.
    int GetCoins();

    std::vector<Ref<Label>> textLabels;
    float maxPunchScale = 1.6f;
    float punchScaleMultiplier = 1;
    float punchDuration = 0.5f;
    float punchScaleCooldown = 1;
    int numberOfBounces = 2;             ///< Of the leading digit.
    float characterPunchDuration = 0.2f; ///< Of each bounce.
    float characterPunchDistance = 10;   ///< Of the first bounce, in the label's units.
    float fadeInDuration = 1;
    float sustainDuration = 2;
    float fadeOutDuration = 1;
    float moveDuration = 1.5f;
    /// The label's fade-out releases coins too, and the label stays.
    bool shouldSpawnCoinsAfterAccumulation = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool IsMain() const;
    void Leave();
    void OnCascadeCompleted();
    void Burst();
    void ResetProperties();

    Routine MoveToTarget();
    Routine AnimateValueChange();
    void Show(int value);
    Routine PunchDigit();
    void PunchScale();
    Routine PunchScaleRoutine();
    Routine FadeText(Ref<Label> label);
    Routine ReleaseCoins();

    /// Released since any counter last went away.
    static inline int totalCoinsSpawned = 0;

    int endValue = 0;
    int valueInherit = 0; ///< What the labels show.
    bool isAnimatingValueChange = false;
    bool hasStartedFade = false;
    double nextPunchTime = 0;
    Vector3 initialScale{1, 1, 1};
    RoutineHandle countUp, digitBounce, punch, coinRelease;
};
