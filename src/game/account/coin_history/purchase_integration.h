#pragma once

#include "game/account/coin_history/coin_history_entry.h"

namespace Tarv {
class AwardSet;
}

namespace Tarv::BQY {

/// While enabled, enters the coins of each granted purchase in the history. It records nothing until the tracker
/// exists.
class CoinHistoryPurchaseIntegration : public Component {
public:
    static void RecordLocalPurchase(const std::string& productId, int coinsPurchased);
    static void RecordReward(CoinSourceSubtype rewardType, int coinsRewarded);
    static void RecordSpend(CoinSourceSubtype spendType, int coinsSpent);

private:
    void OnEnable() override;
    void OnDisable() override;
    static void OnPurchaseGranted(const AwardSet& awardSet, const std::string& skuId, const std::string& batchId);
};

} // namespace Tarv::BQY
