#pragma once

#include "game/board/zevod.h"

/// Flies rewards to their counters.
class DooberManagerUISpace : public Component {
public:
    using PayoutNames = Velvorn::Game::Common::PayoutNames;

    void RewardPayoutsAndDoobers(PayoutNames payoutType, const std::vector<Vector3>& tilePositions, int machineCount,
                                 int betMultiplier, Ref<SceneObject> reference, const std::string& colorName);
    void CreatePayoutTypeDooberSequence(PayoutNames payoutType, const std::vector<Vector3>& tilePositions,
                                        int betMultiplier, bool usePointsForDooberCount = false,
                                        std::optional<PayoutNames> overridePayoutType = {});
    bool IsDoobersActive() const;
};
