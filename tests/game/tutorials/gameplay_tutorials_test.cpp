/*
 * Exercises the database that plays tutorial events: their order, gates, skipped steps, delays,
 * failures and the loss of their owner. The test actions count their runs, and the wait types are
 * registered with a predicate that tells when the awaited thing has happened. In most tests the
 * fixture's database is edited in place, so the events that play are the ones the test holds
 * references to, and their flags can be read as they change. Starting an event runs it as far as
 * it can go at once, and frames are then run by hand to carry it on.
 */
#include "engine/data/serialise.h"
#include "game/account/account_fixture.h"
#include "game/tutorials/gameplay_tutorials_database.h"

using namespace Game::Tutorials;

namespace Tarv {

/// Counts its runs; throws on demand.
class RecordingTestAction : public ITutorialAction {
public:
    // The run is counted before the throw, so a failing run still shows in the count.
    void ExecuteImmediate() override {
        ++runs;
        if (throws)
            throw std::runtime_error("broken step");
    }
    // Returns nothing to wait for, so any waiting in these tests comes from the registration or
    // from a step's delay.
    std::optional<TutorialStepWaitingFor> Execute() override { return std::nullopt; }

    int runs = 0;
    bool throws = false;
};

/// Holds its event until the test says the thing has happened and releases the gate.
class GateTestWait : public RecordingTestAction {
public:
    bool happened = false;
};

/// Sees its trigger already while it runs, and releases its event at once.
class ReleasingTestWait : public RecordingTestAction {
public:
    // The base class runs first, so the run is counted before the event is released. This happens
    // during the run, which is earlier than the gate is raised.
    void ExecuteImmediate() override {
        RecordingTestAction::ExecuteImmediate();
        happened = true;
        if (event)
            event->waitForAction = false;
    }

    // Points into the database's event list and owns nothing. It is null until the test sets it,
    // which is possible only once the event has been added.
    Game::Tutorials::TutorialEvent* event = nullptr;
    bool happened = false;
};

// These two behave alike and differ only in type, because the settings that set them apart are
// registered per type.
class ReleasingOnceTestWait : public ReleasingTestWait {};
class ReleasingAgainTestWait : public ReleasingTestWait {};

} // namespace Tarv

// A gated wait that is not run again: its release comes before the gate rises, so it is lost and
// the event holds.
REGISTER_TUTORIAL_WAIT(Tarv::ReleasingOnceTestWait, ({.order = 2, .gate = true, .again = false}),
                       [](Tarv::ReleasingOnceTestWait& wait) { return wait.happened; });
// The same wait with a second run, which comes after the gate has risen and so can lower it.
REGISTER_TUTORIAL_WAIT(Tarv::ReleasingAgainTestWait, ({.order = 3, .gate = true, .again = true}),
                       [](Tarv::ReleasingAgainTestWait& wait) { return wait.happened; });
REGISTER_TUTORIAL_WAIT(Tarv::GateTestWait, ({.order = 1, .startPhrase = "the test", .endPhrase = "Test done"}),
                       [](Tarv::GateTestWait& wait) { return wait.happened; });

namespace {

using Tarv::GateTestWait;
using Tarv::RecordingTestAction;

TutorialAction Step(std::shared_ptr<Tarv::ITutorialAction> action, bool bypassIfQueued = false) {
    TutorialAction step;
    step.tutorialAction = std::move(action);
    step.bypassActionIfQueued = bypassIfQueued;
    return step;
}

class GameplayTutorials : public AccountFixture {
protected:
    // The log-in comes first so that the account is there for steps with a skip condition. Editing
    // in place is switched on before the database loads, since otherwise look-ups would return a
    // separate copy and the tests' references would show nothing.
    GameplayTutorials() {
        LogIn();
        host = SceneObject::Create("Host")->AddComponent<Component>();
        database.editOriginalDatabase = true;
        database.OnLoaded();
    }
    // A test may have destroyed the host itself, so it is checked before it is used.
    ~GameplayTutorials() override {
        if (host)
            DestroyImmediate(host->sceneObject);
    }

