#include "engine/physics/collider.h"

#include "engine/scene/register.h"

#include <box2d/box2d.h>

namespace Engine {

REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);
REGISTER_COMPONENT(PolygonCollider2D);
REGISTER_COMPONENT(EdgeCollider2D);

namespace {

constexpr float LongestRay = 10'000;

std::vector<Collider2D*> enabledColliders;
size_t enabledTriggers = 0;

b2Vec2 ToBox2D(Vector2 vector) {
    return {vector.x, vector.y};
}

/// A `WorldShape` in the form that Box2D's geometry routines take. A polygon or chain that Box2D cannot hold has no
/// shape, and nothing hits it.
class PlacedShape {
public:
    explicit PlacedShape(const WorldShape& world) : place(ToBox2D(world.center), b2Rot(world.radians)) {
        switch (world.kind) {
        case WorldShape::Kind::Box:
            box.SetAsBox(world.halfSize.x, world.halfSize.y);
            box.m_radius = 0; // No skin: neighbouring boxes must not overlap.
            shape = &box;
            break;
        case WorldShape::Kind::Circle:
            circle.m_radius = world.halfSize.x;
            shape = &circle;
            break;
        case WorldShape::Kind::Polygon:
            place = b2Transform(b2Vec2(0, 0), b2Rot(0));
            if (Physics2D::IsUsablePolygon(world.points)) {
                std::vector<b2Vec2> corners;
                for (const Vector2& point : world.points)
                    corners.push_back(ToBox2D(point));
                box.Set(corners.data(), static_cast<int32>(corners.size()));
                box.m_radius = 0;
                shape = &box;
            }
            break;
        case WorldShape::Kind::Edge:
            place = b2Transform(b2Vec2(0, 0), b2Rot(0));
            if (Physics2D::IsUsableChain(world.points)) {
                std::vector<b2Vec2> corners;
                for (const Vector2& point : world.points)
                    corners.push_back(ToBox2D(point));
                chain.CreateChain(corners.data(), static_cast<int32>(corners.size()), corners.front(), corners.back());
                shape = &chain;
            }
            break;
        }
    }
    PlacedShape(const PlacedShape&) = delete;

    b2Transform place;
    const b2Shape* shape = nullptr;

private:
    b2PolygonShape box;
    b2CircleShape circle;
    b2ChainShape chain;
};

bool TestPoint(const PlacedShape& placed, Vector2 point) {
    return placed.shape && placed.shape->TestPoint(placed.place, ToBox2D(point));
}

/// Whether `point` lies beyond the circle about a box or circle that holds all of it, with a margin far wider than
/// the rounding of Box2D's own test: a touch asks this of every collider, and most are far from it.
bool IsFarOutside(Vector2 center, float radius, Vector2 point) {
    const float reach = radius * 1.001f + 1e-4f;
    const Vector2 offset = point - center;
    return offset.x * offset.x + offset.y * offset.y > reach * reach;
}

bool IsFarOutside(const WorldShape& shape, Vector2 point) {
    if (shape.kind != WorldShape::Kind::Box && shape.kind != WorldShape::Kind::Circle)
        return false;
    return IsFarOutside(
        shape.center, shape.kind == WorldShape::Kind::Box ? Length(shape.halfSize) : std::abs(shape.halfSize.x), point);
}

/// A box's half size in the world, as `BoxCollider2D::Shape` gives it.
Vector2 WorldHalfSize(const Transform& transform, Vector2 size) {
    const Vector2 across = transform.LocalToWorld()[0];
    const Vector2 up = transform.LocalToWorld()[1];
    return glm::abs(size) * Vector2(Length(across), Length(up)) / 2.f;
}

} // namespace

void Collider2D::OnEnable() {
    enabledColliders.push_back(this);
    isListed = true;
    Recount();
}

void Collider2D::OnDisable() {
    std::erase(enabledColliders, this);
    isListed = false;
    Recount();
}

const std::vector<Collider2D*>& Collider2D::All() {
    return enabledColliders;
}

size_t Collider2D::EnabledTriggerCount() {
    return enabledTriggers;
}

void Collider2D::SetTrigger(bool trigger) {
    isTrigger = trigger;
    Recount();
}

void Collider2D::Recount() {
    const bool counts = isListed && isTrigger;
    if (counts != isCounted) {
        isCounted = counts;
        enabledTriggers = counts ? enabledTriggers + 1 : enabledTriggers - 1;
    }
}

Vector2 Collider2D::WorldCenter() const {
    return transform->TransformPoint(Vector3(offset, 0));
}

