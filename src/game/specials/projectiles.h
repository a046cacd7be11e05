#pragma once

// What flies across the board. None of it destroys anything: whoever launches it times the explosions.

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Engine {
class Collider2D;
class SpriteRenderer;
} // namespace Engine

ENUM(MovementType, Linear, Curved, Bezier);

/// Flies from where it appears to `targetPosition` in a fixed time, with its top pointing the way.
class Projectile : public Component {
public:
    FIELDS(travelTime, objectsToDeactivate, delayTime, _spriteRendererToDeactivate, shouldDeactivateAtTheEnd,
           movementType, curveControlPointOffset)

    float travelTime = 1;
    /// Set it right after spawning.
    Vector3 targetPosition{0};
    /// On arrival these are hidden, and `delayTime` seconds later the projectile is destroyed.
    std::vector<Ref<SceneObject>> objectsToDeactivate;
    float delayTime = 1;
    Ref<SpriteRenderer> _spriteRendererToDeactivate;
    bool shouldDeactivateAtTheEnd = true;
    MovementType movementType = MovementType::Linear;
    Vector3 curveControlPointOffset{0, 5, 0};

private:
    void OnEnable() override;
    void Update() override;
    Vector3 PositionAt(float progress) const;
    void Arrive();

    Vector3 startPosition{0};
    double startTime = 0;
    bool hasArrived = false;
};

/// A line bomb's rocket. It flies straight on until something else hides it.
class ProjectileMovement : public Component {
public:
    /// As seen on the screen.
    NESTED_ENUM(Direction, Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight);

    static void Launch(Vector3 position, Direction direction);
    /// Of length 1; zero for a number that names no direction.
    static Vector2 VectorOf(Direction direction);
    /// The two ways along a row, or along a column.
    static std::array<Direction, 2> HalvesOf(bool isHorizontal);

    void SetDirection(Direction newDirection);

    FIELDS(speed, direction, projectileImage)

    float speed = 5; ///< Units a second at game speed 1.
    Direction direction = Direction::Right;
    /// Its top is turned to point the way.
    Ref<Transform> projectileImage;

private:
    void Update() override;
};

/// A thrown dice. It may rise first, then arcs to its target, growing as it comes nearer the eye.
class ProjectileMovementParabolic : public Component {
public:
    void MoveProjectile(Ref<SceneObject> target);
    /// The rockets that it releases start from this tile's cell.
    void SetTile(Ref<Velvorn::Game::Common::Tile> tile);

    FIELDS(maxHeight, duration, maxScaleMultiplier, floatDuration, floatMagnitude, collisionLayers, onLanded,
           repeatLaunch, boxCollider2D)

    // Lengths are world units, and times are seconds at game speed 1.
    float maxHeight = 5;
    float duration = 1;
    float maxScaleMultiplier = 2;
    float floatDuration = 0.5f;
    float floatMagnitude = 2;
    /// One bit for each layer whose colliders end the flight early.
    int collisionLayers = 0;
    Event<> onLanded;
    /// Reaching the target completes nothing.
    bool repeatLaunch = false;
    Ref<Collider2D> boxCollider2D;

    // For one throw.
    bool canFloatUpwards = false;
    bool shouldSpawnHorizontalLineBombs = false;
    bool shouldSpawnVerticalLineBombs = false;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void UpdateFloating();
    void UpdateParabolicMovement();
    void CheckForCollision();
    void CheckInAirStatus();
    Routine HandleCompletion();
    void SpawnLineBombs();

    Vector3 initialPosition{0};
    Vector3 targetPosition{0};
    Vector3 initialScale{1};
    std::optional<Vector2Int> releaseCell;
    float timeElapsed = 0;
    bool inAir = false;
    bool isFloatingUpwards = false;
    bool hasTriggeredExplosion = false;
};

namespace Tarv::BQY {

/// The bomb or rocket that circles a thrown dice, and goes with it.
class vavuzDiceFollower : public Component {
public:
    /// "Horizontal", "Vertical" or "Bomb".
    void ChangeSprite(const std::string& spriteType);

    FIELDS(targetPointgameObject, speed, orbitRadius, angle, horizontalSprite, verticalSprite, bombSprite)

    Ref<SceneObject> targetPointgameObject;
    float speed = 1; ///< Radians a second.
    float orbitRadius = 1;
    float angle = 0;
    Ref<Sprite> horizontalSprite, verticalSprite, bombSprite;

private:
    void Awake() override;
    void Update() override;

    Ref<SpriteRenderer> spriteRenderer;
};

} // namespace Tarv::BQY
