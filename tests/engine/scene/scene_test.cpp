/*
 * Builds small object trees in code or from JSON, changes them, and compares what the hooks wrote
 * into the shared journal with the order expected. TakeJournal empties the journal as it reads it,
 * so a check sees the entries since the last take, and some calls serve just to drop those of the
 * setup. Hooks that are seen without a RunFrames in between ran inside the call itself. The middle
 * part checks events, look-ups and the arithmetic of transforms, and the last part builds
 * templates and scenes from provided files.
 */
#include "engine/base/log.h"
#include "engine/data/content.h"
#include "engine/scene/probe.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <stdexcept>

namespace Engine {

// Lets the JSON below name Probe as a component, and Add as the "call" of an event. Note is left
// unregistered, which one of the faulty templates relies on.
REGISTER_COMPONENT(Probe);
REGISTER_CALLABLE(Probe, Add);

TEST(Scene, HooksRunInTheirOrder) {
    Content::Provide("scenes/Hooks.json", R"({"objects": [
        {"name": "a", "components": {"Probe": {}}, "children": [
            {"name": "asleep", "active": false, "children": [{"name": "c", "components": {"Probe": {}}}]}]},
        {"name": "b", "components": {"Probe": {"$order": -1}}}]})");
    const Ref<Scene> scene = Scenes::Load("Hooks");
    // The whole scene wakes before anything in it is enabled. b leads for its "$order" of -1, and
    // c is missing because an object above it is inactive.
    EXPECT_EQ(TakeJournal(), "b.wake a.wake b.enable a.enable");
    RunFrames();
    EXPECT_EQ(TakeJournal(), "b.start a.start b.update a.update b.late a.late");

    Scenes::FindObject("b")->GetComponent<Probe>()->SetEnabled(false);
    // A plain search passes over inactive objects, so this one has to ask for them.
    Scenes::FindObject("a/asleep", Include::Inactive)->SetActive(true);
    EXPECT_EQ(TakeJournal(), "b.disable c.wake c.enable");
    Scenes::Unload(scene);
    // The scene is switched off as a whole before anything is destroyed. Here the order is that of
    // the tree, a, c, b, and no longer "$order"; b has no disable, as it was switched off above.
    EXPECT_EQ(TakeJournal(), "a.disable c.disable a.destroy c.destroy b.destroy");
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
}

TEST(Scene, RootsLeaveInTheirOrderAndTheOthersKeepTheirs) {
    Content::Provide("scenes/Roots.json", R"({"objects": [
        {"name": "a", "components": {"Probe": {}}}, {"name": "b", "components": {"Probe": {}}},
        {"name": "c", "components": {"Probe": {}}}, {"name": "d", "components": {"Probe": {}}}]})");
    const Ref<Scene> scene = Scenes::Load("Roots");
    const auto names = [&] {
        std::vector<std::string> names;
        for (const Ref<SceneObject>& root : scene->RootObjects())
            names.push_back(root->name);
        return Join(" ", names);
    };
    DestroyImmediate(Scenes::FindObject("b"));
    // Without b the roots are a, c, d; moving a to the end makes them c, d, a, with d at index 1.
    Scenes::FindObject("a")->transform->SetAsLastSibling();
    EXPECT_EQ(names(), "c d a");
    EXPECT_EQ(Scenes::FindObject("d")->transform->SiblingIndex(), 1);
    // One that goes down with the scene makes a root of its own there, which goes down too.
    Scenes::FindObject("d")->GetComponent<Probe>()->actAt = "destroy";
    Scenes::FindObject("d")->GetComponent<Probe>()->act = [] { MakeProbe("late"); };
    TakeJournal();
    Scenes::Unload(scene);
    // "late" is made in the middle of d's destroy, when the switching off is already over. It runs
    // through its whole life there, before the unload goes on to a.
    EXPECT_EQ(TakeJournal(), "c.disable d.disable a.disable c.destroy d.destroy late.wake late.enable late.disable "
                             "late.destroy a.destroy");
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
}

