/*
 * Checks how an event schedule turns time into periods, picks a definition for each and carries a
 * running event from start to rollover. The calendar tests ask a bare schedule about given moments
 * and need no game. The lifecycle tests install a schedule in a running game, roll it over to
 * start an event, then add points, move the server clock or rewrite stored text and read the
 * status again. Their shared state is the player account, which keeps the event's record and
 * definition as text under the schedule's save key, and the server clock.
 */
#include "engine/data/serialise.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/events/event_definition_helper.h"
#include "game/events/event_progress.h"
#include "game/game_test.h"
#include "game/online/server_time.h"
#include "game/startup/lifetime_scopes.h"
#include "services/cloud/cloud_save.h"
#include "support/debug_build.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using Period = ShieldRushEventSchedule::PeriodInfo;

// Builds a definition with one tier per threshold, each paying a hundred coins a point, so a tier
// of 10 pays 1,000. Thresholds are points per tier, so the default three are complete at 10 + 20 +
// 30 = 60 points.
ShieldRushEventDefinition Named(const std::string& name, std::vector<int> thresholds = {10, 20, 30}) {
    ShieldRushEventDefinition definition;
    definition.InternalName = name;
    for (const int threshold : thresholds) {
        auto tier = std::make_shared<TieredAward>();
        tier->Threshold = threshold;
        tier->Award.AddAward(Award::OfCurrency("Coins", threshold * 100));
        definition.progressTieredAwards.Awards.push_back(tier);
    }
    return definition;
}

// Returns a schedule that is not yet initialised, enough for the calendar calls. Its events last
// seven days, so with two events per period a period lasts fourteen. The fixed seed makes the
// picks repeatable, and the save key is the prefix of the account entries "TestRush_save" and
// "TestRush_def" used further down.
std::shared_ptr<ShieldRushEventSchedule> Weekly(std::string origin = "2024-01-01T00:00:00Z", int eventsPerPeriod = 1) {
    auto schedule = std::make_shared<ShieldRushEventSchedule>();
    schedule->PlayerSaveKey = "TestRush";
    schedule->OriginalStartDate = std::move(origin);
    schedule->DaysDuration = 7;
    schedule->EventsPerPeriod = eventsPerPeriod;
    schedule->RandomSeed = 5;
    schedule->DefaultDefinitions = {Named("A"), Named("B"), Named("C")};
    return schedule;
}

DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return DateTime(year, month, day, hour, minute, 0, DateTimeKind::Utc);
}

} // namespace

