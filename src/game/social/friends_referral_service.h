#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Turns the player's completed referrals into reward tiers.
// TODO: referrals and their rewards are not built yet; until they are, the player has completed none, so no tier
// can be claimed.
class FriendsReferralService {
public:
    /// False when the tier cannot be claimed.
    static Task<bool> ClaimReferralReward(int32_t /*rewardIndex*/) { co_return false; }
};

} // namespace Tarv
