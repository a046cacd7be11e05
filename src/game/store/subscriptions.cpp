/*
 * Runs subscriptions that pay award sets by day or by claim, plus tier awards for points, either
 * for a fixed number of days or without end. Start time, last claim and last index are stored in
 * the player account under names built from the key, so const methods still change saved state. A
 * grant writes the start, the claim queries compare it with server time, an index strategy picks
 * the award set, and SetAwardClaimed records the claim. Points go through ProgressionUtility under
 * the bare key. The names must be built before any of this works.
 */
#include "game/store/subscriptions.h"

#include "game/account/player_account_data.h"
#include "game/core/global_events.h"
#include "game/online/server_time.h"
#include "game/store/progression_utility.h"
#include "game/tutorials/unlockables_database.h"

#include <cmath>

namespace Tarv {

namespace {

constexpr const char* ProgressionTimestampSuffix = ProgressionUtility::PROGRESSION_TIMESTAMP_SUFFIX;

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

// Times written and compared here come from the server clock, so this needs a ServerTime instance;
// the summary tests for one before it asks for any time.
DateTime Now() {
    return ServerTime::Instance().GetServerTime();
}

// The mark has its own property beside the start, claim and index ones, so ClearSubscription
// leaves it in place. For the key "vip" the name is the prefix followed by "vip_autogranted".
std::string AutoGrantedKey(std::string_view subscriptionKey) {
    return Format("{0}{1}_autogranted", StoreSubscriptionDatabase::KeyPrefix, subscriptionKey);
}

/// Whole periods that fit in a span; a period of no length fits none.
int WholePeriods(TimeSpan span, double periodHours) {
    // Written as a negated test so that NaN is turned away along with zero and negative lengths.
    if (!(periodHours > 0))
        return 0;
    // Rounds down: 50 hours in periods of 24 give 2. A negative span gives a negative count, so
    // one hour before the start gives -1, and callers have to allow for that.
    return Saturate<int>(std::floor(span.TotalHours() / periodHours));
}

} // namespace

// Index strategies

int TimeBasedIndexStrategy::CalculateIndex(const StoreSubscriptionElement& subscription) const {
    // Between claims, the index counts the waits that have passed since the last claim and falls
    // back to 0 with each new one: with a wait of 24 hours, a claim made 50 hours ago gives 2. For
    // a fixed duration it counts 24-hour periods from the start, not calendar days, so a start at
    // 18:00 changes the index at 18:00. The result isn't wrapped to the award list;
    // GetCurrentAwardSet does that.
    if (!subscription.HasSubscriptionStarted())
        return 0;
    if (subscription.DurationType == SubscriptionDurationType::TimeBetweenClaims) {
        if (!subscription.HasBeenClaimed())
            return 0;
        return WholePeriods(Now() - subscription.GetLastClaimTime(), subscription.HoursBetweenClaims);
    }
    return WholePeriods(Now() - subscription.GetStartTime(), 24);
}

// Moves one set on per claim, however long the player waits. While a claim is due the index points
// at the set about to be paid, and otherwise at the last one paid. With three sets and a stored
// index of 2, a due claim gives 3 % 3 = 0, the first set again.
int SequentialIndexStrategy::CalculateIndex(const StoreSubscriptionElement& subscription) const {
    int index = subscription.GetLastClaimedIndex();
    if (subscription.NeedClaimDailyReward())
        ++index;
    const int count = Count(subscription.DailyAwards);
    // The remainder keeps the sign: with no claim made and none due, the index stays -1.
    return count > 0 ? index % count : index;
}

// Subscription

void StoreSubscriptionElement::SetKey(std::string newKey) {
    // The names have to follow the key. Values already saved under the old names are not moved, so
    // after a change the subscription reads whatever the account holds for the new key.
    StaticChildElement::SetKey(std::move(newKey));
    InitializeKeys();
}

void StoreSubscriptionElement::InitializeKeys() {
    // Empty names are the sign of a missing key: the queries then answer not started and not
    // claimed, and the setters write nothing.
    if (key.empty()) {
        _startKey.clear();
        _claimKey.clear();
        _lastIndexKey.clear();
        return Log::Warning("StoreSubscriptionElement: Trying to initialize keys but Key is null or empty");
    }
    _startKey = Format("{0}{1}_start", StoreSubscriptionDatabase::KeyPrefix, key);
    _claimKey = Format("{0}{1}_claim", StoreSubscriptionDatabase::KeyPrefix, key);
    _lastIndexKey = Format("{0}{1}_last_index", StoreSubscriptionDatabase::KeyPrefix, key);
}

// The presence of the start property is what makes a subscription started; its value isn't looked
// at. An expired subscription therefore still counts as started until the property is removed.
bool StoreSubscriptionElement::HasSubscriptionStarted() const {
    return !_startKey.empty() && Account().HasLong(_startKey);
}

// MinValue stands for not started, so test HasSubscriptionStarted before doing arithmetic with the
// result.
DateTime StoreSubscriptionElement::GetStartTime() const {
    return HasSubscriptionStarted() ? DateTime::FromTicks(Account().GetLong(_startKey)) : DateTime::MinValue;
}

bool StoreSubscriptionElement::HasBeenClaimed() const {
    return !_claimKey.empty() && Account().HasLong(_claimKey);
}

DateTime StoreSubscriptionElement::GetLastClaimTime() const {
    return HasBeenClaimed() ? DateTime::FromTicks(Account().GetLong(_claimKey)) : DateTime::MinValue;
}

// MaxValue means no end, and is returned even before the start. For a fixed duration the result is
// empty before the start and turns zero or negative once the days are over: 7 days, 8 days after
// the start, gives minus one day.
std::optional<TimeSpan> StoreSubscriptionElement::GetRemainingTime() const {
    if (DurationType == SubscriptionDurationType::TimeBetweenClaims)
        return TimeSpan::MaxValue;
    if (!HasSubscriptionStarted())
        return std::nullopt;
    return TimeSpan::FromDays(DurationInDays) - (Now() - GetStartTime());
}

bool StoreSubscriptionElement::HasExpired() const {
    if (DurationType == SubscriptionDurationType::TimeBetweenClaims || !HasSubscriptionStarted())
        return false;
    // The optional holds a value here, because the test above has already returned for a
    // subscription that hasn't started.
    return GetRemainingTime()->TotalSeconds() <= 0;
}

// Builds a new strategy per call, which works because the strategies keep no state and read
// everything from the subscription passed in.
std::unique_ptr<IAwardIndexStrategy> StoreSubscriptionElement::MakeStrategy() const {
    if (AwardIndexStrategy != AwardIndexStrategyType::SequentialIndex)
        return std::make_unique<TimeBasedIndexStrategy>();
    if (DurationType == SubscriptionDurationType::FixedDuration) {
        // A fixed-duration subscription pays the set of its day; counting claims would make its due test and its
        // index ask each other.
        if (!_reportedStrategy)
            Log::Warning("Subscription {0} is fixed-duration with a sequential index; it counts by time instead", key);
        // Limits the warning to one per element, as this runs on each index query.
        _reportedStrategy = true;
        return std::make_unique<TimeBasedIndexStrategy>();
    }
    return std::make_unique<SequentialIndexStrategy>();
}

// The end of the current 24-hour period, counted from the start. Started Monday 10:00 and asked
// Wednesday 09:00, 47 hours make index 1, so the result is Wednesday 10:00.
DateTime StoreSubscriptionElement::GetNextFixedClaimTime() const {
    // Uses the time-based strategy directly instead of MakeStrategy, so the due test that calls
    // this never depends on the sequential index, which itself asks the due test.
    const int index = TimeBasedIndexStrategy().CalculateIndex(*this);
    // A start later than now gives a negative index, which is raised to 0. Adding in 64 bits keeps
    // a very large index from overflowing.
    return GetStartTime() + TimeSpan::FromTicks(TimeSpan::TicksPerDay * (int64_t{std::max(index, 0)} + 1));
}

// The first claim is due as soon as the subscription starts, whatever the duration type. The order
// matters: the later tests read the start and claim times, which mean something only once the
// earlier tests have passed.
bool StoreSubscriptionElement::NeedClaimDailyReward() const {
    if (!HasSubscriptionStarted() || HasExpired() || DailyAwards.empty())
        return false;
    if (!HasBeenClaimed())
        return true;
    if (DurationType == SubscriptionDurationType::TimeBetweenClaims)
        return (Now() - GetLastClaimTime()).TotalHours() >= HoursBetweenClaims;
    // Once in each 24-hour period since the start: due when the last claim came before the current period.
    const DateTime periodStart = GetNextFixedClaimTime() - TimeSpan::FromTicks(TimeSpan::TicksPerDay);
    // A claim made exactly at the start of the period belongs to that period, so it isn't due
    // again. With periods turning at 10:00, a claim at 09:59 is due again a minute later, while
    // one at 10:00 waits a day.
    return GetLastClaimTime() < periodStart;
}

int StoreSubscriptionElement::GetCurrentAwardIndex() const {
    return MakeStrategy()->CalculateIndex(*this);
}

// Doesn't test whether a claim is due: after a claim the sequential index still gives the set just
// paid. Ask NeedClaimDailyReward before paying it, and read the set before SetAwardClaimed changes
// the index.
std::optional<AwardSet> StoreSubscriptionElement::GetCurrentAwardSet() const {
    if (DailyAwards.empty())
        return std::nullopt;
    const int index = GetCurrentAwardIndex();
    // Negative when the sequential strategy has no claim stored and none due, or when the start
    // lies ahead of the server time.
    if (index < 0)
        return std::nullopt;
    // Starts the list over when the index runs past its end: index 9 with seven sets pays set 2.
    return DailyAwards.at(index % Count(DailyAwards));
}

std::optional<AwardSet> StoreSubscriptionElement::GetDefaultAwardSet() const {
    if (DailyAwards.empty())
        return std::nullopt;
    return DailyAwards.front();
}

// Zero covers both a claim that is due and a subscription that can't be claimed at all, so only
// NeedClaimDailyReward tells the two apart.
TimeSpan StoreSubscriptionElement::GetTimeUntilNextClaim() const {
    if (!HasSubscriptionStarted() || HasExpired() || DailyAwards.empty() || NeedClaimDailyReward())
        return TimeSpan::Zero;
    TimeSpan left = TimeSpan::Zero;
    if (DurationType == SubscriptionDurationType::FixedDuration)
        left = GetNextFixedClaimTime() - Now();
    else if (HasBeenClaimed())
        left = TimeSpan::FromHours(HoursBetweenClaims) - (Now() - GetLastClaimTime());
    // The clock is read anew for each step, so the period can end between the due test and the
    // subtraction; the floor keeps that from showing as a negative wait.
    return left > TimeSpan::Zero ? left : TimeSpan::Zero;
}

DateTime StoreSubscriptionElement::GetNextDayResetTime() const {
    const DateTime now = Now();
    if (ResetType == DailyResetType::FixedTimeDaily) {
        const DateTime today = now.Date().AddHours(DailyResetHourUTC);
        // At the reset hour itself the answer is already tomorrow: with hour 5, 04:59 gives today
        // 05:00 and 05:00 gives the next day.
        return today > now ? today : today.AddDays(1);
    }
    const DateTime start = GetStartTime();
    return start.Date().AddDays(std::floor((now - start).TotalDays()) + 1);
}

// Describes the state as stored when called. Before SetAwardClaimed, "After" names the previous
// claim and "Day" the set being paid; afterwards both reflect the new claim.
MetricsFieldsPassthrough StoreSubscriptionElement::ClaimFields() const {
    return {{"Subscription", key}, {"Day", ::ToString(GetCurrentAwardIndex())}, {"After", LastClaimText()}};
}

// Shared by the daily and tier claim fields and by ClaimAvailableRewards, so that they identify
// the last claim by the same text.
std::string StoreSubscriptionElement::LastClaimText() const {
    return ::ToString(GetLastClaimTime().Ticks());
}

MetricsFieldsPassthrough StoreSubscriptionElement::TierClaimFields(const std::vector<int>& tiers) const {
    return ProgressionUtility::TierClaimFields(key, tiers, LastClaimText());
}

// Records a claim without granting anything. In sequence, a first claim stores the time, finds
// nothing due, reads -1 and stores 0; the next due claim then pays set 1.
void StoreSubscriptionElement::SetAwardClaimed() const {
    // The claim time first, so that the index below already sees this claim.
    SetLastClaimedTime();
    // If the index were stored first, the due claim would count twice: the first claim would store
    // 1 and the next would pay set 2, skipping set 1.
    SetLastClaimedIndex(GetCurrentAwardIndex() + 1);
}

void StoreSubscriptionElement::SetLastClaimedTime() const {
    if (!_claimKey.empty())
        Account().SetLong(_claimKey, Now().Ticks());
}

void StoreSubscriptionElement::SetLastClaimedIndex(int index) const {
    const int count = Count(DailyAwards);
    if (!_lastIndexKey.empty())
        Account().SetInt(_lastIndexKey, count > 0 ? index % count : index);
}

// -1 means no claim was ever stored, so that the first due claim adds one and lands on set 0.
int StoreSubscriptionElement::GetLastClaimedIndex() const {
    if (_lastIndexKey.empty() || !Account().PropertyExists(_lastIndexKey))
        return -1;
    const int count = Count(DailyAwards);
    const int stored = Account().GetInt(_lastIndexKey);
    // Wrapped again on reading, since the list may have become shorter since the write: a stored 4
    // with three sets now reads as 1.
    return count > 0 ? stored % count : stored;
}

// Forgets the start, the claim and the index, but leaves the points and the auto-grant mark, so an
// auto-granted subscription isn't granted again by the check.
void StoreSubscriptionElement::ClearSubscription() const {
    for (const std::string* property : {&_startKey, &_claimKey, &_lastIndexKey}) {
        if (!property->empty())
            Account().CheatRemoveProperty(*property);
    }
}

// Progression: points per claim, kept by key, with no event instance to check.

int StoreSubscriptionElement::GetProgression() const {
    return ProgressionUtility::GetProgression(key, false);
}

int StoreSubscriptionElement::GetConsumedProgression() const {
    return ProgressionUtility::GetConsumedProgression(key, false);
}

void StoreSubscriptionElement::AddProgression(int amount) const {
    ProgressionUtility::AddProgression(key, amount);
}

void StoreSubscriptionElement::ConsumeCurrentProgress() const {
    ProgressionUtility::ConsumeCurrentProgress(key);
}

void StoreSubscriptionElement::ResetConsumedProgress() const {
    ProgressionUtility::ResetConsumedProgress(key);
}

bool StoreSubscriptionElement::HasAvailableRewards() const {
    return ProgressionUtility::HasAvailableRewards(key, ProgressTieredAwards ? &*ProgressTieredAwards : nullptr, false);
}

std::optional<AwardSet> StoreSubscriptionElement::ClaimAvailableRewards(const std::string& source) const {
    // Every award by its type, its points consumed before the grant runs.
    return ProgressionUtility::ClaimAvailableRewards(key, ProgressTieredAwards ? &*ProgressTieredAwards : nullptr,
                                                     source, std::nullopt, LastClaimText());
}

// The summary below takes a RequiredPoints of zero to mean that there is no next tier to show.
StoreSubscriptionElement::TierProgress StoreSubscriptionElement::GetNextTierProgress() const {
    const ProgressionUtility::TierProgress progress =
        ProgressionUtility::GetNextTierProgress(key, ProgressTieredAwards ? &*ProgressTieredAwards : nullptr, false);
    return {progress.Threshold, progress.PointsInTier, progress.TierIndex};
}

// Texts

std::string StoreSubscriptionElement::FormatTimeSpan(TimeSpan span) {
    if (span.TotalDays() >= 1)
        return Format("{0}d {1}h {2}m", span.Days(), span.Hours(), span.Minutes());
    if (span.TotalHours() >= 1)
        return Format("{0}h {1}m {2}s", span.Hours(), span.Minutes(), span.Seconds());
    if (span.TotalMinutes() >= 1)
        return Format("{0}m {1}s", span.Minutes(), span.Seconds());
    return Format("{0}s", span.Seconds());
}

std::string StoreSubscriptionElement::GetSubscriptionSummary() const {
    std::vector<std::string> lines;
    lines.push_back("Subscription: " + key);
    lines.push_back(Format("Duration Type: {0}", DurationType));
    const bool betweenClaims = DurationType == SubscriptionDurationType::TimeBetweenClaims;
    lines.push_back(betweenClaims ? Format("Time Between Claims: {0} hours", HoursBetweenClaims)
                                  : Format("Duration: {0} days", DurationInDays));
    lines.push_back(Format("Reset Type: {0}", ResetType));
    if (ResetType == DailyResetType::FixedTimeDaily)
        lines.push_back(Format("Daily Reset Hour (UTC): {0}:00", DailyResetHourUTC));
    if (DailyAwards.empty()) {
        lines.push_back("No daily rewards");
    } else {
        lines.push_back("Daily Rewards:");
        // A subscription without end has no day count, so at least 40 rows are listed, or the full
        // list if it is longer. A fixed duration lists its whole days, 7.5 giving 7. Rows past the
        // list repeat it from the first set.
        const int days = betweenClaims ? std::max(40, Count(DailyAwards)) : Saturate<int>(std::floor(DurationInDays));
        for (int day = 0; day < days; ++day)
            lines.push_back(Format("  Day {0}: {1}", day, DailyAwards.at(day % Count(DailyAwards)).ToString()));
    }
    lines.push_back("");
    // The settings above need no clock or account. Everything below does, so the report ends here
    // without a server time.
    if (!ServerTime::Exists()) {
        lines.push_back("Status: Cannot check while not playing");
        return Join("\n", lines);
    }
    if (!HasSubscriptionStarted()) {
        lines.push_back("Status: NOT STARTED");
        return Join("\n", lines);
    }
    lines.push_back(Format("Started: {0:MM/dd/yyyy HH:mm:ss}", GetStartTime()));
    if (betweenClaims) {
        lines.push_back("Status: ACTIVE (No Expiration)");
        const TimeSpan next = GetTimeUntilNextClaim();
        lines.push_back("Time until next claim: " + (next > TimeSpan::Zero ? FormatTimeSpan(next) : "Ready to claim!"));
    } else {
        lines.push_back(HasExpired() ? "Status: EXPIRED" : "Status: ACTIVE");
        lines.push_back("Remaining: " + FormatTimeSpan(GetRemainingTime().value_or(TimeSpan::Zero)));
    }
    lines.push_back(Format("Current Reward Day: {0}", GetCurrentAwardIndex()));
    lines.push_back(HasBeenClaimed() ? Format("Last Claimed: {0:MM/dd/yyyy HH:mm:ss}", GetLastClaimTime())
                                     : "Never claimed");
    lines.push_back("");
    lines.push_back("Progression Status:");
    lines.push_back(Format("Current Progress: {0}", GetProgression()));
    lines.push_back(Format("Consumed Progress: {0}", GetConsumedProgression()));
    const TierProgress next = GetNextTierProgress();
    if (next.RequiredPoints > 0)
        lines.push_back(Format("Next Tier: {0} (requires {1} points)", next.TierIndex + 1, next.RequiredPoints));
    if (HasAvailableRewards())
        lines.push_back("Rewards Available to Claim!");
    return Join("\n", lines);
}

// Database

void StoreSubscriptionDatabase::OnDatabaseRegistered() {
    // An element without its names reads as not started and can't be granted, so they are built
    // for the whole list on registration.
    for (const ElementPointer& subscription : Elements)
        subscription->InitializeKeys();
}

// Returns null both without a database and without a match. If two elements share a key, the first
// in the list is the one found.
StoreSubscriptionDatabase::ElementPointer StoreSubscriptionDatabase::GetSubscription(std::string_view subscriptionKey) {
    if (!Exists())
        return nullptr;
    for (const ElementPointer& subscription : Instance()->Elements) {
        if (subscription->key == subscriptionKey)
            return subscription;
    }
    return nullptr;
}

const StoreSubscriptionDatabase::ElementList& StoreSubscriptionDatabase::GetAll() {
    // Gives callers an empty list to refer to when no database exists, so the loops below need no
    // test of their own.
    static const ElementList none;
    return Exists() ? Instance()->Elements : none;
}

// Removing the claim time makes a claim due at once. Since the last index stays, a sequential
// subscription carries on: with 1 stored out of three sets, the first claim after a restart pays
// set 2.
bool StoreSubscriptionDatabase::GrantSubscription(const std::string& subscriptionKey) {
    if (subscriptionKey.empty()) {
        Log::Error("StoreSubscriptionDatabase.GrantSubscription: subscriptionKey is empty");
        return false;
    }
    const ElementPointer subscription = GetSubscription(subscriptionKey);
    if (!subscription || subscription->StartKey().empty()) {
        Log::Error("StoreSubscriptionDatabase.GrantSubscription: subscription not found for key {0}", subscriptionKey);
        return false;
    }
    Log::Info("StoreSubscriptionDatabase.GrantSubscription: granting {0}", subscription->StartKey());
    // A restart when it already runs: its days count from now, its index and points stay.
    Account().SetLong(subscription->StartKey(), Now().Ticks());
    Account().CheatRemoveProperty(subscription->ClaimKey());
    return true;
}

// Logs the point progress of each started subscription without end, and starts the points over
// once its tiers are completed. Fixed-duration subscriptions are passed over.
void StoreSubscriptionDatabase::UpdateSubscriptions() {
    for (const ElementPointer& subscription : GetAll()) {
        if (subscription->DurationType != SubscriptionDurationType::TimeBetweenClaims ||
            !subscription->HasSubscriptionStarted())
            continue;
        const std::string& key = subscription->key;
        const int progression = subscription->GetProgression();
        const int consumed = subscription->GetConsumedProgression();
        const auto& tiers = subscription->ProgressTieredAwards;
        const bool hasTiers = tiers && !tiers->Awards.empty();
        // This stamp is in Unix seconds under the bare key, unlike the start and claim times,
        // which are ticks under prefixed names. A value below 1 counts as none.
        const int64_t stamp = Account().TryGetLong(key + ProgressionTimestampSuffix, 0);
        const std::string stampText =
            stamp < 1 ? ", Prog Timestamp: None"
                      : Format(", Prog Timestamp: {0:MM-dd HH:mm:ss}", DateTime::FromUnixSeconds(stamp));
        // The completed flag in this line is worked out for the log alone, from the cumulative
        // threshold, and is blank without tiers. The reset below goes by IsCompleted.
        Log::Info("[Sub Debug] {0}: PROGRESSION CHECK - Current={1}, Consumed={2}, IsCompleted={3}{4}", key,
                  progression, consumed,
                  hasTiers ? (consumed >= tiers->GetCumulativeThreshold() ? "True" : "False") : "", stampText);
        if (hasTiers)
            Log::Info("[Sub Debug] {0}: Tiers - MaxTier={1}", key, Engine::Count(tiers->Awards));
        // While a daily claim is due the points stay as they are; the reset waits for a later
        // call, after the claim.
        if (!tiers || !tiers->IsCompleted(consumed) || subscription->NeedClaimDailyReward())
            continue;
        // Resets before the event goes out, so that listeners who read the points find them
        // already reset.
        ProgressionUtility::ResetProgression(key);
        GlobalEvents::Instance().onScheduledEventAction.Invoke(
            GlobalEvents::TimedEventData("ProgressionReset", Format("{0:yyyy-MM-dd HH:mm:ss}", Now()), key,
                                         GlobalEvents::TimedEventAction::Progress, "Progression completed and reset"));
    }
}

// Grants each marked subscription once, when its unlockable is unlocked, and logs the reasons
// whenever it doesn't. One that was started some other way gets no mark here, so it can still be
// auto-granted after its start is removed.
void StoreSubscriptionDatabase::CheckAutoGrantSubscriptions() {
    for (const ElementPointer& subscription : GetAll()) {
        if (!subscription->AutoGrantOnStart)
            continue;
        const std::string& key = subscription->key;
        std::string text = "Auto-grant check for subscription: " + key;
        bool eligible = true;
        if (subscription->AutoGrantUnlockable.empty()) {
            text += "\n❌ No unlockable specified";
            eligible = false;
        }
        if (subscription->HasSubscriptionStarted()) {
            text += "\n❌ Subscription already started";
            eligible = false;
        }
        // The mark outranks the other tests, so a subscription that was cleared later isn't
        // granted a second time. The unlockable is looked up only when nothing else stands in the
        // way.
        if (HasBeenAutoGranted(key)) {
            text += "\n❌ Already auto-granted previously";
        } else if (eligible) {
            if (UnlockablesDatabase::IsUnlocked(subscription->AutoGrantUnlockable)) {
                text += "\n✅ All conditions met, auto-granting subscription";
                Log::Info("{0}", text);
                GrantSubscription(key);
                MarkAsAutoGranted(key);
                // The success text is already logged, so this skips the shared log line below.
                continue;
            }
            text += "\n❌ Required unlockable not unlocked: " + subscription->AutoGrantUnlockable;
        }
        // The text goes in as an argument, so braces in a key are not read as placeholders.
        Log::Info("{0}", text);
    }
}

// Only the presence of the property counts, so storing false would still read as granted;
// CheatResetAutoGrantStatus removes it instead.
bool StoreSubscriptionDatabase::HasBeenAutoGranted(const std::string& subscriptionKey) {
    return Account().PropertyExists(AutoGrantedKey(subscriptionKey));
}

void StoreSubscriptionDatabase::MarkAsAutoGranted(const std::string& subscriptionKey) {
    Account().SetBool(AutoGrantedKey(subscriptionKey), true);
}

// Unlike ClearSubscription, this keeps the last index, so a sequential subscription goes on from
// there when granted again. The auto-grant marks stay too; for a new auto-grant,
// CheatResetAutoGrantStatus has to run as well.
void StoreSubscriptionDatabase::CheatClearAllSubscriptions() {
    for (const ElementPointer& subscription : GetAll()) {
        for (const std::string& property : {subscription->StartKey(), subscription->ClaimKey()}) {
            if (!property.empty())
                Account().CheatRemoveProperty(property);
        }
    }
}

void StoreSubscriptionDatabase::CheatResetAutoGrantStatus() {
    for (const ElementPointer& subscription : GetAll())
        Account().CheatRemoveProperty(AutoGrantedKey(subscription->key));
}

} // namespace Tarv
