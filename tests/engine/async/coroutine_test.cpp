/*
 * Drives routines, tasks, worker jobs and delayed calls through counted frames and checks when
 * each resumes, ends and lets go of what it holds. The coroutines of `Host` leave their traces in
 * a shared journal, which `TakeJournal` hands over and empties, or in counters of the test reached
 * by pointer. A routine is started on a host and stops with it; a task has no such tie and runs
 * on. The expected counts rest on 60 frames to a second: a wait of 0.5 s ends in the 30th frame.
 */
#include "engine/async/worker.h"
#include "engine/base/allocations.h"
#include "engine/base/guard.h"
#include "engine/scene/probe.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

struct Host : Component {
    Routine Tick(std::string name, double seconds) {
        // Runs however the routine ends: after the name when it is played out, or alone when a
        // stopped routine's frame is destroyed. A "~name" without its "name" therefore means that
        // the wait was cut short.
        const Finally note([&] { journal.push_back("~" + name); });
        co_await Seconds(seconds);
        journal.push_back(name);
    }

    Routine Nest(RoutineHandle other) {
        co_await Tick("child", 0);
        co_await other;
        journal.push_back("joined");
        co_await Tick("never", 100);
    }

    Routine EndOwnHost(bool destroy) {
        co_await NextFrame();
        destroy ? DestroyImmediate(sceneObject) : sceneObject->SetActive(false);
        journal.push_back(word);
        // The host is gone by now, so the routine ends here. The test expects neither "never" nor
        // "~never", which means that the body of this inner routine does not even begin.
        co_await Tick("never", 0);
    }

    /// With no token, with one, or at the end of the frame with one.
    Routine Count(int* passes, std::optional<CancelToken> token, ResumePoint point) {
        const Finally note([] { journal.push_back("~count"); });
        // The count goes up only after a wait has returned, so a wait that is stopped or cancelled
        // adds nothing.
        for (;; ++*passes) {
            if (!token)
                co_await NextFrame();
            else if (point == ResumePoint::Frame)
                co_await NextFrame(*token);
            else
                co_await EndOfFrame(*token);
        }
    }

    Routine CountNaps(int* naps, double seconds, bool real) {
        for (;; ++*naps)
            co_await (real ? RealSeconds(seconds) : Seconds(seconds));
    }

    Routine CountPlainPasses(int* passes, ResumePoint point) {
        for (;; ++*passes)
            co_await PlainPass{point};
    }

    /// Awaits as deep a chain of itself, so that frames end in an order of their own.
    Routine Nap(int* naps, int depth) {
        if (depth > 0)
            co_await Nap(naps, depth - 1);
        // Comes after the inner chain has ended, so each level adds a frame and a nap of its own:
        // depth 3 takes four frames and counts four naps.
        co_await NextFrame();
        ++*naps;
    }

    Routine Say(std::string said) {
        journal.push_back(said);
        co_return;
    }

    /// Ends without a frame going by, unless a wait holds it.
    Routine SayTwice(std::optional<CancelToken> token) {
        co_await Say("first");
        if (token) {
            try {
                co_await Seconds(1, *token);
            } catch (const Cancelled&) {
                journal.push_back("cancelled");
            }
        }
        co_await Say("second");
    }

    // Being a task, it goes on after its host is destroyed, and still reads `word` three frames
    // later.
    Task<std::string> Outlive() {
        co_await NextFrame();
        DestroyImmediate(sceneObject);
        co_await Frames(3);
        co_return word;
    }

    // Text of this length lies on the heap instead of inside the string, so a read after the
    // component's memory was freed would not pass unnoticed as easily as one of a short word.
    std::string word = "a word too long for the small buffer";
};

Ref<Host> MakeHost() {
    return SceneObject::Create("host")->AddComponent<Host>();
}

