/*
 * Places colliders in a scene and checks point and ray queries, trigger callbacks and pointer
 * events against them. A probe component sits beside each collider and writes down the callbacks
 * it hears, so a test compares one string to learn both their order and their number. Query tests
 * move, turn, scale or reshape a collider and ask again at once, whereas trigger tests let frames
 * run first, since overlaps are reported as frames pass.
 */
#include "engine/data/content.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "engine/ui/pointer_events.h"
#include "support/touches.h"

namespace Engine {
namespace {

// Each callback appends its word and a space, so a repeated or misplaced event changes the whole
// string. Drags themselves leave no word.
class Probe : public Component,
              public ITriggerHandler,
              public IPointerClickHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
public:
    void OnTriggerEnter(Ref<Collider2D>) override { heard += "enter "; }
    void OnTriggerExit(Ref<Collider2D>) override { heard += "exit "; }
    void OnPointerClick(PointerEvent&) override { heard += "click "; }
    void OnEndDrag(PointerEvent&) override { heard += "end "; }
    void OnDrop(PointerEvent&) override { heard += "drop "; }
    void OnDrag(PointerEvent& event) override {
        // Clearing pointerDrag during the drag cancels it, after which neither this object hears
        // its end nor the target a drop.
        if (cancelsDrags)
            event.pointerDrag = nullptr;
    }