TEST(Scene, AHookMaySwitchOtherTreesWhileItsOwnIsSwitched) {
    const Ref<Probe> a = MakeProbe("a");
    MakeProbe("a2", a->transform);
    const Ref<Probe> b = MakeProbe("b");
    const Ref<Probe> b2 = MakeProbe("b2", b->transform);
    const Ref<Probe> c = MakeProbe("c");
    a->sceneObject->SetActive(false);
    c->sceneObject->SetActive(false);
    // These two acts chain the switches: enabling a switches b off, and disabling b2, which that
    // brings about, switches c on.
    a->actAt = "enable";
    a->act = [&] { b->sceneObject->SetActive(false); };
    b2->actAt = "disable";
    b2->act = [&] { c->sceneObject->SetActive(true); };
    TakeJournal();

    a->sceneObject->SetActive(true);
    // Each inner switch runs to its end before the outer one goes on: a's tree is half on while
    // b's goes off, and b's goes off while c comes on. a2, still due from the first call, comes
    // last.
    EXPECT_EQ(TakeJournal(), "a.enable b.disable b2.disable c.enable a2.enable");
    b->actAt = "enable";
    b->act = [&] { a->sceneObject->SetActive(false); };
    b->sceneObject->SetActive(true);
    // The same nesting with the trees exchanged: a's tree goes off between b and its child b2.
    EXPECT_EQ(TakeJournal(), "b.enable a.disable a2.disable b2.enable");
    for (const Ref<Probe>& root : {a, b, c})
        Destroy(root->sceneObject);
    // The acts hold the Refs above by reference and a hook can still run one as its object goes,
    // so the objects must be gone before this function returns.
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
    TakeJournal();
}

TEST(Scene, ComponentsSwitchedOnInAnUpdateRunFromTheNextFrameAfterTheOthers) {
    // Enough of them that the update list must grow while it runs.
    std::vector<Ref<Probe>> sleepers;
    // Names go on from the number made so far: the first call makes s0 to s31 and the second s32
    // to s71. The frame before the switching off lets them start, so that they later come back as
    // components that have already run.
    const auto makeSleepers = [&](int count) {
        for (int index = 0; index < count; ++index)
            sleepers.push_back(MakeProbe("s" + std::to_string(sleepers.size())));
        RunFrames();
        for (const Ref<Probe>& sleeper : sleepers)
            sleeper->SetEnabled(false);
    };
    makeSleepers(32);
    const Ref<Probe> waker = MakeProbe("waker");
    const Ref<Probe> last = MakeProbe("last");
    // With this batch there are sleepers made before the waker and sleepers made after it, so a
    // place in the old order cannot decide who updates.
    makeSleepers(40);
    waker->actAt = "update";
    waker->act = [&] {
        for (const Ref<Probe>& sleeper : sleepers)
            sleeper->SetEnabled(true);
        // Clears the trigger and not the act, since the act is the function now running. Without
        // this the waker would switch the sleepers on again in the next frame.
        waker->actAt.clear();
    };
    TakeJournal();

    RunFrames();
    const auto updates = [] {
        std::vector<std::string> names;
        // Taking the journal leaves it empty, so a call reports the frames since the call before
        // it. From "s3.update" it keeps "s3".
        for (const std::string& entry : std::exchange(journal, {})) {
            if (entry.ends_with(".update"))
                names.push_back(entry.substr(0, entry.find('.')));
        }
        return Join(" ", names);
    };
    // The 72 sleepers are enabled by now, but not one has updated in the frame that switched them
    // on.
    EXPECT_EQ(updates(), "waker last");
    RunFrames();
    // s0 to s31 were made before the waker, yet they now follow it and "last": being switched on
    // puts a component at the end, in the order of the switching.
    std::string expected = "waker last";
    for (size_t index = 0; index < sleepers.size(); ++index)
        expected += " s" + std::to_string(index);
    EXPECT_EQ(updates(), expected);
    for (const Ref<Probe>& probe : sleepers)
        Destroy(probe->sceneObject);
    Destroy(waker->sceneObject);
    Destroy(last->sceneObject);
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
    TakeJournal();
}

/// Writes only its switching into the journal: it has no per-frame hook.
class QuietProbe : public Component {
    void Awake() override { journal.push_back(Name() + ".quiet-wake"); }
    void OnEnable() override { journal.push_back(Name() + ".quiet-enable"); }
    void OnDisable() override { journal.push_back(Name() + ".quiet-disable"); }
};

TEST(Scene, AnObjectSwitchedOffAndOnAgainKeepsTheOrderOfItsHooks) {
    const Ref<Probe> a = MakeProbe("a");
    a->sceneObject->AddComponent<QuietProbe>();
    const Ref<Probe> b = MakeProbe("b", a->transform);
    b->sceneObject->AddComponent<QuietProbe>();
    // On an active object a component wakes and is enabled as it is added, so the pairs follow one
    // another. Loading a scene differs, as there all the wakes come first.
    EXPECT_EQ(TakeJournal(), "a.wake a.enable a.quiet-wake a.quiet-enable b.wake b.enable b.quiet-wake b.quiet-enable");
    RunFrames();
    TakeJournal();
    // The second round shows that leaving and rejoining has not shifted the order for the next
    // time.
    for (int round = 0; round < 2; ++round) {
        a->sceneObject->SetActive(false);
        EXPECT_EQ(TakeJournal(), "a.disable a.quiet-disable b.disable b.quiet-disable") << round;
        RunFrames();
        EXPECT_EQ(TakeJournal(), "") << round;
        a->sceneObject->SetActive(true);
        // Coming back brings neither a second wake here nor a second start in the frame below.
        EXPECT_EQ(TakeJournal(), "a.enable a.quiet-enable b.enable b.quiet-enable") << round;
        RunFrames();
        EXPECT_EQ(TakeJournal(), "a.update b.update a.late b.late") << round;
    }
    DestroyImmediate(a->sceneObject);
    // The switching off covers both objects before the first destroy. QuietProbe has no hook for
    // its end, so it is silent there.
    EXPECT_EQ(TakeJournal(), "a.disable a.quiet-disable b.disable b.quiet-disable a.destroy b.destroy");
}

