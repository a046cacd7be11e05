/*
 * Brings the player's objectives in line with the schedules: it starts new periods, rolls ended
 * weeks over into a mail of unclaimed prizes and fills sub-periods with random and forced picks.
 * SessionInit updates the schedules and then builds the trackers; UpdateSchedule decides for one
 * schedule whether to start, roll over, top up or leave it. The schedule's stored start is shared
 * by nearly every step, as the period's name, the once-only keys, the shuffle's seed and the
 * sub-period numbers come from it. A rollover must therefore run before the new start is stored,
 * and a build after it.
 */
#include "game/objectives/objectives_schedule_builder.h"

#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/server_time.h"
#include "game/social/mailbox.h"
#include "game/tutorials/unlockables_database.h"

using namespace Tarv;

namespace {

constexpr const char* Category = "Objectives";

DateTime Now() {
    return ServerTime::Instance().GetServerTime();
}

// Null without current player data. UpdateSchedules returns early then, and UpdateSchedule and
// what it calls use the result without asking again.
PlayerObjectivesData* Owned() {
    return PlayerObjectivesData::Current();
}

/// Each index in order trades places with one drawn from itself to the end. The draws are seeded by the player, the
/// schedule, its period and the sub-period, so that a build is the same wherever it runs and leaves the game's own
/// random sequence, which the boards follow, as it was.
template <class T>
void MMShuffle(std::vector<T>& list, const ObjectivesScheduleElement& schedule, int index) {
    // The stored start is read raw, so it has to be saved before a build; otherwise a new period
    // would draw with the old one's seed.
    const std::string seedText = Format("{0}|{1}|{2}|{3}", PlayerAccountData::Instance().PlayerId(), schedule.Key(),
                                        PlayerAccountData::Instance().GetLong(schedule.GetTimeSaveKey()), index);
    // The mask drops the sign bit, so the seed is not negative as an int.
    SeededRandom random(static_cast<int>(std::hash<std::string>()(seedText) & 0x7fffffff));
    for (int place = 0; place < Count(list); ++place)
        std::swap(list[place], list[random.Next(place, Count(list))]);
}

bool HasKeyIn(const ObjectivesScheduleBuilder::ObjectiveList& objectives, const std::string& key, int index) {
    return std::ranges::any_of(objectives, [&](const auto& objective) {
        // INT_MIN means any sub-period; -1 could not, as it is the index of objectives without
        // one.
        return objective->Key() == key && (index == INT_MIN || objective->SubPeriodIndex == index);
    });
}

std::string TrackerIdOf(const std::string& objectiveKey) {
    const auto definition = ObjectivesDatabase::Instance()->Find(objectiveKey);
    // An objective without a definition gives an empty id, which the recycling below lets through
    // without comparing it.
    return definition ? definition->ReasonId : "";
}

/// The start that a period built now would have.
DateTime NewPeriodStart(const ObjectivesScheduleElement& schedule, DateTime start) {
    const DateTime now = Now();
    switch (schedule.ScheduleType) {
    // Today's date with the time of day of the earlier start.
    case ObjectiveScheduleType::Daily: return now.Date() + start.TimeOfDay();
    case ObjectiveScheduleType::Weekly: {
        // Whole weeks are added to the old start, which keeps its weekday and hour however long
        // the player was away: 17 days after the start gives day 14.
        const double weeks = std::floor((now - start).TotalDays() / 7.0);
        return start + TimeSpan::FromDays(7.0 * weeks);
    }
    // A floating week begins on the day the player comes back, not on a fixed weekday; only the
    // hour comes from the configured StartDate.
    case ObjectiveScheduleType::FloatingWeekly: return now.Date() + schedule.StartDate.DateTime().TimeOfDay();
    // Other types keep their start. Once ended, they have no later period, and UpdateSchedule
    // leaves them as they are.
    default: return start;
    }
}

bool IsWeekly(ObjectiveScheduleType type) {
    return type == ObjectiveScheduleType::Weekly || type == ObjectiveScheduleType::FloatingWeekly;
}

/// What a rollover mails: each prize under the once-only key that its collection notes, so that it pays once for the
/// account whether this place mails it and another collects or mails it too. One that the account paid already, as
/// another place collected it, stays out.
class RolloverPrizes {
public:
    void Add(std::string onceKey, const AwardSet& awards, const std::string& what) {
        // Empty prizes are dropped here, so Mail posts nothing when no queued objective or tier
        // pays anything.
        if (awards.Count() == 0)
            return;
        if (PlayerAccountData::Instance().WasPaidOnce(onceKey)) {
            DebugLogs::Add(Category, "Not mailing {0}: the account was paid it already ({1})", what, onceKey);
            return;
        }
        prizes.push_back({std::move(onceKey), awards});
    }