    std::string heard;
    bool cancelsDrags = false;
};

// Gives the shape its default size: a box one unit wide or a circle of radius 0.5. The collider is
// reached from the returned probe through GetComponent.
template <class Shape>
Ref<Probe> ProbeAt(Vector2 position) {
    const Ref<SceneObject> object = SceneObject::Create("Probe");
    object->transform->SetPosition(Vector3(position, 0));
    object->AddComponent<Shape>();
    return object->AddComponent<Probe>();
}

TEST(Colliders, QueriesFollowTheTransform) {
    const auto box = ProbeAt<BoxCollider2D>({0, 0});
    ProbeAt<CircleCollider2D>({3, 0});
    // The box reaches 0.5 along x, short of 0.65. Turned by 45 degrees below, its corner reaches
    // about 0.707 and covers the same point.
    EXPECT_FALSE(Physics2D::OverlapPoint({0.65f, 0}));
    box->transform->SetLocalEulerAngles({0, 0, 45});
    // A ray without a direction still hits what covers its origin.
    EXPECT_TRUE(Physics2D::Raycast({0.65f, 0}, {0, 0}));
    // The circle's rim is at 3 + 0.5 = 3.5, which is 1.5 from the start. The direction is two
    // units long, so a distance counted in multiples of it would be 0.75 instead.
    EXPECT_NEAR(Physics2D::Raycast({5, 0}, {-2, 0}).distance, 1.5f, 0.01f);
    // Scaled to nothing, the box covers not even its own centre.
    box->transform->SetLocalScale(0);
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
}

TEST(Colliders, AreHitUpToTheCornersOfATurnedStretchedBoxAndTheRimOfACircle) {
    const auto box = ProbeAt<BoxCollider2D>({0, 0});
    box->transform->SetLocalScale({3, 0.5f, 1});
    box->transform->SetLocalEulerAngles({0, 0, 30});
    // The box reaches about 1.52 from the origin and the circle starts at x = 5, so a point tested
    // near one cannot hit the other.
    const auto circle = ProbeAt<CircleCollider2D>({6, 0});
    circle->transform->SetLocalScale(2);
    const Vector2 circleCenter = circle->transform->Position();
    for (const Vector2& corner : {Vector2(0.5f, 0.5f), Vector2(-0.5f, 0.5f), Vector2(0.5f, -0.5f)}) {
        const Vector2 reach = box->transform->TransformPoint(Vector3(corner, 0));
        // The box is centred on the origin, so scaling the corner's position moves the point along
        // the line from the centre, just inside and then just outside.
        EXPECT_TRUE(Physics2D::OverlapPoint(reach * 0.999f)) << Format("{0}", corner);
        EXPECT_FALSE(Physics2D::OverlapPoint(reach * 1.001f)) << Format("{0}", corner);
        const Vector2 rim = Normalized(reach); // The circle's radius is 0.5, scaled to 1.
        EXPECT_TRUE(Physics2D::OverlapPoint(circleCenter + rim * 0.999f)) << Format("{0}", corner);
        EXPECT_FALSE(Physics2D::OverlapPoint(circleCenter + rim * 1.001f)) << Format("{0}", corner);
    }
}

TEST(Colliders, AreHitUpToTheCornersOfABoxSetOffAndSizedUnderAScaledParent) {
    const auto parent = SceneObject::Create("Parent");
    parent->transform->SetLocalScale({2, 2, 1});
    const auto box = ProbeAt<BoxCollider2D>({1, 1})->GetComponent<BoxCollider2D>();
    // The box keeps (1, 1) as its local position, which the parent's scale turns into (2, 2) in
    // the world.
    box->transform->SetParent(parent->transform, Keep::Local);
    box->transform->SetLocalEulerAngles({0, 0, 60});
    box->offset = {3, -1};
    box->size = {4, 0.5f};
    const Vector2 center = box->transform->TransformPoint(Vector3(box->offset, 0));
    // These are half the size of 4 by 0.5, in the box's own units; offset, turn and the parent's
    // scale are applied by TransformPoint.
    for (const Vector2& corner : {Vector2(2, 0.25f), Vector2(-2, 0.25f), Vector2(2, -0.25f), Vector2(-2, -0.25f)}) {
        // The reach is taken from the box's centre, which is not the origin here; scaling the
        // world position itself would shift the point instead of shrinking towards the centre.
        const Vector2 reach = Vector2(box->transform->TransformPoint(Vector3(box->offset + corner, 0))) - center;
        EXPECT_TRUE(Physics2D::OverlapPoint(center + reach * 0.999f)) << Format("{0}", corner);
        EXPECT_FALSE(Physics2D::OverlapPoint(center + reach * 1.001f)) << Format("{0}", corner);
    }
}

TEST(Colliders, ATriggerReportsEachOverlapOnce) {
    const auto bar = ProbeAt<BoxCollider2D>({0, 0});
    const auto flyer = ProbeAt<CircleCollider2D>({2, 0});
    bar->GetComponent<Collider2D>()->SetTrigger(true);
    RunFrames(5);
    // The circle now starts at x = 0.4 and the box ends at 0.5, so they overlap. Five frames of
    // overlap must still give a single enter.
    flyer->transform->SetPosition({0.9f, 0, 0});
    RunFrames(5);
    EXPECT_EQ(flyer->heard, "enter ");
    // The bar must hear the exit although the other collider is being destroyed.
    Destroy(flyer->sceneObject);
    RunFrames(5);
    EXPECT_EQ(bar->heard, "enter exit ");
}

TEST(Colliders, OverlapsStartAndEndAsAColliderBecomesOrStopsBeingATrigger) {
    const auto bar = ProbeAt<BoxCollider2D>({0, 0});
    const auto flyer = ProbeAt<CircleCollider2D>({0.9f, 0});
    const Ref<Collider2D> barCollider = bar->GetComponent<Collider2D>();
    // Each step builds on the state the one before left, and its string is everything heard so
    // far, not just what the step adds.
    const std::pair<std::function<void()>, std::string> steps[] = {
        {[] {}, ""},
        {[&] { barCollider->SetTrigger(true); }, "enter "},
        {[&] { barCollider->SetEnabled(false); }, "enter exit "}, // The last trigger gone, its overlap still ends.
        {[&] { barCollider->SetEnabled(true); }, "enter exit enter "},
        {[&] { barCollider->SetTrigger(false); }, "enter exit enter exit "},
        {[&] { barCollider->SetEnabled(false); }, "enter exit enter exit "},
        {[&] { barCollider->SetTrigger(true); }, "enter exit enter exit "}, // Disabled: still nothing.
        {[&] { barCollider->SetEnabled(true); }, "enter exit enter exit enter "},
        {[&] { Destroy(bar->sceneObject); }, "enter exit enter exit enter exit "},
    };
    for (const auto& [step, heard] : steps) {
        step();
        RunFrames(3);
        EXPECT_EQ(flyer->heard, heard);
    }
    EXPECT_EQ(Collider2D::EnabledTriggerCount(), 0u);

    // From here on the trigger flag comes from loaded data and then from a copied object instead
    // of SetTrigger, and both must be counted and reported alike.
    Content::Provide("templates/test/Gate.json", R"({"components": {"BoxCollider2D": {"isTrigger": true}}})");
    const Ref<SceneObject> gate = Instantiate(Assets::Load<Template>("Test/Gate"));
    RunFrames(3);
    EXPECT_EQ(flyer->heard, "enter exit enter exit enter exit enter ");
    // Instantiating the gate itself copies a live object, trigger included; the overlap with the
    // copy is a new one and gives a second enter.
    const Ref<SceneObject> copy = Instantiate(gate);
    RunFrames(3);
    EXPECT_EQ(flyer->heard, "enter exit enter exit enter exit enter enter ");
    EXPECT_EQ(Collider2D::EnabledTriggerCount(), 2u);
    Destroy(gate);
    Destroy(copy);
    RunFrames(3);
    EXPECT_EQ(flyer->heard, "enter exit enter exit enter exit enter enter exit exit ");
    EXPECT_EQ(Collider2D::EnabledTriggerCount(), 0u);
}

TEST(Colliders, TakeClicksDragsAndDropsUnlessTheDragIsCancelled) {
    const auto camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    const auto left = ProbeAt<BoxCollider2D>({0, 0});
    const auto right = ProbeAt<BoxCollider2D>({1, 0});
    const Vector2 from = camera->WorldToScreenPoint({0, 0, 0});
    const Vector2 to = camera->WorldToScreenPoint({1, 0, 0});
    TapAt(from);
    Drag(from, to);
    left->cancelsDrags = true;
    Drag(from, to);
    // The tap gives the click and the first drag gives the end here and the drop on the right. The
    // second, cancelled drag adds nothing to either.
    EXPECT_EQ(left->heard, "click end ");
    EXPECT_EQ(right->heard, "drop ");
}

} // namespace
} // namespace Engine

