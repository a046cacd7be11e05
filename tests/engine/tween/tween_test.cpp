/*
 * Drives tweens through whole frames or through hand-fed steps of Tweens::Advance, then compares
 * the scene, the handles and a log of callbacks with values worked out beforehand. The fixture
 * supplies a box, an owner for callbacks and a string they append to, so one comparison settles
 * both the order and the number of calls. Where a course is awkward to state as a formula, twins
 * with the same settings run side by side, one with a callback and one without, and must agree
 * exactly.
 */
#include "engine/tween/tweens.h"

#include "engine/base/curves.h"
#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "support/frames.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

class TweenTest : public testing::Test {
protected:
    void SetUp() override { RunFrames(); }
    // The callback captures the fixture and appends to its notes, so a call too many, a missing
    // one or a swapped pair changes the string.
    Tween::Callback Note(std::string text) {
        return [this, text] { notes += text; };
    }
    // Linear, so that an expected position is the plain fraction of the way: Slide(4, 1) from 0
    // stands at 1 after 0.25 s.
    Tween Slide(float x, float seconds) { return Tweens::MoveX(box, x, seconds).SetEase(Ease::Linear); }
    float X() const { return box->Position().x; }

    Ref<Transform> box = SceneObject::Create("Box")->transform;
    Owner forever = Owner::Forever();
    std::string notes;
};

TEST(Easing, MatchesTheStandardCurves) {
    // Two can be checked by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and 6/11 is the lowest
    // point of the first rebound of OutBounce, where the curve is exactly 0.75.
    const std::tuple<Ease, float, float> cases[] = {
        {Ease::InSine, 0.5f, 0.2929f},      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutExpo, 0.5f, 0.9688f},     {Ease::OutElastic, 0.15f, 1.3536f}, {Ease::OutBack, 0.5f, 1.0877f},
        {Ease::InOutBack, 0.25f, -0.0997f}, {Ease::OutBounce, 6 / 11.f, 0.75f}};
    for (const auto& [ease, t, expected] : cases)
        EXPECT_NEAR(Eased(ease, t), expected, 1e-3f) << EnumName(ease);
    // The default ease is worked out inline: it must not drift from the table's curve, which the same ease elsewhere
    // may reach.
    const EaseCurve outQuad = EaseCurves.at(static_cast<size_t>(Ease::OutQuad) - static_cast<size_t>(Ease::InSine));
    // Growing by 1% a step puts the samples close together near 0 and about 0.01 apart near 1,
    // over a thousand in all, without touching either end. The comparison is exact, and the first
    // difference stops the test.
    for (float t = 1e-7f; t < 1; t = t * 1.01f + 1e-7f)
        ASSERT_EQ(EasedInside(Ease::OutQuad, t), outQuad(t, DefaultOvershoot)) << t;
}

TEST_F(TweenTest, MovesAndScalesWriteWhatTheyName) {
    // Below a parent that is moved and scaled, where the world and the local values differ, and on a rectangle.
    const Ref<Transform> parent = SceneObject::Create("Parent")->transform;
    // With this parent, a world position of (4, 2, 3) is a local one of (-3, 1, 1.5). A world move
    // that wrote its end as a local position would land at (18, 4, 6) instead.
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale(2);
    const Ref<Transform> child = SceneObject::Create("Child", parent)->transform;
    const Ref<RectTransform> rect = SceneObject::CreateRect("Rect")->transform->AsRect();
    using Read = Vector3 (*)(const Transform&);
    // Each tween is paired with the getter for the value it names, so writing the world value in
    // place of the local one, or the reverse, shows on the child.
    const std::tuple<const char*, std::function<Tween(Ref<Transform>)>, Read> cases[] = {
        {"move", [](Ref<Transform> t) { return Tweens::Move(t, {4, 2, 3}, 1); },
         [](const Transform& t) { return t.Position(); }},
        {"local move", [](Ref<Transform> t) { return Tweens::LocalMove(t, {4, 2, 3}, 1); },
         [](const Transform& t) { return t.LocalPosition(); }},
        {"scale", [](Ref<Transform> t) { return Tweens::Scale(t, Vector3(4, 2, 3), 1); },
         [](const Transform& t) { return t.LocalScale(); }}};
    const Vector3 to(4, 2, 3);
    for (const auto& [name, start, read] : cases) {
        for (const Ref<Transform>& target : {child, Ref<Transform>(rect)}) {
            // Read afresh each time, because targets are reused and stay where the case before
            // left them: the child enters the local move at (-3, 1, 1.5).
            const Vector3 from = read(*target);
            start(target).SetEase(Ease::Linear);
            RunSeconds(0.5);
            EXPECT_LT(glm::distance(read(*target), (from + to) / 2.f), 1e-3f) << name << ", " << target->Name();
            RunSeconds(0.5);
            EXPECT_LT(glm::distance(read(*target), to), 1e-4f) << name << ", " << target->Name();
        }
    }
    // A rectangle's anchored position follows its local position.
    EXPECT_EQ(rect->AnchoredPosition(), Vector2(4, 2));
}