TEST(EventCalendar, PeriodsFollowTheOriginTheLengthAndTheLeaderboardShift) {
    struct Case {
        const char* what;
        bool leaderboard;
        DateTime now;
        int period, index;
        DateTime start, end;
    };
    for (const Case& it : std::vector<Case>{
             {"mid period", false, Utc(2024, 1, 16, 12), 1, 0, Utc(2024, 1, 15), Utc(2024, 1, 22)},
             {"on a boundary", false, Utc(2024, 1, 15), 1, 0, Utc(2024, 1, 15), Utc(2024, 1, 22)},
             {"second event of a period", false, Utc(2024, 1, 9), 0, 1, Utc(2024, 1, 8), Utc(2024, 1, 15)},
             {"5 minutes early with a leaderboard", true, Utc(2024, 1, 14, 23, 56), 1, 0, Utc(2024, 1, 15),
              Utc(2024, 1, 22)},
             {"6 minutes early with a leaderboard", true, Utc(2024, 1, 14, 23, 54), 0, 1, Utc(2024, 1, 8),
              Utc(2024, 1, 15)}}) {
        // With two events of seven days, period 0 runs from 1 to 15 January, and its second event
        // starts on the 8th. A start belongs to the period it opens, so midnight on the 15th is
        // already period 1. With a leaderboard the next period is chosen slightly early: 23:56 is
        // four minutes before the boundary and counts as period 1, while 23:54 does not. The dates
        // reported stay on the plain boundaries.
        const auto schedule = Weekly("2024-01-01T00:00:00Z", 2);
        schedule->HasLeaderboard = it.leaderboard;
        const Period period = schedule->CalcNewEventPeriod(it.now);
        EXPECT_TRUE(period.IsValid) << it.what;
        EXPECT_EQ(period.PeriodNumber, it.period) << it.what;
        EXPECT_EQ(period.IndexInPeriod, it.index) << it.what;
        EXPECT_EQ(period.StartDate, it.start) << it.what << ": " << period.StartDate.ToIso();
        EXPECT_EQ(period.EndDate, it.end) << it.what;
    }

    const auto monthly = Weekly("2024-01-31T00:00:00Z");
    monthly->TimeUnit = TimeUnit::Months;
    monthly->MonthsDuration = 1;
    const Period month = monthly->CalcNewEventPeriod(Utc(2024, 3, 29, 10));
    EXPECT_EQ(month.PeriodNumber, 2);
    EXPECT_EQ(month.StartDate, Utc(2024, 3, 31));
    EXPECT_EQ(month.EndDate, Utc(2024, 4, 30));

    // Two kinds of invalid period are told apart by their number: -1 for a moment before the
    // origin, 0 for a schedule without definitions, whatever the date asked for.
    const Period before = Weekly()->CalcNewEventPeriod(Utc(2023, 12, 31));
    EXPECT_FALSE(before.IsValid);
    EXPECT_EQ(before.PeriodNumber, -1);
    const auto empty = Weekly();
    empty->DefaultDefinitions.clear();
    const Period none = empty->CalcNewEventPeriod(Utc(2024, 2, 1));
    EXPECT_FALSE(none.IsValid);
    EXPECT_EQ(none.PeriodNumber, 0);
    // For a schedule of seven-day events the generated list covers 52 starts, about a year.
    EXPECT_EQ(Weekly()->GenerateAllPeriodStartDates().size(), 52u);
}

TEST(EventCalendar, EveryDevicePicksTheSameDefinitionWhateverItsZone) {
    // Two devices: the same schedule, read in different time zones and at a different moment of the same period.
    std::vector<std::string> picks[2];
    for (int device = 0; device < 2; ++device) {
        // The local offset is global to the process, so it is set back to zero after the loop,
        // before the results are compared.
        DateTime::SetLocalOffset(TimeSpan::FromHours(device == 0 ? -8 : 9));
        const auto schedule = Weekly();
        schedule->HasLeaderboard = true;
        for (int week = 0; week < 12; ++week) {
            // The first device asks on 2 January and the second on the 3rd, then both step by
            // whole weeks. Each pair of moments stays within one event, so the two lists must
            // match entry by entry.
            const Period period = schedule->CalcNewEventPeriod(Utc(2024, 1, 2 + device) + TimeSpan::FromDays(7 * week));
            picks[device].push_back(period.Definition->InternalName + "@" + period.StartDate.ToIso());
        }
    }
    DateTime::SetLocalOffset(TimeSpan::Zero);
    EXPECT_EQ(picks[0], picks[1]);
    // Each run through the list shows every definition.
    std::set<std::string> firstRun;
    // The strings begin with the one-letter definition name, so the first character is enough to
    // tell the picks apart. Three weeks must give three different letters, which independent
    // random draws would not ensure.
    for (int week = 0; week < 3; ++week)
        firstRun.insert(picks[0][week].substr(0, 1));
    EXPECT_EQ(firstRun.size(), 3u);
}

