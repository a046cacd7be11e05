/*
 * Computes the points of each figure around the origin, shifts them to a centre, and sends one
 * icon from each point towards the target. Figure picks the shape for the position getters, while
 * SpawnFigure goes through StartingFigure, which swaps some shapes for a cluster. Most shapes are
 * built on Trace, for one run of icons, or Share, for icons split into groups. The spawn routines
 * are coroutines that pause after each icon, so a formation appears over many frames.
 */
#include "game/flyins/formations.h"

#include "game/flyins/doober_manager_ui_space.h"

namespace DooberFormationSpawner {

namespace {

using Points = std::vector<Vector2>;

constexpr float FullTurn = 2 * Pi;
constexpr float RadiusFactor = 0.15f;
constexpr int StarArms = 5;
constexpr int PulseRings = 3;

// How far icons stray from the centre of a cluster, in canvas units.
constexpr float LooseCluster = 20;
constexpr float FireworksCluster = 10;
constexpr float TightCluster = 5;

// Without the casts this would be an integer division, and each part smaller than the whole would
// give 0.
float Fraction(int part, int whole) {
    return static_cast<float>(part) / static_cast<float>(whole);
}

Vector2 Polar(float angle, float distance) {
    return Vector2(std::cos(angle), std::sin(angle)) * distance;
}

/// `pointAt` gets how far along the figure each icon is, from 0 to just under 1.
Points Trace(int count, const std::function<Vector2(float along)>& pointAt) {
    Points points;
    // The end of the figure is left out, since on a closed one it would double the first point: 4
    // icons on a circle stand at 0, 90, 180 and 270 degrees. A count of zero gives no points and
    // divides nothing.
    for (int index = 0; index < count; ++index)
        points.push_back(pointAt(Fraction(index, count)));
    return points;
}

/// Shares the icons among arms, sides or rings; the first ones get what is left over.
Points Share(int count, int groups, const std::function<Vector2(int group, int index, int groupSize)>& pointAt) {
    Points points;
    for (int group = 0; group < groups; ++group) {
        // 12 icons in 5 groups make 3, 3, 2, 2 and 2. With fewer icons than groups the last groups
        // are empty and pointAt is not called for them, so it never sees a groupSize of 0.
        const int groupSize = count / groups + (group < count % groups ? 1 : 0);
        for (int index = 0; index < groupSize; ++index)
            points.push_back(pointAt(group, index, groupSize));
    }
    return points;
}

Points Cluster(int count, float reach) {
    return Trace(count, [&](float) { return Vector2{Random::Range(-reach, reach), Random::Range(-reach, reach)}; });
}

// Angle and distance grow together from the centre. With 2 turns, the icon halfway along has gone
// round once and is at half the radius.
Points Spiral(int count, float radius, float turns) {
    return Trace(count, [&](float along) { return Polar(along * turns * FullTurn, along * radius); });
}

Points Grid(int count, float radius) {
    // The smallest square that holds all icons: 7 icons get 3 columns and leave the last row
    // short. Column and row are the remainder and the whole part of index / columns, so that
    // division must stay an integer one. The first icon is at the lower left corner, at minus the
    // radius on both axes.
    const int columns = CeilToInt(std::sqrt(count));
    Points points;
    for (int index = 0; index < count; ++index)
        points.push_back(radius * (2.0f * Vector2(index % columns, index / columns) / float(columns) - 1.0f));
    return points;
}

Points Burst(int count, float radius) {
    return Trace(count, [&](float) {
        const float angle = Random::Range(0.0f, FullTurn);
        // The distance starts at half the radius, which keeps the middle of the burst empty.
        return Polar(angle, Random::Range(radius / 2, radius));
    });
}

/// Unturned, its first arm points down.
Points Star(int count, float radius, float turn = 0) {
    return Share(count, StarArms, [&](int arm, int index, int armSize) {
        // Adding 1 to both parts keeps icons off the centre, where all arms would meet, and off
        // the tips: 2 icons on an arm stand at 1/3 and 2/3 of the radius.
        return Polar(Fraction(arm, StarArms) * FullTurn - Pi / 2 + turn, Fraction(index + 1, armSize + 1) * radius);
    });
}

Points DoubleStar(int count, float radius) {
    Points points = Star(count / 2, radius);
    // The second star takes the odd icon and is turned by 36 degrees, half the 72 between arms, so
    // its arms fall in the gaps of the first.
    AppendAll(points, Star(count - count / 2, radius, Pi / StarArms));
    return points;
}

Points Heart(int count, float radius) {
    return Trace(count, [&](float along) {
        const float t = along * FullTurn;
        const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The cube keeps the sign of the sine, which gives the heart its left half. The figure
        // outgrows the radius: it starts at the notch, at 0.5 of it, and its lower tip, at t = Pi,
        // is at -1.7.
        return 0.1f * radius * Vector2(16 * std::pow(std::sin(t), 3.0f), y);
    });
}

Points Diamond(int count, float radius) {
    // The first corner is repeated at the end so that corners[side + 1] also exists for the last
    // side. Each side leaves its end corner to the next one.
    const Vector2 corners[] = {{0, radius}, {radius, 0}, {0, -radius}, {-radius, 0}, {0, radius}};
    return Share(count, 4, [&](int side, int index, int sideSize) {
        return Lerp(corners[side], corners[side + 1], Fraction(index, sideSize));
    });
}

Points Wave(int count, float radius) {
    return Trace(count,
                 [&](float along) { return radius * Vector2(2 * along - 1, 0.3f * std::sin(along * 2 * FullTurn)); });
}

Points Rings(int count, float radius) {
    // Rings lie at 1/3, 2/3 and all of the radius and share the icons evenly, so the inner ones
    // are denser.
    return Share(count, PulseRings, [&](int ring, int index, int ringSize) {
        return Polar(Fraction(index, ringSize) * FullTurn, Fraction(ring + 1, PulseRings) * radius);
    });
}

Points Rain(int count, float radius) {
    return Trace(count,
                 [&](float) { return Vector2{Random::Range(-radius, radius), Random::Range(radius, 1.5f * radius)}; });
}

/// Around the origin.
Points Figure(DooberFormationType type, int count, float radius) {
    switch (type) {
    case DooberFormationType::Circle:
    case DooberFormationType::Fireworks:
        return Trace(count, [&](float along) { return Polar(along * FullTurn, radius); });
    case DooberFormationType::Spiral: return Spiral(count, radius, 2);
    case DooberFormationType::Grid: return Grid(count, radius);
    case DooberFormationType::Burst: return Burst(count, radius);
    case DooberFormationType::Star: return Star(count, radius);
    case DooberFormationType::DoubleStar: return DoubleStar(count, radius);
    case DooberFormationType::Heart: return Heart(count, radius);
    case DooberFormationType::Diamond: return Diamond(count, radius);
    case DooberFormationType::FireworksDynamic: return Cluster(count, TightCluster);
    case DooberFormationType::WaveDynamic: return Wave(count, radius);
    case DooberFormationType::PulseDynamic: return Rings(count, radius);
    case DooberFormationType::VortexDynamic: return Spiral(count, 0.8f * radius, 3);
    case DooberFormationType::RainDynamic: return Rain(count, radius);
    default: return Cluster(count, LooseCluster);
    }
}

Points Around(Points points, Vector2 center) {
    for (Vector2& point : points)
        point += center;
    return points;
}

/// Where a routine sends the icons of that figure from, around the origin.
Points StartingFigure(DooberFormationType type, const FormationConfig& config) {
    if (type == DooberFormationType::Fireworks)
        return Cluster(config.dooberCount, FireworksCluster);
    // This relies on the enum's order: the dynamic figures must stay last, with FireworksDynamic
    // as the first of them.
    if (type >= DooberFormationType::FireworksDynamic)
        return Cluster(config.dooberCount, LooseCluster);
    return Figure(type, config.dooberCount, config.formationRadius);
}

void SpawnSingleDoober(DooberManagerUISpace& manager, Vector2 start, Vector2 target, MovementStyle style) {
    // When no icon is to be had, this point is skipped and the formation goes on with the next.
    if (const Ref<SceneObject> doober = manager.TakeIcon(0, start))
        manager.Launch({doober, {start, target, style}});
}

} // namespace

// The shorter side decides: 1080 by 1920 gives 162. FormationConfig takes this as its default
// radius, so canvasSize must be declared before formationRadius there, and changing it later does
// not update the radius.
float RadiusOn(Vector2 canvasSize) {
    return std::min(canvasSize.x, canvasSize.y) * RadiusFactor;
}

Points GetFormationPositions(DooberFormationType formationType, int dooberCount, Vector2 center, Vector2 canvasSize) {
    return Around(Figure(formationType, dooberCount, RadiusOn(canvasSize)), center);
}

Points GetSingleCenterPositions(int count, Vector2 center) {
    return Around(Cluster(count, LooseCluster), center);
}

// Name is pasted into the function's name and is also the enum value, so the two must be spelled
// alike.
#define FIGURE_POSITIONS(Name)                                                                                         \
    Points Get##Name##Positions(int count, Vector2 center, float radius) {                                             \
        return Around(Figure(DooberFormationType::Name, count, radius), center);                                       \
    }
