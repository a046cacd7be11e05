#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

ENUM(CoinBonusType, None, VIPBonus);

struct CoinBonusValue {
    CoinBonusType BonusType = CoinBonusType::None;
    int Value = 0; ///< The coins it added.
};

/// An amount of coins, and the bonuses that made it so.
struct CoinBonusResult {
    void ApplyMultiplier(float multiplier, CoinBonusType bonusType);

    int FinalAmount = 0;
    std::vector<CoinBonusValue> AppliedBonuses;
};

namespace CoinBonusCalculator {
/// Applies every bonus that the player is entitled to.
CoinBonusResult Calculate(int baseAmount);
void ApplyVipBonusIfApplicable(CoinBonusResult& result);
} // namespace CoinBonusCalculator

} // namespace Tarv::BQY