TEST(EventCalendar, RotationsOverridesAndCheatCycles) {
    const auto schedule = Weekly("2024-01-01T00:00:00Z", 2);
    // Simple rotation walks the list by the running number of the event, which is the period times
    // the events per period plus the index. Period 0 thus gives entries 0 and 1, A and B, and the
    // second event of period 1 is number 3, back at A.
    schedule->PeriodSystem = PeriodSystem::SimpleRotation;
    EXPECT_EQ(schedule->GetDefinitionForPeriod(1, 1)->InternalName, "A"); // (1 + 2) mod 3
    EXPECT_EQ(schedule->GetDefinitionForPeriod(0, 0)->InternalName, "A");
    EXPECT_EQ(schedule->GetDefinitionForPeriod(0, 1)->InternalName, "B");
    // The override takes the place of the period number passed in, so periods 0 and 9 both read as
    // period 4. It is put back to -1 afterwards so that the calendar below counts from the real
    // dates.
    schedule->CheatPeriodNumberOverride = 4;
    EXPECT_EQ(schedule->GetDefinitionForPeriod(0, 0)->InternalName,
              schedule->GetDefinitionForPeriod(9, 0)->InternalName);
    schedule->CheatPeriodNumberOverride = -1;

    // The first entry of the period's start day decides; one whose date does not read is passed over.
    ShieldRushEventSchedule::OverrideNode unreadable, pinned, later;
    unreadable.Date = "the fifteenth";
    unreadable.CustomDefinition = std::make_shared<ShieldRushEventDefinition>(Named("Bad"));
    pinned.Date = "01/15/2024";
    pinned.CustomDefinition = std::make_shared<ShieldRushEventDefinition>(Named("Pinned"));
    later.Date = "01/15/2024";
    later.CustomDefinition = std::make_shared<ShieldRushEventDefinition>(Named("Later"));
    schedule->OverrideCalendar = {unreadable, pinned, later};
    // The entry is matched by the event's start on the 15th, not by the moment asked for, the
    // 16th. It pins that one event: the 23rd lies in the second event of the same period, which
    // starts on the 22nd and keeps its usual pick.
    EXPECT_EQ(schedule->CalcNewEventPeriod(Utc(2024, 1, 16)).Definition->InternalName, "Pinned");
    EXPECT_NE(schedule->CalcNewEventPeriod(Utc(2024, 1, 23)).Definition->InternalName, "Pinned");
}

TEST(EventCalendar, StartDatesParseInTheirSeveralForms) {
    // A date without a zone is read as UTC, and one with an offset is converted: 02:00 at +02:00
    // is midnight UTC. With slashes or dashes the month comes before the day, with dots the day
    // comes first. Text that fits no form gives an empty result.
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, DateTime>>{{"2026-03-01T00:00:00Z", Utc(2026, 3, 1)},
                                                       {"2026-03-01", Utc(2026, 3, 1)},
                                                       {"03/01/2026", Utc(2026, 3, 1)},
                                                       {"2026-03-01T02:00:00+02:00", Utc(2026, 3, 1)},
                                                       {"15.03.2026", Utc(2026, 3, 15)},
                                                       {"03-15-2026", Utc(2026, 3, 15)}}) {
        const auto parsed = EventScheduleSupport::ParseStartDate(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, expected) << text << " gave " << parsed->ToIso();
    }
    EXPECT_FALSE(EventScheduleSupport::ParseStartDate("next tuesday"));
    EXPECT_FALSE(EventScheduleSupport::ParseStartDate(""));
}

