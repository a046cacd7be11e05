/*
 * Drops a ball on a floor and checks how bodies fall, bounce, report touches and follow changes
 * made while the scene runs. The shared setup builds floor and ball under one parent, with a
 * listener on either side, and tests read the ball's local position after some simulated time.
 * Since start, radius and floor are all in the parent's units, the same setup serves plain scenes,
 * scaled canvases and a board of pins.
 */
#include "engine/physics/rigidbody.h"
#include "engine/render/canvas.h"
#include "support/frames.h"

namespace Engine {
namespace {

// Keeps, for each touch that begins, the name of the other object and the first contact point. The
// two lists grow together, so equal indices belong to the same touch.
class Listener : public Component, public ICollisionHandler {
public:
    void OnCollisionEnter(const Collision2D& collision) override {
        heard.push_back(collision.OtherObject()->name);
        points.push_back(collision.points.front());
    }

    std::vector<std::string> heard;
    std::vector<Vector2> points;
};

Ref<PhysicsMaterial2D> Bouncy(float bounciness) {
    const Ref<PhysicsMaterial2D> material = Assets::Create<PhysicsMaterial2D>();
    material->bounciness = bounciness;
    // Without friction, touching a surface does not slow a body sideways or set it spinning.
    material->friction = 0;
    return material;
}

/// A ball of radius `radius` above a floor that runs along y = 0 from x = -500 to 500, both under `parent`.
struct Drop {
    Ref<SceneObject> ball;
    Ref<Listener> ballEars;
    Ref<Listener> floorEars;
    Ref<EdgeCollider2D> floor;

    Drop(Ref<Transform> parent, Vector2 start, float radius, float bounciness = 0) {
        const Ref<SceneObject> ground = SceneObject::Create("Floor", parent);
        floor = ground->AddComponent<EdgeCollider2D>();
        floor->points = {{-500, 0}, {500, 0}};
        floorEars = ground->AddComponent<Listener>();
        ball = SceneObject::Create("Ball", parent);
        ball->transform->SetLocalPosition(Vector3(start, 0));
        ball->AddComponent<CircleCollider2D>()->radius = radius;
        const Ref<Rigidbody2D> body = ball->AddComponent<Rigidbody2D>();
        body->material = Bouncy(bounciness);
        // The floor is a line without thickness, which a fast ball could pass between two steps if
        // only its end positions were tested.
        body->collisionDetection = CollisionDetection::Continuous;
        ballEars = ball->AddComponent<Listener>();
    }