TEST(Scene, AnObjectCanBeDestroyedInAnyOfItsOwnHooks) {
    // Wake and enable are not in the list because MakeProbe has run both before the act can be
    // set.
    for (const char* hook : {"start", "update", "late", "disable", "destroy"}) {
        const Ref<Probe> parent = MakeProbe("parent");
        const Ref<Probe> child = MakeProbe("child", parent->transform);
        child->actAt = hook;
        // Destroys the parent and with it the child whose hook is running, along with this very
        // function. The Ref is captured by value, so the lambda does not lean on the loop's
        // locals.
        child->act = [object = parent->sceneObject] { DestroyImmediate(object); };
        RunFrames();
        // For "start", "update" and "late" the child is gone by now and null is passed. For the
        // other two it still lives, and this call brings on the hook, which then destroys a tree
        // that is already going.
        Destroy(child ? child->sceneObject : nullptr);
        RunFrames(2);
        EXPECT_FALSE(parent || child) << hook;
        // Asking twice for the same end must still run the destroy hook once. The exchange also
        // empties the journal for the next hook.
        EXPECT_EQ(std::ranges::count(std::exchange(journal, {}), "child.destroy"), 1) << hook;
    }
    EXPECT_EQ(Log::ExceptionCount(), 0);
    EXPECT_EQ(SceneObject::LiveCount(), 0);
}

TEST(Scene, ADeadRefThrowsAndTheNextComponentStillUpdates) {
    const Ref<Probe> gone = MakeProbe("gone");
    const Ref<Probe> user = MakeProbe("user");
    user->actAt = "update";
    // The Ref is copied, so the lambda keeps one whose object is dead by the time it is used. It
    // must throw even though "next" may stand where that object was, instead of adding to the
    // wrong probe.
    user->act = [gone] { gone->Add(1); };
    DestroyImmediate(gone->sceneObject);
    MakeProbe("next"); // Takes the freed slots.
    RunFrames();
    EXPECT_EQ(Log::ExceptionCount(), 1);
    // A Probe writes its entry before it acts, so the update that throws is in the journal too.
    EXPECT_TRUE(Contains(TakeJournal(), "user.update next.update"));
}

/// An interface that sits at a different place in each class that has it.
struct Tinted {
    virtual ~Tinted() = default;
    int tint = 0;
};
struct PlainPart : Component {};
struct TintedPart : Component, Tinted {};
// Holds a Tinted inside a member and is not one itself, so a look-up for Tinted must pass it by.
struct PaddedTintedPart : Component {
    double padding[3] = {};
    struct Inner : Tinted {
        int more = 0;
    } inner;
};
// Is found by two look-ups: as a PlainPart and, through its second base, as a Tinted.
struct LateTintedPart : PlainPart, Tinted {
    long extra = 0;
};

TEST(Scene, LookUpsFindTheSameBaseAsACastEveryTime) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<PlainPart> plain = root->AddComponent<PlainPart>();
    const Ref<TintedPart> early = SceneObject::Create("early", root->transform)->AddComponent<TintedPart>();
    root->AddComponent<PaddedTintedPart>();
    const Ref<LateTintedPart> late = SceneObject::Create("late", root->transform)->AddComponent<LateTintedPart>();
    for (int round = 0; round < 3; ++round) { // The first asks the runtime; the others remember.
        const std::vector<Ref<Tinted>> found = root->GetComponentsInChildren<Tinted>();
        ASSERT_EQ(found.size(), 2u);
        // The Tinted part of an object need not lie at the object's own address, so the pointer
        // found must equal the one the cast adjusts to.
        EXPECT_EQ(found[0].Get(), dynamic_cast<Tinted*>(early.Get()));
        EXPECT_EQ(found[1].Get(), dynamic_cast<Tinted*>(late.Get()));
        // The root holds a PlainPart and a PaddedTintedPart, neither of them Tinted, and this
        // look-up does not go down to the children.
        EXPECT_EQ(root->GetComponent<Tinted>(), nullptr);
        EXPECT_EQ(root->GetComponent<PlainPart>().Get(), plain.Get());
        EXPECT_EQ(late->GetComponent<PlainPart>().Get(), static_cast<PlainPart*>(late.Get()));
        EXPECT_EQ(Scenes::FindComponents<PlainPart>().size(), 2u);
    }
}