FIGURE_POSITIONS(Circle)
FIGURE_POSITIONS(Fireworks)
FIGURE_POSITIONS(Spiral)
FIGURE_POSITIONS(Grid)
FIGURE_POSITIONS(Burst)
FIGURE_POSITIONS(Star)
FIGURE_POSITIONS(DoubleStar)
FIGURE_POSITIONS(Heart)
FIGURE_POSITIONS(Diamond)
FIGURE_POSITIONS(FireworksDynamic)
FIGURE_POSITIONS(WaveDynamic)
FIGURE_POSITIONS(PulseDynamic)
FIGURE_POSITIONS(VortexDynamic)
FIGURE_POSITIONS(RainDynamic)
#undef FIGURE_POSITIONS

namespace {

// Manager and config are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first pause.
Routine SpawnFigure(Ref<DooberManagerUISpace> manager, FormationConfig config, DooberFormationType type) {
    const bool isQuick = type == DooberFormationType::Burst || type == DooberFormationType::Fireworks;
    if (type == DooberFormationType::Fireworks)
        Log::Info("🎆🚀 [FormationSpawner] Starting fireworks sequence!");
    for (const Vector2& offset : StartingFigure(type, config)) {
        SpawnSingleDoober(*manager, config.centerPosition + offset, config.targetPosition, config.movementStyle);
        // Even with a spawnDelay of zero, this wait keeps the icons at least a frame apart.
        co_await NextFrame();
        co_await RealSeconds(isQuick ? config.spawnDelay / 2 : config.spawnDelay);
    }
    if (type == DooberFormationType::Fireworks)
        Log::Info("🎆✅ [FormationSpawner] Fireworks formation completed!");
}

} // namespace

