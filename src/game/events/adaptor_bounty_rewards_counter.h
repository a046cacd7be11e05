#pragma once

#include "game/core/prelude.h"

struct BountyReward {
    std::string BountyName; ///< It names the colour of the gems wanted.
};

/// The colour bounty's bar on the heads-up display.
class AdaptorBountyRewardsCounter : public Component {
public:
    // TODO: the bounties. No scene has a bar yet, so there is never one to collect for.
    const BountyReward* GetCurrentBounty() const { return nullptr; }
};