TEST(EventAwards, PlacementRangesAndTheirTable) {
    LeaderboardTierAwards tier;
    for (const int first : {1, 2, 4, 11}) {
        LeaderboardPlacementAward range;
        // The coin amount equals the first place of its range, so the amount paid tells which
        // range was chosen.
        range.MinPlacement = first;
        range.Award.AddAward(Award::OfCurrency("Coins", first));
        tier.PlacementAwards.push_back(range);
    }
    const auto paid = [&](int rank) {
        const AwardSet* award = tier.GetAwardForPlacement(rank);
        return award ? award->Awards.at(0)->Amount : -1;
    };
    // Ranks count from 0 and placements from 1, so rank 9 is place 10 and still falls in the range
    // that starts at 4, while rank 10 is place 11. A range reaches up to the start of the next
    // one, and the last has no end.
    EXPECT_EQ(paid(0), 1);
    EXPECT_EQ(paid(1), 2);
    EXPECT_EQ(paid(2), 2);
    EXPECT_EQ(paid(3), 4);
    EXPECT_EQ(paid(9), 4);
    EXPECT_EQ(paid(10), 11);
    EXPECT_EQ(paid(5000), 11);
    tier.PlacementAwards.erase(tier.PlacementAwards.begin(), tier.PlacementAwards.begin() + 2); // From 4 on.
    // With the ranges from 1 and 2 removed, first place lies below the lowest range and gets a
    // null award, which the helper turns into -1.
    EXPECT_EQ(paid(0), -1);

    EventLeaderboardAwardDefinition table;
    table.TierAwards = {LeaderboardTierAwards{.TierName = "Gold"}, tier};
    // The result points into the table itself, so it holds only as long as the table's vectors are
    // left alone. Asking for "gold" ends without an award, since it must not fall through to the
    // entry that has placements.
    EXPECT_EQ(table.GetRewardForTierAndPlacement("", 3, "Test"), &table.TierAwards[1].PlacementAwards[0].Award);
    EXPECT_EQ(table.GetRewardForTierAndPlacement("gold", 3, "Test"), nullptr);

    const std::vector<std::string> headers = EventLeaderboardAwardDefinition::GetCSVHeaders();
    ASSERT_EQ(headers.size(), 22u);
    // Two columns come before the awards, which leaves twenty for Award1 to Award5.
    EXPECT_EQ(headers[2], "Award1_Type");
    EXPECT_EQ(headers.back(), "Award5_Amount");
}

/// The game running, with a shield-rush schedule of the test's own in place of the shipped one.
class EventLifecycle : public GameTest {
protected:
    void SetUp() override {
        Run("start");
        Run("set property UNLOCK_shield-rush true");
    }

    // Moves the origin to March 2026 so that the game's clock falls in the first week, then
    // initialises the schedule, which makes it the one found under "ShieldRush". The origin has to
    // be set first. Tests that install a second schedule rely on both sharing the same save key.
    std::shared_ptr<ShieldRushEventSchedule> Installed(std::shared_ptr<ShieldRushEventSchedule> schedule) {
        schedule->OriginalStartDate = "2026-03-01T00:00:00Z";
        schedule->Initialize();
        return schedule;
    }

    // Moves the server clock forward without running frames. The cast to float still keeps the
    // extra second that callers add: at about 300,000 seconds, the time left in the first week,
    // neighbouring floats lie about 0.03 apart.
    static void Pass(double seconds) { ServerTime::Instance().CheatAddTime(static_cast<float>(seconds)); }

    bool Rollover(ShieldRushEventSchedule& schedule) {
        bool started = false, done = false;
        // The coroutine takes its references as parameters, not captures: the lambda is a
        // temporary that is gone after this statement, while parameters live on in the coroutine's
        // own frame until it finishes.
        [](ShieldRushEventSchedule& schedule, bool& started, bool& done) -> Task<> {
            started = co_await schedule.TryRollover(false);
            done = true;
        }(schedule, started, done);
        // Up to ten short waits give the rollover time to finish. The return value tells whether a
        // new event was started, so false is the normal answer while one is still running.
        for (int frame = 0; frame < 10 && !done; ++frame)
            Run("wait 0.02");
        EXPECT_TRUE(done);
        return started;
    }

    // Asks the schedule again on each use, so a test sees the record held now and not one from
    // before a reload or a rollover.
    std::shared_ptr<ShieldRushEventSaveDefinition> Save(ShieldRushEventSchedule& schedule) {
        return schedule.GetSaveData();
    }
};

