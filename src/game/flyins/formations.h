#pragma once

#include "game/flyins/flight_paths.h"

class DooberManagerUISpace;

ENUM(DooberFormationType, SingleCenter, Circle, Spiral, Grid, Burst, Star, Fireworks, DoubleStar, Heart, Diamond,
     FireworksDynamic, WaveDynamic, PulseDynamic, VortexDynamic, RainDynamic);

/// Lays icons out in a figure before they fly off. Points are local to the canvas they fly on.
namespace DooberFormationSpawner {

float RadiusOn(Vector2 canvasSize);

struct FormationConfig {
    DooberFormationType formationType = DooberFormationType::SingleCenter;
    int dooberCount = 0;
    Vector2 centerPosition;
    Vector2 targetPosition;
    Vector2 canvasSize;
    float formationRadius = RadiusOn(canvasSize);
    MovementStyle movementStyle = MovementStyle::Parabolic;
    float spawnDelay = 0.03f; ///< Real seconds between icons.
};

std::vector<Vector2> GetFormationPositions(DooberFormationType formationType, int dooberCount, Vector2 center,
                                           Vector2 canvasSize);
/// Sends an icon from each point of the figure in turn. The dynamic figures start as a cluster in the centre.
Routine SpawnFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);

} // namespace DooberFormationSpawner