TEST_F(TweenTest, ReadsItsStartAfterTheDelayAndEndsOnTime) {
    // The callback asks about the box while it runs, so "done" means that the tween no longer
    // counts as active by the time its completion is announced.
    const Tween tween =
        Slide(10, 0.5f).SetDelay(0.5f).OnComplete(forever, [&] { notes = Tweens::IsTweening(box) ? "busy" : "done"; });
    RunSeconds(0.25);
    // Moved during the delay, at 0.25 s. At 0.75 s the slide is halfway through its 0.5 s, from 6
    // to 10, hence 8; a start read at creation would give 5.
    box->SetPosition({6, 0, 0});
    RunSeconds(0.5);
    EXPECT_NEAR(X(), 8, 1e-3f);
    RunSeconds(0.25);
    EXPECT_EQ(X(), 10);
    EXPECT_EQ(notes, "done");

    // The state is handed out again; the old handle must not reach it.
    const Tween next = Slide(0, 1);
    // Killing through a handle whose tween has ended must do nothing, even if another tween now
    // occupies the same state.
    tween.Kill();
    EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayMembersAndCallbacksEvenInOneLongStep) {
    // One loop lasts 2 s: the first slide with the scale beside it, "a" at 1 s, then the second
    // slide, whose end gives "b". The joined scale goes to 2 and back within the first 0.5 s.
    Tweens::Sequence()
        .Append(Slide(4, 1))
        .Join(Tweens::Scale(box, 2, 0.25f).SetLoops(2, LoopType::Yoyo))
        .AppendCallback(forever, Note("a"))
        .Append(Slide(10, 1).OnComplete(forever, Note("b")))
        .SetLoops(3)
        .OnComplete(forever, Note("!"));
    // This lands 0.25 s into the second loop, so the slide is back at a quarter of 0 to 4, and the
    // scale is at the turn of its own yoyo, exactly 2.
    Tweens::Advance(2.25f, 0);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_FLOAT_EQ(box->LocalScale().x, 2);
    // A single step crosses the rest of loop two, all of loop three and the end. The callbacks of
    // each loop must still run in order, with "!" once at the very end.
    Tweens::Advance(10, 0);
    EXPECT_EQ(notes, "ababab!");
    EXPECT_EQ(X(), 10);
    EXPECT_EQ(box->LocalScale().x, 1);
}

TEST_F(TweenTest, YoyoSequenceRetracesItsWay) {
    // A pass takes 2 s, four steps of 0.5 s. On the way back the second slide is undone first, 10
    // to 4, then the first, 4 to 0, after which the course starts forward again.
    Tweens::Sequence().Append(Slide(4, 1)).Append(Slide(10, 1)).SetLoops(Tween::Endless, LoopType::Yoyo);
    for (const float expected : {2.f, 4.f, 7.f, 10.f, 7.f, 4.f, 2.f, 0.f, 2.f}) {
        Tweens::Advance(0.5f, 0);
        EXPECT_FLOAT_EQ(X(), expected);
    }
}