    /// Marks the finished, uncollected objectives of the list collected, their prizes to be mailed.
    void CollectFinished(const ObjectivesScheduleBuilder::ObjectiveList& objectives) {
        for (const auto& objective : objectives) {
            const auto definition = objective->GetDefinition();
            // Without a definition the goal is 0, so any progress from 0 up counts as finished.
            const int goal = definition ? definition->Goal : 0;
            if (objective->Progress >= goal && !objective->Collected) {
                DebugLogs::Add(Category,
                               "Collecting completed but uncollected objective from previous week: {0} (Progress: "
                               "{1}, Goal: {2})",
                               objective->Key(), objective->Progress, goal);
                // Queued before the objective is marked, so that the once-only lookup in Add sees
                // the account as it was before this collection.
                Add(objective->PrizeOnceKey(), objective->GetPrize(), objective->Key());
                objective->MarkCollected();
            } else {
                DebugLogs::Add(
                    Category, "Skipping objective {0} - Collected: {1}, Completed: {2} (Progress: {3}, Goal: {4})",
                    objective->Key(), objective->Collected, objective->Progress >= goal, objective->Progress, goal);
            }
        }
    }

    /// One message, named by the schedule and the week that ended, which every place that plays the account rolls
    /// over alike: the message is taken once under its id however many places post it, and each prize once under its
    /// own key.
    void Mail(const ObjectivesScheduleElement& schedule, const std::string& week) {
        if (prizes.empty())
            return;
        // The text counts single awards, not prizes: two prizes with 2 and 1 awards are announced
        // as 3.
        int count = 0;
        for (const MailMessage::OncePrize& prize : prizes)
            count += prize.Awards.Count();
        auto message = std::make_shared<MailMessage>();
        message->Id = Format("{0}_weekly_rollover_{1}", schedule.Key(), week);
        message->Subject = "Weekly Objectives Rollover";
        message->Content = Format("You have {0} uncollected rewards from last week's objectives.", count);
        const auto source = MailboxSourceManager::Instance().GetItem(MailboxSourceEnum::Event);
        message->Source = source ? source->Name : "Event Prize";
        message->OncePrizes = std::move(prizes);
        // A moved-from vector may hold anything valid; clearing it makes sure that a second Mail
        // would post nothing.
        prizes.clear();
        DebugLogs::Add(Category, "Mailing {0}: {1} ({2})", message->Subject, message->Content, message->Id);
        MailboxManager::AddMessage(message);
    }

private:
    std::vector<MailMessage::OncePrize> prizes;
};

} // namespace

// The schedules come first, so that the tracker pass covers the objectives just created. Those had
// BuildTracker called on creation too, so it has to bear being called twice in a row.
void ObjectivesScheduleBuilder::SessionInit() {
    DebugLogs::Add(Category, "===> SessionInit");
    UpdateSchedules();
    SessionInitOwnedElements();
}

void ObjectivesScheduleBuilder::UpdateSchedules() {
    if (!Owned() || !ObjectivesSchedule::Exists())
        return;
    for (const auto& schedule : ObjectivesSchedule::Instance()->Elements)
        UpdateSchedule(*schedule);
}

void ObjectivesScheduleBuilder::SessionInitOwnedElements() {
    if (PlayerObjectivesData* owned = Owned()) {
        for (const auto& objective : owned->Elements)
            objective->BuildTracker();
    }
}

