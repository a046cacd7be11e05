/*
 * Keeps a schedule's state in account properties under its key and works out from it where the
 * player stands: the current week and sub-period, the points earned and the tiers they reach. The
 * stored start time is the anchor: end, week, sub-period and period name are all counted from it,
 * so a change of that one property moves them together. Points and consumed points are two
 * separate counters, and a tier is due when its end lies between them. Building objectives is
 * handed to ObjectivesScheduleBuilder, which calls back here for the times; the objectives
 * themselves are read from the current player's data.
 */
#include "game/objectives/objectives_databases.h"

#include <cmath>

#include "engine/render/sprite.h"
#include "game/account/player_account_data.h"
#include "game/core/auto_load.h"
#include "game/core/debug_logs.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/server_time.h"

namespace Tarv {

AUTO_LOAD_SINGLETON(ObjectivesDatabase, 7);
AUTO_LOAD_SINGLETON(ObjectivesIconDatabase, 8);
AUTO_LOAD_SINGLETON(ObjectivesSchedule, 9);
AUTO_LOAD_SINGLETON(ObjectiveCharacterImageDatabase, 20);

namespace {

constexpr const char* Category = "Objectives";

DateTime Now() {
    return ServerTime::Instance().GetServerTime();
}

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

/// Whole days rounded down, or toward zero.
int WholeDays(TimeSpan span, bool roundDown) {
    // The two modes differ only before zero: half a day early is -1 rounded down and 0 toward
    // zero.
    const double days = span.TotalDays();
    return static_cast<int>(roundDown ? std::floor(days) : std::trunc(days));
}

// Taken as the last update when no valid one is stored. Lying before a period's start, it gives a
// negative sub-period, so the update counts as due.
const DateTime DefaultLastSubPeriodUpdate{2020, 1, 1};

} // namespace

bool ObjectivesScheduleElement::IsCollected() const {
    return Account().GetBool(GetCollectedSaveKey());
}

// Valid stored ticks win. Without them a Weekly schedule falls back to its configured StartDate,
// so that its weeks keep a common weekday, while the other types start from the account's
// creation, with the present time passed as the fallback. Callers that must tell a schedule never
// built from a started one read the raw property, as UpdateSchedule does.
DateTime ObjectivesScheduleElement::GetStartTimeRemote() const {
    const int64_t ticks = Account().GetLong(GetTimeSaveKey());
    DebugLogs::Add(Category, "GetStartTimeRemote: ticks={0}, StartDate={1}", ticks, StartDate.DateTime().ToString());
    if (ticks > 0 && ticks < DateTime::MaxTicks)
        return DateTime::FromTicks(ticks);
    if (ticks != 0)
        DebugLogs::AddWarning(Category, "GetStartTimeRemote: stored ticks {0} are out of range, ignored", ticks);
    if (ScheduleType == ObjectiveScheduleType::Weekly) {
        DebugLogs::Add(Category, "GetStartTimeRemote: ticks=0, returning StartDate={0}",
                       StartDate.DateTime().ToString());
        return StartDate.DateTime();
    }
    const DateTime start = Account().TryGetDateTime(PlayerAccountData::AccountCreatedAtKey, Now());
    DebugLogs::Add(Category, "GetStartTimeRemote: ticks=0, returning ServerTime={0}", start.ToString());
    return start;
}

// The configured dates give only the length; the player's own start gives the position. With
// StartDate and EndDate 7 days apart, a start stored on the 10th ends on the 17th. A Forever
// schedule returns MaxValue, so it has no end to pass.
DateTime ObjectivesScheduleElement::GetEndTime() const {
    if (Duration == ScheduleDuration::Forever)
        return DateTime::MaxValue;
    return GetStartTimeRemote() + (EndDate.DateTime() - StartDate.DateTime());
}

TimeSpan ObjectivesScheduleElement::GetTimeLeftToEnd() const {
    const DateTime end = GetEndTime();
    const DateTime now = Now();
    // An ended period has zero time left, not a negative span.
    return end < now ? TimeSpan() : end - now;
}

// Weeks are counted in steps of 7 days from the stored start, not by the calendar. At 17.5 days
// after the start, weeks is 2, weekStart is day 14 and days is 3, so one-day sub-periods give
// index 3 and two-day ones index 1.
std::pair<DateTime, int> ObjectivesScheduleElement::GetCurrentPeriodInfo() const {
    const DateTime now = Now();
    const DateTime start = GetStartTimeRemote();
    int weeks = static_cast<int>(std::floor((now - start).TotalDays() / 7.0));
    DateTime weekStart = start + TimeSpan::FromDays(7.0 * weeks);
    // The floor already puts weekStart at or before now, up to rounding; if it still falls later
    // on the same day, the week before is used.
    if (weekStart.Date() == now.Date() && weekStart > now) {
        --weeks;
        const DateTime previous = start + TimeSpan::FromDays(7.0 * weeks);
        DebugLogs::Add(Category, "Before start time on same day, using previous week: {0} -> {1}", weekStart.ToString(),
                       previous.ToString());
        weekStart = previous;
    }
    const int days = WholeDays(now - weekStart, false);
    int index = UseSubPeriods && SubPeriodDays >= 1 ? days / SubPeriodDays : 0;
    // On the seventh day the index is 6 whatever SubPeriodDays says: with two-day sub-periods, day
    // 5 gives 2 and day 6 gives 6.
    if (days > 5) {
        DebugLogs::Add(Category, "  In last day of week, forcing sub-period to 6");
        index = 6;
    }
    return {weekStart, index};
}

// This index starts again at 0 each week, whereas SubPeriodOf goes on counting from the stored
// start.
int ObjectivesScheduleElement::GetCurrentSubPeriodIndex() const {
    return UseSubPeriods && SubPeriodDays > 0 ? GetCurrentPeriodInfo().second : 0;
}

int ObjectivesScheduleElement::GetTotalSubPeriods() const {
    if (!UseSubPeriods || SubPeriodDays < 1)
        return 1;
    const float days = static_cast<float>((EndDate.DateTime() - StartDate.DateTime()).TotalDays());
    // Rounded up, so a shorter last sub-period counts too: 7 days in steps of 2 make 4.
    return static_cast<int>(std::ceil(days / static_cast<float>(SubPeriodDays)));
}

DateTime ObjectivesScheduleElement::GetLastSubPeriodUpdate() const {
    const int64_t ticks = Account().GetLong(key + SUBPERIOD_UPDATE_SUFFIX);
    const bool valid = ticks > 0 && ticks < DateTime::MaxTicks;
    if (ticks != 0 && !valid)
        DebugLogs::AddWarning(Category, "GetLastSubPeriodUpdate: stored ticks {0} are out of range, ignored", ticks);
    const DateTime time = valid ? DateTime::FromTicks(ticks) : DefaultLastSubPeriodUpdate;
    DebugLogs::Add(Category, "GetLastSubPeriodUpdate: ticks={0} time={1}", ticks, time.ToString("MM/dd HH:mm"));
    return time;
}

void ObjectivesScheduleElement::SetLastSubPeriodUpdate(DateTime time) const {
    DebugLogs::Add(Category, "SetLastSubPeriodUpdate: time={0}", time.ToString("MM/dd HH:mm"));
    Account().SetLong(key + SUBPERIOD_UPDATE_SUFFIX, time.Ticks());
}

// Rounding matters for times before the start. The builder marks a new period as last updated one
// day before it begins; rounded down that is sub-period -1, so UpdateSubPeriods goes on with 0.
// Rounded toward zero, a two-day sub-period would give 0 for the same mark and the first one would
// be skipped.
int ObjectivesScheduleElement::SubPeriodOf(DateTime time, bool roundDown) const {
    if (!UseSubPeriods || SubPeriodDays < 1)
        return 0;
    const double periods = (time - GetStartTimeRemote()).TotalDays() / SubPeriodDays;
    return static_cast<int>(roundDown ? std::floor(periods) : std::trunc(periods));
}

bool ObjectivesScheduleElement::NeedsSubPeriodUpdate() const {
    if (!UseSubPeriods)
        return false;
    const int last = SubPeriodDays >= 1 ? SubPeriodOf(GetLastSubPeriodUpdate(), true) : INT_MIN;
    const int current = SubPeriodDays >= 1 ? GetCurrentPeriodInfo().second : 0;
    return current > last;
}

// Catches up on the sub-periods begun since the last update, in order. With one-day sub-periods, a
// mark one day before the start and now at day 2.5, last is -1 and target 2, so 0, 1 and 2 are
// built. If target is not above last, nothing happens.
void ObjectivesScheduleElement::UpdateSubPeriods() const {
    const int last = SubPeriodOf(GetLastSubPeriodUpdate(), true);
    const int target = SubPeriodOf(Now(), false);
    const DateTime start = GetStartTimeRemote();
    for (int index = last + 1; index <= target; ++index) {
        DebugLogs::Add(Category, "Processing sub-period {0}", index);
        ObjectivesScheduleBuilder::BuildSubPeriod(*this, index);
        // The mark moves after each build to the start of that sub-period, so the next call goes
        // on with the one after it.
        SetLastSubPeriodUpdate(start + TimeSpan::FromDays(static_cast<double>(index) * SubPeriodDays));
    }
    DebugLogs::Add(Category, "Finished UpdateSubPeriods: processed sub-periods from {0} to {1}", last + 1, target);
}

void ObjectivesScheduleElement::BuildSchedule() const {
    if (UseSubPeriods)
        return UpdateSubPeriods();
    // Without sub-periods each entry and its children are created with sub-period -1, the index
    // for objectives that belong to none.
    for (const ObjectiveScheduleEntry& entry : Entries) {
        ObjectivesScheduleBuilder::CreateOwnedObjective(entry.Objective, ScheduleType, -1, key);
        for (const std::string& child : entry.ChildObjectives)
            ObjectivesScheduleBuilder::CreateOwnedObjective(child, ScheduleType, -1, key);
    }
}

int ObjectivesScheduleElement::GetProgression() const {
    return Account().GetInt(key + PROGRESSION_SUFFIX);
}

int ObjectivesScheduleElement::GetConsumedProgression() const {
    return Account().GetInt(key + CONSUMED_PROGRESSION_SUFFIX);
}

void ObjectivesScheduleElement::AddProgression(int points) const {
    // Zero and negative amounts are ignored, so points fall only through ResetProgression.
    if (points > 0)
        Account().SetInt(key + PROGRESSION_SUFFIX, GetProgression() + points);
}

void ObjectivesScheduleElement::ResetProgression() const {
    Account().SetInt(key + PROGRESSION_SUFFIX, 0);
}

void ObjectivesScheduleElement::ResetConsumedProgress() const {
    Account().SetInt(key + CONSUMED_PROGRESSION_SUFFIX, 0);
}

void ObjectivesScheduleElement::ConsumeCurrentProgress() const {
    // Consumed points catch up with the points, which leaves GetAvailablePoints at 0 until more
    // are added.
    Account().SetInt(key + CONSUMED_PROGRESSION_SUFFIX, GetProgression());
}

void ObjectivesScheduleElement::ConsumeProgress(int amount) const {
    Account().SetInt(key + CONSUMED_PROGRESSION_SUFFIX, GetConsumedProgression() + amount);
}

bool ObjectivesScheduleElement::HasRewardsAvailable() const {
    if (GetAvailablePoints() < 1 || !ProgressTieredAwards)
        return false;
    const int consumed = GetConsumedProgression();
    const int points = GetProgression();
    int end = 0;
    for (const auto& tier : ProgressTieredAwards->Awards) {
        // Thresholds are the lengths of the tiers, not their positions: 10, 20 and 30 end at 10,
        // 30 and 60.
        end += tier->Threshold;
        if (consumed < end && end <= points)
            return true;
    }
    return false;
}

std::shared_ptr<AwardSet> ObjectivesScheduleElement::GetCurrentRewards() const {
    if (GetAvailablePoints() < 1 || !ProgressTieredAwards)
        return nullptr;
    return std::make_shared<AwardSet>(
        ProgressTieredAwards->GetAwards(GetConsumedProgression(), GetProgression())->Awards);
}

// The period's name is part of the key, so the same tier can pay again in the next period. It must
// be asked for while the stored start is still that of the period meant.
std::string ObjectivesScheduleElement::TierOnceKey(int tier) const {
    return Format("objective-tier:{0}:{1}:{2}", key, GetPeriodName(), tier);
}

// With tiers ending at 10, 30 and 60, 10 points consumed and 35 earned, only tier 1 is returned:
// tier 0 was consumed and tier 2 is not reached. Without tiered awards the list is empty.
std::vector<int> ObjectivesScheduleElement::ReachedTiers() const {
    std::vector<int> reached;
    if (!ProgressTieredAwards)
        return reached;
    const int consumed = GetConsumedProgression();
    const int points = GetProgression();
    int end = 0;
    for (int tier = 0; tier < Count(ProgressTieredAwards->Awards); ++tier) {
        end += ProgressTieredAwards->Awards[tier]->Threshold;
        if (consumed < end && end <= points)
            reached.push_back(tier);
    }
    return reached;
}

std::vector<std::shared_ptr<TieredAward>> ObjectivesScheduleElement::NoteReachedTiersPaid() const {
    std::vector<std::shared_ptr<TieredAward>> unpaid;
    // The consumed points are not moved here, so a second call visits the same tiers again and it
    // is the once-only keys that keep them from being returned twice.
    for (const int tier : ReachedTiers()) {
        const auto& award = ProgressTieredAwards->Awards[tier];
        // Another place of the account may have paid it this week too: the merge of their records pays it once.
        if (Account().NotePaidOnce(TierOnceKey(tier), award->Award.CurrenciesPaid()))
            unpaid.push_back(award);
    }
    return unpaid;
}

const ObjectiveScheduleEntry* ObjectivesScheduleElement::Find(std::string_view objectiveKey) const {
    for (const ObjectiveScheduleEntry& entry : Entries) {
        // A child's key finds its parent's entry, as children have none of their own.
        if (entry.Objective == objectiveKey || Contains(entry.ChildObjectives, objectiveKey))
            return &entry;
    }
    return nullptr;
}

ObjectivesScheduleElement::ObjectiveList ObjectivesScheduleElement::GetAllVisible() const {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    if (!owned)
        return {};
    // Several schedules can share a type, so the schedule's key decides which objectives are its
    // own.
    return Filtered(owned->GetObjectivesByType(ScheduleType),
                    [this](const auto& objective) { return objective->ScheduleKey == key; });
}

bool ObjectivesScheduleElement::CanCollectAny() const {
    return std::ranges::any_of(GetAllVisible(), [](const auto& objective) { return objective->IsReadyToCollect(); });
}

bool ObjectivesScheduleElement::AnyIncomplete(ObjectiveScheduleType type) const {
    return std::ranges::any_of(GetAllVisible(), [type](const auto& objective) {
        // None stands for any type.
        return objective->IsIncomplete() && (type == ObjectiveScheduleType::None || objective->Type == type);
    });
}

ObjectivesScheduleElement::ObjectiveList ObjectivesScheduleElement::GetObjectivesFromSubPeriod(int index) const {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    if (!owned)
        return {};
    // Matches by type and index, not by schedule key; HandleForcedPicks therefore compares the key
    // itself.
    return Filtered(owned->GetObjectivesByType(ScheduleType),
                    [index](const auto& objective) { return objective->SubPeriodIndex == index; });
}

bool ObjectivesScheduleElement::IsObjectiveFromLatestSubPeriod(std::string_view objectiveKey) const {
    const PlayerObjectivesData* owned = PlayerObjectivesData::Current();
    if (!UseSubPeriods || !owned)
        return false;
    const auto objective = owned->Find(ScheduleType, objectiveKey);
    if (!objective)
        return false;
    return objective->SubPeriodIndex == (SubPeriodDays < 1 ? 0 : GetCurrentSubPeriodIndex());
}

ObjectivesScheduleElement::ObjectiveList ObjectivesScheduleElement::GetLatestSubPeriodObjectives() const {
    if (!UseSubPeriods)
        return {};
    return GetObjectivesFromSubPeriod(SubPeriodDays < 1 ? 0 : GetCurrentSubPeriodIndex());
}

const ObjectiveScheduleEntry* ObjectivesSchedule::FindObjectiveEntry(ObjectiveScheduleType type,
                                                                     std::string_view objectiveKey) const {
    for (const auto& schedule : Elements) {
        if (schedule->ScheduleType != type)
            continue;
        if (const ObjectiveScheduleEntry* entry = schedule->Find(objectiveKey))
            return entry;
    }
    return nullptr;
}

bool ObjectivesSchedule::CanCollectAny() const {
    return std::ranges::any_of(Elements, [](const auto& schedule) { return schedule->CanCollectAny(); });
}

bool ObjectivesSchedule::AnyIncomplete(ObjectiveScheduleType type) const {
    return std::ranges::any_of(Elements, [type](const auto& schedule) { return schedule->AnyIncomplete(type); });
}

DataList ObjectivesSchedule::Query(const std::string&, const std::string&, const std::string& autoSetQuery,
                                   DataPointer& autoSet) {
    // Cleared first, so the caller sees no selection when nothing can be collected or another
    // query is given.
    autoSet = nullptr;
    if (autoSetQuery == "CAN_COLLECT") {
        for (const auto& schedule : Elements) {
            if (schedule->CanCollectAny()) {
                autoSet = schedule;
                break;
            }
        }
    }
    return ToDataList(Elements);
}

std::shared_ptr<ObjectivesScheduleElement> ObjectivesSchedule::GetWeekly() const {
    for (const auto& schedule : Elements) {
        // Schedules of the plain Weekly type are passed over.
        if (schedule->ScheduleType == ObjectiveScheduleType::FloatingWeekly)
            return schedule;
    }
    return nullptr;
}

} // namespace Tarv