TEST_F(TweenTest, EndlessLoopsStayOnTheirCourseFrameByFrame) {
    // One plain, one with a callback: both take the same steps, however each is advanced.
    const std::tuple<Ease, LoopType> cases[] = {
        {Ease::Linear, LoopType::Yoyo}, {Ease::OutBack, LoopType::Yoyo}, {Ease::InOutSine, LoopType::Incremental}};
    for (const auto& [ease, loopType] : cases) {
        const Ref<Transform> plain = SceneObject::Create("Plain")->transform;
        const Ref<Transform> watched = SceneObject::Create("Watched")->transform;
        int loops = 0;
        Tweens::MoveX(plain, 10, 0.5f).SetEase(ease).SetLoops(Tween::Endless, loopType);
        // The counting callback is the only difference between the two tweens, so any gap between
        // their positions comes from how a step is carried out.
        Tweens::MoveX(watched, 10, 0.5f).SetEase(ease).SetLoops(Tween::Endless, loopType).OnLoop(forever, [&] {
            ++loops;
        });
        constexpr double Frame = 1.0 / 60;
        double time = 0;
        for (int frame = 1; frame <= 600; ++frame) {
            Tweens::Advance(static_cast<float>(Frame), 0);
            // Adds up the float step the tweens receive, not the double, so that the reference
            // clock does not drift away from theirs.
            time += static_cast<float>(Frame);
            const double phase = std::fmod(time, 1.0);
            // The linear yoyo has a simple formula: 10 units in 0.5 s is 20 a second, so phase
            // 0.25 gives 5 and phase 0.75 gives 5 again on the way back. The other eases are
            // checked against their twin alone.
            if (ease == Ease::Linear)
                ASSERT_NEAR(plain->Position().x, 20 * (phase < 0.5 ? phase : 1 - phase), 1e-3) << "frame " << frame;
            ASSERT_EQ(watched->Position().x, plain->Position().x) << EnumName(ease) << ", frame " << frame;
        }
        // 600 steps make 10 s, or 20 loops of 0.5 s. As a float, 1/60 is rounded slightly up, so
        // the sum passes the last boundary instead of stopping just short of it.
        EXPECT_EQ(loops, 20) << EnumName(ease);
        // Endless tweens do not finish by themselves, and the callback refers to the loops counter
        // of this pass, so they must be gone before it leaves scope.
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, ShapedTweensStayOnTheirCourseFrameByFrame) {
    // As above, for shapes that ease themselves or not, with an ease changed midway.
    using Start = std::function<Tween(Ref<Transform>)>;
    const std::pair<const char*, Start> cases[] = {
        {"punch",
         [](Ref<Transform> box) { return Tweens::PunchPosition(box, {4, 2, 0}, 0.5f).SetLoops(4, LoopType::Yoyo); }},
        {"path",
         [](Ref<Transform> box) {
             return Tweens::Path(box, {{2, 3, 0}, {4, 0, 0}, {1, 1, 0}}, 0.5f, PathType::CatmullRom).SetLoops(4);
         }},
        {"jump", [](Ref<Transform> box) {
             return Tweens::Jump(box, {3, 0, 0}, 2, 2, 0.5f)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(4, LoopType::Incremental);
         }}};
    for (const auto& [name, start] : cases) {
        const Ref<Transform> plain = SceneObject::Create("Plain")->transform;
        const Ref<Transform> watched = SceneObject::Create("Watched")->transform;
        const Tween plainTween = start(plain);
        // The empty callback has no effect of its own; it is there to make this twin take its
        // steps differently from the plain one.
        const Tween watchedTween = start(watched).OnUpdate(forever, [] {});
        // Four loops of 0.5 s take 120 frames, so the last ten run past the end and both twins
        // must also rest at the same place.
        for (int frame = 1; frame <= 130; ++frame) {
            // 39 frames have passed, 0.65 s, so the ease changes 0.15 s into the second loop and
            // not at a boundary.
            if (frame == 40) {
                plainTween.SetEase(Ease::OutBack);
                watchedTween.SetEase(Ease::OutBack);
            }
            Tweens::Advance(1.f / 60, 0);
            ASSERT_EQ(watched->Position(), plain->Position()) << name << ", frame " << frame;
        }
        EXPECT_FALSE(plainTween.IsActive()) << name;
    }
}

TEST_F(TweenTest, MembersStayOnTheirCourseFrameByFrameLoopAfterLoop) {
    Tweens::Sequence().Append(Slide(10, 0.5f)).Append(Slide(0, 0.25f).OnComplete(forever, Note("."))).SetLoops(3);
    constexpr float Frame = 1.f / 60;
    double time = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        Tweens::Advance(Frame, 0);
        time += Frame;
        // Holding time at 2.25, three loops of 0.75, makes the phase 0 after the end. The formula
        // then gives 0, which is where the second slide finishes, so the frames past the end need
        // no case of their own.
        const double phase = std::fmod(std::min(time, 2.25), 0.75);
        // The first slide covers 20 units a second, the second returns at 40: phase 0.6 gives 10 -
        // 40 * 0.1 = 6.
        ASSERT_NEAR(X(), phase < 0.5 ? 20 * phase : 10 - 40 * (phase - 0.5), 1e-3) << "frame " << frame;
    }
    EXPECT_EQ(notes, "...");
}