TEST(Scene, EventsRunOverASnapshotAndDropDeadOwners) {
    const Ref<Probe> source = MakeProbe("source");
    const Ref<Probe> removed = MakeProbe("removed");
    const Ref<Probe> destroyed = MakeProbe("destroyed");
    // Runs first and changes what the round still has to call: it takes out two listeners,
    // destroys the owner of a third and at last destroys the probe that holds the event.
    source->onPoked.Add(source, [&] {
        source->onPoked.Remove(removed, &Probe::Add);
        DestroyImmediate(destroyed->sceneObject);
        DestroyImmediate(source->sceneObject);
    });
    source->onPoked.Add(destroyed, [] { FAIL(); });
    source->onPoked.Add(removed, &Probe::Add);
    source->onPoked.Add(removed, &Probe::Add);
    source->onPoked.Invoke(3);
    // Both listeners of "removed" still ran, 3 + 3 = 6: taking one out counts from the next round,
    // while the death of its owner counts at once.
    EXPECT_EQ(removed->number, 6);
}

TEST(Scene, AListenerMayReplaceOrDestroyTheEventItHears) {
    const Ref<Probe> owner = MakeProbe("owner");
    std::vector<std::string> heard;
    auto event = std::make_unique<Event<int>>();
    event->Add(owner, [&](int value) {
        heard.push_back("first " + std::to_string(value));
        *event = Event<int>();
        // The event that held this lambda has just been replaced, and the lambda still reads its
        // captures. The round in progress must therefore keep its listeners alive.
        event->Add(owner, [&](int later) { heard.push_back("new " + std::to_string(later)); });
    });
    event->Add(owner, [&](int value) {
        heard.push_back("second " + std::to_string(value));
        // By now the event holds just the "new" listener, so it is heard with 2 from the event and
        // with 3 from the copy.
        const Event<int> copy = *event;
        event->Invoke(2);
        copy.Invoke(3);
    });
    // Destroys the event in the middle of its own round; the two listeners after this one must
    // still be called.
    event->Add(owner, [&] { event.reset(); });
    event->Add(owner, [] { throw std::runtime_error("thrown by a listener"); });
    event->Add(owner, [&](int value) { heard.push_back("last " + std::to_string(value)); });
    // The count runs on from whatever was logged before, so it is compared with its value here.
    const int exceptions = Log::ExceptionCount();
    event->Invoke(1);
    EXPECT_FALSE(event);
    // The round of 1 goes on through the listeners it began with, and the inner rounds of 2 and 3
    // fit in between. The throw is logged and does not keep "last" from its turn.
    EXPECT_EQ(Join(" ", heard), "first 1 second 1 new 2 new 3 last 1");
    EXPECT_EQ(Log::ExceptionCount(), exceptions + 1);
}

TEST(Scene, ACopiedEventSharesItsListenersUntilEitherSideChanges) {
    const Ref<Probe> owner = MakeProbe("owner");
    std::string heard;
    Event<> original;
    original.Add(owner, [&] { heard += "a"; });
    Event<> copy = original;
    copy.Add(owner, [&] { heard += "b"; });
    original.Invoke();
    copy.Invoke();
    original.RemoveAll(owner);
    original.Invoke();
    copy.Invoke();
    copy = std::move(original);
    copy.Invoke();
    // The original adds "a" and the copy "ab". With the original emptied, the copy alone adds "ab"
    // again. After the move the copy is empty too and adds nothing.
    EXPECT_EQ(heard, "aabab");
    EXPECT_EQ(copy.ListenerCount(), 0);
}

