#pragma once

#include "engine/scene/transform.h"

namespace Engine {

/// A collider's outline in the world's XY plane: a turned box, or a circle of radius `halfSize.x`.
struct WorldShape {
    enum class Kind { Box, Circle };

    Kind kind = Kind::Box;
    Vector2 center{0};
    Vector2 halfSize{0};
    float radians = 0;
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

    Vector2 offset{0};
    /// Reports the colliders that come to overlap it, to the `ITriggerHandler`s of both objects.
    bool isTrigger = false;
    FIELDS(offset, isTrigger)

protected:
    Vector2 WorldCenter() const;
};

class BoxCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;

    Vector2 size{1, 1};
    DERIVED_FIELDS(Collider2D, size)
};

class CircleCollider2D : public Collider2D {
public:
    WorldShape Shape() const override;

    float radius = 0.5f;
    DERIVED_FIELDS(Collider2D, radius)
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

} // namespace Physics2D
} // namespace Engine