namespace Engine {
namespace {

TEST(Colliders, PolygonsAndEdgesAnswerQueries) {
    const Ref<SceneObject> object = SceneObject::Create("Shapes");
    object->transform->SetPosition({10, 0, 0});
    const auto triangle = object->AddComponent<PolygonCollider2D>();
    // In the world the corners are (10, 0), (12, 0) and (10, 2).
    triangle->points = {{0, 0}, {2, 0}, {0, 2}};
    const auto wall = object->AddComponent<EdgeCollider2D>();
    wall->points = {{5, -5}, {5, 5}};
    EXPECT_TRUE(Physics2D::OverlapPoint({10.5f, 0.5f}));
    // The point lies within the triangle's bounding square but beyond its slanted side, as 1.5 +
    // 1.5 is more than 2.
    EXPECT_FALSE(Physics2D::OverlapPoint({11.5f, 1.5f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({15, 0})); // An edge has no inside.
    // The wall stands at x = 10 + 5 = 15, two units from the ray's start.
    EXPECT_NEAR(Physics2D::Raycast({13, -3}, {1, 0}).distance, 2, 0.01f);
    EXPECT_EQ(Physics2D::Raycast({13, -3}, {1, 0}).collider, Ref<Collider2D>(wall));
    triangle->points = {{0, 0}, {1, 1}}; // Too few corners: nothing hits it.
    // The former triangle covered this point, so a shape kept from before the change would still
    // be hit.
    EXPECT_FALSE(Physics2D::OverlapPoint({10.2f, 0.1f}));
}

} // namespace
} // namespace Engine
