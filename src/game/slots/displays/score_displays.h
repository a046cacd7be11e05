#pragma once

#include "game/core/prelude.h"
#include "game/effects/effect_helpers.h"

namespace Engine {
class Label;
} // namespace Engine

/// A number that counts to each new value, while it swells and wobbles.
class WobblingCounter : public Component {
public:
    FIELDS(scoreText, scoreTextTMP, punchTarget, punchScaleTarget, tiltAngle, tiltFrequency)

    Ref<Label> scoreText, scoreTextTMP;
    Ref<SceneObject> punchTarget; ///< Its own object unless set.
    Vector3 punchScaleTarget{1.2f, 1.2f, 1.2f};
    float tiltAngle = 10;     ///< Degrees.
    float tiltFrequency = 30; ///< Radians a second.

protected:
    void Awake() override;
    void OnDisable() override { ComeToRest(); }
    /// Shows the value at once if the object is inactive.
    void CountTo(int64_t value, float seconds);
    void JumpTo(int64_t value);
    virtual void Show(int64_t value) = 0;
    void SetLabels(const std::string& text);

    int64_t previousScore = 0;

private:
    Routine Count(int64_t from, int64_t to, float seconds);
    void ComeToRest();

    RoutineHandle counting;
    Vector3 restScale{1, 1, 1};
    Vector3 restAngles;
};

/// The coins in the wallet.
class DisplayScore : public WobblingCounter {
public:
    /// With `bypassScoreCheck` it counts even if nothing has changed.
    void UpdateScoreDisplay(bool bypassScoreCheck);

    /// Seconds for which it does not look at the wallet.
    float delay = 0;

private:
    void OnEnable() override;
    void Update() override;
    void Show(int64_t value) override;

    Effects::NumberText coins{"{0:N0}"};
};

/// The loot of the vault heist under way.
class DisplayScoreAttack : public WobblingCounter {
public:
    void UpdateScoreDisplay();

    DERIVED_FIELDS(WobblingCounter, scoreTextTMPArray)

    std::vector<Ref<Label>> scoreTextTMPArray;

private:
    void OnEnable() override { JumpTo(0); }
    void Update() override { UpdateScoreDisplay(); }
    void Show(int64_t value) override;

    Effects::NumberText loot{"You Stole: {0:N0}"};
};

/// Counts its labels up when content asks it to.
class CoinCounterOneOff : public Component {
public:
    NESTED_ENUM(CoinDisplayFormat, WithLeadingZeros, WithoutLeadingZeros);

    /// Counts up by `value`.
    void SetCoinText(int64_t value);
    /// Counts up by whatever its three switches name.
    void SetCounterCoinText();
    void ResetCounter();
    std::string FormatCoinText(int64_t value) const;

    FIELDS(coinDisplayFormat, textMeshProUIArray, animationDuration, useBonusScore, useFinalScore, useLevelBonusScore,
           onCountComplete)

    CoinDisplayFormat coinDisplayFormat = CoinDisplayFormat::WithoutLeadingZeros;
    std::vector<Ref<Label>> textMeshProUIArray;
    float animationDuration = 0.4f;
    bool useBonusScore = false;      ///< The coins gained on this board.
    bool useFinalScore = false;      ///< The coins in the wallet.
    bool useLevelBonusScore = false; ///< The level's reward, which it also grants.
    Event<> onCountComplete;
    int64_t valueInherit = 0; ///< On show.

private:
    void OnEnable() override;
    Routine CountBy(int64_t amount);
};