TEST(Scene, ReparentingKeepsThePlaceAndSurvivesScaleZero) {
    const Ref<Transform> parent = SceneObject::Create("parent")->transform;
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->SetLocalScale(2);
    const Ref<Transform> child = SceneObject::Create("child")->transform;
    child->SetPosition({1, 4, 0});
    // The child keeps its place in the world: (1, 4) less (1, 2) is (0, 2), turned back a quarter
    // (2, 0), and halved (1, 0). Its own turn becomes -90 degrees, read as 270.
    child->SetParent(parent);
    EXPECT_LT(Distance(child->LocalPosition(), Vector3(1, 0, 0)), 1e-5f);
    EXPECT_NEAR(child->LocalEulerAngles().z, 270, 1e-3f);

    parent->SetLocalScale(0);
    // With a scale of zero no local position leads to (9, 9), so the child has to keep the one it
    // had, (1, 0, 0).
    child->SetPosition({9, 9, 0});
    EXPECT_TRUE(child->IsCollapsed());
    parent->SetLocalScale(2);
    // The kept (1, 0, 0) leads back to (1, 4) once the parent has its scale again; a division by
    // zero would have left no number to come back to.
    EXPECT_LT(Distance(child->Position(), Vector3(1, 4, 0)), 1e-5f);
}

// The world turn, scale and the way back from the world are taken from the root down, a long chain at a time: deeper
// than one chain, they still fold every level in, in order.
TEST(Scene, ADeepTreeTurnsScalesAndMapsBackThroughEveryLevel) {
    Ref<Transform> at = SceneObject::Create("level0")->transform;
    Quaternion turn = at->LocalRotation();
    Vector3 scale = at->LocalScale();
    for (int level = 1; level <= 40; ++level) {
        at = SceneObject::Create("level" + std::to_string(level), at)->transform;
        at->SetLocalPosition({1, 0.5f * static_cast<float>(level % 3), 0});
        at->SetLocalEulerAngles({0, 0, 9});
        // Even levels undo the scale of the odd ones, so it stays near 1. Left to grow, 1.1 to the
        // 40th would be about 45 and the rounding would swamp the tolerance.
        at->SetLocalScale(level % 2 ? Vector3(1.1f, 0.9f, 1) : Vector3(1 / 1.1f, 1 / 0.9f, 1));
        // The product grows from the root down, parent on the left. The checks after the loop are
        // exact, so the transform must multiply in this same order, as another grouping could
        // round differently.
        turn = turn * at->LocalRotation();
        scale = scale * at->LocalScale();
        const Vector3 world(3, -2, 0);
        // Checked at each depth and fatal, so a failure names the first level that goes wrong.
        ASSERT_LT(Distance(at->TransformPoint(at->InverseTransformPoint(world)), world), 1e-3f) << "level " << level;
    }
    EXPECT_EQ(at->Rotation(), turn);
    EXPECT_EQ(at->WorldScale(), scale);
    const Ref<Transform> tip = SceneObject::Create("tip", at)->transform;
    tip->SetPosition({3, -2, 0});
    EXPECT_LT(Distance(tip->Position(), Vector3(3, -2, 0)), 1e-3f);
}

// Levels that neither turn nor scale take a short way back from the world; it must give the figures of the turn and
// the division to the bit, also for a -0 (which the turn makes +0) and an infinity (which it makes NaN).
TEST(Scene, LevelsThatNeitherTurnNorScaleMapBackToTheBit) {
    const Ref<Transform> root = SceneObject::Create("root")->transform;
    const Ref<Transform> middle = SceneObject::Create("middle", root)->transform;
    middle->SetLocalPosition({1, 0, 0});
    const Ref<Transform> child = SceneObject::Create("child", middle)->transform;
    // The long way through one level: take off its position, turn back by the unit rotation,
    // divide by a scale of one.
    const auto throughLevel = [](Vector3 point, Vector3 position) {
        return (glm::conjugate(Quaternion(1, 0, 0, 0)) * (point - position)) / Vector3(1);
    };
    // Compares the bits because == takes -0 for +0 and holds NaN unequal to itself.
    const auto bits = [](Vector3 value) {
        return std::array{std::bit_cast<uint32_t>(value.x), std::bit_cast<uint32_t>(value.y),
                          std::bit_cast<uint32_t>(value.z)};
    };
    constexpr float Infinite = std::numeric_limits<float>::infinity();
    for (const Vector3& world : {Vector3(2.5f, -3, 0.25f), Vector3(1, -0.f, 0), Vector3(-0.f, 0, -0.f),
                                 Vector3(Infinite, 1, 0), Vector3(3, -Infinite, -0.f)}) {
        // The root lies at the origin and the middle one unit along x, so (2.5, -3, 0.25) becomes
        // (1.5, -3, 0.25).
        const Vector3 expected = throughLevel(throughLevel(world, {0, 0, 0}), {1, 0, 0});
        child->SetPosition(world);
        EXPECT_EQ(bits(child->LocalPosition()), bits(expected)) << world.x << " " << world.y << " " << world.z;
        EXPECT_EQ(bits(middle->InverseTransformPoint(world)), bits(expected));
    }
}

