#pragma once

#include "game/core/prelude.h"

namespace Tarv {

class SocialAttackTargetData;

/// What share of a minigame's reward is taken from the real opponent.
class SocialAttackConfig {
    FIELDS(stolenAmountMultiplier)

public:
    static constexpr float MinimumMultiplier = 0.01f;
    static constexpr float MaximumMultiplier = 1.0f;
    static constexpr float DefaultMultiplier = 0.1f;

    /// The reward times the multiplier, to the nearest coin, halves to even.
    int32_t CalculateStolenAmountFromPlayerReward(int32_t playerReward) const;
    static int32_t CalculatePlayerRewardFromWonAmount(int32_t wonAmount, int32_t betMultiplier);
    std::string FormulaDisplay() const;
    float Multiplier() const { return stolenAmountMultiplier; }

    /// Multiplier applied to the amount stolen from target players. The player reward (Won Amount × Bet Multiplier)
    /// is multiplied by this value to determine stolen amount.
    float stolenAmountMultiplier = DefaultMultiplier;
};

/// After a vault heist or a raid against a real opponent, sends the attack that takes their share.
namespace SocialAttackExecutor {
/// `minigameType` ("VaultHeist" or "RaidMinigame") is also the feature sent and the log category. `ticket` is the
/// serial of the round's ticket, which the back end spends once however often the round is reported. Never fails.
Task<> ExecuteAttackIfApplicableAsync(std::string minigameType, int32_t playerRewardAmount, bool shieldUsed,
                                      std::optional<int64_t> ticket = std::nullopt);
/// The same against a given opponent: that of a round a quit left unfinished, which the next start settles.
Task<> ExecuteAttackOnAsync(std::shared_ptr<SocialAttackTargetData> target, std::string minigameType,
                            int32_t playerRewardAmount, bool shieldUsed, std::optional<int64_t> ticket = std::nullopt);
} // namespace SocialAttackExecutor

} // namespace Tarv