TEST_F(EventLifecycle, AnEventStartsRunsAndRollsOverAtItsEndAlsoWhenCompleted) {
    SKIP_UNLESS_DEBUG_BUILD();
    const auto schedule = Installed(Weekly());
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::CanStart);
    EXPECT_TRUE(Rollover(*schedule));
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Valid);
    EXPECT_EQ(schedule->GetMetricsEventStartDate(), "2026-03-01");
    EXPECT_TRUE(Holds(R"(logged "StartNextEvent completed successfully")"));
    EXPECT_FALSE(Rollover(*schedule));

    Save(*schedule)->AddProgress(*schedule, 60); // Past the last tier.
    // 60 points finish the three tiers, but the event counts as completed only when they have also
    // been consumed. Until then its status asks for a final collection.
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Completed_NeedFinalCollect);
    Save(*schedule)->ConsumeCurrentProgress();
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Completed);
    EXPECT_EQ(schedule->GetActiveTokens().at(0).TokenName,
              "ShieldRushEventDefinition_" + schedule->GetCurrentDefinition()->InternalName);

    // One second past the end lands in the week that starts on 8 March. The status turns to
    // expired by the clock alone, and the new event begins only with the rollover after it.
    Pass(schedule->GetTimeLeftToEnd().TotalSeconds() + 1);
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Expired) << "a completed event still ends";
    EXPECT_TRUE(Rollover(*schedule));
    EXPECT_EQ(schedule->GetMetricsEventStartDate(), "2026-03-08");
    EXPECT_EQ(Save(*schedule)->GetProgress(), 0);
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Valid);
}

TEST_F(EventLifecycle, ARunningEventKeepsItsDefinitionAndEndsWhenTheSeedChanges) {
    const auto schedule = Installed(Weekly());
    Rollover(*schedule);
    const std::string running = schedule->GetCurrentDefinition()->InternalName;
    Save(*schedule)->AddProgress(*schedule, 4);

    // A replacement with other definitions reaches only the next event; one with another seed ends this one.
    const auto replacement = Weekly();
    replacement->DefaultDefinitions = {Named("X"), Named("Y")};
    Installed(replacement);
    // The running event's definition is stored with the account, not taken from the schedule's
    // list. The replacement has the same save key and so finds the old definition and its 4
    // points, although its own list holds just X and Y.
    EXPECT_EQ(replacement->GetCurrentDefinition()->InternalName, running);
    EXPECT_EQ(replacement->GetSaveData()->GetProgress(), 4);
    EXPECT_EQ(EventDefinitionHelper::GetEventScheduleByName("ShieldRush").get(), replacement.get());

    const auto reseeded = Weekly();
    reseeded->RandomSeed = 99;
    reseeded->DefaultDefinitions = {Named("X"), Named("Y")};
    Installed(reseeded);
    // The other settings match the replacement's, so the expiry comes from the seed alone. The old
    // event has to be rolled over before a definition from the new list appears.
    EXPECT_EQ(reseeded->GetCurrentScheduleStatus(), ScheduleStatus::Expired);
    EXPECT_TRUE(Rollover(*reseeded));
    EXPECT_NE(reseeded->GetCurrentDefinition()->InternalName, running);
    EXPECT_EQ(reseeded->GetSaveData()->GetProgress(), 0);
}

