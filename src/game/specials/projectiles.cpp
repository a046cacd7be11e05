/*
 * Moves flying objects frame by frame: a shot along a straight or bent path, a rocket in a fixed
 * direction, a dice in an arc, and a follower that circles its target. The shot and the dice take
 * their start from where they stand when enabled, so a target has to be set after that. None of
 * them destroys tiles here; a dice that has finished its flight can launch rockets from the cell
 * it was given. The dice also clears its flight state when disabled, ready for another use.
 */
#include "game/specials/projectiles.h"

#include "engine/physics/collider.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/slots/pooled_objects.h"

using namespace Velvorn::Game::Common;

REGISTER_COMPONENT(Projectile);
REGISTER_COMPONENT(ProjectileMovement);
REGISTER_COMPONENT(ProjectileMovementParabolic);

namespace {

// Rockets gain nothing from a higher game speed: at 5 they fly as fast as at 3.
constexpr float MaxRocketGameSpeed = 3;
/// A dice that has grown by no more than this is on the ground.
constexpr float GroundScaleTolerance = 0.4f;
constexpr float RestSeconds = 0.15f;

// The image points up when unrotated, hence the 90 degrees: moving up gives 90 - 90 = 0, moving
// right gives 0 - 90 = -90. A step too short to have a direction keeps the old rotation; otherwise
// an object at rest would snap to -90.
void PointTopAlong(Transform& transform, Vector2 direction) {
    if (glm::length(direction) >= 1e-5f)
        transform.SetEulerAngles({0, 0, std::atan2(direction.y, direction.x) * RadiansToDegrees - 90});
}

// Blends neighbouring points until one is left, so 0, 10, 20 at progress 0.5 become 5, 15 and then
// 10. It overwrites the points, so callers pass a scratch array, which must not be empty.
Vector3 BezierCurveRecursive(std::span<Vector3> points, float progress) {
    if (points.size() == 1)
        return points[0];
    for (size_t index = 0; index + 1 < points.size(); ++index)
        points[index] = Lerp(points[index], points[index + 1], progress);
    return BezierCurveRecursive(points.first(points.size() - 1), progress);
}

} // namespace

void Projectile::OnEnable() {
    // Start and target are equal until a target is set, so a shot without one and without a curve
    // offset stays where it is.
    startPosition = targetPosition = transform->Position();
    startTime = Time::Now();
    hasArrived = false;
}

Vector3 Projectile::PositionAt(float progress) const {
    // Gives control points, not points on the path. The sine applies the full offset halfway and
    // about 0.87 of it at one and two thirds. A Curved path bends out by half the offset at its
    // middle, since a Bezier curve does not reach its inner points.
    const auto bent = [this](float along) {
        return Lerp(startPosition, targetPosition, along) + curveControlPointOffset * std::sin(along * Pi);
    };
    if (movementType == MovementType::Curved) {
        Vector3 points[] = {startPosition, bent(0.5f), targetPosition};
        return BezierCurveRecursive(points, progress);
    }
    if (movementType == MovementType::Bezier) {
        Vector3 points[] = {startPosition, bent(1 / 3.0f), bent(2 / 3.0f), targetPosition};
        return BezierCurveRecursive(points, progress);
    }
    return Lerp(startPosition, targetPosition, progress);
}

void Projectile::Update() {
    // A travel time of zero or less counts as arrived at once, which also avoids the division by
    // zero.
    const float progress = travelTime > 0 ? Clamp01(static_cast<float>(Time::Now() - startTime) / travelTime) : 1;
    const Vector3 position = PositionAt(progress);
    // Must come before SetPosition, as the direction is the difference from the previous frame's
    // position.
    PointTopAlong(*transform, position - transform->Position());
    transform->SetPosition(position);
    // Update may keep running at the target while the delayed destruction is pending; the flag
    // lets Arrive happen once.
    if (progress >= 1 && shouldDeactivateAtTheEnd && !std::exchange(hasArrived, true))
        Arrive();
}

void Projectile::Arrive() {
    for (const Ref<SceneObject>& part : objectsToDeactivate) {
        if (part)
            part->SetActive(false);
        if (_spriteRendererToDeactivate)
            _spriteRendererToDeactivate->SetEnabled(false);
    }
    Destroy(sceneObject, delayTime);
}

