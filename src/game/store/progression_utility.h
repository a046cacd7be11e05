#pragma once

#include "game/account/awards.h"

namespace Tarv {

/// Progression points per key, kept in the account: points gathered, points already turned into rewards, and the
/// event instance they belong to. A read or write that carries a newer instance starts the points afresh.
class ProgressionUtility {
public:
    static constexpr const char* PROGRESSION_SUFFIX = "_progression";
    static constexpr const char* CONSUMED_PROGRESSION_SUFFIX = "_consumed_progression";
    static constexpr const char* PROGRESSION_TIMESTAMP_SUFFIX = "_progression_timestamp";

    using Instance = std::optional<int64_t>;

    /// The threshold of the tier worked on, the points inside it, and its index.
    struct TierProgress {
        int Threshold = 0;
        int PointsInTier = 0;
        int TierIndex = -1;
        bool operator==(const TierProgress&) const = default;
    };

    static int GetProgression(const std::string& key, bool validate, Instance instance = {});
    static int GetConsumedProgression(const std::string& key, bool validate, Instance instance = {});
    static int GetAvailableProgression(const std::string& key, bool validate, Instance instance = {});
    /// Points below 1 change nothing.
    static void AddProgression(const std::string& key, int points, Instance instance = {});
    static void ResetProgression(const std::string& key, Instance instance = {});
    static void ConsumeCurrentProgress(const std::string& key, Instance instance = {});
    static void ResetConsumedProgress(const std::string& key, Instance instance = {});

    /// A tier is reached and not yet consumed.
    static bool HasAvailableRewards(const std::string& key, const TieredAwards* tiers, bool validate,
                                    Instance instance = {});
    /// Grants the reached tiers' awards and consumes the points; none when nothing is reached. The credit names the
    /// tiers by `TierClaimFields`, with `cycle`.
    static std::optional<AwardSet> ClaimAvailableRewards(const std::string& key, const TieredAwards* tiers,
                                                         const std::string& source, Instance instance = {},
                                                         const std::string& cycle = "");
    /// The indices of the tiers earned by going from `consumed` points to `points`, lowest first.
    static std::vector<int> TiersEarned(const TieredAwards& tiers, int consumed, int points);
    /// What a credit of tiers announces to name them: the key, the tiers' indices, and `cycle`, which tells one round
    /// of the same tiers from the next (the points start again once every tier is paid, or with a new instance).
    static MetricsFieldsPassthrough TierClaimFields(const std::string& key, const std::vector<int>& tiers,
                                                    const std::string& cycle);
    static TierProgress GetNextTierProgress(const std::string& key, const TieredAwards* tiers, bool validate,
                                            Instance instance = {});

private:
    static void ValidateProgressionInstanceOrReset(const std::string& key, int64_t currentInstance);
    static void UpdateProgressionTimestamp(const std::string& key, int64_t instance);
    static void ResetProgressionInternal(const std::string& key);
};

} // namespace Tarv