TEST_F(EventLifecycle, StoredRecordsThatDoNotReadCountAsNone) {
    const auto schedule = Installed(Weekly());
    Rollover(*schedule);
    Save(*schedule)->AddProgress(*schedule, 7);
    PlayerAccountData& account = PlayerAccountData::Instance();
    // AddProgress writes the account's text at once, with no save in between.
    EXPECT_EQ(FromJsonText<ShieldRushSaveData>(account.GetString("TestRush_save")).Progress, 7);

    account.SetString("TestRush_save", "{not json");
    account.SetString("TestRush_def", "[1, 2");
    GlobalEvents::Instance().onPlayerAboutToLoad.Invoke(); // As another account loads: the caches go.
    // Broken text is treated as absent. The points start at 0, and the definition falls back to
    // the one the calendar gives for the present moment, so the event still has one.
    EXPECT_EQ(Save(*schedule)->GetProgress(), 0);
    ASSERT_TRUE(schedule->GetCurrentDefinition());
    EXPECT_EQ(schedule->GetCurrentDefinition()->InternalName,
              schedule->CalcNewEventPeriod(schedule->GetServerTime()).Definition->InternalName);

    // The other account's own record is read, not the last one's.
    account.SetString("TestRush_save", R"({"Progress": 12, "ConsumedProgress": 10})");
    GlobalEvents::Instance().onPlayerAboutToLoad.Invoke();
    EXPECT_EQ(Save(*schedule)->GetProgress(), 12);
    EXPECT_EQ(Save(*schedule)->GetConsumedProgress(), 10);
}

TEST_F(EventLifecycle, PointsThatAnotherPlaceEarnedStayWhenThisOneEarnsMoreAfterTheMerge) {
    const auto schedule = Installed(Weekly());
    Rollover(*schedule);
    Save(*schedule)->AddProgress(*schedule, 7);
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Runs the game until the task ends, for at most a hundred waits of 0.02 seconds, about two
    // seconds in all. Cloud calls need these frames to make headway.
    const auto finish = [&](Task<> task) {
        for (int frame = 0; frame < 100 && !task.IsDone(); ++frame)
            Run("wait 0.02");
        ASSERT_TRUE(task.IsDone());
    };
    // This first save puts 7 points in the cloud, the common base from which both places then go
    // on.
    finish([]() -> Task<> { EXPECT_TRUE(co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave()); }());

    // Another place, from that record, earns 5 points and saves first.
    finish([]() -> Task<> {
        // The record is text within text: the cloud entry holds the property storage as JSON text,
        // and that storage holds the rush record as JSON text again. Both layers are unpacked for
        // the change and packed again in reverse order.
        const Json record = co_await Services::CloudSave().LoadAll();
        auto properties = FromJsonText<SimplePropertiesStorage>(record["GamePropertyStorage"].AsString());
        auto rush = FromJsonText<ShieldRushSaveData>(properties.GetString("TestRush_save"));
        rush.Progress += 5;
        properties.SetString("TestRush_save", ToJsonText(rush));
        co_await Services::CloudSave().Save(
            Json::Object{{"GamePropertyStorage", ToJsonText(properties)}, {"WriteToken", "the other place's"}});
    }());
    // This one earns 1 and saves: the save meets the other place's and merges it.
    Save(*schedule)->AddProgress(*schedule, 1);
    finish([]() -> Task<> { EXPECT_TRUE(co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave()); }());
    // The merge adds what each place earned to the common base: 7 + 5 + 1 = 13. Keeping the larger
    // count would give 12 and lose the point earned here.
    EXPECT_EQ(FromJsonText<ShieldRushSaveData>(account.GetString("TestRush_save")).Progress, 13);

    // What the event holds is the merged record: more points here add to it.
    EXPECT_EQ(Save(*schedule)->GetProgress(), 13);
    // Had the schedule kept its own count of 8, this would store 10 and wipe out the merged
    // points.
    Save(*schedule)->AddProgress(*schedule, 2);
    EXPECT_EQ(FromJsonText<ShieldRushSaveData>(account.GetString("TestRush_save")).Progress, 15);
}