// Takes one of three ways. A schedule never built or past its end starts a new period; a weekly
// one still running is checked for a week that has passed; other fixed ones only get their missing
// sub-periods. Forever schedules that are already built end in the top-up at the bottom, weekly or
// not.
void ObjectivesScheduleBuilder::UpdateSchedule(const Schedule& schedule) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Read raw because GetStartTimeRemote replaces a missing start with a fallback, and only the
    // raw 0 tells that the schedule was never built.
    const int64_t stored = account.GetLong(schedule.GetTimeSaveKey());
    const DateTime start = schedule.GetStartTimeRemote();
    const DateTime end = schedule.GetEndTime();
    const DateTime now = Now();
    const bool forever = schedule.Duration == ScheduleDuration::Forever;

    if (stored == 0 || (!forever && now > end)) {
        const DateTime periodStart = NewPeriodStart(schedule, start);
        // A period whose start would not move on is the one already built: building it again would pay again.
        if (stored != 0 && periodStart.Ticks() <= stored) {
            DebugLogs::Add(Category, "Schedule {0} ended and has no later period; left as it is", schedule.Key());
            return;
        }
        // Has to precede the SetLong below: the rollover names its mail and tier keys by the
        // period still stored.
        if (IsWeekly(schedule.ScheduleType))
            HandleWeeklyRollover(schedule);
        // Only weekly schedules have their old objectives removed; for the other types the new
        // ones are added beside those already owned.
        const int earlier = Owned()->CountOfType(schedule.ScheduleType);
        if (earlier > 0)
            DebugLogs::Add(Category, "Keeping {0} existing objectives of this type as they are", earlier);
        // Stored before the build, which reads it for the shuffle's seed, the objectives' Week and
        // the sub-period numbers.
        account.SetLong(schedule.GetTimeSaveKey(), periodStart.Ticks());
        if (schedule.UseSubPeriods) {
            // One day before the start rounds down to sub-period -1, so the build begins with
            // sub-period 0.
            schedule.SetLastSubPeriodUpdate(periodStart - TimeSpan::FromDays(1));
            schedule.BuildSchedule();
        } else {
            BuildTraditionalSchedule(schedule);
        }
        DebugLogs::Add(Category, "After schedule build - Total objectives: {0}", Owned()->Count());
        return;
    }

    if (IsWeekly(schedule.ScheduleType)) {
        const DateTime weekStart = schedule.GetCurrentPeriodInfo().first;
        // Less than 7 days after the start, weeks is 0 and both times are equal. A Forever
        // schedule never passes its end, so this comparison is what rolls its weeks over: on day
        // 8, weekStart is 7 days past the stored start.
        if (weekStart != start) {
            DebugLogs::Add(Category, "Weekly rollover: oldStart={0}, newStart={1}", start.ToString("MM/dd HH:mm"),
                           weekStart.ToString("MM/dd HH:mm"));
            HandleWeeklyRollover(schedule);
            account.SetLong(schedule.GetTimeSaveKey(), weekStart.Ticks());
        } else if (RollOverObjectivesOfEndedWeeks(schedule)) {
            // The week's list is built again from its first day, as the place that started the week built it.
            if (forever) {
                // No build is needed here: with the mark cleared, the top-up at the end of this
                // method goes through the week's sub-periods again from 0.
                account.SetLong(schedule.Key() + Schedule::SUBPERIOD_UPDATE_SUFFIX, 0);
            } else if (schedule.UseSubPeriods) {
                schedule.SetLastSubPeriodUpdate(start - TimeSpan::FromDays(1));
                schedule.BuildSchedule();
            } else {
                BuildTraditionalSchedule(schedule);
            }
        }
        // A Forever weekly schedule goes on to the top-up, which also fills the week that was just
        // rolled over.
        if (!forever)
            return;
    } else if (!forever) {
        if (schedule.UseSubPeriods && schedule.NeedsSubPeriodUpdate()) {
            schedule.UpdateSubPeriods();
            schedule.SetLastSubPeriodUpdate(now);
        } else {
            DebugLogs::Add(Category, "Schedule {0} is current and valid", schedule.Key());
        }
        return;
    }
    EnsureNewObjectivesAreCreatedForForeverSchedule(schedule);
}