// Whether a level neither turns nor scales is kept as its rotation and scale are set; each setting must be seen by the
// next move below it, also one that sets a level back to plain or scales it to nothing along an axis.
TEST(Scene, AMoveBelowALevelFollowsEachChangeOfItsTurnAndScale) {
    const Ref<Transform> root = SceneObject::Create("root")->transform;
    const Ref<Transform> middle = SceneObject::Create("middle", root)->transform;
    middle->SetLocalPosition({1, 2, 0});
    const Ref<Transform> child = SceneObject::Create("child", middle)->transform;
    const Vector3 world(4, -2, 0.5f);
    struct Case {
        std::string what;
        std::function<void()> make;
        Vector3 expected;
    };
    // The cases build on one another, so their order counts. Plain, (4, -2) less (1, 2) is (3,
    // -4). Scaled by 2 and 4 it is (1.5, -1), and turned back a quarter (-4, -3). In the last, the
    // root's scale first halves y: -2 / 2 - 2 = -3.
    const std::vector<Case> cases{
        {"plain", [] {}, {3, -4, 0.5f}},
        {"scaled", [&] { middle->SetLocalScale({2, 4, 1}); }, {1.5f, -1, 0.5f}},
        {"scaled back", [&] { middle->SetLocalScale(1); }, {3, -4, 0.5f}},
        {"turned a quarter", [&] { middle->SetLocalEulerAngles({0, 0, 90}); }, {-4, -3, 0.5f}},
        {"turned back", [&] { middle->SetLocalRotation({1, 0, 0, 0}); }, {3, -4, 0.5f}},
        {"flat along x", [&] { middle->SetLocalScale({0, 1, 1}); }, {9, -4, 0.5f}},
        {"the root scaled too", [&] { root->SetLocalScale({1, 2, 1}); }, {9, -3, 0.5f}},
    };
    for (const Case& each : cases) {
        each.make();
        // Gives each case the same start. Where x is flattened it cannot be worked out from the
        // world, and the 9 set here must remain.
        child->SetLocalPosition({9, 7, 0});
        child->SetPosition(world);
        EXPECT_LT(Distance(child->LocalPosition(), each.expected), 1e-4f) << each.what;
    }
}

// A level that does not turn skips working out its rotation matrix: the world matrix must be the one the whole
// product gives, to the bit, also for the rotations that only look like none, with a zero of the other sign.
TEST(Scene, TheWorldMatrixIsTheWholeProductToTheBit) {
    const Ref<Transform> parent = SceneObject::Create("parent")->transform;
    parent->SetLocalPosition({1, -2, 0.5f});
    parent->SetLocalEulerAngles({0, 0, 30});
    parent->SetLocalScale({2, -3, 1});
    const Ref<Transform> child = SceneObject::Create("child", parent)->transform;
    // Builds the matrix in full: the rotation's columns, each multiplied by the scale of its axis,
    // so that a point is scaled before it is turned, and the position in the last column.
    const auto localMatrix = [](const Transform& level) {
        Matrix local = glm::mat4_cast(level.LocalRotation());
        for (int axis = 0; axis < 3; ++axis)
            local[axis] *= level.LocalScale()[axis];
        local[3] = Vector4(level.LocalPosition(), 1);
        return local;
    };
    // The one with w = -1 is no turn at all but has the other sign. The last is a true turn about
    // z: 0.36 + 0.64 = 1, so it has unit length.
    for (const Quaternion& rotation : {Quaternion(1, 0, 0, 0), Quaternion(1, -0.f, 0, 0), Quaternion(1, 0, -0.f, -0.f),
                                       Quaternion(-1, 0, 0, 0), Quaternion(0.6f, 0, 0, 0.8f)}) {
        for (const Vector3& scale : {Vector3(1), Vector3(2, -0.5f, 0), Vector3(-0.f, 1, 1)}) {
            child->SetLocalRotation(rotation);
            child->SetLocalScale(scale);
            child->SetLocalPosition({3, -0.f, 4});
            const Matrix expected = localMatrix(*parent) * localMatrix(*child);
            // Compares bytes, as == would let a zero of the wrong sign pass.
            EXPECT_EQ(std::memcmp(&child->LocalToWorld(), &expected, sizeof(Matrix)), 0)
                << rotation.w << " " << rotation.x << " " << rotation.y << " " << rotation.z << " scaled " << scale.x;
            // A root's world matrix is its own, where a -0 is not lost in a sum.
            const Ref<Transform> root = SceneObject::Create("root")->transform;
            root->SetLocalRotation(rotation);
            root->SetLocalScale(scale);
            const Matrix own = localMatrix(*root);
            EXPECT_EQ(std::memcmp(&root->LocalToWorld(), &own, sizeof(Matrix)), 0) << rotation.x << " " << scale.x;
            DestroyImmediate(root->sceneObject);
        }
    }
}

