#pragma once

#include "engine/data/assets.h"
#include "engine/scene/transform.h"

#include <vector>

namespace Engine {

/// How a collider bounces and rubs against bodies. Of two that touch, the rougher friction and the larger bounce win
/// in the manner of Box2D: friction is their geometric mean, bounce their maximum.
class PhysicsMaterial2D : public Asset {
public:
    float friction = 0.4f;
    /// 0 keeps nothing of the speed along the contact's normal, 1 keeps all of it.
    float bounciness = 0;
    FIELDS(friction, bounciness)
};

/// A collider's outline in the world's XY plane: a turned box, a circle of radius `halfSize.x`, a convex polygon or
/// an open chain of edges through `points`.
struct WorldShape {
    enum class Kind { Box, Circle, Polygon, Edge };

    Kind kind = Kind::Box;
    Vector2 center{0};
    Vector2 halfSize{0};
    float radians = 0;
    std::vector<Vector2> points;
};

/// A shape that queries and pointers can hit. It follows its transform; one scaled to nothing is hit by nothing.
class Collider2D : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    virtual WorldShape Shape() const = 0;
    /// The upright rectangle around the shape, in the world.
    Rect Bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;
    bool Overlaps(const Collider2D& other) const;

    /// The enabled colliders, oldest first.
    static const std::vector<Collider2D*>& All();
    /// How many of them are triggers.
    static size_t EnabledTriggerCount();

    /// Reports the colliders that come to overlap it, to the `ITriggerHandler`s of both objects.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    /// Content that writes the fields directly tells the count of triggers here.
    void AfterRead() { Recount(); }

    Vector2 offset{0};
    /// Bounce and friction against bodies; none takes the body's, else the defaults.
    Ref<PhysicsMaterial2D> material;
    FIELDS(offset, isTrigger, material)

protected:
    Vector2 WorldCenter() const;
    /// Whether `worldPoint` is surely outside, from a bound cheaper than the shape; false when it cannot tell.
    virtual bool IsFarFrom(Vector2 /*worldPoint*/) const { return false; }

private:
    /// Brings the count of enabled triggers in line with this collider.
    void Recount();

    bool isTrigger = false;
    bool isListed = false;  ///< Among the enabled colliders.
    bool isCounted = false; ///< Among the enabled triggers.
};

class BoxCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;
    bool IsFarFrom(Vector2 worldPoint) const override;

    Vector2 size{1, 1};
    DERIVED_FIELDS(Collider2D, size)
};

class CircleCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;

    float radius = 0.5f;
    DERIVED_FIELDS(Collider2D, radius)
};

/// A convex polygon through `points` (3 to 8 of them), in the object's local space.
class PolygonCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;

    std::vector<Vector2> points;
    DERIVED_FIELDS(Collider2D, points)
};

/// An open chain of edges through `points` (at least 2), in the object's local space. It has no inside.
class EdgeCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;

    std::vector<Vector2> points{{-0.5f, 0}, {0.5f, 0}};
    DERIVED_FIELDS(Collider2D, points)
};

/// For a component beside a collider. Overlaps are checked after each fixed step.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Ref<Collider2D> other) = 0;
    /// `other` is dead if the overlap ended with its destruction.
    virtual void OnTriggerExit(Ref<Collider2D> /*other*/) {}
};

struct RaycastHit {
    Ref<Collider2D> collider;
    Vector2 point{0};
    Vector2 normal{0};
    float distance = 0;

    explicit operator bool() const { return bool(collider); }
};

namespace Physics2D {

/// The colliders at a world point, the one nearest the camera first.
std::vector<Ref<Collider2D>> OverlapPointAll(Vector2 point);
Ref<Collider2D> OverlapPoint(Vector2 point);
/// The first collider along the ray. One that holds `origin` is hit at distance 0, so the direction may be zero.
/// `layerMask` has a bit for each object layer that counts.
RaycastHit Raycast(Vector2 origin, Vector2 direction, float maxDistance = Infinity, int layerMask = ~0);
/// Whether Box2D can hold these corners as a convex polygon, or these points as a chain of edges.
bool IsUsablePolygon(const std::vector<Vector2>& points);
bool IsUsableChain(const std::vector<Vector2>& points);

} // namespace Physics2D
} // namespace Engine
