#pragma once

#include "engine/base/enums.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"

namespace Engine {

class Rigidbody2D;

/// The settings of the bodies' worlds: content/config/**/Physics2DSettings.json.
class Physics2DSettings : public Asset {
public:
    /// In metres per second squared.
    Vector2 gravity{0, -9.81f};
    /// How many units of a root canvas make a metre. Bodies under a canvas move in its units, so a board falls alike
    /// at every screen size.
    float canvasUnitsPerMeter = 100;
    /// How many world units make a metre, for bodies under no canvas.
    float worldUnitsPerMeter = 1;
    int velocityIterations = 8;
    int positionIterations = 3;
    FIELDS(gravity, canvasUnitsPerMeter, worldUnitsPerMeter, velocityIterations, positionIterations)

    /// The file's, else the defaults.
    static const Physics2DSettings& Current();
};

/// One touch that began between two colliders, as the collider whose object hears it sees it.
struct Collision2D {
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    /// The other collider's body; none for a collider that does not move.
    Ref<Rigidbody2D> otherRigidbody;
    /// The points of contact in the world, at least one.
    std::vector<Vector2> points;
    /// From this collider towards the other, in the world.
    Vector2 normal{0};

    Ref<SceneObject> OtherObject() const { return otherCollider ? otherCollider->sceneObject : nullptr; }
};

/// For a component beside a collider or its body. Each touch that begins is told once, after the fixed step in which
/// it began, to both sides.
class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision2D& collision) = 0;
};

ENUM(BodyType, Dynamic, Kinematic, Static);
ENUM(CollisionDetection, Discrete, Continuous);

/// Moves its object, and the colliders on it and below it that no nearer body claims, by Box2D in the fixed step. A
/// collider without a body stands still and stops bodies in the same space: the same root canvas, or the world. The
/// steps are deterministic: the same scene, made in the same order, moves the same way.
class Rigidbody2D : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    /// Continuous also keeps a fast body from passing through other bodies, not only through still colliders.
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// For its colliders that have none of their own.
    Ref<PhysicsMaterial2D> material;
    /// Box2D stops moving a body that has nearly rested for half a second, until something touches it. One balanced
    /// on a peak would stay there.
    bool canSleep = true;
    FIELDS(bodyType, mass, gravityScale, linearDamping, angularDamping, fixedRotation, collisionDetection, material,
           canSleep)

    /// In the units of its space per second. Before its first step, what it will start with.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second, anticlockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Box2D has let it sleep after it rested for a while.
    bool IsSleeping() const;

    /// The enabled bodies, oldest first.
    static const std::vector<Rigidbody2D*>& All();

private:
    void OnEnable() override;
    void OnDisable() override;

    friend class PhysicsWorlds;
    void* body = nullptr; ///< Its `b2Body` while it is in a world.
    float unitsPerMeter = 1;
    Vector2 startVelocity{0};
    float startAngularVelocity = 0;
};

} // namespace Engine
