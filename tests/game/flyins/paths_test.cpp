/*
 * Checks the geometry of flying icons without starting a game: the paths they follow, the figures
 * they spread into and the short form of coin amounts. The tests call the calculators directly
 * with fixed points and compare the results with positions worked out by hand, within a hundredth
 * of a unit.
 */
#include "game/flyins/doober_manager_ui_space.h"
#include "game/flyins/formations.h"

#include <gtest/gtest.h>

namespace {

using DooberMovementInterpolator::GetInterpolatedPosition;

constexpr Vector2 CanvasSize{1000, 2000};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_LT(Distance(actual, expected), 0.01f) << Format("{0} is not {1}", actual, expected);
}

TEST(FlightPathsTest, EveryStyleRunsFromStartToTargetWithoutAJump) {
    // Runs over the enum by number, so a style added after Arc is not covered until this bound
    // moves.
    for (int value = 0; value <= static_cast<int>(MovementStyle::Arc); ++value) {
        const DooberMovementData path{{-200, 100}, {300, 800}, MovementStyle(value), {-200, -500}};
        SCOPED_TRACE(EnumName(path.movementStyle));
        Vector2 last = GetInterpolatedPosition(path, 0, CanvasSize);
        ExpectNear(last, path.movementStyle == MovementStyle::Firework ? path.controlPoint : path.startPos);
        for (int step = 1; step <= 200; ++step) {
            const Vector2 next = GetInterpolatedPosition(path, static_cast<float>(step) / 200, CanvasSize);
            // The straight way is about 860 units, or 4.3 a step. A limit of 40 leaves room for
            // curves and easing but still catches a jump.
            EXPECT_LT(Distance(last, next), 40);
            last = next;
        }
        ExpectNear(last, path.targetPos);
    }
}

TEST(FlightPathsTest, SlowIconsStillEndOnTheirTarget) {
    // Time may run past 1: an icon with 0.5 as its last field is on target at 2, and a falling one
    // has not overshot at 1.1.
    ExpectNear(GetInterpolatedPosition({{0, 0}, {300, 800}, MovementStyle::JHook, {}, {}, 0.5f}, 2, CanvasSize),
               {300, 800});
    ExpectNear(GetInterpolatedPosition({{0, 0}, {300, 800}, MovementStyle::Falling, {0, -700}}, 1.1f, CanvasSize),
               {300, 800});
}

TEST(FlightPathsTest, AHookDivesNoDeeperThanItsFloor) {
    const auto [first, second] = DooberMovementCalculator::CalculateJHookPoints({0, 0}, {600, 800}, 1000);
    // The first point lies straight below the start, the second halfway across and 100 higher.
    ExpectNear(first, {0, -600});
    ExpectNear(second, {300, -500});
}

TEST(FormationsTest, FiguresShareOutTheirIcons) {
    using enum DooberFormationType;
    // The radius is 150.
    const std::vector<std::pair<DooberFormationType, std::vector<Vector2>>> figures = {
        {Circle, {{150, 0}, {0, 150}, {-150, 0}, {0, -150}}},
        {Grid, {{-150, -150}, {0, -150}, {-150, 0}}},
        {Diamond, {{0, 150}, {75, 75}, {150, 0}, {75, -75}, {0, -150}, {-150, 0}}},
        {PulseDynamic, {{50, 0}, {-50, 0}, {100, 0}, {150, 0}}},
        {DoubleStar, {{0, -75}, {44.08f, -60.68f}}}};
    // The expected points are relative to the centre, which is added when comparing. When icons do
    // not divide evenly, the earlier sides get more: six on a diamond fall 2, 2, 1, 1.
    for (const auto& [type, expected] : figures) {
        SCOPED_TRACE(EnumName(type));
        const auto points = DooberFormationSpawner::GetFormationPositions(type, Count(expected), {10, 0}, CanvasSize);
        ASSERT_EQ(points.size(), expected.size());
        for (size_t index = 0; index < points.size(); ++index)
            ExpectNear(points[index], expected[index] + Vector2(10, 0));
    }

    // Each figure's own function takes the radius it is given.
    const auto star = DooberFormationSpawner::GetStarPositions(7, {5, 5}, 90);
    ASSERT_EQ(star.size(), 7u);
    // Measured from the centre (5, 5), the first two icons lie 30 and 60 out on the same arm, a
    // third and two thirds of the radius.
    ExpectNear(star[0], {5, -25});
    ExpectNear(star[1], {5, -55});
    ExpectNear(DooberFormationSpawner::GetFireworksPositions(1, {}, 40).at(0), {40, 0});
    EXPECT_TRUE(DooberFormationSpawner::GetHeartPositions(0, {}, 40).empty());
}

// One decimal at most, and none when it would be zero: 1000 gives "1k", not "1.0k".
TEST(CoinShowerTest, AmountsAreShort) {
    for (const auto& [value, text] : std::vector<std::pair<int, std::string>>{
             {999, "999"}, {1000, "1k"}, {1500, "1.5k"}, {2'345'678, "2.3M"}, {1'000'000'000, "1B"}})
        EXPECT_EQ(DooberManagerUISpace::FormatCoinValue(value), text);
}

} // namespace