TEST_F(TweenTest, MembersRunWhenAddedAmongFinishedOnesOrRearmedByALoop) {
    // A callback adds a member that starts between two that have finished by then.
    const Ref<Transform> late = SceneObject::Create("Late")->transform;
    // The interval stretches the sequence to 1.4 s, keeping it alive for the callback at 0.5 s and
    // for the inserted move, which runs from 0.1 to 1.1 s.
    const Sequence sequence = Tweens::Sequence()
                                  .Append(Slide(4, 0.2f))
                                  .Append(Tweens::ScaleX(box, 2, 0.2f).SetEase(Ease::Linear))
                                  .AppendInterval(1);
    sequence.InsertCallback(0.5f, forever,
                            [&] { sequence.Insert(0.1f, Tweens::MoveX(late, 10, 1).SetEase(Ease::Linear)); });
    // An inner sequence, whose members finish in each loop of the outer one.
    const Ref<Transform> inner = SceneObject::Create("Inner")->transform;
    Tweens::Sequence()
        .Append(Tweens::Sequence()
                    .Append(Tweens::MoveX(inner, 2, 0.2f).SetEase(Ease::Linear))
                    .Append(Tweens::MoveX(inner, 4, 0.2f).SetEase(Ease::Linear)))
        .SetLoops(2);
    // Frames that fall clear of the members' ends: the slides' values after each.
    const std::pair<float, float> frames[] = {{0, 0.5f}, {0, 1.5f}, {0, 2.5f},    {0, 3.5f},
                                              {0, 0.5f}, {0, 1.5f}, {5.5f, 2.5f}, {6.5f, 3.5f}};
    Tweens::Advance(0.05f, 0);
    // The pairs belong to 0.05 s, 0.15 s and so on up to 0.75 s. The step to 0.55 s runs the
    // callback, yet late still reads 0 there; one step later it stands at 10 * (0.65 - 0.1) = 5.5,
    // as if it had run since 0.1 s. The inner slides begin again at 0.45 s, in the outer loop's
    // second round.
    for (const auto& [lateX, innerX] : frames) {
        EXPECT_NEAR(late->Position().x, lateX, 1e-3f);
        EXPECT_NEAR(inner->Position().x, innerX, 1e-3f);
        Tweens::Advance(0.1f, 0);
    }
    EXPECT_EQ(X(), 4);
    Tweens::Advance(1, 0);
    EXPECT_EQ(late->Position().x, 10);
    EXPECT_EQ(inner->Position().x, 4);
}

