/*
 * Drives particle systems through simulated frames and checks when they stop, how many particles
 * live and what mesh they draw. Systems come from one helper that puts a component on a new scene
 * object, under a parent where a test needs a hierarchy. Time passes through RunFrames and
 * RunSeconds, so expected counts follow from rates, bursts and lifetimes. One test compares the
 * random stream directly with the seeded generator, draw by draw.
 */
#include "engine/particles/particle_stream.h"
#include "engine/particles/particle_system.h"

#include "engine/base/random.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "support/frames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Engine {
namespace {

// Without a parent the new system is the root of its own hierarchy. Frames run before the object
// is created, so they do not age the new system, though they do age systems made earlier in the
// same test.
Ref<ParticleSystem> MakeSystem(Ref<Transform> parent = nullptr) {
    RunFrames();
    return SceneObject::Create("Particles", parent)->AddComponent<ParticleSystem>();
}

TEST(Particles, ARootDeactivatesOnlyOnceItsChildrenAreSpentAndPlaysAgainFromItsPool) {
    const auto root = MakeSystem();
    root->duration = 0.1f;
    root->stopAction = ParticleStopAction::Deactivate;
    const auto child = MakeSystem(root->transform);
    child->duration = 0.3f;
    child->bursts = {{.time = 0.1f, .count = 5, .cycles = 2}};
    // The second pass reuses the same objects after the root has switched itself off, so anything
    // left over from the first use would change the count.
    for (int use = 0; use < 2; ++use) {
        root->sceneObject->SetActive(true);
        RunSeconds(1);
        // Two cycles of five make 10, all still alive after a second although the root's own 0.1
        // seconds ended long before.
        EXPECT_EQ(child->ParticleCount(), 10);
        // By 1.3 seconds the child's last particles are spent, and with them the root's reason to
        // stay active.
        RunSeconds(0.3);
        EXPECT_FALSE(root->sceneObject->IsActive());
    }
}

TEST(Particles, ARootWaitsOnlyForBusyChildrenStillBelowItAndSwitchedOn) {
    // Each child keeps the root going until it is moved away or switched off, in turn, with the other still busy.
    for (const bool moved : {true, false}) {
        const auto root = MakeSystem();
        root->duration = 0.1f;
        root->stopAction = ParticleStopAction::Deactivate;
        const auto middle = SceneObject::Create("Middle", root->transform);
        const auto first = MakeSystem(middle->transform);
        const auto second = MakeSystem(root->transform);
        for (const auto& child : {first, second}) {
            // One particle that lives five seconds keeps each child busy well past its 0.1 second
            // duration and past the second run below.
            child->duration = 0.1f;
            child->lifetime = 5;
            child->burst = 1;
        }
        root->Play();
        RunSeconds(1);
        ASSERT_TRUE(root->sceneObject->IsActive());
        const auto elsewhere = SceneObject::Create("Elsewhere");
        // The first child leaves the root's care in one of two ways: reparented to another object,
        // or switched off through the object between it and the root.
        if (moved)
            first->transform->SetParent(elsewhere->transform);
        else
            middle->SetActive(false);
        RunFrames(2);
        EXPECT_TRUE(root->sceneObject->IsActive());
        // With the second child gone as well, nothing busy is left below the root, so it must now
        // deactivate even though that child's particle lives on.
        second->transform->SetParent(elsewhere->transform);
        RunFrames(2);
        EXPECT_FALSE(root->sceneObject->IsActive()) << moved;
        // Moved away, the first child still holds its one particle; switched off through its
        // parent, it does not.
        EXPECT_EQ(moved, first->ParticleCount() == 1);
    }
}

TEST(Particles, TheirStreamIsTheSeededGeneratorsSequenceOverManyRenewals) {
    // The large seed makes the generator's subtraction wrap.
    for (const int seed : {1, 12345, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SeededRandom generator(seed);
        ParticleStream stream(seed);
        // Single draws, and runs that read some or all of what they asked for, across the renewals.
        for (int round = 0; round < 400; ++round) {
            const int asked = round % ParticleStream::MostTaken + 1;
            // Every third round reads one value; the others read all they asked for in even rounds
            // and one fewer in odd ones. When 8 are asked for in such an odd round, 7 are read.
            const int read = round % 3 == 0 ? 1 : asked - round % 2;
            // Every fifth round takes no run and draws its values singly through Next, so both
            // ways of reading alternate on one stream.
            const float* taken = round % 5 == 0 ? nullptr : stream.Take(asked);
            for (int draw = 0; draw < read; ++draw) {
                const float expected = static_cast<float>(generator.NextDouble());
                ASSERT_EQ(taken ? taken[draw] : stream.Next(), expected) << seed << ", round " << round;
            }
            // The pointer just past the last value read tells the stream where to go on. Without
            // this the unread values would be skipped and the next round would no longer match the
            // generator.
            if (taken)
                stream.Return(taken + read);
        }
    }
}

TEST(Particles, AStreamKeepsItsRateAndLeavesTheGamesRandomNumbersAlone) {
    Random::Seed(7);
    const uint64_t expected = Random::Bits();
    // Seeding again puts the shared generator back before the value just recorded. If the system
    // drew from it even once, the last check would meet a later value.
    Random::Seed(7);
    const auto system = MakeSystem();
    system->loop = true;
    system->duration = 0.37f;
    system->rate = 100;
    RunSeconds(3);
    // At 100 births a second, 100 alive means each lives about a second. The run covers about
    // eight loops of 0.37 seconds, so births lost or doubled at each restart would add up here.
    EXPECT_NEAR(system->ParticleCount(), 100, 3);
    system->Stop();
    RunSeconds(1.1);
    EXPECT_TRUE(system->IsStopped());
    EXPECT_EQ(Random::Bits(), expected);
}

TEST(Particles, WorldParticlesFallFromWhereTheyWereBornAtTheEmittersScale) {
    const auto system = MakeSystem();
    system->transform->SetPosition({10, 0, 0});
    system->transform->SetLocalScale(2);
    system->space = ParticleSpace::World;
    system->direction = system->spread = 0;
    system->gravity = 8;
    system->Emit(1);
    // The particle is already born, so moving its emitter away must not take it along.
    system->transform->SetPosition({-50, 0, 0});
    RunSeconds(0.5);
    // The fall is 8 * 0.5 * 0.5 / 2 = 1 unit, doubled by the emitter's scale to 2. Sideways it
    // covers half a unit, doubled to 1, from its birth at x = 10.
    EXPECT_LT(Distance(system->Bounds().Center(), Vector2(11, -2)), 0.01f);
    EXPECT_NEAR(system->Bounds().width, 0.5f, 0.01f);
}

TEST(Particles, ATrailSpreadsEvenlyOverTheWayItsObjectJumpedInOneFrame) {
    const auto system = MakeSystem();
    system->loop = true;
    system->space = ParticleSpace::World;
    system->rateOverDistance = 2;
    system->lifetime = 10;
    system->speed = 0;
    system->size = 0.1f;
    system->endSize = 1;
    // A frame passes at the origin first, so that the next one sees the whole ten units as a
    // single step.
    RunFrames();
    system->transform->SetPosition({10, 0, 0});
    RunFrames();
    // Two particles per unit over 10 units make 20, standing half a unit apart.
    EXPECT_EQ(system->ParticleCount(), 20);
    // From where it stands back to half a unit short of where it was, as the next frame starts at its new place.
    EXPECT_NEAR(system->Bounds().Min().x, 0.45f, 0.01f);
    // The outermost centres are at 0.5 and 10, and half the size of 0.1 adds 0.05 on either side.
    EXPECT_NEAR(system->Bounds().Max().x, 10.05f, 0.01f);
}

TEST(Particles, EachLivingParticleIsDrawnInItsTurnAndTheDeadAreLeftOut) {
    const auto system = MakeSystem();
    system->sprites = {Sprite::Create(Texture::Create(Bitmap(20, 10)))};
    system->speed = 0;
    // The sprite is twice as wide as high, so at size 2 it covers 2 by 1, and 1 by 2 after a
    // quarter turn.
    system->size = 2;
    // Turns in runs, so that one differing from the last is worked out and one like it is reused.
    const std::vector<std::pair<float, float>> births{{0, 1}, {90, 0.25f}, {90, 1}, {0, 0.25f}, {0, 1}, {90, 1}};
    for (const auto& [degrees, lifetime] : births) {
        system->rotation = degrees;
        system->lifetime = lifetime;
        system->Emit(1);
    }
    // Measures each face by the lowest and highest of its corners, in drawing order. Rounding
    // removes the small errors that turning leaves, so the pairs can be compared exactly.
    const auto shapes = [&] {
        std::vector<std::pair<float, float>> extents;
        const Mesh& mesh = system->CurrentMesh();
        for (const Face& face : mesh.faces) {
            Vector2 low(Infinity), high(-Infinity);
            for (const Vertex& corner : mesh.Corners(face)) {
                low = glm::min(low, Vector2(corner.position));
                high = glm::max(high, Vector2(corner.position));
            }
            extents.emplace_back(std::round(high.x - low.x), std::round(high.y - low.y));
        }
        return extents;
    };
    const std::pair<float, float> wide{2, 1}, tall{1, 2};
    EXPECT_EQ(shapes(), (std::vector{wide, tall, tall, wide, wide, tall}));
    RunSeconds(0.5);
    // The second and fourth births lived 0.25 seconds and are gone; the other four keep their
    // order.
    EXPECT_EQ(shapes(), (std::vector{wide, tall, wide, tall}));
    EXPECT_EQ(system->ParticleCount(), 4);
}

// A mesh that shrank and grew again holds what a system's first mesh of as many particles holds, every value of every
// corner included.
TEST(Particles, AMeshBuiltAgainOverFewerOrMoreParticlesIsTheMeshBuiltOnce) {
    // Nothing is born but through Emit, as the system does not play by itself, and zero speed
    // keeps older particles from drifting away from where a fresh system's stand.
    const auto make = [] {
        const auto system = MakeSystem();
        system->playOnEnable = false;
        system->speed = 0;
        system->lifetime = 1;
        system->startColor = Color(0.5f, 0.25f, 1, 0.75f);
        return system;
    };
    const auto system = make();
    // Six, then three once those have died, then five more beside them.
    for (const auto& [aged, born] : std::initializer_list<std::pair<double, int>>{{0, 6}, {1.5, 3}, {0, 5}}) {
        if (aged > 0)
            RunSeconds(aged);
        system->Emit(born);
        const auto fresh = make();
        fresh->Emit(system->ParticleCount());
        const Mesh& again = system->CurrentMesh();
        const Mesh& once = fresh->CurrentMesh();
        ASSERT_EQ(again.vertices.size(), once.vertices.size());
        // Comparing bytes takes in every field of a vertex, so a value left from an earlier build
        // shows up even where positions agree. The size check before it must stop the test first,
        // or this would read past the shorter array.
        EXPECT_EQ(std::memcmp(again.vertices.data(), once.vertices.data(), once.vertices.size() * sizeof(Vertex)), 0);
        ASSERT_EQ(again.faces.size(), once.faces.size());
        for (size_t i = 0; i < once.faces.size(); ++i) {
            EXPECT_EQ(again.faces[i].first, once.faces[i].first);
            EXPECT_EQ(again.faces[i].count, once.faces[i].count);
            EXPECT_EQ(again.faces[i].shading, once.faces[i].shading);
            EXPECT_TRUE(again.faces[i].texture == once.faces[i].texture);
        }
    }
}

} // namespace
} // namespace Engine
