#pragma once

#include "game/account/awards.h"

namespace Tarv::BQY {

ENUM(BountyDifficulty, Easy = 0, Medium = 1, Difficult = 2);

/// One colour bounty: gems of the colour that its name contains, counted up to a target.
class BountyReward {
    FIELDS(BountyId, BountyName, Description, TargetValue, BountyDifficulty, Rewards, Weight, IsActive)

public:
    std::string BountyId;   ///< Names the bounty in saved keys.
    std::string BountyName; ///< It names the colour of the gems wanted, and the bounty's icon.
    std::string Description;
    int TargetValue = 0; ///< Before the difficulty scales it.
    Tarv::BQY::BountyDifficulty BountyDifficulty = BountyDifficulty::Medium;
    AwardSet Rewards;
    float Weight = 1;
    bool IsActive = true;
};

struct DifficultyMultipliers {
    FIELDS(EasyMultiplier, MediumMultiplier, DifficultMultiplier)

    float GetMultiplierForDifficulty(BountyDifficulty difficulty) const;

    float EasyMultiplier = 0.5f;
    float MediumMultiplier = 0.75f;
    float DifficultMultiplier = 1.0f;
};

/// The colour bounties in rotation order, and how difficulty scales them.
class BountyConfigData {
public:
    /// The count of bounties is brought up to date whenever the configuration is visited, to be written or read.
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        TotalBountyCount = static_cast<int>(AvailableBounties.size());
        fields.Add("DifficultySettings, AvailableBounties, MaxActiveBounties, RefreshTimeHours, MinPlayerLevel, "
                   "TotalBountyCount",
                   DifficultySettings, AvailableBounties, MaxActiveBounties, RefreshTimeHours, MinPlayerLevel,
                   TotalBountyCount);
    }

    std::vector<BountyReward> GetActiveBounties() const;
    std::vector<BountyReward> GetActiveBountiesByDifficulty(BountyDifficulty difficulty) const;
    const BountyReward* GetBountyById(const std::string& bountyId) const;
    /// The target times the difficulty's multiplier, in single precision, rounded half to even.
    int GetAdjustedTargetValue(const BountyReward& bounty) const;
    /// New awards whose amounts are scaled as the target is.
    AwardSet GetAdjustedRewards(const BountyReward& bounty) const;
    /// A weighted choice of that many active bounties, none twice.
    std::vector<BountyReward> GetRandomBounties(int count) const;

    DifficultyMultipliers DifficultySettings;
    std::vector<BountyReward> AvailableBounties;
    int MaxActiveBounties = 3; ///< Carried in the configuration; unused.
    int RefreshTimeHours = 24; ///< Carried in the configuration; unused.
    int MinPlayerLevel = 1;    ///< Carried in the configuration; unused.
    /// The number of bounties when the configuration was last written.
    int TotalBountyCount = 0;
};

/// `value` times `multiplier` in single precision, rounded to the nearest integer, halves to even.
int ScaleRoundedHalfEven(int64_t value, float multiplier);

} // namespace Tarv::BQY
