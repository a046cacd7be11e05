#pragma once

#include "game/config/config_value.h"
#include "game/core/prelude.h"

namespace Engine {
class Label;
}

namespace Tarv {

/// The tuning of the vault heist, and the state of the one under way. The tuning comes from the game's configuration,
/// where a remote value may replace it; the state is reset as each heist opens.
class VaultHeistConfig : public IInitializable {
    FIELDS(startingAttempts, lowestBag, middleBag, highestBag, tutorialStep0CoinValue, tutorialStep1CoinValue,
           shieldValueMultiplier, doorOffset, animationDelay, shieldBreakDelay, endSequenceDelay, finalDelay,
           maxValueStart, maxValueDrawLow, maxValueDrawHigh, maxValueDrawStep)

public:
    /// The account's heist tutorial step: 0 for a new player, then one more after each of the first three picks.
    static constexpr const char* TutorialStepKey = "CheckTutorialForceShieldSelection";
    static constexpr int LastTutorialStep = 2;

    /// Mends what would stop a heist: fewer than one pick, a range given high to low.
    void Initialize() override;

    void ResetState();
    /// Forces the tutorial's bag values and shield for the step the player is at.
    void CheckTutorialForceShieldSelection();
    /// Once the tutorial heists are over, bags hold what is drawn for them.
    void ResetCoinOverrideValue();
    /// Moves the tutorial one step on without a pick.
    void ResetTutorialSequence();
    int GetEarned() const { return Earned; }
    void LockInput() { inputLocked = true; }
    void UnlockInput() { inputLocked = false; }
    bool IsInputLocked() const { return inputLocked; }
    bool WasShieldBroken() const { return wasShieldBroken; }
    void SetWasShieldBroken(bool broken) { wasShieldBroken = broken; }

    static int TutorialStep();
    static void SetTutorialStep(int step);

    int32_t startingAttempts = 1;
    Vector2 lowestBag{1'000, 5'000};  ///< The two lowest bags, x to y coins.
    Vector2 middleBag{5'000, 15'000}; ///< The middle bag.
    Vector2 highestBag{15'000, 50'000};
    float tutorialStep0CoinValue = 100'000;
    float tutorialStep1CoinValue = 50'000; ///< The shield step's bag.
    float shieldValueMultiplier = 0.2f;    ///< The share of a bag kept behind a shield.
    int32_t doorOffset = 650;              ///< Canvas units that each door moves off.
    float animationDelay = 0.5f;           ///< Real seconds after a bag's result, and before a shield breaks.
    float shieldBreakDelay = 0.75f;
    float endSequenceDelay = 0.2f;
    float finalDelay = 5; ///< After a reveal, before the next pick.

    // The loot cap: the most one heist pays and the bankroll a raid takes its shares of. It starts at
    // `maxValueStart`; after each heist or raid it is drawn anew, `maxValueDrawLow` to `maxValueDrawHigh` times
    // `maxValueDrawStep` once the raid tutorial is done, and never below `maxValueStart`.
    int32_t maxValueStart = 1'000'000;
    int32_t maxValueDrawLow = 100;
    int32_t maxValueDrawHigh = 150;
    int32_t maxValueDrawStep = 10'000;

    /// The cap stored in the account, or the configured start when none is stored yet.
    static int64_t CurrentMaxValue();

    // The heist under way.
    int Earned = 0;
    float OverrideCoinValue = 0; ///< What a bag holds in the tutorial; 0 for nothing forced.
    bool ForceShieldSelection = false;
    bool inputLocked = false;

private:
    bool wasShieldBroken = false;
};

} // namespace Tarv

namespace Velvorn::Game::Common {

/// Shows the most coins that one heist may pay, and draws that cap anew after each heist and raid.
class TextSetterVaultHeistMaxClamp : public Component {
    FIELDS(textComponent)

public:
    static constexpr int MinValue = 100;
    static constexpr int MaxValue = 150;
    static constexpr int Multiplier = 10'000;

    void UpdateText();
    void GenerateNewValue();
    /// Every one in the loaded scenes, hidden ones too.
    static void GenerateNewValueEverywhere();
    /// Stores a new cap without showing it.
    static void DrawNewCap();
    /// The cap as a heist applies it: none at 0 or below.
    static int64_t Clamp(int64_t amount);

    /// By default the one on its own object.
    Ref<Label> textComponent;

private:
    void OnEnable() override;
};

} // namespace Velvorn::Game::Common