// Closes the week still stored: finished objectives and reached tiers are queued for mail, the
// week's objectives are removed and the points start at 0 again. The caller stores the new start
// only afterwards. Unfinished objectives and points short of the next tier lapse.
void ObjectivesScheduleBuilder::HandleWeeklyRollover(const Schedule& schedule) {
    PlayerObjectivesData& owned = *Owned();
    // A separate list, so removing from the player's data below does not disturb the loop over it.
    const ObjectiveList listed = schedule.GetAllVisible();
    RolloverPrizes prizes;
    prizes.CollectFinished(listed);
    for (const auto& objective : listed)
        owned.Remove(objective);

    if (schedule.ProgressTieredAwards) {
        // Read before the two resets below: with the points at 0, no tier would count as reached.
        const std::vector<int> tiers = schedule.ReachedTiers();
        if (!tiers.empty())
            DebugLogs::Add(Category, "Adding {0} progress tiered awards", Count(tiers));
        for (const int tier : tiers)
            prizes.Add(schedule.TierOnceKey(tier), schedule.ProgressTieredAwards->Awards[tier]->Award,
                       Format("tier {0}", tier));
    }
    schedule.ResetProgression();
    schedule.ResetConsumedProgress();
    // GetPeriodName still gives the week that ended, as the stored start has not moved yet.
    prizes.Mail(schedule, schedule.GetPeriodName());
    // A cleared mark is read as the default date, so sub-periods count as not yet built.
    PlayerAccountData::Instance().SetLong(schedule.Key() + Schedule::SUBPERIOD_UPDATE_SUFFIX, 0);
}

// Handles the case where the stored start is already this week's but the objectives here are from
// earlier ones. Returns true when it removed some, which tells the caller to build the week's list
// again.
bool ObjectivesScheduleBuilder::RollOverObjectivesOfEndedWeeks(const Schedule& schedule) {
    const std::string week = schedule.GetPeriodName();
    // Objectives without a Week are left alone, as nothing tells which week they belong to.
    const ObjectiveList ended = Filtered(schedule.GetAllVisible(), [&](const auto& objective) {
        return !objective->Week.empty() && objective->Week < week; // Dates as "yyyy-MM-dd" sort as texts.
    });
    if (ended.empty())
        return false;
    // The bar's points and tiers are the record's, which the place that rolled over reset: only this place's list is
    // of the week before.
    std::map<std::string, ObjectiveList> byWeek;
    for (const auto& objective : ended)
        byWeek[objective->Week].push_back(objective);
    // Each ended week gets a mail of its own, since the message id contains the week; the map
    // yields the oldest first.
    for (const auto& [endedWeek, objectives] : byWeek) {
        DebugLogs::Add(Category,
                       "Schedule {0} is in week {1}, which another place started: rolling over {2} "
                       "objectives of week {3}",
                       schedule.Key(), week, Count(objectives), endedWeek);
        RolloverPrizes prizes;
        prizes.CollectFinished(objectives);
        for (const auto& objective : objectives)
            Owned()->Remove(objective);
        prizes.Mail(schedule, endedWeek);
    }
    return true;
}

// Creates an objective for each unlocked entry. The shuffle changes only their order, not which
// are made, and other types keep the configured order.
void ObjectivesScheduleBuilder::BuildTraditionalSchedule(const Schedule& schedule) {
    std::vector<const Entry*> entries = Mapped(schedule.Entries, [](const Entry& entry) { return &entry; });
    if (schedule.ScheduleType == Type::Daily || IsWeekly(schedule.ScheduleType))
        MMShuffle(entries, schedule, -1);
    int created = 0;
    for (const Entry* entry : entries) {
        // A locked entry takes its children with it; the children of an unlocked one are created
        // without a check of their own.
        if (!IsObjectiveUnlocked(entry->Objective))
            continue;
        CreateOwnedObjective(entry->Objective, schedule.ScheduleType, -1, schedule.Key());
        for (const std::string& child : entry->ChildObjectives)
            CreateOwnedObjective(child, schedule.ScheduleType, -1, schedule.Key());
        ++created;
    }
    DebugLogs::Add(Category, "Finished building schedule. Created {0} objectives", created);
}

