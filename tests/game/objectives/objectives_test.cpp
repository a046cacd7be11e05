/*
 * Covers how owned objectives count events, are saved, are filled in by the schedule and pay out,
 * all at a server time the tests set themselves. Define adds a definition to the shared database,
 * AddObjective makes an owned objective of it, and game events then raise its progress.
 * UpdateSchedules compares the schedule with the server time and fills or renews the owned list.
 * Tests that bring their own objectives clear the list after logging in, since logging in fills
 * it.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/core/game_events.h"
#include "game/objectives/daily_objectives_screen.h"
#include "game/objectives/objectives_schedule_builder.h"
#include "game/objectives/player_objectives_data.h"

using namespace Tarv;
using BQY::DailyObjectivesProgressBarController;
using BQY::GameEvents;

namespace {

const DateTime Noon{2026, 3, 4, 12, 0, 0};

class Objectives : public AccountFixture {
protected:
    // Sets the clock before a test body logs in, so the login already sees Noon. The handler keeps
    // the source of each completion event, which is the key of the finished objective.
    Objectives() {
        ServerTime::Instance().SetServerTime(Noon);
        GlobalEvents::Instance().onUIEvent.Add(&listener, [this](const GlobalEvents::UIEvent& event) {
            if (event.Menu == "Objectives" && event.Action == "Completed")
                completed.push_back(event.Source);
        });
    }

    static PlayerObjectivesData& Owned() { return *Account().Objectives; }
    static std::shared_ptr<ObjectivesScheduleElement> Weekly() { return ObjectivesSchedule::Instance()->GetWeekly(); }
    static void SetClock(DateTime time) { ServerTime::Instance().SetServerTime(time); }

    // Call this before adding an owned objective with the same key, as goal and prize are read
    // from the definition. The reason selects the tracker. An element that already has the key is
    // not looked for, so each test needs keys of its own.
    static std::shared_ptr<ObjectivesElement> Define(const std::string& key, const std::string& reason, int goal,
                                                     int64_t coins) {
        auto definition = std::make_shared<ObjectivesElement>();
        definition->key = key;
        definition->ReasonId = reason;
        definition->Goal = goal;
        definition->Prize.AddAward(Award::OfCurrency("Coins", coins));
        definition->ProgressionPoints = 10;
        ObjectivesDatabase::Instance()->Elements.push_back(definition);
        return definition;
    }

    // Serves as the owner under which the handler is added to onUIEvent.
    Object listener;
    std::vector<std::string> completed;
};

TEST_F(Objectives, TrackersCountTheirOwnEventsByTheBetAndReportACompletionOnce) {
    LogIn();
    Owned().ForceClear();
    Define("moves-10", "Spend Moves", 10, 100);
    Define("rockets", "Activate Rockets", 100, 100);
    Define("bombs", "Activate Bombs", 100, 100);
    // No tracker goes by this reason, although it looks like one for spent moves. The objective is
    // still added, but it has no tracker and stays at 0.
    Define("by-id", "bqy.moves.spent", 100, 100);
    const auto moves = Owned().AddObjective("moves-10", ObjectiveScheduleType::FloatingWeekly);
    const auto rockets = Owned().AddObjective("rockets", ObjectiveScheduleType::FloatingWeekly);
    const auto bombs = Owned().AddObjective("bombs", ObjectiveScheduleType::FloatingWeekly);
    const auto byId = Owned().AddObjective("by-id", ObjectiveScheduleType::FloatingWeekly);
    // Drops whatever was reported during login and setup, so the final comparison sees this test's
    // events alone.
    completed.clear();

    GameEvents::Instance().onMovesSpent.Invoke(5);
    // The second argument is the amount to count: one rocket event with 5 adds 5, and the bombs
    // objective ignores it.
    GameEvents::Instance().onObjectiveBoostActivated.Invoke(GameEvents::ObjectiveBoostType::Rocket, 5);
    EXPECT_EQ(moves->Progress, 5);
    EXPECT_EQ(rockets->Progress, 5);
    EXPECT_EQ(bombs->Progress, 0);
    EXPECT_FALSE(byId->HasTracker());
    EXPECT_EQ(byId->Progress, 0);

    // Writing the field directly moves the progress without a report, so the next event is the one
    // that crosses the goal of 10.
    moves->Progress = 8;
    GameEvents::Instance().onMovesSpent.Invoke(5); // 8 -> 13 crosses the goal
    moves->Collect();
    GameEvents::Instance().onMovesSpent.Invoke(1); // collected objectives go on counting, without a second report
    EXPECT_EQ(moves->Progress, 14);
    // Progress went 8, 13, 14. Just the step from below 10 to 13 is reported; the step to 14
    // starts above the goal.
    EXPECT_EQ(completed, std::vector<std::string>{"moves-10"});
}

TEST_F(Objectives, AnObjectiveThatLeavesTheListOrIsCopiedNoLongerCounts) {
    LogIn();
    Owned().ForceClear();
    Define("moves", "Spend Moves", 100, 100);
    auto kept = Owned().AddObjective("moves", ObjectiveScheduleType::FloatingWeekly);
    // Copied while the original still has its tracker, to show that the tracker does not come
    // along. Otherwise one event would be counted in both lists.
    const PlayerObjectivesData copy(Owned());
    ASSERT_EQ(copy.Elements.size(), 1u);
    EXPECT_FALSE(copy.Elements[0]->HasTracker());

    // The local pointer keeps the objective alive after it leaves the list, so its progress can
    // still be read.
    Owned().Remove(kept);
    GameEvents::Instance().onMovesSpent.Invoke(3);
    EXPECT_EQ(kept->Progress, 0);
    EXPECT_EQ(copy.Elements[0]->Progress, 0);
}

TEST_F(Objectives, TheSavedListKeepsItsFieldsInOrderWithTheTypeAsANumberAndComesBackAfterALoad) {
    LogIn();
    Owned().ForceClear();
    Define("moves", "Spend Moves", 100, 100);
    // Two entries share a key and differ in progress, 40 and 41, so a load that merged entries by
    // key would lose one.
    for (int twice = 0; twice < 2; ++twice) {
        auto objective = std::make_shared<ObjectiveOwnedElement>();
        objective->SetKey("moves");
        objective->Type = ObjectiveScheduleType::FloatingWeekly;
        objective->Progress = 40 + twice;
        objective->SubPeriodIndex = 3;
        objective->ScheduleKey = "DailyObjectives";
        objective->Week = "2026-03-04";
        // Pushed straight into the list, so the fields hold exactly the values set here.
        Owned().Elements.push_back(objective);
    }
    const std::string text = ToJsonText(Owned());
    // Matches the first entry, the one with progress 40. LoginDay was not set above, so -1 is its
    // default. Order and spacing count, because the text is searched for as it stands.
    EXPECT_NE(text.find(R"({"_key":"moves","Type":4,"Progress":40,"Collected":false,"_version":0,"SubPeriodIndex":3,)"
                        R"("ScheduleKey":"DailyObjectives","LoginDay":-1,"Week":"2026-03-04"})"),
              std::string::npos)
        << text;

    const auto read = FromJsonText<PlayerObjectivesData>(text);
    ASSERT_EQ(read.Elements.size(), 2u);
    EXPECT_EQ(read.Elements[1]->Progress, 41);
    EXPECT_EQ(read.Elements[1]->Type, ObjectiveScheduleType::FloatingWeekly);
    EXPECT_EQ(read.Elements[1]->Week, "2026-03-04");

    // A list saved before objectives kept the day of their login reads as one that counted none.
    const auto older = FromJsonText<PlayerObjectivesData>(
        R"({"Elements":[{"_key":"moves","Type":4,"Progress":7,"Collected":false,"_version":0,"SubPeriodIndex":3,)"
        R"("ScheduleKey":"DailyObjectives"}]})");
    ASSERT_EQ(older.Elements.size(), 1u);
    EXPECT_EQ(older.Elements[0]->Progress, 7);
    // A field that is absent from the text keeps its default, so older saves load without a
    // conversion step.
    EXPECT_EQ(older.Elements[0]->LoginDay, -1);
    EXPECT_EQ(older.Elements[0]->Week, "");
}

TEST_F(Objectives, ALoginObjectiveOfGoalThreeCompletesOnTheThirdDaysStart) {
    LogIn();
    Owned().ForceClear();
    Define("login-3", "Login", 3, 100);
    const auto login = Owned().AddObjective("login-3", ObjectiveScheduleType::Achievement);
    completed.clear();
    // Starts on one day are one login.
    for (int start = 0; start < 3; ++start)
        Owned().OnPlayerDataLoaded();
    // OnPlayerDataLoaded is what counts a login. The login at the top came before the objective
    // was added, so the count begins here at 1.
    EXPECT_EQ(login->Progress, 1);
    for (int day = 1; day <= 2; ++day) {
        // Measured from Noon, not from the last clock value, so the two rounds stand one and two
        // days later and bring the progress to 2 and 3.
        SetClock(Noon + TimeSpan::FromDays(day));
        Owned().OnPlayerDataLoaded();
    }
    EXPECT_EQ(login->Progress, 3);
    EXPECT_TRUE(login->IsReadyToCollect());
    // The days' own login objectives complete on theirs too.
    EXPECT_EQ(std::ranges::count(completed, "login-3"), 1);
}

TEST_F(Objectives, TheWeekFillsDayByDayAndItsEndMailsWhatWasLeftAndStartsAgain) {
    LogIn();
    const auto weekly = Weekly();
    ASSERT_TRUE(weekly);
    const int perDay = weekly->RandObjectivesPerSubPeriod + 2; // and the two forced picks
    // Logging in has already filled day 0; the test has not called UpdateSchedules yet.
    EXPECT_EQ(Count(weekly->GetObjectivesFromSubPeriod(0)), perDay);
    EXPECT_EQ(weekly->GetCurrentSubPeriodIndex(), 0);

    // Three days pass with no update between them, so a single call has to fill days 1, 2 and 3.
    SetClock(Noon + TimeSpan::FromDays(3));
    ObjectivesScheduleBuilder::UpdateSchedules();
    for (int day = 1; day <= 3; ++day)
        EXPECT_EQ(Count(weekly->GetObjectivesFromSubPeriod(day)), perDay) << day;
    EXPECT_EQ(weekly->GetCurrentSubPeriodIndex(), 3);
    // A second update on the same day must not add objectives again.
    ObjectivesScheduleBuilder::UpdateSchedules();
    EXPECT_EQ(Count(weekly->GetObjectivesFromSubPeriod(3)), perDay);

    // Two objectives reach their goal but are not collected, and points are added without being
    // consumed, so the week ends with something unclaimed.
    auto today = weekly->GetObjectivesFromSubPeriod(3);
    for (int finished = 0; finished < 2; ++finished)
        today[finished]->Progress = today[finished]->GetDefinition()->Goal;
    weekly->AddProgression(10);

    // Seven days after Noon the next week has begun, so the day index is 0 again and both point
    // counters are cleared.
    SetClock(Noon + TimeSpan::FromDays(7));
    ObjectivesScheduleBuilder::UpdateSchedules();
    EXPECT_EQ(weekly->GetProgression(), 0);
    EXPECT_EQ(weekly->GetConsumedProgression(), 0);
    EXPECT_EQ(weekly->GetCurrentSubPeriodIndex(), 0);
    // The total equals the count for day 0 below, so nothing from the old week is still visible.
    EXPECT_EQ(Count(weekly->GetAllVisible()), perDay);
    EXPECT_EQ(Count(weekly->GetObjectivesFromSubPeriod(0)), perDay);
}

TEST_F(Objectives, AFixedScheduleWithNoLaterPeriodIsLeftAsItIsAtEveryCheck) {
    LogIn();
    Owned().ForceClear();
    Define("once", "Spend Moves", 1, 100);
    auto fixed = std::make_shared<ObjectivesScheduleElement>();
    fixed->key = "Fixed";
    fixed->ScheduleType = ObjectiveScheduleType::None;
    // The period ended on 2 January, long before Noon in March, so each check below finds it
    // already over.
    fixed->StartDate = SerializableDateTime(DateTime(2026, 1, 1));
    fixed->EndDate = SerializableDateTime(DateTime(2026, 1, 2));
    fixed->Entries = {{"once", false, {}}};
    // Replaces the whole schedule, so the weekly one adds nothing and the counts below concern
    // this schedule alone.
    ObjectivesSchedule::Instance()->SetElements({fixed});
    // Puts the account's creation at the start of the period, so the account is not younger than
    // the schedule.
    Account().SetLong(PlayerAccountData::AccountCreatedAtKey, DateTime(2026, 1, 1).ToBinary());

    ObjectivesScheduleBuilder::UpdateSchedules();
    // The first check still hands out the objective, although the period is over.
    ASSERT_EQ(Owned().Count(), 1);
    Owned().Elements[0]->Progress = 1;
    Owned().Elements[0]->Collect();
    // Read after the collection, so any later change would come from the repeated checks.
    const int64_t coins = Account().wallet.Get("Coins");
    for (int check = 0; check < 10; ++check)
        ObjectivesScheduleBuilder::UpdateSchedules();
    // The collected objective is neither removed nor added again, and its prize is not paid a
    // second time.
    EXPECT_EQ(Owned().Count(), 1);
    EXPECT_TRUE(Owned().Elements[0]->Collected);
    EXPECT_EQ(Account().wallet.Get("Coins"), coins);
}

TEST_F(Objectives, RewardsAreAvailableWhileSomeTierEndsAboveTheConsumedPointsAndAtMostAtThePoints) {
    LogIn();
    const auto weekly = Weekly();
    weekly->ProgressTieredAwards = TieredAwards();
    for (int tier = 0; tier < 3; ++tier) {
        auto award = std::make_shared<TieredAward>();
        // A threshold is the width of its own tier, not a running total: three tiers of 20 end at
        // 20, 40 and 60.
        award->Threshold = 20;
        award->Award.AddAward(Award::OfCurrency("Coins", 100));
        weekly->ProgressTieredAwards->Awards.push_back(award);
    }
    struct Case {
        int points, consumed;
        bool available;
    };
    // With 45 points, the end at 20 counts while nothing is consumed; once 40 are consumed, the
    // next end is 60, which is out of reach. With 75 points and 41 consumed, the end at 60 lies
    // between the two, so a reward is available.
    for (const Case& c : {Case{19, 0, false}, Case{45, 0, true}, Case{45, 40, false}, Case{60, 0, true},
                          Case{60, 60, false}, Case{75, 41, true}}) {
        // Written directly under the schedule's key, so that the points can also go down from one
        // case to the next.
        Account().SetInt("DailyObjectives_progression", c.points);
        Account().SetInt("DailyObjectives_consumed_progression", c.consumed);
        EXPECT_EQ(weekly->HasRewardsAvailable(), c.available) << c.points << " " << c.consumed;
    }
    // Zero and negative amounts change nothing, so the 75 of the last case stands.
    weekly->AddProgression(0);
    weekly->AddProgression(-5);
    EXPECT_EQ(weekly->GetProgression(), 75);
}

TEST_F(Objectives, APressPaysEveryReachedTierOnceEvenOneThatHasNoViewOnTheBar) {
    LogIn();
    const auto weekly = Weekly();
    weekly->ProgressTieredAwards = TieredAwards();
    // The tiers end at 20, 40 and 60, so 45 points reach the first two: 100 + 200 coins and 5
    // moves. The 400 coins stay unpaid.
    for (const auto& [coins, moves] : {std::pair{100, 0}, std::pair{200, 5}, std::pair{400, 0}}) {
        auto tier = std::make_shared<TieredAward>();
        tier->Threshold = 20;
        tier->Award.AddAward(Award::OfCurrency("Coins", coins));
        if (moves > 0)
            tier->Award.AddAward(Award::OfCurrency("Moves", moves));
        weekly->ProgressTieredAwards->Awards.push_back(tier);
    }
    Account().SetInt("DailyObjectives_progression", 45);
    Account().SetInt("DailyObjectives_consumed_progression", 0);
    const Ref<SceneObject> bar = SceneObject::Create("Bar"); // built before the tiers came: none has a view
    const Ref<DailyObjectivesProgressBarController> controller =
        bar->AddComponent<DailyObjectivesProgressBarController>();
    const int64_t coins = Account().wallet.Get("Coins");
    const int64_t moves = Account().wallet.Get("Moves");

    controller->ProcessRewardCollection(weekly);
    // The first press has consumed the points, so the second finds no tier end above 45 that is
    // within reach.
    controller->ProcessRewardCollection(weekly);
    RunSeconds(1);
    EXPECT_EQ(Account().wallet.Get("Coins"), coins + 300);
    EXPECT_EQ(Account().wallet.Get("Moves"), moves + 5);
    // Consumption goes up to the points themselves, 45, and not just to the last paid tier's end
    // at 40.
    EXPECT_EQ(weekly->GetConsumedProgression(), 45);
    DestroyImmediate(bar);
}

} // namespace