TEST_F(EventLifecycle, PendingTiersArePaidOnceAndOnlyWhatWasGatheredIsConsumed) {
    const auto schedule = Installed(Weekly());
    Rollover(*schedule);
    Save(*schedule)->AddProgress(*schedule, 35); // Tiers 10 and 20 reached.
    EventManager& events = EventManager::Instance();
    EXPECT_TRUE(events.DoEventsNeedAutoCollect());
    EXPECT_TRUE(events.HasPendingAutoAwards());
    const auto pending = events.GetAllPendingAutoAwards();
    ASSERT_EQ(pending->Results.size(), 1u);
    EXPECT_EQ(pending->Results[0]->key, "ShieldRushEventDefinition");
    // 35 points pass the tiers of 10 and 20, which end at 30, and leave 5 in the third. The awards
    // of both tiers are gathered under the event's one key.
    EXPECT_EQ(pending->Results[0]->Awards.Count(), 2);

    Save(*schedule)->AddProgress(*schedule, 1);
    events.ConsumeAllPendingProgress(GroupedAwardResult()); // Nothing was gathered: nothing is consumed.
    EXPECT_EQ(Save(*schedule)->GetConsumedProgress(), 0);
    // The gathered result says which events to consume, not how many points: the count goes to 36,
    // the progress at this call, although 35 were there when the awards were gathered.
    events.ConsumeAllPendingProgress(*pending);
    EXPECT_EQ(Save(*schedule)->GetConsumedProgress(), 36);
    EXPECT_TRUE(events.GetAllPendingAutoAwards()->Results.empty());
    EXPECT_FALSE(events.HasPendingAutoAwards());

    // Tiers reached in an event that has since ended are not paid: the loaded record does not answer alone.
    Save(*schedule)->AddProgress(*schedule, 24); // The last tier reached.
    EXPECT_TRUE(events.HasPendingAutoAwards());
    Pass(schedule->GetTimeLeftToEnd().TotalSeconds() + 1);
    // The record still shows 60 points with 36 consumed, so it is the passed end date that turns
    // the answer to false.
    EXPECT_FALSE(events.HasPendingAutoAwards());
    EXPECT_TRUE(events.GetAllPendingAutoAwards()->Results.empty());
}

TEST_F(EventLifecycle, BadSettingsMakeTheScheduleInvalidAndSaySo) {
    Run(R"(allow "cannot run")");
    // Each entry spoils one setting of an otherwise good schedule: no events in a period, events
    // of no length, and a period override below -1. None of these schedules is initialised, so the
    // checks must work on a bare one, and the period calculation must give an invalid result too.
    for (const auto& spoil : std::vector<std::function<void(ShieldRushEventSchedule&)>>{
             [](auto& schedule) { schedule.EventsPerPeriod = 0; }, [](auto& schedule) { schedule.DaysDuration = 0; },
             [](auto& schedule) { schedule.CheatPeriodNumberOverride = -2; }}) {
        const auto schedule = Weekly();
        spoil(*schedule);
        EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::Invalid);
        EXPECT_FALSE(schedule->CalcNewEventPeriod(Utc(2024, 2, 1)).IsValid);
    }
    EXPECT_TRUE(Holds(R"(logged "The schedule TestRush cannot run" >= 3)"));

    Run(R"(allow "needs a threshold above 0 and at least one award")");
    const auto unpaid = Weekly();
    unpaid->DefaultDefinitions = {Named("Zero", {10, 0, 30})};
    // Tiers are numbered from 1 in the messages. Tier 2 has a threshold of 0 and tier 3, at index
    // 2, loses its awards here, so each breaks one half of the rule. Tier 1 is sound and must not
    // be named.
    unpaid->DefaultDefinitions[0].progressTieredAwards.Awards[2]->Award.ClearAwards();
    Installed(unpaid);
    EXPECT_TRUE(Holds(R"(logged "Tier 2 of Zero in TestRush needs a threshold above 0")"));
    EXPECT_TRUE(Holds(R"(logged "Tier 3 of Zero in TestRush needs a threshold above 0")"));
    EXPECT_FALSE(Holds(R"(logged "Tier 1 of Zero")"));
}