// Adds what is missing and removes nothing, so it can run on each update of a schedule that has no
// end.
void ObjectivesScheduleBuilder::EnsureNewObjectivesAreCreatedForForeverSchedule(const Schedule& schedule) {
    if (schedule.UseSubPeriods) {
        const DateTime start = schedule.GetStartTimeRemote();
        // With SubPeriodDays below 1 these values stay, and the loop from 1 to 0 does nothing.
        int first = 1;
        int target = 0;
        if (schedule.SubPeriodDays >= 1) {
            // Starts one after the sub-period of the last update: with one-day sub-periods, a mark
            // at day 2 and now at day 4.5, first is 3 and target 4.
            first = static_cast<int>(
                        std::trunc((schedule.GetLastSubPeriodUpdate() - start).TotalDays() / schedule.SubPeriodDays)) +
                    1;
            target = static_cast<int>(std::trunc((Now() - start).TotalDays() / schedule.SubPeriodDays));
        }
        DebugLogs::Add(Category, "Processing sub-periods from {0} to {1}", first, target);
        // After a cleared mark, first is counted from the default date and can be far below zero;
        // the limit makes it begin with the period's first sub-period.
        for (int index = std::max(first, 0); index <= target; ++index)
            ProcessSubPeriod(schedule, index);
        return;
    }
    // An entry added or unlocked since the last update gets its objective here; one already in the
    // list, collected or not, is not made again.
    const ObjectiveList mine = schedule.GetAllVisible();
    for (const Entry& entry : schedule.Entries) {
        if (IsObjectiveUnlocked(entry.Objective) && !HasKeyIn(mine, entry.Objective, -1))
            CreateObjectiveAndChildren(entry.Objective, schedule.ScheduleType, -1, schedule.Key());
    }
}

// Tops a sub-period up to the wanted number, unlike BuildSubPeriod, which leaves one alone as soon
// as it holds anything. With 5 wanted, 3 present and a pool of 4, two are drawn.
void ObjectivesScheduleBuilder::ProcessSubPeriod(const Schedule& schedule, int index) {
    const ObjectiveList current = schedule.GetObjectivesFromSubPeriod(index);
    DebugLogs::Add(Category, "Processing sub-period {0} for forever schedule", index);
    const int wanted = schedule.RandObjectivesPerSubPeriod;
    // Counts whatever the sub-period holds, forced picks and children included, not only random
    // picks.
    const int have = Count(current);
    if (have < wanted) {
        std::set<std::string> used;
        std::vector<const Entry*> pool = BuildAvailablePool(schedule, used, current);
        if (schedule.AllowRecyclingObjectives && Count(pool) < wanted - have) {
            DebugLogs::Add(Category, "Attempting to recycle objectives for sub-period {0}. Need {1}, have {2}", index,
                           wanted - have, Count(pool));
            for (const Entry& entry : schedule.Entries) {
                if (entry.ForcedPick || Contains(pool, &entry))
                    continue;
                const std::string id = TrackerIdOf(entry.Objective);
                // A tracker id is recycled at most once per call, so that two recycled objectives
                // do not count the same thing; entries with an empty id are not limited.
                if (id.empty() || !used.contains(id)) {
                    pool.push_back(&entry);
                    if (!id.empty())
                        used.insert(id);
                }
            }
        }
        // Shuffled after the recycling, so that recycled entries have the same chance as the
        // others and do not just fill the end.
        MMShuffle(pool, schedule, index);
        const int count = std::min(wanted - have, Count(pool));
        DebugLogs::Add(Category, "Adding {0} random objectives to sub-period {1} to reach target of {2} (current: {3})",
                       count, index, wanted, have);
        for (int pick = 0; pick < count; ++pick)
            CreateObjectiveAndChildren(pool[pick]->Objective, schedule.ScheduleType, index, schedule.Key());
    } else {
        DebugLogs::Add(Category, "Sub-period {0} has {1} random objectives, no need to add more", index, have);
    }
    // The list from before the random picks is enough here, as forced entries were kept out of the
    // pool.
    HandleForcedPicks(schedule, index, current);
    schedule.SetLastSubPeriodUpdate(schedule.GetStartTimeRemote() +
                                    TimeSpan::FromDays(static_cast<double>(index) * schedule.SubPeriodDays));
}

