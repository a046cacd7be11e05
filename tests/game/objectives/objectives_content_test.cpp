/*
 * Checks the shipped objectives' configuration as data, without playing the game. Problems walks
 * the live schedules, definitions, icons and daily awards and returns one line of text for each
 * fault it meets. The first test expects no lines; the second breaks the live configuration in one
 * way at a time, expects the matching line and puts the saved state back before the next case.
 */
#include "engine/scene/template.h"
#include "game/core/stowable_loader.h"
#include "game/game_test.h"
#include "game/objectives/daily_login_reward.h"
#include "game/objectives/objective_trackers.h"
#include "game/objectives/player_objectives_data.h"
#include "game/store/subscriptions.h"

using namespace Tarv;

namespace {

/// What is wrong with the objectives' configuration; empty when nothing is.
std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    // The trackers must be registered before IsRegistered is asked below. This runs again on each
    // call of Problems, so it has to bear repetition.
    ObjectiveTrackerRegistry::Initialize();
    const auto& definitions = ObjectivesDatabase::Instance()->Elements;
    const auto known = [&](const std::string& key) { return ObjectivesDatabase::Instance()->TryFind(key) != nullptr; };
    for (const auto& schedule : ObjectivesSchedule::Instance()->Elements) {
        // The length of a sub-period matters only where the schedule uses sub-periods.
        if (schedule->UseSubPeriods && schedule->SubPeriodDays < 1)
            problems.push_back(schedule->key + ": sub-periods shorter than a day");
        // Equal dates are reported too, since a fixed period needs some length. Other durations
        // may carry end dates that are not looked at.
        if (schedule->Duration == ScheduleDuration::Fixed && schedule->EndDate <= schedule->StartDate)
            problems.push_back(schedule->key + ": ends before it starts");
        if (schedule->ProgressTieredAwards) {
            for (const auto& tier : schedule->ProgressTieredAwards->Awards) {
                if (tier->Threshold < 1)
                    problems.push_back(schedule->key + ": a tier without points");
            }
        }
        for (const ObjectiveScheduleEntry& entry : schedule->Entries) {
            if (!known(entry.Objective))
                problems.push_back(schedule->key + ": no objective " + entry.Objective);
            // Children are looked up by key just like the entry's own objective, so one entry can
            // add several lines.
            for (const std::string& child : entry.ChildObjectives) {
                if (!known(child))
                    problems.push_back(schedule->key + ": no objective " + child);
            }
        }
    }
    for (const auto& definition : definitions) {
        if (!ObjectiveTrackerRegistry::Instance().IsRegistered(definition->ReasonId))
            problems.push_back(definition->key + ": no tracker " + definition->ReasonId);
        if (!ObjectivesIconDatabase::Instance()->TryFind(definition->key))
            problems.push_back(definition->key + ": no icon");
        // A description that still holds the placeholder after localisation would show it to the
        // player.
        if (definition->Description.GetLocalizedString().find("{0}") != std::string::npos)
            problems.push_back(definition->key + ": the goal is in the description");
        // Both ends are allowed: 5 and 20 pass, 4 and 21 are reported.
        if (definition->ProgressionPoints < 5 || definition->ProgressionPoints > 20)
            problems.push_back(definition->key + ": points out of 5 to 20");
    }
    const auto daily = StoreSubscriptionDatabase::GetSubscription("Daily_Awards");
    // The popup is created inactive just to count its reward items, and is destroyed at once so
    // that repeated calls leave none behind.
    const Ref<SceneObject> popup = Instantiate(Assets::Load<Template>("DailyRewardPopup"), {.active = false});
    const int items = Count(popup->GetComponent<Velvorn::Game::Common::AdaptorDailyRewardPopup>()->rewardItems);
    DestroyImmediate(popup);
    // A missing subscription gives the same line as too few days. It is tested first because the
    // comparison reads through it.
    if (!daily || items < Count(daily->DailyAwards))
        problems.push_back("Daily_Awards: fewer popup days than award sets");
    return problems;
}

class ObjectivesContent : public GameTest {
protected:
    // The configuration is loaded here, before a test body reads any database.
    ObjectivesContent() {
        Driver().SkipLaunch();
        StowableLoader::LoadAllNow();
    }
};

TEST_F(ObjectivesContent, TheShippedObjectivesAreSound) {
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    // This is a lower bound, so adding objectives does not break the test.
    EXPECT_GE(ObjectivesDatabase::Instance()->Count(), 12);
    const auto weekly = ObjectivesSchedule::Instance()->GetWeekly();
    ASSERT_TRUE(weekly);
    EXPECT_EQ(weekly->Duration, ScheduleDuration::Forever);
    // A default TimeSpan is zero, so the week has to start at midnight.
    EXPECT_EQ(weekly->StartDate.DateTime().TimeOfDay(), TimeSpan());
    EXPECT_EQ(weekly->ProgressTieredAwards->Awards.size(), 4u);
}

TEST_F(ObjectivesContent, FaultsOfTheConfigurationAreFound) {
    const auto weekly = ObjectivesSchedule::Instance()->GetWeekly();
    const auto first = ObjectivesDatabase::Instance()->Elements.front();
    // Pairs the exact line that Problems must return with the change that provokes it.
    struct Case {
        std::string fault;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"DailyObjectives: sub-periods shorter than a day", [&] { weekly->SubPeriodDays = 0; }},
        {"DailyObjectives: ends before it starts",
         [&] {
             weekly->Duration = ScheduleDuration::Fixed;
             weekly->EndDate = weekly->StartDate;
         }},
        {"DailyObjectives: no objective missing-key", [&] { weekly->Entries.push_back({"missing-key", false, {}}); }},
        {first->key + ": no tracker bqy.moves.spent", [&] { first->ReasonId = "bqy.moves.spent"; }},
        {first->key + ": no icon", [&] { ObjectivesIconDatabase::Instance()->Remove(first->key); }},
        {"Daily_Awards: fewer popup days than award sets",
         [] {
             // Repeats the last set, giving one set more than before. The fault shows only if the
             // popup has no spare day, so this also ties the number of days to the number of sets.
             auto& awardSets = StoreSubscriptionDatabase::GetSubscription("Daily_Awards")->DailyAwards;
             awardSets.push_back(awardSets.back());
         }},
    };
    // A reference to the live list, so that assigning to it below restores the subscription
    // itself.
    auto& sets = StoreSubscriptionDatabase::GetSubscription("Daily_Awards")->DailyAwards;
    // The copies must be taken before the first case runs, as the cases write to the live
    // elements.
    const ObjectivesScheduleElement savedWeekly = *weekly;
    const ObjectivesElement savedFirst = *first;
    const auto savedIcons = ObjectivesIconDatabase::Instance()->Elements;
    const auto savedSets = sets;
    // The configuration must start without faults, or a line found later might not come from the
    // case that is running.
    ASSERT_EQ(Problems(), std::vector<std::string>{});
    for (const Case& c : cases) {
        c.make();
        // Other lines that the same change may cause are let pass.
        EXPECT_TRUE(Contains(Problems(), c.fault)) << c.fault;
        *weekly = savedWeekly;
        *first = savedFirst;
        ObjectivesIconDatabase::Instance()->Elements = savedIcons;
        sets = savedSets;
    }
}

} // namespace