void ProjectileMovement::Launch(Vector3 position, Direction direction) {
    if (const auto rocket = SpawnPooled<ProjectileMovement>("LineBombProjectile", position))
        rocket->SetDirection(direction);
}

Vector2 ProjectileMovement::VectorOf(Direction direction) {
    constexpr float Slant = 0.70710677f;
    // The entries follow the numeric order of Direction, with y pointing up. Slant is 1/√2, which
    // gives diagonals length 1 and so the same speed as straight flights.
    static constexpr Vector2 DirectionVectors[] = {{-1, 0},         {1, 0},         {0, 1},           {0, -1},
                                                   {-Slant, Slant}, {Slant, Slant}, {-Slant, -Slant}, {Slant, -Slant}};
    const auto index = static_cast<size_t>(direction);
    return index < std::size(DirectionVectors) ? DirectionVectors[index] : Vector2(0);
}

std::array<ProjectileMovement::Direction, 2> ProjectileMovement::HalvesOf(bool isHorizontal) {
    return isHorizontal ? std::array{Direction::Left, Direction::Right} : std::array{Direction::Up, Direction::Down};
}

void ProjectileMovement::SetDirection(Direction newDirection) {
    direction = newDirection;
    if (projectileImage)
        PointTopAlong(*projectileImage, VectorOf(direction));
}

void ProjectileMovement::Update() {
    const float distance = speed * Time::Delta() * std::min(BoardScene::GameSpeed(), MaxRocketGameSpeed);
    transform->SetPosition(transform->Position() + Vector3(VectorOf(direction) * distance, 0));
}

void ProjectileMovementParabolic::OnEnable() {
    initialScale = transform->LocalScale();
    initialPosition = targetPosition = transform->Position();
    timeElapsed = 0;
}

// Undoes what a flight leaves behind. Without the scale reset, a dice disabled in mid-air would
// take its enlarged size as the normal one at the next OnEnable.
void ProjectileMovementParabolic::OnDisable() {
    transform->SetLocalScale(initialScale);
    releaseCell.reset();
    shouldSpawnHorizontalLineBombs = shouldSpawnVerticalLineBombs = false;
    isFloatingUpwards = canFloatUpwards = hasTriggeredExplosion = inAir = false;
}

// Copies the target's position once, so the flight does not follow a target that moves later. The
// target must not be null. The float upwards takes place only if canFloatUpwards is set as well.
void ProjectileMovementParabolic::MoveProjectile(Ref<SceneObject> target) {
    initialPosition = transform->Position();
    targetPosition = target->transform->Position();
    timeElapsed = 0;
    isFloatingUpwards = true;
}

void ProjectileMovementParabolic::SetTile(Ref<Tile> tile) {
    // Keeps the cell and not the tile, so it does not matter if the tile leaves the board during
    // the flight. Null clears it, and then no rockets are launched.
    releaseCell = tile ? std::optional(tile->Cell()) : std::nullopt;
}

void ProjectileMovementParabolic::Update() {
    timeElapsed += Time::Delta() * BoardScene::GameSpeed();
    if (isFloatingUpwards && canFloatUpwards)
        UpdateFloating();
    else
        UpdateParabolicMovement();
}

void ProjectileMovementParabolic::UpdateFloating() {
    if (timeElapsed < floatDuration)
        return transform->SetPosition(initialPosition + Vector3(0, timeElapsed / floatDuration * floatMagnitude, 0));
    // The arc starts from the height reached by floating, and the clock restarts so that it gets
    // its full duration.
    isFloatingUpwards = false;
    timeElapsed = 0;
    initialPosition = transform->Position();
}

void ProjectileMovementParabolic::UpdateParabolicMovement() {
    const float progress = Clamp01(timeElapsed / duration);
    // The lift drives both height and size: 0 at the start, 1 halfway and 0 again on landing, so
    // the dice touches down at its original scale. The clamp removes a tiny negative value that
    // rounding can give at the end.
    const float lift = Clamp01(std::sin(progress * Pi));
    transform->SetPosition(Lerp(initialPosition, targetPosition, progress) + Vector3(0, lift * maxHeight, 0));
    // A hit changes targetPosition after this frame's position is set, so the flight bends towards
    // it from the next frame on.
    CheckForCollision();
    transform->SetLocalScale(initialScale * Lerp(1.0f, maxScaleMultiplier, lift));
    // Has to follow the scaling, because it judges by the size set just now.
    CheckInAirStatus();
    // The flag lets the completion start once, although the time stays beyond the duration in
    // later frames. With repeatLaunch there is no completion, and the dice stays active.
    if (timeElapsed >= duration && !std::exchange(hasTriggeredExplosion, true) && !repeatLaunch)
        StartRoutine(HandleCompletion());
}