    Vector2 Local() const { return ball->transform->LocalPosition(); }
};

TEST(Bodies, FallAndTellEachTouchOnceToBothSidesWithThePoint) {
    Drop drop(nullptr, {0, 5}, 0.5f);
    RunSeconds(3);
    EXPECT_NEAR(drop.Local().y, 0.5f, 0.05f); // At rest on the floor.
    // A single entry, although the ball goes on resting on the floor.
    EXPECT_EQ(drop.ballEars->heard, std::vector<std::string>{"Floor"});
    EXPECT_EQ(drop.floorEars->heard, std::vector<std::string>{"Ball"});
    EXPECT_NEAR(drop.ballEars->points.front().y, 0, 0.05f);
    EXPECT_NEAR(drop.ballEars->points.front().x, 0, 0.05f);
}

TEST(Bodies, BounceFromTheMaterial) {
    // The balls are 200 units apart, so they never meet although their floors overlap.
    Drop dead(nullptr, {-100, 5}, 0.5f, 0);
    Drop lively(nullptr, {100, 5}, 0.5f, 0.9f);
    // The second floor lies on the first; each ball touches both, so only the height tells them apart.
    RunSeconds(1.2);
    float highest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames();
        highest = std::max(highest, lively.Local().y);
    }
    // The fall of 4.5 units ends within about a second, so the 60 frames follow the first bounce.
    // Keeping 0.9 of its speed, the ball could rise to 0.81 of that height, about 3.6 above its
    // resting place.
    EXPECT_GT(highest, 2.f);
    EXPECT_NEAR(dead.Local().y, 0.5f, 0.05f);
}

TEST(Bodies, CollidersChangeAndSwitchAtRunTime) {
    Drop drop(nullptr, {0, 3}, 0.5f);
    // A second collider on the ball's own object makes it wider.
    const Ref<PolygonCollider2D> plank = drop.ball->AddComponent<PolygonCollider2D>();
    plank->points = {{-2, -1}, {2, -1}, {2, 0}, {-2, 0}};
    RunSeconds(2);
    // The plank's underside is 1 below the ball's origin, lower than the circle's 0.5, so the
    // plank is what rests on the floor.
    EXPECT_NEAR(drop.Local().y, 1, 0.05f);
    // Lowering the underside by 0.1 on a body already at rest must lift it to 1.1.
    plank->points = {{-2, -1.1f}, {2, -1.1f}, {2, 0}, {-2, 0}};
    RunSeconds(1);
    EXPECT_NEAR(drop.Local().y, 1.1f, 0.05f);
    plank->SetEnabled(false);
    RunSeconds(2);
    // With the plank off, the circle alone carries the body again, at its radius.
    EXPECT_NEAR(drop.Local().y, 0.5f, 0.05f);
    drop.floor->SetEnabled(false);
    RunSeconds(1);
    EXPECT_LT(drop.Local().y, -1.f);
}

TEST(Bodies, UnderAScaledCanvasMoveInItsUnits) {
    // World canvases keep the scale they are given: the same board at two sizes falls alike in its canvas's units.
    std::vector<Drop> drops;
    for (const float scale : {0.5f, 2.f}) {
        const Ref<Canvas> canvas = SceneObject::CreateRect("Canvas")->AddComponent<Canvas>();
        canvas->SetMode(RenderMode::WorldSpace);
        canvas->transform->SetLocalScale(scale);
        // The canvases stand at x = 2500 and 10000 and their floors reach 250 and 1000 to each
        // side, so neither board touches the other.
        canvas->transform->SetPosition({scale * 5000, 0, 0});
        drops.emplace_back(canvas->transform, Vector2(0, 400), 30.f, 0.5f);
    }
    for (int frame = 0; frame < 120; ++frame) {
        RunFrames();
        EXPECT_NEAR(drops[0].Local().x, drops[1].Local().x, 0.01f);
        EXPECT_NEAR(drops[0].Local().y, drops[1].Local().y, 0.01f);
    }
    // The names match in number and order, so both balls also touched their floors equally often.
    EXPECT_EQ(drops[0].ballEars->heard, drops[1].ballEars->heard);
    EXPECT_LT(drops[0].Local().y, 100.f); // 981 units a second squared, 100 units to the metre.
}

TEST(Bodies, RunTheSameTwice) {
    std::vector<Vector2> ends;
    for (int run = 0; run < 2; ++run) {
        const Ref<SceneObject> board = SceneObject::Create("Board");
        for (int pin = 0; pin < 9; ++pin) {
            const Ref<SceneObject> peg = SceneObject::Create("Pin", board->transform);
            // Three rows of three, 1.2 apart, with the middle row shifted by half a unit: pin 4
            // stands at x = 0.5, y = 2.2.
            peg->transform->SetLocalPosition({(pin % 3 - 1) * 1.1f + (pin / 3 % 2) * 0.5f, 1 + pin / 3 * 1.2f, 0});
            peg->AddComponent<CircleCollider2D>()->radius = 0.15f;
        }
        // Starting slightly off centre makes the ball strike the pins at a slant, so a small
        // difference between the runs would grow with each bounce.
        Drop drop(board->transform, {0.07f, 6}, 0.3f, 0.6f);
        RunSeconds(3);
        ends.push_back(drop.Local());
        Destroy(board);
        // The destroyed board must be gone before the next run starts, or the new ball would meet
        // the old pins.
        RunFrames();
    }
    // Exact equality, without a tolerance: the second run must repeat the first to the last bit.
    EXPECT_EQ(ends[0], ends[1]);
}

TEST(Bodies, NoneAtTimeScaleZeroAndAMovedBodyJumps) {
    Drop drop(nullptr, {0, 5}, 0.5f);
    Time::SetScale(0);
    RunSeconds(1);
    // At scale zero the ball has not moved at all, hence the exact comparison.
    EXPECT_EQ(drop.Local(), Vector2(0, 5));
    Time::SetScale(1);
    RunSeconds(0.2);
    EXPECT_LT(drop.Local().y, 5.f);
    drop.ball->transform->SetPosition({3, 8, 0});
    RunFrames();
    EXPECT_NEAR(drop.Local().x, 3, 0.01f);
    // The body goes on from the place assigned to its transform, not from its own earlier one; the
    // 0.1 leaves room for falling during that frame.
    EXPECT_GT(drop.Local().y, 7.9f);
}

} // namespace
} // namespace Engine