void ObjectivesScheduleBuilder::BuildSubPeriod(const Schedule& schedule, int index) {
    const ObjectiveList current = schedule.GetObjectivesFromSubPeriod(index);
    // One existing objective is enough to skip the sub-period, forced picks included, so building
    // it twice makes no duplicates.
    if (!current.empty()) {
        DebugLogs::Add(Category, "Already have {0} objectives for sub-period {1}, skipping update", Count(current),
                       index);
        return;
    }
    std::set<std::string> used;
    std::vector<const Entry*> pool = BuildAvailablePool(schedule, used, current);
    DebugLogs::Add(Category, "Available pool size before recycling: {0}", Count(pool));
    if (schedule.AllowRecyclingObjectives && Count(pool) < schedule.RandObjectivesPerSubPeriod) {
        DebugLogs::Add(Category, "Attempting to recycle objectives. Need {0}, have {1}",
                       schedule.RandObjectivesPerSubPeriod, Count(pool));
        const ObjectiveList ownedOfType = Owned()->GetObjectivesByType(schedule.ScheduleType);
        for (const Entry& entry : schedule.Entries) {
            if (Contains(pool, &entry))
                continue;
            const std::string id = TrackerIdOf(entry.Objective);
            // Only entries the player already has, in whichever sub-period, come back. This
            // returns those that the pool left out for being in the previous sub-period, while a
            // locked one that was never created stays out.
            if ((id.empty() || !used.contains(id)) && HasKeyIn(ownedOfType, entry.Objective, INT_MIN)) {
                pool.push_back(&entry);
                if (!id.empty())
                    used.insert(id);
            }
        }
    }
    DebugLogs::Add(Category, "Available pool size after recycling: {0}", Count(pool));
    MMShuffle(pool, schedule, index);
    // A small pool gives a smaller sub-period: 5 wanted from 3 entries makes 3.
    const int count = std::min(schedule.RandObjectivesPerSubPeriod, Count(pool));
    DebugLogs::Add(Category, "Will add {0} objectives from pool of {1}", count, Count(pool));
    for (int pick = 0; pick < count; ++pick)
        CreateObjectiveAndChildren(pool[pick]->Objective, schedule.ScheduleType, index, schedule.Key());
    HandleForcedPicks(schedule, index, current);
    DebugLogs::Add(Category, "BuildSubPeriod complete. Final objectives count: {0}",
                   Count(schedule.GetObjectivesFromSubPeriod(index)));
}

// Collects the candidates for random picks: not forced, unlocked, and in neither the current nor
// the previous sub-period, so that objectives do not repeat from one to the next. Callers with too
// few candidates may recycle.
std::vector<const ObjectivesScheduleBuilder::Entry*>
ObjectivesScheduleBuilder::BuildAvailablePool(const Schedule& schedule, const std::set<std::string>&,
                                              const ObjectiveList& current) {
    const int now = schedule.UseSubPeriods && schedule.SubPeriodDays > 0 ? schedule.GetCurrentPeriodInfo().second : 0;
    DebugLogs::Add(Category, "Building available pool for sub-period {0}", now);
    const ObjectiveList previous = schedule.GetObjectivesFromSubPeriod(now - 1);
    // Holds pointers into the schedule's Entries, so the callers' Contains checks compare the
    // entry itself, not its text.
    std::vector<const Entry*> pool;
    for (const Entry& entry : schedule.Entries) {
        if (entry.ForcedPick || !IsObjectiveUnlocked(entry.Objective))
            continue;
        const bool inCurrent = HasKeyIn(current, entry.Objective, now);
        const bool inPrevious = HasKeyIn(previous, entry.Objective, INT_MIN);
        if (inCurrent || inPrevious) {
            DebugLogs::Add(Category, "Skipped {0} - exists in current: {1}, previous: {2}", entry.Objective, inCurrent,
                           inPrevious);
            continue;
        }
        pool.push_back(&entry);
    }
    DebugLogs::Add(Category, "Built available pool with {0} random objectives", Count(pool));
    return pool;
}

// Forced picks come on top of the random number and ignore both the unlock check and the previous
// sub-period. A pick already in the given list is not made again, so a repeated top-up adds it
// once.
void ObjectivesScheduleBuilder::HandleForcedPicks(const Schedule& schedule, int index, const ObjectiveList& current) {
    const auto forced = Filtered(schedule.Entries, [](const Entry& entry) { return entry.ForcedPick; });
    DebugLogs::Add(Category, "Found {0} forced picks for schedule {1}", Count(forced), schedule.Key());
    for (const Entry& entry : forced) {
        const bool exists = std::ranges::any_of(current, [&](const auto& objective) {
            return objective->Key() == entry.Objective && objective->SubPeriodIndex == index &&
                   objective->ScheduleKey == schedule.Key();
        });
        DebugLogs::Add(Category, "Forced pick {0} exists in current sub-period: {1}", entry.Objective, exists);
        if (!exists) {
            DebugLogs::Add(Category, "Creating new forced pick {0} for sub-period {1}", entry.Objective, index);
            CreateObjectiveAndChildren(entry.Objective, schedule.ScheduleType, index, schedule.Key());
        }
    }
    DebugLogs::Add(Category, "Final forced picks for sub-period {0}: {1}", index, Count(forced));
    // This loop only logs; the picks are complete by now.
    for (const auto& objective : schedule.GetObjectivesFromSubPeriod(index)) {
        if (objective->ScheduleKey == schedule.Key() && schedule.Find(objective->Key()) &&
            schedule.Find(objective->Key())->ForcedPick)
            DebugLogs::Add(Category, "- {0} (SubPeriod: {1}, Schedule: {2})", objective->Key(),
                           objective->SubPeriodIndex, objective->ScheduleKey);
    }
}