struct FixedStepCounter : Component {
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Nothing here stops a task from outside, so it is given an end of its own; `count` must exceed
// the passes that the test runs.
Task<> CountPlainPassesInTask(int* passes, ResumePoint point, int count) {
    for (int pass = 0; pass < count; ++pass) {
        co_await PlainPass{point};
        ++*passes;
    }
}

// Takes the task by value so that the coroutine's frame holds it while it waits; a reference to
// the caller's temporary would dangle after the first suspension.
Task<int> Double(Task<int> input) {
    co_return 2 * co_await input;
}

Task<> FailAfter(double seconds, CancelToken token = {}) {
    co_await RealSeconds(seconds, token);
    throw std::runtime_error("failed");
}

TEST(Routines, ResumeInStartOrderAndStopWithTheirHost) {
    const Ref<Host> host = MakeHost();
    const RoutineHandle slow = host->StartRoutine(host->Tick("slow", 0.5));
    host->StartRoutine(host->Nest(slow));
    // One frame short of the 0.5 s of "slow". The child's wait of nothing ended in the first
    // frame, and since then `Nest` has been waiting for the handle of "slow".
    RunFrames(29);
    host->StartRoutine(host->Tick("late", 0));
    EXPECT_EQ(TakeJournal(), "child ~child");
    RunFrames();
    // All in frame 30: "slow" ends and `Nest`, which awaited it, goes on before "late", which was
    // started last.
    EXPECT_EQ(TakeJournal(), "slow ~slow joined late ~late");

    host->sceneObject->SetActive(false);
    EXPECT_EQ(TakeJournal(), "~never");
    EXPECT_FALSE(host->StartRoutine(host->Tick("inactive", 0)));
}

TEST(Routines, OfADisabledComponentBelowStopWhenTheObjectAboveGoesOff) {
    const Ref<SceneObject> top = SceneObject::Create("top");
    const Ref<Host> host = SceneObject::Create("below", top->transform)->AddComponent<Host>();
    host->StartRoutine(host->Tick("disabled", 100));
    // Disabling the component alone leaves its routine waiting; only the object above going
    // inactive ends it, though the component is already off.
    host->SetEnabled(false);
    RunFrames();
    EXPECT_EQ(TakeJournal(), "");

    top->SetActive(false);
    EXPECT_EQ(TakeJournal(), "~disabled");
}

TEST(Routines, WaitsForAPassResumeOnceEachUntilStoppedOrCancelled) {
    const Ref<Host> host = MakeHost();
    const Ref<Host> owner = MakeHost();
    CancelSource cancel;
    int passes[4] = {};
    const RoutineHandle going = host->StartRoutine(host->Count(&passes[0], {}, ResumePoint::Frame));
    const RoutineHandle stopped = host->StartRoutine(host->Count(&passes[1], {}, ResumePoint::Frame));
    host->StartRoutine(host->Count(&passes[2], cancel.Token(), ResumePoint::Frame));
    host->StartRoutine(host->Count(&passes[3], CancelToken(owner), ResumePoint::EndOfFrame));
    RunFrames(3);
    stopped.Stop();
    EXPECT_EQ(TakeJournal(), "~count");
    cancel.Cancel();
    DestroyImmediate(owner->sceneObject);
    RunFrames(2);
    EXPECT_EQ(TakeJournal(), "~count ~count");
    EXPECT_TRUE(going);
    EXPECT_FALSE(stopped);
    // The first counts 3 + 2 frames. The others keep the 3 from before they were stopped,
    // cancelled by their source, or cancelled by the end of the token's owner.
    EXPECT_EQ(std::vector(std::begin(passes), std::end(passes)), (std::vector{5, 3, 3, 3}));
    // A cancellation that leaves a routine uncaught is an ordinary end and is not logged as an
    // error.
    EXPECT_EQ(Log::ExceptionCount(), 0);
}

TEST(Routines, AndTasksWaitingPlainPassesResumeOnceAtEachPassOfTheirPoint) {
    const Ref<Host> host = MakeHost();
    const Ref<FixedStepCounter> fixedSteps = host->sceneObject->AddComponent<FixedStepCounter>();
    int inRoutines[3] = {}, inTasks[3] = {};
    for (const ResumePoint point : {ResumePoint::Frame, ResumePoint::FixedStep, ResumePoint::EndOfFrame}) {
        // The value of the point is the index into both arrays, so `expected` must list frame,
        // fixed step and end of frame in that order.
        const int index = static_cast<int>(point);
        host->StartRoutine(host->CountPlainPasses(&inRoutines[index], point));
        CountPlainPassesInTask(&inTasks[index], point, 1000);
    }
    RunFrames(30);
    const std::vector expected{30, fixedSteps->steps, 30};
    EXPECT_EQ(std::vector(std::begin(inRoutines), std::end(inRoutines)), expected);
    EXPECT_EQ(std::vector(std::begin(inTasks), std::end(inTasks)), expected);
    // Without a lower bound, the comparison above would also hold if no fixed step had run at all.
    EXPECT_GE(fixedSteps->steps, 24);
}

TEST(Routines, TimedWaitsEndOnTheirOwnClock) {
    const Ref<Host> host = MakeHost();
    int naps[4] = {};
    host->StartRoutine(host->CountNaps(&naps[0], 0.25, false));
    host->StartRoutine(host->CountNaps(&naps[1], 0.25, true));
    host->StartRoutine(host->CountNaps(&naps[2], 0, false));
    // One second at full speed, then half a second with the scaled clock stopped: scaled naps of
    // 0.25 s stay at 4, real ones reach 1.5 / 0.25 = 6, and waits of nothing count 60 + 30 frames.
    RunSeconds(1);
    Time::SetScale(0);
    host->StartRoutine(host->CountNaps(&naps[3], 0.25, false));
    RunSeconds(0.5);
    Time::SetScale(1);
    // Even a wait of nothing lasts a frame; on a stopped clock only real time passes.
    EXPECT_EQ(std::vector(std::begin(naps), std::end(naps)), (std::vector{4, 6, 90, 0}));
}

TEST(Routines, OneThatEndsItsOwnHostRunsOnToItsNextWait) {
    for (const bool destroy : {false, true}) {
        const Ref<Host> host = MakeHost();
        // Copied beforehand, so that the comparison does not depend on the host that the routine
        // destroys.
        const std::string word = host->word;
        const RoutineHandle handle = host->StartRoutine(host->EndOwnHost(destroy));
        RunFrames(3);
        EXPECT_EQ(TakeJournal(), word);
        EXPECT_FALSE(handle);
    }
}

TEST(Routines, ThatNeverWaitEndInsideTheirStart) {
    const Ref<Host> host = MakeHost();
    CancelSource cancelled;
    cancelled.Cancel();
    // Without a token there is no wait at all; with one already cancelled, the wait throws at once
    // instead of suspending. Both routines are over before `StartRoutine` returns, so the handle
    // is empty.
    for (const auto& [token, said] : {std::pair{std::optional<CancelToken>(), "first second"},
                                      std::pair{std::optional(cancelled.Token()), "first cancelled second"}}) {
        const RoutineHandle handle = host->StartRoutine(host->SayTwice(token));
        EXPECT_EQ(TakeJournal(), said);
        EXPECT_FALSE(handle);
    }
    // A timed wait that nothing can cancel holds it for a frame at the least.
    const RoutineHandle held = host->StartRoutine(host->SayTwice(CancelToken()));
    EXPECT_EQ(TakeJournal(), "first");
    EXPECT_TRUE(held);
    RunSeconds(1.1);
    EXPECT_EQ(TakeJournal(), "second");
    EXPECT_FALSE(held);
}

TEST(Routines, ThatComeAndGoReuseTheFramesOfThoseThatEnded) {
    const Ref<Host> host = MakeHost();
    int naps = 0;
    const auto round = [&] {
        for (int depth = 0; depth < 4; ++depth)
            host->StartRoutine(host->Nap(&naps, depth));
        // Stopped before any frame, this one adds no naps, but its chain of four coroutine frames
        // has to be reused like those that ended by themselves.
        host->StartRoutine(host->Nap(&naps, 3)).Stop();
        RunFrames(6);
    };
    // The first rounds fill the spare lists.
    round();
    round();
    const int64_t allocations = AllocationCount();
    for (int each = 0; each < 3; ++each)
        round();
    // Two rounds to fill the lists and three measured ones, each with 1 + 2 + 3 + 4 naps from
    // depths 0 to 3.
    EXPECT_EQ(naps, 5 * (1 + 2 + 3 + 4));
    if (AllocationsAreCounted())
        EXPECT_EQ(AllocationCount() - allocations, 0);
}

TEST(Tasks, OutliveTheirStarter) {
    const Ref<Host> host = MakeHost();
    const std::string word = host->word;
    const Task<std::string> task = host->Outlive();
    RunFrames(4);
    EXPECT_EQ(task.Result(), word);
}

TEST(Tasks, ShareResultsAndOnlyUnseenErrorsAreLogged) {
    const CompletionSource<int> source;
    const Task<int> before = Double(source.GetTask());
    EXPECT_TRUE(source.Complete(4));
    EXPECT_FALSE(source.Complete(5));
    // Both tasks double the first value, 4, giving 8 + 8: one awaited the source before it was
    // completed, the other after. The refused 5 changes nothing.
    EXPECT_EQ(before.Result() + Double(source.GetTask()).Result(), 16);

    Time::SetScale(0);
    CancelSource cancel;
    // Cancelled before its time is up, so it never reaches its own error and adds nothing to the
    // log.
    FailAfter(0.1, cancel.Token());
    cancel.Cancel();
    // Fails at 0.1 s but is done only when the longer wait ends at 0.5 s; the error is kept until
    // then.
    const Task<> all = WhenAll({FailAfter(0.1), AsTask(RealSeconds(0.5))});
    // The inner wait cannot end on the stopped clock, so the timeout has to run on real time.
    const Task<> timed = WithTimeout(AsTask(Seconds(0.1)), 0.2);
    // Nobody keeps this task or asks for its result, so its error is the single one logged.
    FailAfter(0.2);
    RunSeconds(0.4);
    EXPECT_FALSE(all.IsDone());
    RunSeconds(0.1);
    EXPECT_THROW(all.Result(), std::runtime_error);
    EXPECT_THROW(timed.Result(), TimedOut);
    EXPECT_EQ(Log::ExceptionCount(), 1);
}

TEST(Tasks, QuitWaitsForTheWorker) {
    Worker::SetThreaded(true);
    const Task<int> saved = RunOnWorker([] { return 7; });
    EXPECT_FALSE(saved.IsDone());
    Lifecycle::HoldQuit(saved);
    // The given function steps the frames while the held task is pending, since a worker's result
    // arrives only with a frame.
    Lifecycle::Quit([] { FrameLoop::Step(); });
    EXPECT_EQ(saved.Result(), 7);
}

TEST(Tasks, TheWorkersJobsRunInOrderAndTheirErrorsReachTheAwaiter) {
    for (const bool threaded : {false, true}) {
        Worker::SetThreaded(threaded);
        std::vector<int> order;
        std::vector<Task<>> jobs;
        for (int job = 0; job < 3; ++job)
            jobs.push_back(RunOnWorker([&order, job] { order.push_back(job); }));
        // The return type is spelled out because a lambda that only throws would otherwise return
        // void. The job after it must still run.
        const Task<int> failed = RunOnWorker([]() -> int { throw std::runtime_error("disk gone"); });
        const Task<int> last = RunOnWorker([&order] { return static_cast<int>(order.size()); });
        // Never in the frame of the call, even when the job ran inside it.
        EXPECT_FALSE(last.IsDone()) << threaded;
        // Ends the jobs, which makes `order` readable here, but their tasks are completed only by
        // the frames stepped below.
        Worker::Drain();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2})) << threaded;
        while (!last.IsDone() || !failed.IsDone())
            FrameLoop::Step();
        EXPECT_EQ(last.Result(), 3) << threaded;
        try {
            failed.Result();
            ADD_FAILURE() << "no error, threaded " << threaded;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "disk gone") << threaded;
        }
    }
    Worker::SetThreaded(false);
}

