/*
 * Answers queries on the configured bounties: which are active, what target and rewards they have
 * once difficulty is applied, and which to draw at random. The queries leave the configuration
 * unchanged. Lists come back as copies, while GetBountyById returns a pointer into the
 * configuration itself. Targets and reward amounts go through the same multiplier and rounding, so
 * the two scale alike.
 */
#include "game/events/bounty_config.h"

#include "game/config/config_registration.h"

#include <cmath>

namespace Tarv::BQY {

REGISTER_CONFIG_TYPE(BountyConfigData);

// Halves go to the even neighbour: 25 at 0.5 is 12.5 and gives 12, while 10 at 0.75 is 7.5 and
// gives 8. The clamp has to precede the cast, because converting a double outside the range of int
// is undefined.
int ScaleRoundedHalfEven(int64_t value, float multiplier) {
    const float product = multiplier * static_cast<float>(value);
    const double rounded = std::nearbyint(static_cast<double>(product)); // The default mode rounds halves to even.
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

float DifficultyMultipliers::GetMultiplierForDifficulty(BountyDifficulty difficulty) const {
    switch (difficulty) {
    case BountyDifficulty::Difficult: return DifficultMultiplier;
    case BountyDifficulty::Easy: return EasyMultiplier;
    // Covers Medium and any value outside the enum.
    default: return MediumMultiplier;
    }
}

std::vector<BountyReward> BountyConfigData::GetActiveBounties() const {
    std::vector<BountyReward> active;
    std::ranges::copy_if(AvailableBounties, std::back_inserter(active), &BountyReward::IsActive);
    return active;
}

std::vector<BountyReward> BountyConfigData::GetActiveBountiesByDifficulty(BountyDifficulty difficulty) const {
    std::vector<BountyReward> active;
    std::ranges::copy_if(AvailableBounties, std::back_inserter(active), [difficulty](const BountyReward& bounty) {
        return bounty.IsActive && bounty.BountyDifficulty == difficulty;
    });
    return active;
}

// The first match wins, active or not. The pointer holds only as long as AvailableBounties is not
// changed.
const BountyReward* BountyConfigData::GetBountyById(const std::string& bountyId) const {
    const auto found = std::ranges::find(AvailableBounties, bountyId, &BountyReward::BountyId);
    return found == AvailableBounties.end() ? nullptr : &*found;
}

int BountyConfigData::GetAdjustedTargetValue(const BountyReward& bounty) const {
    return ScaleRoundedHalfEven(bounty.TargetValue,
                                DifficultySettings.GetMultiplierForDifficulty(bounty.BountyDifficulty));
}

AwardSet BountyConfigData::GetAdjustedRewards(const BountyReward& bounty) const {
    const float multiplier = DifficultySettings.GetMultiplierForDifficulty(bounty.BountyDifficulty);
    AwardSet adjusted;
    for (const std::shared_ptr<Award>& award : bounty.Rewards.Awards) {
        if (!award)
            continue;
        std::shared_ptr<Award> copy = award->Copy();
        // The scaled amount goes to the copy, so the configured one stays as it is and repeated
        // calls do not compound the multiplier.
        copy->Amount = ScaleRoundedHalfEven(award->Amount, multiplier);
        adjusted.AddAward(std::move(copy));
    }
    return adjusted;
}

std::vector<BountyReward> BountyConfigData::GetRandomBounties(int count) const {
    std::vector<BountyReward> active = GetActiveBounties();
    if (count <= 0)
        return {};
    // A request for all the active bounties or more returns them in configured order, without a
    // draw.
    if (count >= Count(active))
        return active;
    std::vector<std::pair<BountyReward, float>> pool;
    for (BountyReward& bounty : active)
        pool.emplace_back(bounty, bounty.Weight);
    std::vector<BountyReward> chosen;
    for (int draw = 0; draw < count && !pool.empty(); ++draw) {
        // The total is summed again for each draw, since the pool has shrunk. Weights 1 and 3 with
        // a random value of 0.5 give a target of 2: the running sum 1 falls short, 4 reaches it,
        // and the second bounty is chosen.
        float total = 0;
        for (const auto& entry : pool)
            total += entry.second;
        const float target = total * Random::Value();
        float running = 0;
        for (auto entry = pool.begin(); entry != pool.end(); ++entry) {
            running += entry->second;
            if (running >= target) {
                chosen.push_back(std::move(entry->first));
                // Removing the entry keeps it from being drawn twice. It also invalidates the
                // iterator, so the loop must be left at once.
                pool.erase(entry);
                break;
            }
        }
    }
    return chosen;
}

} // namespace Tarv::BQY