// The key has to be an entry's own. Find matches children too, so a child's key would bring in the
// whole list of its parent's children. The children get the same sub-period and schedule as the
// parent.
void ObjectivesScheduleBuilder::CreateObjectiveAndChildren(const std::string& key, Type type, int index,
                                                           const std::string& scheduleKey) {
    CreateOwnedObjective(key, type, index, scheduleKey);
    const auto schedule = ObjectivesSchedule::Instance()->TryFind(scheduleKey);
    const Entry* entry = schedule ? schedule->Find(key) : nullptr;
    if (!entry || entry->ChildObjectives.empty())
        return;
    DebugLogs::Add(Category, "Adding {0} child objectives for {1}", Count(entry->ChildObjectives), key);
    for (const std::string& child : entry->ChildObjectives)
        CreateOwnedObjective(child, type, index, scheduleKey);
}

// Does not look for an existing objective with the same key; avoiding duplicates is up to the
// callers.
void ObjectivesScheduleBuilder::CreateOwnedObjective(const std::string& key, Type type, int index,
                                                     const std::string& scheduleKey) {
    DebugLogs::Add(Category, "Creating objective {0} for schedule {1} in sub-period {2}", key, scheduleKey, index);
    auto objective = std::make_shared<ObjectiveOwnedElement>();
    objective->SetKey(key);
    objective->Type = type;
    objective->SubPeriodIndex = index;
    objective->ScheduleKey = scheduleKey;
    // The week is fixed at creation from the stored start, and RollOverObjectivesOfEndedWeeks
    // later compares it to tell objectives of ended weeks.
    if (const auto schedule = ObjectivesSchedule::Instance()->TryFind(scheduleKey))
        objective->Week = schedule->GetPeriodName();
    // Called once key, type, schedule and week are set, so that a tracker reading its owner finds
    // them filled.
    objective->BuildTracker();
    Owned()->Elements.push_back(std::move(objective));
}

// An objective without a definition or without a condition counts as unlocked, but one that names
// an unlockable that cannot be found stays locked.
bool ObjectivesScheduleBuilder::IsObjectiveUnlocked(const std::string& key) {
    const auto definition = ObjectivesDatabase::Instance()->Find(key);
    if (!definition || definition->UnlocksBy.empty())
        return true;
    if (!UnlockablesDatabase::Exists() || !UnlockablesDatabase::Instance()->TryFind(definition->UnlocksBy))
        return false;
    return UnlockablesDatabase::IsUnlocked(definition->UnlocksBy);
}

// A stored start of 0 makes the next UpdateSchedule treat a schedule as never built. Points and
// consumed points are not reset here.
void ObjectivesScheduleBuilder::ForceClearSchedules() {
    DebugLogs::Add(Category, "Force clearing objective schedules");
    for (const auto& schedule : ObjectivesSchedule::Instance()->Elements) {
        PlayerAccountData::Instance().SetLong(schedule->Key() + Schedule::SUBPERIOD_UPDATE_SUFFIX, 0);
        PlayerAccountData::Instance().SetLong(schedule->GetTimeSaveKey(), 0);
    }
    DebugLogs::Add(Category, "Force clearing objectives");
    if (PlayerObjectivesData* owned = Owned())
        owned->ForceClear();
}

// With the consumed points at 0, tiers already reached count as reached and unconsumed again. The
// once-only keys are left as they are.
void ObjectivesScheduleBuilder::ForceClearChestCollection() {
    for (const auto& schedule : ObjectivesSchedule::Instance()->Elements)
        schedule->ResetConsumedProgress();
    // Only account properties changed above, not the list of objectives, so the version is raised
    // by hand.
    if (PlayerObjectivesData* owned = Owned())
        owned->IncrementVersion();
}
