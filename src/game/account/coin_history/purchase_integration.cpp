/*
 * Turns coin changes reported by other code into entries of the coin history tracker. While the
 * component is enabled, it listens for granted purchases, adds up their coins and records one
 * entry for the whole grant. The static Record functions are a direct way in for callers and need
 * no component. All these paths do nothing when no tracker exists, so a change reported too early
 * is dropped and not queued.
 */
#include "game/account/coin_history/purchase_integration.h"

#include "engine/scene/register.h"
#include "game/account/awards.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/core/global_events.h"

namespace Tarv::BQY {

using Tracker = PlayerCoinHistoryTracker;

REGISTER_COMPONENT(CoinHistoryPurchaseIntegration);

void CoinHistoryPurchaseIntegration::OnEnable() {
    GlobalEvents::Instance().onPurchaseGranted.Add(this, &OnPurchaseGranted);
}

void CoinHistoryPurchaseIntegration::OnDisable() {
    GlobalEvents::Instance().onPurchaseGranted.RemoveAll(this);
}

void CoinHistoryPurchaseIntegration::OnPurchaseGranted(const AwardSet& awardSet, const std::string& skuId,
                                                       const std::string& batchId) {
    // Stays empty until a coin award is met, so a grant without coins records nothing. Awards of
    // 500 and 200 coins give one entry of 700.
    std::optional<int64_t> coins;
    for (const auto& award : awardSet.Awards) {
        if (Contains(award->Currency, "Coins") || Contains(award->Currency, "coins"))
            coins = SaturatingAdd(coins.value_or(0), award->Amount);
    }
    if (!coins || !Tracker::Exists())
        return;
    // The wallet already holds granted coins, unlike in RecordLocalPurchase, which keeps the
    // tracker's default of an unchanged wallet.
    Tracker::Instance().RecordPurchase(skuId, *coins, WalletState::AlreadyChanged);
    LogCoinHistoryDetail("[CoinHistory] Recorded purchase: {0} ({1}) - {2} coins", skuId, batchId, *coins);
}

void CoinHistoryPurchaseIntegration::RecordLocalPurchase(const std::string& productId, int coinsPurchased) {
    if (!Tracker::Exists())
        return;
    Tracker::Instance().RecordPurchase(productId, coinsPurchased);
    LogCoinHistoryDetail("[CoinHistory] Recorded local purchase: {0} - {1} coins", productId, coinsPurchased);
}

void CoinHistoryPurchaseIntegration::RecordReward(CoinSourceSubtype rewardType, int coinsRewarded) {
    if (!Tracker::Exists())
        return;
    Tracker::Instance().RecordReward(rewardType, coinsRewarded);
    LogCoinHistoryDetail("[CoinHistory] Recorded reward: {0} - {1} coins", rewardType, coinsRewarded);
}

void CoinHistoryPurchaseIntegration::RecordSpend(CoinSourceSubtype spendType, int coinsSpent) {
    if (!Tracker::Exists())
        return;
    Tracker::Instance().RecordSpend(spendType, coinsSpent);
    LogCoinHistoryDetail("[CoinHistory] Recorded spend: {0} - {1} coins", spendType, coinsSpent);
}

} // namespace Tarv::BQY