TEST_F(EventLifecycle, TheRegistryFindsKindsByName) {
    Run(R"(allow "No event definition found for name: Seasonal")");
    // An unknown name gives a null schedule and a log line, so callers have to check the result.
    EXPECT_FALSE(EventDefinitionHelper::GetEventScheduleByName("Seasonal"));
    EXPECT_TRUE(Holds(R"(logged "No event definition found for name: Seasonal")"));
    for (const char* name : {"ShieldRush", "SlotsCollect", "Competitive", "Minigame"})
        EXPECT_TRUE(EventDefinitionHelper::GetEventScheduleByName(name)) << name;
    // The shipped toggle of the minigame event is on.
    EXPECT_EQ(EventManager::Instance().GetEventStatus<MinigameEventSchedule>(), ScheduleStatus::Valid);
}

TEST_F(EventLifecycle, TheDebugReportsDescribeTheCalendarAndTheRunningEvent) {
    const auto schedule = Installed(Weekly());
    // With no event started there are no dates to report, so the text says just that one can start
    // and gives its log name.
    EXPECT_EQ(schedule->GenerateCurrentEventJSON(), "Event can be started\nLog Name: ShieldRushEventDefinition");
    Rollover(*schedule);
    const std::string report = schedule->GenerateCurrentEventJSON();
    EXPECT_NE(report.find("Status: Valid\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Current Start: 2026-03-01 00:00:00 (UTC)"), std::string::npos) << report;
    // The first week ends at midnight on 8 March, so 3 days and 11 hours left puts the game's
    // clock between 12:00 and 13:00 on the 4th.
    EXPECT_NE(report.find("Time Remaining: 3d 11h"), std::string::npos) << report;

    // The log begins with the period that contains the given moment: 4 March lies in period 0, and
    // three entries reach period 2, which starts 14 days after the origin.
    const std::string log = schedule->CheatCreateScheduleLog(3, Utc(2026, 3, 4));
    EXPECT_NE(log.find("Period 0\t 2026-03-01 - 2026-03-08\t"), std::string::npos) << log;
    EXPECT_NE(log.find("Period 2\t 2026-03-15 - 2026-03-22\t"), std::string::npos) << log;

    schedule->CheatClearEvent();
    // Read with no frame run after the clear, so nothing that runs on a later frame can have
    // started the next event yet.
    EXPECT_EQ(schedule->GetCurrentScheduleStatus(), ScheduleStatus::CanStart);
    EXPECT_FALSE(schedule->GetCurrentDefinition());
    const auto empty = Weekly();
    empty->DefaultDefinitions.clear();
    // A reverse search limited to position 0 can match only at the start, so this checks how the
    // text begins.
    EXPECT_EQ(empty->GenerateNextPeriodsJSON().rfind("No Schedule Yet", 0), 0u);
}

TEST_F(EventLifecycle, ScoresThatComeDuringASubmissionAreSentWhenItEnds) {
    SKIP_UNLESS_DEBUG_BUILD();
    Run("set property UNLOCK_competitive-event true");
    Run(R"(until events.Competitive.status == "Valid" within 40)");
    const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->CompetitiveEvent.Current();
    const auto save = schedule->GetSaveData();
    save->AddProgress(*schedule, 40); // Below the minimum of 50: nothing is sent.
    save->AddProgress(*schedule, 20); // 60 goes out after a second...
    save->AddProgress(*schedule, 25); // ...and 85, which came meanwhile, right after it.
    // Long enough for the one-second delay before 60 goes out and for 85 to follow. The exact
    // counts below make sure that each score is sent once and that the one which had to wait is
    // neither lost nor repeated.
    Run("wait 2.5");
    EXPECT_TRUE(Holds(R"(logged "score 40 is below minimum required score 50")"));
    EXPECT_TRUE(Holds(R"(logged "Submitting score 60 for competitive-w1" == 1)"));
    EXPECT_TRUE(Holds(R"(logged "submission already in progress" == 1)"));
    EXPECT_TRUE(Holds(R"(logged "Submitting score 85 for competitive-w1" == 1)"));
    EXPECT_TRUE(schedule->LeaderboardHandler->GetAllowAutomaticEntry());
}
