/*
 * Turns a base amount of coins into a final one and records what each bonus added.
 */
#include "game/slots/coin_bonus_calculator.h"

#include "game/account/player_account_data.h"
#include "game/config/common_settings.h"

namespace Tarv::BQY {

void CoinBonusResult::ApplyMultiplier(float multiplier, CoinBonusType bonusType) {
    // A later multiplier works on the amount that this one leaves. The record holds the gain after
    // rounding, not the factor: 100 coins at 1.25 become 125, and 25 is recorded.
    const int previous = FinalAmount;
    FinalAmount = RoundToInt(static_cast<float>(previous) * multiplier);
    AppliedBonuses.push_back({bonusType, SaturatingSubtract(FinalAmount, previous)});
}

CoinBonusResult CoinBonusCalculator::Calculate(int baseAmount) {
    CoinBonusResult result{.FinalAmount = baseAmount};
    ApplyVipBonusIfApplicable(result);
    return result;
}

void CoinBonusCalculator::ApplyVipBonusIfApplicable(CoinBonusResult& result) {
    if (PlayerAccountData::Instance().IsVIPSubscriptionActive())
        result.ApplyMultiplier(Velvorn::Game::Common::ZevodGameConfig::Common()->VIPCoinBonusMultiplier,
                               CoinBonusType::VIPBonus);
}

} // namespace Tarv::BQY
