#pragma once

#include "game/account/awards.h"
#include "game/core/database.h"

namespace Tarv {

/// How long a subscription lasts and how its claims fall due.
ENUM(SubscriptionDurationType, FixedDuration, TimeBetweenClaims);
/// Which day boundary the claim panel counts down to.
ENUM(DailyResetType, BasedOnStartTime, FixedTimeDaily);
/// How the index of the next daily award is found.
ENUM(AwardIndexStrategyType, TimeBasedIndex, SequentialIndex);

class StoreSubscriptionElement;

/// Picks the daily award set of a subscription's next claim.
class IAwardIndexStrategy {
public:
    virtual ~IAwardIndexStrategy() = default;
    virtual int CalculateIndex(const StoreSubscriptionElement& subscription) const = 0;
};

/// By time: claim periods since the last claim, or whole days since the start.
class TimeBasedIndexStrategy : public IAwardIndexStrategy {
public:
    int CalculateIndex(const StoreSubscriptionElement& subscription) const override;
};

/// One set after the other, whatever the time between claims.
class SequentialIndexStrategy : public IAwardIndexStrategy {
public:
    int CalculateIndex(const StoreSubscriptionElement& subscription) const override;
};

/// A configured entitlement that runs on the server clock: it pays one award set per claim period, counts a point per
/// claim towards tiered rewards, and a fixed-duration one expires. Its state lives in the account's properties.
class StoreSubscriptionElement : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, DurationType, DurationInDays, HoursBetweenClaims, AwardIndexStrategy, ResetType,
                   DailyResetHourUTC, DailyAwards, ProgressTieredAwards, AutoGrantOnStart, AutoGrantUnlockable,
                   StatusDisplay)

public:
    /// The points that the next tier needs, those gathered towards it, and its index.
    struct TierProgress {
        int RequiredPoints = 0;
        int CurrentPoints = 0;
        int TierIndex = 0;
    };

    void SetKey(std::string newKey) override;
    /// Works out the account keys of its key; an element without a key has none.
    void InitializeKeys();
    const std::string& StartKey() const { return _startKey; }
    const std::string& ClaimKey() const { return _claimKey; }
    const std::string& LastIndexKey() const { return _lastIndexKey; }

    bool HasSubscriptionStarted() const;
    /// The minimum date when not started.
    DateTime GetStartTime() const;
    /// The minimum date when never claimed.
    DateTime GetLastClaimTime() const;
    bool HasBeenClaimed() const;
    /// The largest span for one that never ends; none for a fixed-duration one not started; negative once over.
    std::optional<TimeSpan> GetRemainingTime() const;
    bool HasExpired() const;
    /// Whether a claim is due now. A fixed-duration subscription is due once in each 24-hour period of its index.
    bool NeedClaimDailyReward() const;
    int GetCurrentAwardIndex() const;
    /// None for an empty list or a negative index.
    std::optional<AwardSet> GetCurrentAwardSet() const;
    std::optional<AwardSet> GetDefaultAwardSet() const;
    /// Zero when a claim is due or none applies.
    TimeSpan GetTimeUntilNextClaim() const;
    DateTime GetNextDayResetTime() const;
    /// What a claim's credit carries to tell it from every other: the subscription, the day it pays and the time of
    /// the claim before it. Taken before `SetAwardClaimed`.
    MetricsFieldsPassthrough ClaimFields() const;
    /// What a credit of progression tiers carries to name them: their indices and the time of the last claim, which
    /// no later round of the same tiers shares, since each of its points comes with a claim of its own.
    MetricsFieldsPassthrough TierClaimFields(const std::vector<int>& tiers) const;
    /// Records a claim now: the claim time first, then the index that it paid.
    void SetAwardClaimed() const;
    void SetLastClaimedTime() const;
    void SetLastClaimedIndex(int index) const;
    /// -1 when none was claimed.
    int GetLastClaimedIndex() const;
    void ClearSubscription() const;

    int GetProgression() const;
    int GetConsumedProgression() const;
    void AddProgression(int amount) const;
    void ConsumeCurrentProgress() const;
    void ResetConsumedProgress() const;
    bool HasAvailableRewards() const;
    /// Grants the reached tiers by type and consumes their points; none when no tier is reached.
    std::optional<AwardSet> ClaimAvailableRewards(const std::string& source) const;
    TierProgress GetNextTierProgress() const;

    std::string GetSubscriptionSummary() const;
    /// "1d 2h 3m", "2h 3m 4s", "3m 4s" or "4s".
    static std::string FormatTimeSpan(TimeSpan span);

    SubscriptionDurationType DurationType = SubscriptionDurationType::FixedDuration;
    float DurationInDays = 0;
    float HoursBetweenClaims = 24;
    AwardIndexStrategyType AwardIndexStrategy = AwardIndexStrategyType::TimeBasedIndex;
    DailyResetType ResetType = DailyResetType::BasedOnStartTime;
    int DailyResetHourUTC = 0;
    std::vector<AwardSet> DailyAwards;
    std::optional<TieredAwards> ProgressTieredAwards;
    bool AutoGrantOnStart = false;
    std::string AutoGrantUnlockable;
    std::string StatusDisplay;

protected:
    void OnInit() override { InitializeKeys(); }

private:
    /// The ticks of the last claim, as a credit names it.
    std::string LastClaimText() const;
    /// The strategy of its configuration; a fixed-duration one always counts by time.
    std::unique_ptr<IAwardIndexStrategy> MakeStrategy() const;
    /// The start of the 24-hour period after the one of the current index.
    DateTime GetNextFixedClaimTime() const;

    std::string _startKey, _claimKey, _lastIndexKey;
    mutable bool _reportedStrategy = false;
};

/// Every subscription that the game knows.
class StoreSubscriptionDatabase : public ScriptableDatabase<StoreSubscriptionDatabase, StoreSubscriptionElement> {
public:
    static constexpr const char* KeyPrefix = "sub_";

    void OnDatabaseRegistered() override;
    /// Null for an unknown key.
    static ElementPointer GetSubscription(std::string_view subscriptionKey);
    static const ElementList& GetAll();
    /// Starts it, and its daily claims, afresh. False, after an error line, for an unknown key.
    static bool GrantSubscription(const std::string& subscriptionKey);
    /// Starts the points afresh of every subscription that has claimed its last tier and has no claim due.
    static void UpdateSubscriptions();
    /// Starts the subscriptions whose unlock has been reached, each once.
    static void CheckAutoGrantSubscriptions();
    static bool HasBeenAutoGranted(const std::string& subscriptionKey);
    static void MarkAsAutoGranted(const std::string& subscriptionKey);
    static void CheatClearAllSubscriptions();
    static void CheatResetAutoGrantStatus();
};

} // namespace Tarv
