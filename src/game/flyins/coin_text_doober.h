#pragma once

#include "game/core/prelude.h"

/// The running counter of a payout chain.
class CoinTextDoober : public Component {
public:
    /// Adds `value` and credits it; with `forceDirectValue`, only shows it in place of the total.
    void SetCoinTextDoober(int value, bool useLongerLastingDuration, bool forceDirectValue);

    bool shouldSpawnCoins = false;
    bool shouldSpawnCoinsAfterAccumulation = false;
};