    TutorialEvent& AddEvent(std::string name, std::vector<TutorialAction> steps) {
        if (database.tutorialCategories.empty())
            database.tutorialCategories.push_back({.categoryName = "Control"});
        TutorialEvent tutorialEvent;
        tutorialEvent.eventName = std::move(name);
        tutorialEvent.tutorialActions = std::move(steps);
        // Room is made in advance so that adding an event does not move the earlier ones, to which
        // tests hold references. This holds for up to eight events; a ninth would move them and
        // leave those references dangling.
        database.tutorialCategories[0].events.reserve(8);
        return database.tutorialCategories[0].events.emplace_back(std::move(tutorialEvent));
    }
    // Bypass starts the event beside the one that is playing instead of queuing it, and skip is
    // the number of leading steps to leave out.
    void Start(const std::string& name, bool bypass = false, int skip = 0) {
        database.StartTutorialEvent(host, "Control", name, bypass, skip);
    }

    GameplayTutorialsDatabase database;
    Ref<Component> host;
};

TEST_F(GameplayTutorials, EventsStartedWhileOnePlaysAreQueuedAndPlayInOrderSkippingTheirBypassedSteps) {
    auto wait = std::make_shared<GateTestWait>();
    auto first = std::make_shared<RecordingTestAction>();
    auto bypassed = std::make_shared<RecordingTestAction>();
    auto second = std::make_shared<RecordingTestAction>();
    TutorialEvent& a = AddEvent("a", {Step(wait), Step(first)});
    TutorialEvent& b = AddEvent("b", {Step(bypassed, true), Step(second)});
    AddEvent("c", {Step(std::make_shared<RecordingTestAction>())});

    Start("a");
    // The look-up finds "b" in spite of the case, but the queue keeps the name as it was given
    // here.
    Start("B");
    Start("c");
    Start("a"); // Playing: dropped.
    Start("c"); // Queued: dropped.
    EXPECT_TRUE(database.IsProcessingQueue);
    // Five starts leave one event playing and two in the queue, as the repeated "a" and "c" are
    // dropped.
    ASSERT_EQ(database.pendingTutorials.size(), 2u);
    EXPECT_EQ(database.pendingTutorials[0].eventName, "B");
    // The queue compares names exactly, the look-up in any case.
    EXPECT_TRUE(database.IsTutorialRunningOrQueued("Control", "B"));
    EXPECT_FALSE(database.IsTutorialRunningOrQueued("Control", "b"));
    EXPECT_TRUE(database.IsTutorialRunningOrQueued("control", "A"));

    RunFrames(5);
    EXPECT_TRUE(a.isExecuting);
    EXPECT_TRUE(a.waitForAction);
    EXPECT_EQ(first->runs, 0);
    // The thing happens, but the gate is still up.
    wait->happened = true;
    RunFrames(3);
    EXPECT_EQ(first->runs, 0);
    a.waitForAction = false;
    RunFrames(10);
    EXPECT_EQ(first->runs, 1);
    // This step is marked to be left out when its event comes from the queue, as this one did, so
    // it never ran while the step after it did.
    EXPECT_EQ(bypassed->runs, 0);
    EXPECT_EQ(second->runs, 1);
    EXPECT_FALSE(a.isExecuting);
    EXPECT_FALSE(b.isExecuting);
    EXPECT_FALSE(database.IsProcessingQueue);
    EXPECT_TRUE(database.pendingTutorials.empty());
}

TEST_F(GameplayTutorials, TheGateRisesAfterTheFirstRunSoOnlyASecondRunReleasesIt) {
    auto once = std::make_shared<Tarv::ReleasingOnceTestWait>();
    auto again = std::make_shared<Tarv::ReleasingAgainTestWait>();
    TutorialEvent& held = AddEvent("held", {Step(once)});
    TutorialEvent& released = AddEvent("released", {Step(again)});
    once->event = &held;
    again->event = &released;

    Start("held");
    // Started with bypass because "held" is still playing and would otherwise keep this event in
    // the queue.
    Start("released", true);
    RunFrames(5);
    // The first run's release is undone when the gate rises; the second run lowers it again, and
    // the event ends.
    EXPECT_EQ(again->runs, 2);
    EXPECT_FALSE(released.isExecuting);
    // Released during its only run, before the gate rose: it holds until released again.
    EXPECT_EQ(once->runs, 1);
    EXPECT_TRUE(held.isExecuting);
    held.waitForAction = false;
    RunFrames(3);
    EXPECT_FALSE(held.isExecuting);
}

TEST_F(GameplayTutorials, SkippedStepsTakeNoFrameAndOthersOne) {
    std::vector<std::shared_ptr<RecordingTestAction>> actions;
    for (int index = 0; index < 5; ++index)
        actions.push_back(std::make_shared<RecordingTestAction>());
    TutorialEvent& counted = AddEvent("counted", {Step(actions[0]), Step(actions[1]), Step(actions[2])});
    // One step is skipped without a frame, so the second already runs within this call. The third
    // waits for the next frame.
    Start("counted", false, 1);
    EXPECT_EQ(actions[0]->runs, 0);
    EXPECT_EQ(actions[1]->runs, 1);
    EXPECT_EQ(actions[2]->runs, 0);
    RunFrames(1);
    EXPECT_EQ(actions[2]->runs, 1);
    RunFrames(2);
    EXPECT_FALSE(counted.isExecuting);

    // Skipping them all ends the event in the frame it starts.
    TutorialEvent& skipped = AddEvent("skipped", {Step(actions[3]), Step(actions[4])});
    // Seven is more than the two steps there are; the event then simply has none left and ends.
    Start("skipped", false, 7);
    EXPECT_FALSE(skipped.isExecuting);
    EXPECT_FALSE(database.IsProcessingQueue);
    EXPECT_EQ(actions[3]->runs + actions[4]->runs, 0);

    // A step skipped by an account flag takes no frame either.
    TutorialAction flagged = Step(actions[3]);
    flagged.useSkipCondition = true;
    flagged.skipConditionKeyPlayerAccountData = "skip-me";
    // Set before the start, because the step's condition is looked up in the account when the
    // event reaches it.
    Account().SetBool("skip-me", true);
    AddEvent("flagged", {flagged, Step(actions[4])});
    Start("flagged");
    EXPECT_EQ(actions[3]->runs, 0);
    // The flagged step took no frame, so the second one ran before the start returned.
    EXPECT_EQ(actions[4]->runs, 1);
}

TEST_F(GameplayTutorials, AStepDelayFollowsTheTimeScale) {
    auto later = std::make_shared<RecordingTestAction>();
    TutorialAction delayed = Step(std::make_shared<RecordingTestAction>());
    delayed.delayAfterAction = 1;
    AddEvent("slow", {delayed, Step(later)});
    Time::SetScale(0.5f);
    Start("slow");
    // At half speed the delay of 1 s takes 2 s of real time, so 1.5 s is too early and 2.1 s in
    // all is enough.
    RunSeconds(1.5);
    EXPECT_EQ(later->runs, 0);
    RunSeconds(0.6);
    EXPECT_EQ(later->runs, 1);
    Time::SetScale(1);

    // A step without an action is a pause of its own.
    auto afterPause = std::make_shared<RecordingTestAction>();
    TutorialAction pause;
    pause.delayAfterAction = 1;
    AddEvent("pause", {pause, Step(afterPause)});
    // Lets the slow event finish first, as otherwise the next one would be queued and its pause
    // would start late.
    RunFrames(2);
    Start("pause");
    // The time scale is back at 1, so the pause ends between 0.7 s and 1.2 s.
    RunSeconds(0.7);
    EXPECT_EQ(afterPause->runs, 0);
    RunSeconds(0.5);
    EXPECT_EQ(afterPause->runs, 1);
}

TEST_F(GameplayTutorials, AThrowingStepEndsOnlyItsEventAndTheNextStartPlaysAtOnce) {
    auto broken = std::make_shared<RecordingTestAction>();
    broken->throws = true;
    auto after = std::make_shared<RecordingTestAction>();
    TutorialEvent& failing = AddEvent("failing", {Step(broken), Step(after)});
    auto next = std::make_shared<RecordingTestAction>();
    AddEvent("next", {Step(next)});

    Start("failing");
    RunFrames(2);
    EXPECT_EQ(after->runs, 0);
    // The failure must clear the event's flags and the queue's, or the event would count as
    // playing and later starts would only be queued.
    EXPECT_FALSE(failing.isExecuting);
    EXPECT_FALSE(failing.waitForAction);
    EXPECT_FALSE(database.IsProcessingQueue);
    Start("next");
    // Checked without running a frame, which shows that the event played straight away and was not
    // queued.
    EXPECT_EQ(next->runs, 1);
}

TEST_F(GameplayTutorials, AnOwnerThatGoesTakesTheFlagsOfWhatItPlayedWithIt) {
    auto wait = std::make_shared<GateTestWait>();
    TutorialEvent& held = AddEvent("held", {Step(wait)});
    auto stale = std::make_shared<RecordingTestAction>();
    AddEvent("stale", {Step(stale)});
    auto fresh = std::make_shared<RecordingTestAction>();
    AddEvent("fresh", {Step(fresh)});
    Start("held");
    // Queued behind the held event, so it has not run when the owner goes.
    Start("stale");
    RunFrames(2);
    ASSERT_TRUE(held.waitForAction);
    DestroyImmediate(host->sceneObject);
    // One frame is run before the flags are read, so the clean-up after the lost owner has had its
    // chance to happen.
    RunFrames(1);
    EXPECT_FALSE(held.isExecuting);
    EXPECT_FALSE(held.waitForAction);
    EXPECT_FALSE(database.IsProcessingQueue);

    // The next scene plays what it asks for, and not what the gone one had queued.
    host = SceneObject::Create("Next")->AddComponent<Component>();
    Start("fresh");
    RunFrames(3);
    EXPECT_EQ(fresh->runs, 1);
    // The queue was emptied along with the owner. Had it been kept, the stale event would have
    // played in the new scene.
    EXPECT_EQ(stale->runs, 0);
    EXPECT_TRUE(database.pendingTutorials.empty());
    EXPECT_FALSE(database.IsProcessingQueue);
}

TEST_F(GameplayTutorials, TheRuntimeCopyKeepsTheAssetAsItWas) {
    // A database of its own, without editing in place, so look-ups work on a runtime copy.
    GameplayTutorialsDatabase original;
    original.tutorialCategories =
        FromJsonText<std::vector<TutorialCategory>>(R"([{"categoryName": "Control", "events": [
            {"eventName": "only", "tutorialActions": [{"tutorialAction": null, "delayAfterAction": 0}]}]}])");
    TutorialEvent* copy = original.GetTutorialEvent("control", "ONLY");
    ASSERT_TRUE(copy);
    copy->waitForAction = true;
    // The flag was raised on the looked-up event alone, so playing a tutorial does not write its
    // state into the loaded data.
    EXPECT_FALSE(original.tutorialCategories[0].events[0].waitForAction);
    // An unknown event and an unknown category both give null, so callers have to check before
    // they use the result.
    EXPECT_EQ(original.GetTutorialEvent("Control", "missing"), nullptr);
    EXPECT_EQ(original.GetTutorialEvent("Other", "only"), nullptr);
}

} // namespace