TEST_F(TweenTest, ChangesMidwayTakeEffectAtTheNextStep) {
    // Each is on its way through a loop, where a step takes the short way, when it is changed. Those with only an
    // end callback take it too, and so does a delayed call.
    const Ref<Transform> watched = SceneObject::Create("Watched")->transform;
    const Ref<Transform> held = SceneObject::Create("Held")->transform;
    const Ref<Transform> curved = SceneObject::Create("Curved")->transform;
    const Ref<Transform> finished = SceneObject::Create("Finished")->transform;
    const Tween shortened = Slide(10, 1);
    const Tween watchedLate = Tweens::MoveX(watched, 10, 1).OnComplete(forever, Note("w"));
    const Tween delayedLate = Tweens::MoveX(held, 10, 1).SetEase(Ease::Linear);
    const Tween curvedLate = Tweens::MoveX(curved, 10, 1).SetEase(Ease::Linear).OnKill(forever, Note("k"));
    const Tween finishedLate = Tweens::MoveX(finished, 10, 1).SetEase(Ease::Linear).OnComplete(forever, Note("f"));
    const Tween call = Tweens::DelayedCall(forever, 1, Note("d"));
    Tweens::Advance(0.25f, 0);
    Tweens::Advance(0.25f, 0);
    EXPECT_FLOAT_EQ(call.Elapsed(), 0.5f);
    int updates = 0;
    // All changes are made at 0.5 s and judged at 0.75 s, so the new durations of 0.6 and 0.7 s
    // are already behind the clock and those tweens must end in this very step.
    shortened.SetDuration(0.6f);
    watchedLate.OnUpdate(forever, [&] { ++updates; });
    // The new delay counts from the beginning: at 0.75 s, 0.25 s of it is delay and 0.5 s is
    // movement, so the box stays at 5 for this step.
    delayedLate.SetDelay(0.25f);
    // A curve that is 0.25 throughout puts the box at a quarter of the way, 2.5, whatever the
    // time.
    curvedLate.SetEase(KeyCurve::Constant(0, 1, 0.25f));
    finishedLate.SetDuration(0.7f);
    call.SetDuration(0.6f);
    Tweens::Advance(0.25f, 0);
    EXPECT_EQ(X(), 10);
    EXPECT_FALSE(shortened.IsActive());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(held->Position().x, 5);
    EXPECT_FLOAT_EQ(curved->Position().x, 2.5f);
    EXPECT_EQ(finished->Position().x, 10);
    // Both ended in the same step and note in the order in which they were created. The tween with
    // "w" has kept its full second and is still running.
    EXPECT_EQ(notes, "fd");
    Tweens::Advance(0.25f, 0);
    EXPECT_EQ(updates, 2);
    // At 1 s the last two end. The "k" shows that OnKill also runs for a tween that reaches its
    // end normally, not only for one that is killed.
    EXPECT_EQ(notes, "fdwk");
}