TEST(Scene, ASubtreeVersionRisesWithEachChangeAtOrBelowItAndOnlyThere) {
    const Ref<Transform> root = SceneObject::Create("root")->transform;
    const Ref<Transform> left = SceneObject::Create("left", root)->transform;
    const Ref<Transform> deep = SceneObject::Create("deep", left)->transform;
    const Ref<Transform> right = SceneObject::Create("right", root)->transform;
    const Ref<Transform> leaf = SceneObject::Create("leaf", right)->transform;
    // Both are filled by one change and destroyed by a later one, so the changes must capture them
    // by reference and run in the order listed.
    Ref<SceneObject> made;
    Ref<Probe> probe;
    struct Change {
        std::string what;
        std::function<void()> make;
        std::vector<Ref<Transform>> changed;
    };
    // Each change starts from the tree the one before left. A change marks its object and those
    // above it; a move to another parent marks the old line and the new. Reordering marks the
    // parent and not the child moved, and a change of position marks nothing, as the hierarchy
    // stays the same.
    const std::vector<Change> changes{
        {"deep is switched off", [&] { deep->sceneObject->SetActive(false); }, {root, left, deep}},
        {"deep is switched on", [&] { deep->sceneObject->SetActive(true); }, {root, left, deep}},
        {"left is switched off, and deep with it", [&] { left->sceneObject->SetActive(false); }, {root, left, deep}},
        {"deep is switched off below left, which is off",
         [&] { deep->sceneObject->SetActive(false); },
         {root, left, deep}},
        {"left is switched on, and deep stays off", [&] { left->sceneObject->SetActive(true); }, {root, left}},
        {"left moves in space", [&] { left->SetLocalPosition({5, 0, 0}); }, {}},
        {"deep gets a component", [&] { probe = deep->sceneObject->AddComponent<Probe>(); }, {root, left, deep}},
        {"deep moves below right", [&] { deep->SetParent(right); }, {root, left, right, deep}},
        {"deep goes before leaf", [&] { deep->SetAsFirstSibling(); }, {root, right}},
        {"an object is made below leaf", [&] { made = SceneObject::Create("made", leaf); }, {root, right, leaf}},
        {"it is destroyed", [&] { DestroyImmediate(made); }, {root, right, leaf}},
        {"deep's component is destroyed", [&] { DestroyImmediate(probe); }, {root, right, deep}},
    };
    for (const Change& change : changes) {
        // Read before the change: a version above this can only come from the change itself.
        const uint64_t seenAt = Transform::HierarchyVersion();
        change.make();
        for (const Ref<Transform>& each : {root, left, deep, right, leaf}) {
            // Compares two truths, so it fails for a transform that should have risen and did not,
            // and also for one that rose without cause.
            EXPECT_EQ(each->SubtreeVersion() > seenAt, std::ranges::count(change.changed, each) == 1)
                << change.what << ": " << each->Name();
            EXPECT_LE(each->SubtreeVersion(), Transform::HierarchyVersion());
        }
    }
    DestroyImmediate(root->sceneObject);
    TakeJournal();
}

class Templates : public testing::Test {
    // Derived drops Spare by setting it to null, raises Inner's number from 2 to 5, and adds two
    // calls to the root's event: one on Inner with the value invoked, and one without a target, on
    // the probe itself, with a fixed 100.
    void SetUp() override {
        Content::Provide("templates/test/Base.json", R"({
            "rect": {"size": [200, 100]}, "components": {"Probe": {"number": 1, "partner": "#Inner"}},
            "children": [{"name": "Spare"}, {"name": "Frame", "rect": {"anchor": "stretch", "margins": [10, 20, 30, 0]},
                "children": [{"name": "Inner", "components": {"Probe": {"number": 2}}}]}]})");
        Content::Provide("templates/test/Derived.json", R"({
            "template": "Base", "overrides": {"Spare": null, "Frame/Inner": {"components": {"Probe": {"number": 5}}}},
            "components": {"Probe": {"onPoked": [{"target": "#Inner", "call": "Add"},
                                                 {"call": "Add", "argument": 100}]}}})");
    }
};

