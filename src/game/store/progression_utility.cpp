/*
 * Keeps three account values per key (points, consumed points and a timestamp) and works out from
 * them which award tiers are reached and unpaid. Claiming does not subtract points: it moves the
 * consumed marker up to the current total, and the tiers whose boundaries lie between marker and
 * total are the ones earned. Calls that validate an instance compare it, in Unix seconds, with the
 * stored timestamp first, and a newer one clears both counters. Even a read can therefore write to
 * the account.
 */
#include "game/store/progression_utility.h"

#include "game/account/player_account_data.h"

namespace Tarv {

namespace {

std::string Points(const std::string& key) {
    return key + ProgressionUtility::PROGRESSION_SUFFIX;
}
std::string Consumed(const std::string& key) {
    return key + ProgressionUtility::CONSUMED_PROGRESSION_SUFFIX;
}
std::string Stamp(const std::string& key) {
    return key + ProgressionUtility::PROGRESSION_TIMESTAMP_SUFFIX;
}

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

} // namespace

void ProgressionUtility::ValidateProgressionInstanceOrReset(const std::string& key, int64_t currentInstance) {
    const int64_t stored = Account().TryGetLong(Stamp(key), 0);
    if (stored == 0) {
        Log::Info("[ProgressionUtility] No valid timestamp found for {0} - resetting progression", key);
        ResetProgressionInternal(key);
        // The current time is not older than an instance that has already begun. With an instance
        // of 1000 and a stamp of 1500, points are kept until an instance above 1500 arrives.
        Account().SetLong(Stamp(key), Clock::UtcNow().ToUnixSeconds());
    } else if (stored < currentInstance) {
        Log::Info(
            "[ProgressionUtility] Progression for {0} is from old instance - stored: {1:yyyy-MM-dd HH:mm:ss} UTC, "
            "current instance: {2:yyyy-MM-dd HH:mm:ss} UTC - resetting",
            key, DateTime::FromUnixSeconds(stored), DateTime::FromUnixSeconds(currentInstance));
        // The stamp is not moved here; the writing methods do that through
        // UpdateProgressionTimestamp after their own change.
        ResetProgressionInternal(key);
    }
}

void ProgressionUtility::UpdateProgressionTimestamp(const std::string& key, int64_t instance) {
    Account().SetLong(Stamp(key), instance);
}

void ProgressionUtility::ResetProgressionInternal(const std::string& key) {
    Account().SetInt(Points(key), 0);
    Account().SetInt(Consumed(key), 0);
}

int ProgressionUtility::GetProgression(const std::string& key, bool validate, Instance instance) {
    if (validate && instance)
        ValidateProgressionInstanceOrReset(key, *instance);
    return Account().GetInt(Points(key));
}

int ProgressionUtility::GetConsumedProgression(const std::string& key, bool validate, Instance instance) {
    if (validate && instance)
        ValidateProgressionInstanceOrReset(key, *instance);
    return Account().GetInt(Consumed(key));
}

int ProgressionUtility::GetAvailableProgression(const std::string& key, bool validate, Instance instance) {
    return GetProgression(key, validate, instance) - GetConsumedProgression(key, validate, instance);
}

void ProgressionUtility::AddProgression(const std::string& key, int points, Instance instance) {
    if (points < 1)
        return;
    // Has to come before the total is read, or new points would land on top of an older
    // instance's. With 40 points stamped 1000, adding 5 for instance 2000 leaves 5, not 45.
    if (instance)
        ValidateProgressionInstanceOrReset(key, *instance);
    Account().SetInt(Points(key), Account().GetInt(Points(key)) + points);
    if (instance)
        UpdateProgressionTimestamp(key, *instance);
}

void ProgressionUtility::ResetProgression(const std::string& key, Instance instance) {
    ResetProgressionInternal(key);
    if (instance)
        UpdateProgressionTimestamp(key, *instance);
}

void ProgressionUtility::ConsumeCurrentProgress(const std::string& key, Instance instance) {
    if (instance)
        ValidateProgressionInstanceOrReset(key, *instance);
    // The whole total is consumed, including points beyond the last reached tier. They still count
    // towards the next one, since tiers compare running totals: with thresholds 10 and 20, a claim
    // at 15 leaves the second tier to be earned at 30.
    Account().SetInt(Consumed(key), Account().GetInt(Points(key)));
    if (instance)
        UpdateProgressionTimestamp(key, *instance);
}

void ProgressionUtility::ResetConsumedProgress(const std::string& key, Instance instance) {
    Account().SetInt(Consumed(key), 0);
    if (instance)
        UpdateProgressionTimestamp(key, *instance);
}

bool ProgressionUtility::HasAvailableRewards(const std::string& key, const TieredAwards* tiers, bool validate,
                                             Instance instance) {
    if (!tiers || tiers->Awards.empty())
        return false;
    const int points = GetProgression(key, validate, instance);
    const int consumed = GetConsumedProgression(key, validate, instance);
    return !TiersEarned(*tiers, consumed, points).empty();
}

std::optional<AwardSet> ProgressionUtility::ClaimAvailableRewards(const std::string& key, const TieredAwards* tiers,
                                                                  const std::string& source, Instance instance,
                                                                  const std::string& cycle) {
    if (!tiers || tiers->Awards.empty())
        return std::nullopt;
    // Both values are read before the marker moves, because naming the paid tiers for the grant
    // still needs the old consumed value.
    const int points = GetProgression(key, instance.has_value(), instance);
    const int consumed = GetConsumedProgression(key, instance.has_value(), instance);
    const std::shared_ptr<AwardResult> reached = tiers->GetAwards(consumed, points);
    if (!reached || reached->Awards.Count() == 0)
        return std::nullopt;
    AwardSet awards = reached->Awards;
    // Consumed before the grant runs, so that a second claim meanwhile finds nothing to pay.
    ConsumeCurrentProgress(key, instance);
    (void)awards.GrantCombined(Wallet(), source, key, "",
                               TierClaimFields(key, TiersEarned(*tiers, consumed, points), cycle));
    return awards;
}

std::vector<int> ProgressionUtility::TiersEarned(const TieredAwards& tiers, int consumed, int points) {
    std::vector<int> earned;
    int boundary = 0;
    for (int tier = 0; tier < Count(tiers.Awards); ++tier) {
        // Thresholds are tier sizes, so they are summed into boundaries: 10, 20 and 30 give 10, 30
        // and 60. Going from 10 consumed to 35 points earns only index 1, as 10 was already paid
        // and 60 is not reached. A null entry adds nothing and shares the boundary before it.
        boundary += tiers.Awards[tier] ? tiers.Awards[tier]->Threshold : 0;
        if (consumed < boundary && boundary <= points)
            earned.push_back(tier);
    }
    return earned;
}

MetricsFieldsPassthrough ProgressionUtility::TierClaimFields(const std::string& key, const std::vector<int>& tiers,
                                                             const std::string& cycle) {
    return {{"Progression", key},
            {"Tiers", Join(",", Mapped(tiers, [](int tier) { return ::ToString(tier); }))},
            {"Cycle", cycle}};
}

ProgressionUtility::TierProgress ProgressionUtility::GetNextTierProgress(const std::string& key,
                                                                         const TieredAwards* tiers, bool validate,
                                                                         Instance instance) {
    if (!tiers || tiers->Awards.empty())
        return {0, 0, -1};
    const int points = GetProgression(key, validate, instance);
    (void)GetConsumedProgression(key, validate, instance);
    int start = 0;
    for (int index = 0; index < Count(tiers->Awards); ++index) {
        const int threshold = tiers->Awards.at(index) ? tiers->Awards.at(index)->Threshold : 0;
        // With thresholds 10, 20 and 30, 35 points give threshold 30, 5 points inside it, index 2.
        // Landing exactly on a boundary moves on: 30 points give index 2 with 0 inside.
        if (start + threshold > points)
            return {threshold, points - start, index};
        start += threshold;
    }
    // Every tier is complete, so the last one is reported as full, and points beyond it do not
    // show.
    const int last = tiers->Awards.back() ? tiers->Awards.back()->Threshold : 0;
    return {last, last, Count(tiers->Awards) - 1};
}

} // namespace Tarv
