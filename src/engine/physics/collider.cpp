#include "engine/physics/collider.h"

#include "engine/scene/register.h"

#include <box2d/box2d.h>

namespace Engine {

REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);

namespace {

constexpr float LongestRay = 10'000;

std::vector<Collider2D*> enabledColliders;

b2Vec2 ToBox2D(Vector2 vector) {
    return {vector.x, vector.y};
}

/// A `WorldShape` in the form that Box2D's geometry routines take.
class PlacedShape {
public:
    explicit PlacedShape(const WorldShape& world) : place(ToBox2D(world.center), b2Rot(world.radians)) {
        box.SetAsBox(world.halfSize.x, world.halfSize.y);
        box.m_radius = 0; // No skin: neighbouring boxes must not overlap.
        circle.m_radius = world.halfSize.x;
        if (world.kind == WorldShape::Kind::Circle)
            shape = &circle;
    }
    PlacedShape(const PlacedShape&) = delete;

    b2Transform place;
    const b2Shape* shape = &box;

private:
    b2PolygonShape box;
    b2CircleShape circle;
};

} // namespace

void Collider2D::OnEnable() {
    enabledColliders.push_back(this);
}

void Collider2D::OnDisable() {
    std::erase(enabledColliders, this);
}

const std::vector<Collider2D*>& Collider2D::All() {
    return enabledColliders;
}

Vector2 Collider2D::WorldCenter() const {
    return transform->TransformPoint(Vector3(offset, 0));
}

Rect Collider2D::Bounds() const {
    const PlacedShape placed(Shape());
    b2AABB bounds;
    placed.shape->ComputeAABB(&bounds, placed.place, 0);
    return Rect::FromCorners({bounds.lowerBound.x, bounds.lowerBound.y}, {bounds.upperBound.x, bounds.upperBound.y});
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    const PlacedShape placed(Shape());
    return !transform->IsCollapsed() && placed.shape->TestPoint(placed.place, ToBox2D(worldPoint));
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    if (transform->IsCollapsed() || other.transform->IsCollapsed())
        return false;
    const PlacedShape first(Shape());
    const PlacedShape second(other.Shape());
    return b2TestOverlap(first.shape, 0, second.shape, 0, first.place, second.place);
}

WorldShape BoxCollider2D::Shape() const {
    const Vector2 across = transform->LocalToWorld()[0];
    const Vector2 up = transform->LocalToWorld()[1];
    const Vector2 halfSize = glm::abs(size) * Vector2(Length(across), Length(up)) / 2.f;
    return {WorldShape::Kind::Box, WorldCenter(), halfSize, std::atan2(across.y, across.x)};
}

WorldShape CircleCollider2D::Shape() const {
    const Vector3 scale = glm::abs(transform->WorldScale());
    return {WorldShape::Kind::Circle, WorldCenter(), Vector2(radius * std::max(scale.x, scale.y))};
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 point) {
    std::vector<Ref<Collider2D>> found;
    for (Collider2D* collider : enabledColliders) {
        if (collider->OverlapPoint(point))
            found.emplace_back(collider);
    }
    std::ranges::stable_sort(found, {}, [](const Ref<Collider2D>& hit) { return hit->transform->Position().z; });
    return found;
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point) {
    const auto found = OverlapPointAll(point);
    return found.empty() ? nullptr : found.front();
}

RaycastHit Physics2D::Raycast(Vector2 origin, Vector2 direction, float maxDistance, int layerMask) {
    const auto counts = [layerMask](const Collider2D& collider) {
        return layerMask >> collider.sceneObject->layer & 1;
    };
    for (const Ref<Collider2D>& around : OverlapPointAll(origin)) {
        if (counts(*around))
            return {.collider = around, .point = origin, .normal = -Normalized(direction)};
    }

    const Vector2 reach = Normalized(direction) * std::min(maxDistance, LongestRay);
    b2RayCastInput ray{ToBox2D(origin), ToBox2D(origin + reach), 1};
    RaycastHit nearest;
    for (Collider2D* collider : enabledColliders) {
        const PlacedShape placed(collider->Shape());
        b2RayCastOutput hit;
        if (!counts(*collider) || collider->transform->IsCollapsed() ||
            !placed.shape->RayCast(&hit, ray, placed.place, 0))
            continue;
        ray.maxFraction = hit.fraction;
        nearest = {collider, origin + reach * hit.fraction, {hit.normal.x, hit.normal.y}, Length(reach) * hit.fraction};
    }
    return nearest;
}

} // namespace Engine