TEST_F(Templates, NestOverrideWireAndCopy) {
    const Ref<SceneObject> first = Instantiate(Assets::Load<Template>("Test/Derived"));
    EXPECT_EQ(first->name, "Derived");
    EXPECT_FALSE(first->Find("Spare"));
    const Ref<Probe> probe = first->GetComponent<Probe>();
    // Takes out listeners added in code; the calls that come from the file stay, as the sums below
    // show.
    probe->onPoked.RemoveAll();
    probe->onPoked.Invoke(3);
    // The root's number is 1 + 100, as its call ignores the 3. Inner's is 5 + 3.
    EXPECT_EQ(probe->number, 101);
    EXPECT_EQ(probe->partner->number, 8);

    probe->GetRect()->SetSize({400, 100});
    // The margins are left, top, right and bottom: 400 - 10 - 30 = 360 and 100 - 20 - 0 = 80.
    // Uneven margins shift the centre by (10 - 30) / 2 = -10 across and 20 / 2 = 10 down.
    EXPECT_EQ(probe->partner->GetRect()->Size(), Vector2(360, 80));
    EXPECT_EQ(probe->partner->transform->Position(), Vector3(-10, -10, 0));

    // Copies the object as it stands, so its Inner starts at 8 and not at the template's 5. The
    // copied call must lead to the copy's own Inner: 8 + 1 = 9 there, and still 8 in the first.
    const Ref<Probe> copy = Instantiate(first)->GetComponent<Probe>();
    copy->onPoked.Invoke(1);
    EXPECT_EQ(copy->partner->number, 9);
    EXPECT_EQ(probe->partner->number, 8);
}

TEST_F(Templates, AFaultNamesFileAndPlaceAndLeavesNothingBehind) {
    // Each text goes wrong in its own way, from broken JSON to a template within itself, and is
    // paired with a part of the message it must give.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"components": {"Probe": {)", "line 1"},
        {R"({"components": {"Prob": {}}})", "Prob: no component"},
        {R"({"children": [{"name": "x", "components": {"Probe": {"numbr": 1}}}]})", "/x: Probe.numbr: no such field"},
        {R"({"components": {"Probe": {"number": "1"}}})", "Probe.number: expected"},
        {R"({"components": {"Probe": {"partner": "Nobody"}}})", "no object at \"Nobody\""},
        {R"({"components": {"Probe": {"onPoked": [{"call": "Note"}]}}})", "onPoked[0]: nothing"},
        {R"({"template": "Nothing"})", "no template"},
        {R"({"template": "Base", "overrides": {"Frame/Outer": {}}})", "no child \"Outer\""},
        {R"({"children": [{"template": "Bad"}]})", "contains itself"},
        {R"({"rect": {"anchor": "middle"}})", "rect.anchor"},
    };
    int number = 0;
    for (const auto& [text, expected] : cases) {
        const std::string folder = Format("bad{0}", ++number);
        // A folder of its own gives each text a name not used before. The template that contains
        // itself must then name that folder too, which the replacement sees to.
        Content::Provide("templates/" + folder + "/Bad.json", Replace(text, "\"Bad\"", "\"" + folder + "/Bad\""));
        try {
            Instantiate(Assets::Load<Template>(folder + "/Bad"));
            // Reached when the text was accepted, so the lack of a fault is a failure too.
            ADD_FAILURE() << text;
        } catch (const ContentError& error) {
            EXPECT_TRUE(Contains(error.what(), "Bad.json") && Contains(error.what(), expected)) << error.what();
        }
    }
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
    // Some of these texts fail after a Probe was named and accepted, yet no hook may have run:
    // waking has to wait until the whole tree is built.
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(Templates, AScenesFileReadAheadOnAThreadBuildsWhatItWouldHaveAndItsFaultReachesTheLoad) {
    Content::Provide("scenes/Ahead.json", R"({"objects": [{"name": "Kept", "template": "Test/Derived"}]})");
    Content::Provide("scenes/AheadBad.json", R"({"objects": [{"name": "Lost", "template": "Nothing"}]})");
    Scenes::ReadAhead("Ahead");
    // Has to give the same as a load without reading ahead: Spare gone and Inner's number 5, as
    // Derived sets them.
    const Ref<Scene> scene = Scenes::Load("Ahead");
    const Ref<SceneObject> kept = Scenes::FindObject("Kept");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Find("Spare"));
    EXPECT_EQ(kept->GetComponent<Probe>()->partner->number, 5);
    Scenes::Unload(scene);

    // A std::string and not a char pointer, so that the comparison with "Nowhere" below compares
    // the text.
    for (const std::string name : {"AheadBad", "Nowhere"}) {
        // Stands outside the try: a fault met while reading ahead must not come out here but wait
        // for the load, which throws it as its own.
        Scenes::ReadAhead(name);
        try {
            Scenes::Load(name);
            ADD_FAILURE() << name;
        } catch (const ContentError& error) {
            EXPECT_TRUE(Contains(error.what(), name == "Nowhere" ? "no scene" : "no template")) << error.what();
        }
    }
    RunFrames();
    EXPECT_EQ(SceneObject::LiveCount(), 0);
    TakeJournal();
}

} // namespace Engine