TEST_F(TweenTest, ADelaySetByItsOwnCallbackHoldsItAsOneSetBetweenSteps) {
    // Set as it starts or loops, in a step that then plans the steps after it: a twin with a callback on each step,
    // which takes every step the long way, shows where it must be.
    using Start = std::function<Tween(Ref<Transform>, Tween&)>;
    const std::pair<const char*, Start> cases[] = {
        {"start",
         [this](Ref<Transform> target, Tween& self) {
             return self = Tweens::MoveX(target, 10, 1).SetEase(Ease::Linear).OnStart(forever, [&self] {
                 self.SetDelay(0.3f);
             });
         }},
        {"loop", [this](Ref<Transform> target, Tween& self) {
             return self = Tweens::MoveX(target, 10, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnLoop(forever, [&self] {
                 self.SetDelay(0.3f);
             });
         }}};
    for (const auto& [name, start] : cases) {
        const Ref<Transform> plain = SceneObject::Create("Plain")->transform;
        const Ref<Transform> watched = SceneObject::Create("Watched")->transform;
        // The callbacks keep references to these handles, so they are declared out here, where
        // they outlive the call to start. A handle is assigned before the first step can run its
        // callback.
        Tween plainTween, watchedTween;
        start(plain, plainTween);
        start(watched, watchedTween).OnUpdate(forever, [] {});
        // 2.4 s cover the longest course, three loops of 0.5 s with the 0.3 s delay, and some
        // steps beyond it.
        for (int frame = 1; frame <= 12; ++frame) {
            Tweens::Advance(0.2f, 0);
            ASSERT_EQ(plain->Position().x, watched->Position().x) << name << ", frame " << frame;
        }
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, TweensThatEndOrJoinMidwayLeaveTheRestRunning) {
    // More than fit in one block of states, ending at different times, one killing another as it ends.
    std::vector<Ref<Transform>> boxes;
    for (int index = 0; index < 150; ++index) {
        boxes.push_back(SceneObject::Create("Box")->transform);
        Tweens::MoveX(boxes.back(), 1, 0.1f * static_cast<float>(1 + index % 3)).SetEase(Ease::Linear);
    }
    const Tween victim = Tweens::MoveY(box, 5, 1).SetEase(Ease::Linear);
    // Runs inside a step, so it removes one tween and adds another while the list is being worked
    // through.
    Tweens::DelayedCall(forever, 0.1f, [&] {
        victim.Kill();
        Slide(3, 0.1f);
    });
    const Sequence sequence = Tweens::Sequence().Append(Tweens::ScaleX(box, 2, 0.1f));
    // The lambda given to the sequence copies this pointer, so a use count of 1 later means that
    // the callback itself has been destroyed.
    const auto held = std::make_shared<int>();
    sequence.OnComplete(forever, [held] {});
    // 150 moves, the victim, the delayed call and the sequence. The scale inside the sequence is
    // not counted separately.
    EXPECT_EQ(Tweens::ActiveCount(), 153);

    Tweens::Advance(0.1f, 0);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(held.use_count(), 1) << "An ended tween lets go of its callbacks.";
    EXPECT_EQ(box->LocalScale().x, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 100 + 1); // The tweens of 0.2 and 0.3 s, and the slide.
    Tweens::Advance(0.1f, 0);
    // The slide was started during the first step and took none of that step's time: it was still
    // active afterwards, and ends with this one.
    EXPECT_EQ(X(), 3);
    EXPECT_EQ(Tweens::ActiveCount(), 50);
    Tweens::Advance(0.1f, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    for (const Ref<Transform>& each : boxes)
        EXPECT_EQ(each->Position().x, 1);
    // 5 * 0.1: the victim took its share of the first step before the call, created after it,
    // killed it, and it has not moved since.
    EXPECT_FLOAT_EQ(box->Position().y, 0.5f);
}

TEST_F(TweenTest, OneThatEndedLeavesNothingOfItsOwnToTheNext) {
    // Each callback notes a capital when it runs and a small letter when it is let go of.
    struct Held {
        std::string* notes;
        char mark;
        ~Held() { *notes += mark; }
    };
    // The guard is held by shared pointer, so copies of a callback share it and the small letter
    // is written once, when the last copy goes.
    const auto holding = [&](char mark) {
        return [this, mark, held = std::make_shared<Held>(&notes, mark)] { notes += char(std::toupper(mark)); };
    };
    Tweens::Sequence()
        .Append(Slide(4, 3))
        .SetId("old")
        .SetEase(KeyCurve::Linear(0, 0, 1, 0.5f))
        .OnStart(forever, holding('s'))
        .OnUpdate(forever, holding('u'))
        .OnLoop(forever, holding('l'))
        .OnComplete(forever, holding('c'))
        .OnKill(forever, holding('k'));
    EXPECT_EQ(Tweens::Kill("old"), 1);
    Tweens::Advance(0, 0);
    // Only OnKill runs, hence a single capital and no C. The small letters then come in the
    // reverse of the order in which the callbacks were set above.
    EXPECT_EQ(notes, "Kkclus") << "Let go of as it ends, in the order of a destructor.";

    // The next tween that needs details is handed those.
    notes.clear();
    // Leftovers would show in what follows: the old 3 s slide in the duration or in X, the id in
    // IsTweening, the curve that ends at 0.5 in a box stopping short of 2, and old callbacks in
    // the notes.
    const Sequence next = Tweens::Sequence().Append(Tweens::MoveY(box, 2, 1).SetEase(Ease::Linear));
    next.OnComplete(forever, Note("done"));
    EXPECT_EQ(next.Duration(), 1);
    EXPECT_FALSE(Tweens::IsTweening("old"));
    RunSeconds(0.5);
    EXPECT_NEAR(box->Position().y, 1, 0.05f);
    RunSeconds(0.6);
    EXPECT_EQ(box->Position().y, 2);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(notes, "done");
}

TEST_F(TweenTest, KillsByTargetOrIdAndResumesWhoeverAwaits) {
    // The lambda takes all it needs as parameters, which are copied into the coroutine's frame.
    // The closure is a temporary that is gone after this statement, so captures would dangle once
    // the coroutine resumes.
    const Task<> waiter = [](Tween tween, std::string* notes) -> Task<> {
        co_await tween;
        *notes += "resumed";
    }(Slide(10, 1).OnComplete(forever, Note("never")), &notes);
    // A plain kill skips OnComplete, so "never" is not noted, but whoever awaits the tween must
    // still be resumed.
    EXPECT_EQ(Tweens::Kill(box), 1);
    Tweens::Sequence().Append(Slide(5, 1)).SetId("intro").OnComplete(forever, Note("complete "));
    // Completing on the way out moves the box to the end, 5, and runs the callback before Kill
    // returns.
    EXPECT_EQ(Tweens::Kill("intro", KillMode::Complete), 1);
    // The waiter resumes only here, not inside Kill, which is why "complete" comes before
    // "resumed" although the awaited tween was killed first.
    RunFrames();
    EXPECT_EQ(X(), 5);
    EXPECT_EQ(notes, "complete resumed");
}

TEST_F(TweenTest, SurvivesDeathsKillsAndExceptionsInItsCallbacks) {
    Log::Silence();
    // The first update destroys the tween's own target. Callbacks owned by the box stop with it,
    // so neither the update nor "dead" runs afterwards, while "a", owned by forever, is still
    // noted at the end.
    Slide(10, 0.1f)
        .OnUpdate(box, [&] { DestroyImmediate(box->sceneObject); })
        .OnComplete(forever, Note("a"))
        .OnKill(box, Note("dead"));
    // The exception must be counted once and must not keep the other tweens in the same step from
    // running.
    Tweens::DelayedCall(forever, 0, [] { throw std::runtime_error("boom"); });
    Sequence sequence = Tweens::Sequence();
    // Both callbacks sit at time 0 of the sequence; the first kills it, so the second must not run
    // even within the same step.
    sequence.AppendCallback(forever, [&] { sequence.Kill(); }).AppendCallback(forever, Note("never"));
    // Completes itself from its own setter, and "s" must still be noted just once.
    Tween self = Tweens::Value(forever, 0, 1, 1, [&](float) { self.Complete(); }).OnComplete(forever, Note("s"));
    RunSeconds(0.2);
    EXPECT_EQ(notes, "sa");
    EXPECT_EQ(Log::ExceptionCount(), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, OnlyUnscaledTweensRunWhileTheClockIsStopped) {
    Time::SetScale(0);
    Slide(10, 0.1f);
    // Runs beside a scaled slide of equal length on the same box: this one finishes, while the
    // slide receives no time and does not leave 0.
    Tweens::Scale(box, 2, 0.1f).SetUnscaled();
    RunSeconds(0.2);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(box->LocalScale().x, 2);
}

TEST_F(TweenTest, ShapesPassThroughTheirPointsAndEndExactly) {
    // The second advance adds a full duration to the half already spent, so it overshoots, and the
    // end must be hit exactly, without the tolerance allowed halfway.
    const auto check = [&](Tween tween, Vector3 halfway, Vector3 end) {
        Tweens::Advance(tween.Duration() / 2, 0);
        EXPECT_LT(Distance(box->Position(), halfway), 0.01f);
        Tweens::Advance(tween.Duration(), 0);
        EXPECT_EQ(box->Position(), end);
    };
    // The two legs mirror each other, so half of the path is its middle point.
    check(Tweens::Path(box, {{2, 3, 0}, {4, 0, 0}}, 1, PathType::CatmullRom).SetEase(Ease::Linear), {2, 3, 0},
          {4, 0, 0});
    // Starts at (4, 0, 0), where the path ended, so halfway lies at x = 2 under the full height of
    // 5.
    check(Tweens::Jump(box, {0, 0, 0}, 5, 1, 1), {2, 5, 0}, {0, 0, 0});
    // A shake ends where it began, and the punch after it, which gets its room for turning points, finds none of
    // the shake's there.
    Tweens::ShakePosition(box, {1, 1, 0}, 1, {.vibrato = 20});
    Tweens::Advance(2, 0);
    EXPECT_EQ(box->Position(), Vector3(0));
    check(Tweens::PunchPosition(box, {4, 0, 0}, 1, {.vibrato = 1}).SetEase(Ease::Linear), {3, 0, 0}, {0, 0, 0});

    Tweens::Rotate(box, {0, 0, 340}, 1).SetEase(Ease::Linear);
    Tweens::Advance(0.5f, 0);
    // From 0 to 340 the short way is 20 degrees backwards, so halfway is -10, read as 350; the
    // long way round would read 170.
    EXPECT_NEAR(box->EulerAngles().z, 350, 0.01f);
}

} // namespace
} // namespace Engine