TEST(DelayedCalls, StackRepeatAndEndWithTheirOwner) {
    const Ref<Host> host = MakeHost();
    const Ref<Host> doomed = MakeHost();
    int calls = 0;
    const auto held = std::make_shared<int>();
    // A second call of the same name does not replace the first: both wait, and one `CancelCalls`
    // ends both. Either of them firing would show as 100 in the count.
    host->CallAfter(0.1, [&, held] { calls += 100; }, {.name = "cancelled"});
    host->CallAfter(0.2, [&] { calls += 100; }, {.name = "cancelled"});
    host->CallAfter(0.5, [&] { ++calls; }, {.repeatSeconds = 0.25});
    doomed->CallAfter(5, [&, held] { calls += 100; });
    host->CancelCalls("cancelled");
    // Unlike routines, delayed calls go on while their object is inactive; only its destruction
    // ends them.
    host->sceneObject->SetActive(false);
    // In a frame in which nothing is due, the calls that can no longer fire still let go of what they hold.
    RunFrames();
    // The test's own pointer and the copy in the call of `doomed`; the cancelled call has dropped
    // its copy.
    EXPECT_EQ(held.use_count(), 2);
    DestroyImmediate(doomed->sceneObject);
    RunFrames();
    EXPECT_EQ(held.use_count(), 1);
    RunSeconds(1);
    DestroyImmediate(host->sceneObject);
    RunSeconds(1);
    // Fired at 0.5, 0.75 and 1 s, just before the host was destroyed; the second after that adds
    // none.
    EXPECT_EQ(calls, 3);
}

} // namespace
} // namespace Engine