void ProjectileMovementParabolic::CheckForCollision() {
    // An empty layer mask turns collisions off.
    if (collisionLayers == 0)
        return;
    // The ray follows the straight line from start to target, not the raised arc.
    if (const RaycastHit hit = Physics2D::Raycast(initialPosition, targetPosition - initialPosition,
                                                  Distance(initialPosition, targetPosition), collisionLayers))
        targetPosition = Vector3(hit.point, 0);
}

// Flight is judged by growth, not height. With an initial scale of 1 and a multiplier of 1.5, the
// dice counts as airborne while the lift is above 0.8; with 1.3 it would not count as airborne at
// all, and onLanded would stay silent.
void ProjectileMovementParabolic::CheckInAirStatus() {
    const Vector3 growth = glm::abs(transform->LocalScale() - initialScale);
    const bool isAirborne = std::max(growth.x, growth.y) > GroundScaleTolerance;
    // Stores the new state and goes on only when it has changed, so onLanded fires once per
    // landing and not in each frame on the ground.
    if (std::exchange(inAir, isAirborne) == isAirborne)
        return;
    if (boxCollider2D)
        boxCollider2D->SetEnabled(false);
    if (!isAirborne)
        onLanded.Invoke();
}

Routine ProjectileMovementParabolic::HandleCompletion() {
    SpawnLineBombs();
    co_await Seconds(RestSeconds);
    SpawnPooled("EnergyNovaMuzzlePink", transform->Position());
    // Must come last: disabling runs OnDisable, which clears the release cell and the flags that
    // SpawnLineBombs needs.
    sceneObject->SetActive(false);
}

void ProjectileMovementParabolic::SpawnLineBombs() {
    using enum ProjectileMovement::Direction;
    if (!releaseCell)
        return;
    const Ref<GameBoard> board = BoardScene::Board();
    if (!board)
        return Log::Warning("SpawnLineBombs: gameBoard is null");
    if (!board->IsInside(releaseCell->x, releaseCell->y))
        return Log::Warning("SpawnLineBombs: Invalid tile index {0}", board->CellIndex(releaseCell->x, releaseCell->y));
    // With both flags set, four rockets leave the same cell; with one flag, the two of that axis.
    for (const ProjectileMovement::Direction direction : {Right, Left, Up, Down}) {
        if (direction == Right || direction == Left ? shouldSpawnHorizontalLineBombs : shouldSpawnVerticalLineBombs)
            ProjectileMovement::Launch(board->CellPosition(releaseCell->x, releaseCell->y), direction);
    }
}

namespace Tarv::BQY {

REGISTER_COMPONENT(vavuzDiceFollower);

void vavuzDiceFollower::Awake() {
    spriteRenderer = GetComponent<SpriteRenderer>();
    if (!spriteRenderer)
        Log::Error("SpriteRenderer component is missing.");
}

// An unknown name is logged and leaves the current sprite in place.
void vavuzDiceFollower::ChangeSprite(const std::string& spriteType) {
    if (!spriteRenderer)
        Log::Error("SpriteRenderer component is missing.");
    else if (spriteType == "Horizontal")
        spriteRenderer->sprite = horizontalSprite;
    else if (spriteType == "Vertical")
        spriteRenderer->sprite = verticalSprite;
    else if (spriteType == "Bomb")
        spriteRenderer->sprite = bombSprite;
    else
        Log::Warning("Invalid sprite type: {0}", spriteType);
}

void vavuzDiceFollower::Update() {
    if (!targetPointgameObject)
        Log::Error("Target point game object is null.");
    if (!targetPointgameObject || !targetPointgameObject->IsActive())
        return sceneObject->SetActive(false);
    // Wrapping at a full turn keeps the angle small, so it does not lose float precision over
    // time. The position below keeps its own z and takes x and y from the target.
    angle = std::fmod(angle + speed * Time::Delta(), 2 * Pi);
    const Vector2 center = targetPointgameObject->transform->Position();
    transform->SetPosition({center + Vector2(std::cos(angle), std::sin(angle)) * orbitRadius, transform->Position().z});
}

} // namespace Tarv::BQY