Rect Collider2D::Bounds() const {
    const PlacedShape placed(Shape());
    if (!placed.shape)
        return Rect::FromCorners(WorldCenter(), WorldCenter());
    b2AABB bounds;
    placed.shape->ComputeAABB(&bounds, placed.place, 0);
    for (int32 child = 1; child < placed.shape->GetChildCount(); ++child) {
        b2AABB more;
        placed.shape->ComputeAABB(&more, placed.place, child);
        bounds.Combine(more);
    }
    return Rect::FromCorners({bounds.lowerBound.x, bounds.lowerBound.y}, {bounds.upperBound.x, bounds.upperBound.y});
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (IsFarFrom(worldPoint) || transform->IsCollapsed())
        return false;
    const WorldShape shape = Shape();
    return !IsFarOutside(shape, worldPoint) && TestPoint(PlacedShape(shape), worldPoint);
}

bool Collider2D::Overlaps(const Collider2D& other) const {
    if (transform->IsCollapsed() || other.transform->IsCollapsed())
        return false;
    const PlacedShape first(Shape());
    const PlacedShape second(other.Shape());
    if (!first.shape || !second.shape)
        return false;
    for (int32 i = 0; i < first.shape->GetChildCount(); ++i) {
        for (int32 j = 0; j < second.shape->GetChildCount(); ++j) {
            if (b2TestOverlap(first.shape, i, second.shape, j, first.place, second.place))
                return true;
        }
    }
    return false;
}

WorldShape BoxCollider2D::Shape() const {
    const Vector2 across = transform->LocalToWorld()[0];
    return {WorldShape::Kind::Box, WorldCenter(), WorldHalfSize(*transform, size), std::atan2(across.y, across.x)};
}

bool BoxCollider2D::IsFarFrom(Vector2 worldPoint) const {
    // Most boxes are far from a touch: the shape's bound, without its angle and without a square root. Its squared
    // radius is the squared half size's length, as the shape works it out, and the margin in it is wider than the
    // shape's (a squared reach of r * 1.001 + 0.0001 is below 1.0022 r^2 + 0.00011 for every r), so a box that this
    // passes over is one that the shape's own bound passes over too.
    // The transform once, and so its world once: this is asked of every box at every touch.
    const Transform& placed = *transform;
    const Matrix& toWorld = placed.LocalToWorld();
    const Vector2 across = toWorld[0];
    const Vector2 up = toWorld[1];
    const Vector2 halfSize = size / 2.f;
    const float squaredRadius =
        halfSize.x * halfSize.x * SquaredLength(across) + halfSize.y * halfSize.y * SquaredLength(up);
    // As `WorldCenter` gives it.
    const Vector2 away = worldPoint - Vector2(toWorld * Vector4(offset, 0, 1));
    return SquaredLength(away) > squaredRadius * 1.0022f + 1.1e-4f;
}

WorldShape CircleCollider2D::Shape() const {
    const Vector3 scale = glm::abs(transform->WorldScale());
    return {WorldShape::Kind::Circle, WorldCenter(), Vector2(radius * std::max(scale.x, scale.y))};
}

namespace {

WorldShape ThroughPoints(const Collider2D& collider, WorldShape::Kind kind, const std::vector<Vector2>& points) {
    WorldShape shape{.kind = kind, .center = collider.transform->TransformPoint(Vector3(collider.offset, 0))};
    for (const Vector2& point : points)
        shape.points.emplace_back(collider.transform->TransformPoint(Vector3(point + collider.offset, 0)));
    return shape;
}

} // namespace

WorldShape PolygonCollider2D::Shape() const {
    return ThroughPoints(*this, WorldShape::Kind::Polygon, points);
}

WorldShape EdgeCollider2D::Shape() const {
    return ThroughPoints(*this, WorldShape::Kind::Edge, points);
}

bool Physics2D::IsUsablePolygon(const std::vector<Vector2>& points) {
    if (points.size() < 3 || points.size() > b2_maxPolygonVertices)
        return false;
    // Box2D wants a hull with some area and no two corners closer than its welding distance.
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            if (Length(points[i] - points[j]) < 0.5f * b2_linearSlop)
                return false;
        }
    }
    float twiceArea = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % points.size()];
        twiceArea += a.x * b.y - a.y * b.x;
    }
    return std::abs(twiceArea) > b2_epsilon;
}

bool Physics2D::IsUsableChain(const std::vector<Vector2>& points) {
    if (points.size() < 2)
        return false;
    for (size_t i = 1; i < points.size(); ++i) {
        if (Length(points[i] - points[i - 1]) <= b2_linearSlop)
            return false;
    }
    return true;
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
        if (!counts(*collider) || collider->transform->IsCollapsed() || !placed.shape)
            continue;
        for (int32 child = 0; child < placed.shape->GetChildCount(); ++child) {
            b2RayCastOutput hit;
            if (!placed.shape->RayCast(&hit, ray, placed.place, child))
                continue;
            ray.maxFraction = hit.fraction;
            nearest = {
                collider, origin + reach * hit.fraction, {hit.normal.x, hit.normal.y}, Length(reach) * hit.fraction};
        }
    }
    return nearest;
}

} // namespace Engine
