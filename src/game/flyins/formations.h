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

// The points of each figure, in the order its icons are sent.
std::vector<Vector2> GetSingleCenterPositions(int count, Vector2 center);
std::vector<Vector2> GetCirclePositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetFireworksPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetSpiralPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetGridPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetBurstPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetStarPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetDoubleStarPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetHeartPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetDiamondPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetFireworksDynamicPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetWaveDynamicPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetPulseDynamicPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetVortexDynamicPositions(int count, Vector2 center, float radius);
std::vector<Vector2> GetRainDynamicPositions(int count, Vector2 center, float radius);

/// Sends an icon from each point of the figure in turn. The dynamic figures start as a cluster in the centre.
Routine SpawnFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
// One figure each, whatever the config's `formationType` says.
Routine SpawnSingleCenterFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnCircleFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnSpiralFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnGridFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnBurstFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnStarFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnFireworksFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnDoubleStarFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnHeartFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);
Routine SpawnDiamondFormation(Ref<DooberManagerUISpace> manager, FormationConfig config);

} // namespace DooberFormationSpawner