#define FIGURE_ROUTINE(Name)                                                                                           \
    Routine Spawn##Name##Formation(Ref<DooberManagerUISpace> manager, FormationConfig config) {                        \
        return SpawnFigure(std::move(manager), std::move(config), DooberFormationType::Name);                          \
    }
FIGURE_ROUTINE(SingleCenter)
FIGURE_ROUTINE(Circle)
FIGURE_ROUTINE(Spiral)
FIGURE_ROUTINE(Grid)
FIGURE_ROUTINE(Burst)
FIGURE_ROUTINE(Star)
FIGURE_ROUTINE(Fireworks)
FIGURE_ROUTINE(DoubleStar)
FIGURE_ROUTINE(Heart)
FIGURE_ROUTINE(Diamond)
#undef FIGURE_ROUTINE

Routine SpawnFormation(Ref<DooberManagerUISpace> manager, FormationConfig config) {
    const DooberFormationType type = config.formationType;
    Log::Info("🎆 [FormationSpawner] Starting {0} formation with {1} doobers", type, config.dooberCount);
    // The dynamic figures start from the centre cluster, like a single centre.
    co_await SpawnFigure(manager, config,
                         type < DooberFormationType::FireworksDynamic ? type : DooberFormationType::SingleCenter);
    // Completed means that the icons have been sent; nothing here waits for them to land.
    Log::Info("🎆✅ [FormationSpawner] Completed {0} formation", type);
}

} // namespace DooberFormationSpawner
