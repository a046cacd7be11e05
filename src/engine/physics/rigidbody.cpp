/*
 * Steps Box2D worlds for the enabled bodies and carries the results back to their transforms.
 * Bodies enlist when enabled, and before each step their settings, positions and collider shapes
 * are copied into records that pair engine objects with Box2D ones. Each root canvas that holds
 * bodies has a world of its own, and bodies under no canvas share one, so lengths and angles pass
 * through that space's conversion both ways. Contacts are queued while Box2D steps, and handlers
 * hear of them after the transforms are written. The order is dead fixtures, bodies, spaces,
 * colliders, masses, stepping, write-back, telling.
 */
#include "engine/physics/rigidbody.h"

#include "engine/base/guard.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/canvas.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/register.h"

#include <box2d/box2d.h>

#include <memory>

namespace Engine {

REGISTER_ASSET(PhysicsMaterial2D);
REGISTER_ASSET(Physics2DSettings);
REGISTER_COMPONENT(Rigidbody2D);

namespace {

// In the order they were enabled, which is also the order in which new Box2D bodies are made.
std::vector<Rigidbody2D*> enabledBodies;

const PhysicsMaterial2D& DefaultMaterial() {
    // Static, because callers keep the reference after the call returns.
    static const PhysicsMaterial2D material;
    return material;
}

b2BodyType ToBox2D(BodyType type) {
    switch (type) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

/// Turns the rotation in the XY plane that a transform adds to its root.
float AngleOf(const Transform& transform) {
    // The first column is the object's x axis in the world. After a quarter turn it is (0, 1), and
    // atan2 gives half of pi. The result always lies between -pi and pi, so full turns are lost.
    const Vector3 across = transform.LocalToWorld()[0];
    return std::atan2(across.y, across.x);
}

} // namespace

const Physics2DSettings& Physics2DSettings::Current() {
    const Ref<Physics2DSettings> settings = Assets::Find<Physics2DSettings>("Physics2DSettings");
    // Static, so the reference returned when there is no asset outlives the call.
    static const Physics2DSettings defaults;
    return settings ? *settings : defaults;
}

/// The Box2D worlds, one for each space that holds a body, and what stands in them for the scene's bodies and
/// colliders. It is brought up to date before each fixed step, so changes to colliders take effect at the next one.
class PhysicsWorlds : public b2ContactListener {
public:
    static PhysicsWorlds& Get() {
        static PhysicsWorlds worlds;
        return worlds;
    }

    void Step();
    void Forget(Rigidbody2D& rigidbody);

private:
    /// The units that bodies under one root canvas (or under none) move in, and the world they move in.
    struct Space {
        Ref<Canvas> root;
        bool isWorld = false;
        // Taken from the settings when the space is made and kept for the space's life.
        float unitsPerMeter = 1;
        std::unique_ptr<b2World> world;
        // A body at the origin, static by Box2D's default, that carries the colliders without a
        // body of their own.
        b2Body* ground = nullptr;
        // Cleared at the start of each step and set by each body synced into the space. A space
        // still unmarked after that is dropped.
        bool used = false;

        // World point to canvas units to metres. With 100 units to a metre, a point 250 units
        // right of the canvas origin becomes 2.5.
        Vector2 ToMeters(Vector3 worldPoint) const {
            const Vector3 local = isWorld ? worldPoint : root->transform->InverseTransformPoint(worldPoint);
            return Vector2(local) / unitsPerMeter;
        }
        // The way back from ToMeters. Box2D knows no depth, so the caller supplies the world z,
        // which replaces what the canvas transform gives.
        Vector3 FromMeters(b2Vec2 point, float depth) const {
            const Vector3 local(point.x * unitsPerMeter, point.y * unitsPerMeter, 0);
            if (isWorld)
                return {local.x, local.y, depth};
            Vector3 world = root->transform->TransformPoint(local);
            world.z = depth;
            return world;
        }
        // Only the root's x scale counts. At scale 0.5 and 100 units to a metre, a world length of
        // 50 is 100 canvas units, or 1 metre. A root scaled to zero gives 0 instead of dividing by
        // it.
        float LengthToMeters(float worldLength) const {
            const float scale = isWorld ? 1 : std::abs(root->transform->WorldScale().x);
            return scale > 0 ? worldLength / scale / unitsPerMeter : 0;
        }
        // Relative to the canvas, since the space's axes turn with its root.
        float AngleOf(const Transform& transform) const {
            return Engine::AngleOf(transform) - (isWorld ? 0 : Engine::AngleOf(*root->transform));
        }
    };

    struct Body {
        Ref<Rigidbody2D> rigidbody;
        // The plain address, for lookups that also work once the Ref is empty.
        const Rigidbody2D* key = nullptr;
        Space* space = nullptr;
        b2Body* body = nullptr;
        // In metres, with the angle below it: where the last sync or write-back left the body.
        // SyncBody compares the transform with these to notice moves made outside physics.
        b2Vec2 lastPosition{0, 0};
        float lastAngle = 0;
        // Set when fixtures come or go, or when Box2D may have recomputed the mass. Step then
        // scales the mass again; on a body that is not dynamic the flag waits until it becomes so.
        bool shapesChanged = true;
    };

    struct Fixture {
        Ref<Collider2D> collider;
        const Collider2D* key = nullptr;
        Space* space = nullptr;
        b2Body* body = nullptr;
        Body* owner = nullptr;         ///< None on the space's ground.
        std::vector<b2Fixture*> parts; ///< An edge chain has one for each edge.
        // Kind, radius, friction, bounciness and local points the parts were made from. A collider
        // whose new signature matches keeps its fixtures, and with them its running contacts.
        std::vector<float> signature;

        void DestroyParts() {
            for (b2Fixture* part : parts)
                body->DestroyFixture(part);
            parts.clear();
        }
    };

    // A touch held from Box2D's callback until Tell. The points and the normal are already in
    // world units, and the normal runs from first to second.
    struct Began {
        Ref<Collider2D> first;
        Ref<Collider2D> second;
        std::vector<Vector2> points;
        Vector2 normal{0};
    };

    void BeginContact(b2Contact* contact) override;

    /// The space of the object's root canvas, or of the world; made when `make` is set and it has none yet.
    Space* SpaceOf(const SceneObject& object, bool make = true);
    Body* RecordOf(const Rigidbody2D& rigidbody);
    Body* OwnerOf(const Collider2D& collider);
    void SyncBody(Rigidbody2D& rigidbody);
    void SyncCollider(Collider2D& collider);
    void DestroyFixture(Fixture& fixture);
    void DropUnusedSpaces();
    void WriteBack(Body& body);
    void Tell();

    // Records point at each other and Box2D holds fixture addresses, so each is allocated on its
    // own and stays put when these vectors grow.
    std::vector<std::unique_ptr<Space>> spaces;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Fixture>> fixtures;
    std::vector<Began> began;
};

PhysicsWorlds::Space* PhysicsWorlds::SpaceOf(const SceneObject& object, bool make) {
    const Ref<Canvas> canvas = Canvas::Of(object);
    const Ref<Canvas> root = canvas ? canvas->RootCanvas() : nullptr;
    for (const auto& space : spaces) {
        // Without a root canvas the search is for the one world space. The isWorld flag tells it
        // from a canvas space whose root has gone, which also has an empty Ref.
        if (root ? space->root == root : space->isWorld)
            return space.get();
    }
    if (!make)
        return nullptr;
    const Physics2DSettings& settings = Physics2DSettings::Current();
    auto space = std::make_unique<Space>();
    space->root = root;
    space->isWorld = !root;
    // The floor keeps later divisions by this value finite when the setting is zero or negative.
    space->unitsPerMeter = std::max(root ? settings.canvasUnitsPerMeter : settings.worldUnitsPerMeter, 1e-6f);
    space->world = std::make_unique<b2World>(b2Vec2(settings.gravity.x, settings.gravity.y));
    space->world->SetContactListener(this);
    b2BodyDef ground;
    space->ground = space->world->CreateBody(&ground);
    spaces.push_back(std::move(space));
    return spaces.back().get();
}

PhysicsWorlds::Body* PhysicsWorlds::RecordOf(const Rigidbody2D& rigidbody) {
    for (const auto& body : bodies) {
        // The Ref must still be filled too, so a new body at the address of a vanished one does
        // not inherit its record.
        if (body->key == &rigidbody && body->rigidbody)
            return body.get();
    }
    return nullptr;
}

PhysicsWorlds::Body* PhysicsWorlds::OwnerOf(const Collider2D& collider) {
    // Starts at the collider's own object and climbs, so the nearest enabled body wins and
    // disabled ones are passed over.
    for (Ref<Transform> each = collider.transform; each; each = each->Parent()) {
        for (const Ref<Rigidbody2D>& rigidbody : each->sceneObject->GetComponents<Rigidbody2D>()) {
            if (rigidbody->IsActiveAndEnabled())
                return RecordOf(*rigidbody);
        }
    }
    return nullptr;
}

// Used when a body is disabled or changes space. The handle is cleared first, so the component
// falls back to its start velocities even if no record exists.
void PhysicsWorlds::Forget(Rigidbody2D& rigidbody) {
    rigidbody.body = nullptr;
    const auto found = std::ranges::find_if(bodies, [&](const auto& body) { return body->key == &rigidbody; });
    if (found == bodies.end())
        return;
    Body& body = **found;
    // These records go before the body because they point at it. Their parts need no separate
    // destruction.
    std::erase_if(fixtures, [&](const auto& fixture) { return fixture->owner == &body; });
    body.space->world->DestroyBody(body.body); // Its fixtures go with it.
    bodies.erase(found);
}

void PhysicsWorlds::SyncBody(Rigidbody2D& rigidbody) {
    Space* space = SpaceOf(*rigidbody.sceneObject);
    space->used = true;
    Body* body = RecordOf(rigidbody);
    // A Box2D body cannot move between worlds, so one that now lies under another root canvas is
    // dropped and made anew below.
    if (body && body->space != space) {
        Forget(rigidbody);
        body = nullptr;
    }
    const Transform& transform = *rigidbody.transform;
    const Vector2 position = space->ToMeters(transform.Position());
    const float angle = space->AngleOf(transform);
    if (!body) {
        b2BodyDef definition;
        definition.type = ToBox2D(rigidbody.bodyType);
        definition.position.Set(position.x, position.y);
        definition.angle = angle;
        // Box2D works in metres and radians, the component in units of its space and degrees. At
        // 100 units to a metre, a start velocity of 300 becomes 3.
        const Vector2 velocity = rigidbody.startVelocity / space->unitsPerMeter;
        definition.linearVelocity.Set(velocity.x, velocity.y);
        definition.angularVelocity = rigidbody.startAngularVelocity * DegreesToRadians;
        auto record = std::make_unique<Body>();
        record->rigidbody = Ref<Rigidbody2D>(&rigidbody);
        record->key = &rigidbody;
        record->space = space;
        record->body = space->world->CreateBody(&definition);
        record->lastPosition = definition.position;
        record->lastAngle = angle;
        rigidbody.body = record->body;
        // Kept on the component so that its velocity methods can convert without looking up the
        // space.
        rigidbody.unitsPerMeter = space->unitsPerMeter;
        bodies.push_back(std::move(record));
        // The limits are in metres and radians and absorb rounding on the way through the
        // transform. At 100 units to a metre, a shift of 0.01 units is the smallest that could
        // count.
        body = bodies.back().get();
    } else if (Length(position - Vector2(body->lastPosition.x, body->lastPosition.y)) > 1e-4f ||
               std::abs(angle - body->lastAngle) > 1e-4f) {
        // Moved by someone else since the last step: it jumps there.
        body->body->SetTransform(b2Vec2(position.x, position.y), angle);
        // SetTransform does not wake a sleeping body, which would otherwise hang in its new place.
        body->body->SetAwake(true);
        body->lastPosition = body->body->GetPosition();
        body->lastAngle = angle;
    }
    b2Body& b2 = *body->body;
    if (b2.GetType() != ToBox2D(rigidbody.bodyType)) {
        b2.SetType(ToBox2D(rigidbody.bodyType));
        // SetType and SetFixedRotation both make Box2D recompute the mass from density, so the
        // component's own mass must be applied again.
        body->shapesChanged = true;
    }
    b2.SetGravityScale(rigidbody.gravityScale);
    b2.SetLinearDamping(rigidbody.linearDamping);
    b2.SetAngularDamping(rigidbody.angularDamping);
    if (b2.IsFixedRotation() != rigidbody.fixedRotation) {
        b2.SetFixedRotation(rigidbody.fixedRotation);
        body->shapesChanged = true;
    }
    // A bullet is also swept against other moving bodies, not only against those that stand still.
    b2.SetBullet(rigidbody.collisionDetection == CollisionDetection::Continuous);
    if (b2.IsSleepingAllowed() != rigidbody.canSleep)
        b2.SetSleepingAllowed(rigidbody.canSleep);
}

namespace {

void Append(std::vector<float>& signature, b2Vec2 point) {
    signature.push_back(point.x);
    signature.push_back(point.y);
}

bool SameSignature(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The tolerance covers rounding, as local points are recomputed from the world each step.
        // Comparison is with the signature the fixture was made from, so slow changes add up until
        // they pass it.
        if (std::abs(a[i] - b[i]) > 1e-4f)
            return false;
    }
    return true;
}

} // namespace

// Brings one collider's fixtures in line with its shape, material and body. It needs bodies
// already synced and unused spaces already dropped, because it looks both up and creates neither.
void PhysicsWorlds::SyncCollider(Collider2D& collider) {
    Body* owner = OwnerOf(collider);
    // A still collider matters only where bodies move.
    Space* space = owner ? owner->space : SpaceOf(*collider.sceneObject, false);
    b2Body* body = space ? (owner ? owner->body : space->ground) : nullptr;
    auto found = std::ranges::find_if(fixtures, [&](const auto& fixture) { return fixture->key == &collider; });
    Fixture* record = found == fixtures.end() ? nullptr : found->get();
    // Fixtures belong to one Box2D body, so a collider that changed owner or space starts over.
    // With no space left both pointers are null, and the old fixtures go here before the return
    // below.
    if (record && (record->space != space || record->body != body)) {
        DestroyFixture(*record);
        record = nullptr;
    }
    if (!space)
        return;

    // The shape in the body's own metres.
    const WorldShape world = collider.Shape();
    // Going through the body's frame keeps the points the same while collider and body move
    // together, so motion alone does not rebuild fixtures.
    const auto local = [&](Vector2 point) {
        const Vector2 meters = space->ToMeters(Vector3(point, 0));
        return body->GetLocalPoint(b2Vec2(meters.x, meters.y));
    };
    std::vector<b2Vec2> points;
    float radius = 0;
    switch (world.kind) {
    case WorldShape::Kind::Box: {
        // Half the box's width and height as turned vectors. Unturned, with half size (2, 1)
        // around the origin, the corners come out as (-2, -1), (2, -1), (2, 1) and (-2, 1),
        // anticlockwise.
        const Vector2 across = Vector2(std::cos(world.radians), std::sin(world.radians)) * world.halfSize.x;
        const Vector2 up = Vector2(-std::sin(world.radians), std::cos(world.radians)) * world.halfSize.y;
        for (const Vector2& corner : {world.center - across - up, world.center + across - up,
                                      world.center + across + up, world.center - across + up})
            points.push_back(local(corner));
        break;
    }
    case WorldShape::Kind::Circle:
        points.push_back(local(world.center));
        radius = space->LengthToMeters(world.halfSize.x);
        break;
    default:
        for (const Vector2& point : world.points)
            points.push_back(local(point));
        break;
    }
    std::vector<Vector2> asVectors;
    for (const b2Vec2 point : points)
        asVectors.emplace_back(point.x, point.y);
    const bool chain = world.kind == WorldShape::Kind::Edge;
    // Shapes too small or degenerate get no fixture rather than being handed to Box2D. They are
    // judged in metres, after scaling.
    const bool usable = collider.transform->IsCollapsed()        ? false
                        : world.kind == WorldShape::Kind::Circle ? radius > b2_linearSlop
                        : chain                                  ? Physics2D::IsUsableChain(asVectors)
                                                                 : Physics2D::IsUsablePolygon(asVectors);
    // The collider's own material comes first, then its body's, then the default.
    const PhysicsMaterial2D& material = collider.material                     ? *collider.material
                                        : owner && owner->rigidbody->material ? *owner->rigidbody->material
                                                                              : DefaultMaterial();
    std::vector<float> signature{static_cast<float>(world.kind), radius, material.friction, material.bounciness};
    for (const b2Vec2 point : points)
        Append(signature, point);
    if (!usable)
        signature.clear();
    if (record && SameSignature(record->signature, signature))
        return;
    if (record)
        DestroyFixture(*record);
    if (!usable)
        return;

    auto made = std::make_unique<Fixture>();
    made->collider = Ref<Collider2D>(&collider);
    made->key = &collider;
    made->space = space;
    made->body = body;
    made->owner = owner;
    made->signature = std::move(signature);
    b2FixtureDef definition;
    definition.friction = material.friction;
    definition.restitution = material.bounciness;
    // A placeholder that makes Box2D's mass equal the area in square metres; Step scales it to the
    // component's mass.
    definition.density = 1;
    // BeginContact finds its way back to the collider through this pointer, so the record must
    // live as long as its parts.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(made.get());
    if (world.kind == WorldShape::Kind::Circle) {
        b2CircleShape circle;
        circle.m_p = points.front();
        circle.m_radius = radius;
        definition.shape = &circle;
        made->parts.push_back(body->CreateFixture(&definition));
    } else if (chain) {
        // Box2D's chains stop bodies from one side only; these edges stop them from both.
        for (size_t i = 1; i < points.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(points[i - 1], points[i]);
            definition.shape = &edge;
            made->parts.push_back(body->CreateFixture(&definition));
        }
    } else {
        b2PolygonShape polygon;
        polygon.Set(points.data(), static_cast<int32>(points.size()));
        definition.shape = &polygon;
        made->parts.push_back(body->CreateFixture(&definition));
    }
    if (owner)
        owner->shapesChanged = true;
    fixtures.push_back(std::move(made));
}

// Also erases the record, so the reference passed in is dead afterwards and callers must not use
// it again.
void PhysicsWorlds::DestroyFixture(Fixture& fixture) {
    if (fixture.owner)
        fixture.owner->shapesChanged = true;
    fixture.DestroyParts();
    std::erase_if(fixtures, [&](const auto& each) { return each.get() == &fixture; });
}

// Removes spaces that no body was synced into this step and those whose canvas has gone. Fixture
// and body records go first, as they point into the space; the Box2D bodies are freed with their
// world.
void PhysicsWorlds::DropUnusedSpaces() {
    for (const auto& space : spaces) {
        if (space->used && (space->isWorld || space->root))
            continue;
        std::erase_if(fixtures, [&](const auto& fixture) { return fixture->space == space.get(); });
        for (const auto& body : bodies) {
            if (body->space == space.get() && body->rigidbody)
                body->rigidbody->body = nullptr;
        }
        std::erase_if(bodies, [&](const auto& body) { return body->space == space.get(); });
    }
    std::erase_if(spaces, [](const auto& space) { return !space->used || (!space->isWorld && !space->root); });
}

// Box2D calls this in the middle of its step, when the world is locked and must not be changed. So
// the touch is only recorded, and no handler runs yet.
void PhysicsWorlds::BeginContact(b2Contact* contact) {
    const auto* first = reinterpret_cast<const Fixture*>(contact->GetFixtureA()->GetUserData().pointer);
    const auto* second = reinterpret_cast<const Fixture*>(contact->GetFixtureB()->GetUserData().pointer);
    if (!first || !second)
        return;
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    Began touch{first->collider, second->collider, {}, {}};
    const Space& space = *first->space;
    for (int32 i = 0; i < std::max(contact->GetManifold()->pointCount, 1); ++i)
        touch.points.emplace_back(space.FromMeters(manifold.points[i], 0));
    // The normal is converted as the difference of two points, so a turned or scaled canvas is
    // accounted for. In the world at one unit to a metre, a contact at (1, 2) with normal (0, 1)
    // has its end at (1, 3), which gives (0, 1) again.
    const Vector3 normalEnd = space.FromMeters(manifold.points[0] + manifold.normal, 0);
    touch.normal = Normalized(Vector2(normalEnd) - touch.points.front());
    began.push_back(std::move(touch));
}

void PhysicsWorlds::WriteBack(Body& body) {
    const b2Body& b2 = *body.body;
    if (b2.GetType() == b2_staticBody || !b2.IsAwake())
        return;
    Transform& transform = *body.rigidbody->transform;
    // Remembering Box2D's own position keeps the next SyncBody from taking this move for one made
    // outside.
    body.lastPosition = b2.GetPosition();
    transform.SetPosition(body.space->FromMeters(b2.GetPosition(), transform.Position().z));
    if (!body.rigidbody->fixedRotation) {
        // Box2D's angle grows past a full turn while AngleOf wraps, so this may contain whole
        // turns, which change nothing in the rotation. Only the difference about z is applied, so
        // other tilts stay.
        const float turn = b2.GetAngle() - body.space->AngleOf(transform);
        if (std::abs(turn) > 1e-6f)
            transform.SetRotation(glm::angleAxis(turn, Vector3(0, 0, 1)) * transform.Rotation());
    }
    // Read from the transform, because the next comparison is with its wrapped angle. After one
    // and a half turns Box2D holds about 9.42 but the transform about 3.14, and storing the former
    // would look like a move.
    body.lastAngle = body.space->AngleOf(transform);
}

// Tells both sides of each queued touch. Handlers may destroy or disable objects, so Refs are
// tested again right before use.
void PhysicsWorlds::Tell() {
    std::vector<Began> told;
    // Leaves the queue empty for the next step, whatever the handlers do.
    std::swap(told, began);
    const auto tell = [](const Ref<Collider2D>& own, const Ref<Collider2D>& other, const Began& touch, float sign) {
        if (!own || !own->sceneObject->IsActive())
            return;
        Collision2D collision{own, other, nullptr, touch.points, touch.normal * sign};
        if (other) {
            for (Ref<Transform> each = other->transform; each && !collision.otherRigidbody; each = each->Parent())
                collision.otherRigidbody = each->sceneObject->GetComponent<Rigidbody2D>();
        }
        std::vector<Ref<ICollisionHandler>> handlers = own->GetComponents<ICollisionHandler>();
        for (Ref<Transform> each = own->transform; each; each = each->Parent()) {
            if (each->sceneObject->GetComponent<Rigidbody2D>()) {
                // The collider's own handlers are already in the list, so a body on the same
                // object must not add them twice.
                if (each != own->transform) {
                    for (const Ref<ICollisionHandler>& handler : each->sceneObject->GetComponents<ICollisionHandler>())
                        handlers.push_back(handler);
                }
                break;
            }
        }
        for (const Ref<ICollisionHandler>& handler : handlers) {
            if (handler)
                Guarded("A collision handler", [&] { handler->OnCollisionEnter(collision); });
        }
    };
    for (const Began& touch : told) {
        tell(touch.first, touch.second, touch, 1);
        // The same touch from the other side: the normal is turned round so that it again points
        // away from the hearer.
        tell(touch.second, touch.first, touch, -1);
    }
}

// One fixed step for all spaces. Fixtures of colliders that are gone, disabled or turned into
// triggers go first, while the Box2D bodies they sit on still exist.
void PhysicsWorlds::Step() {
    std::erase_if(fixtures, [](const auto& fixture) {
        if (fixture->collider && fixture->collider->IsActiveAndEnabled() && !fixture->collider->IsTrigger())
            return false;
        if (fixture->owner)
            fixture->owner->shapesChanged = true;
        fixture->DestroyParts();
        return true;
    });
    // When the last body has gone but spaces remain, the step still runs on, so that
    // DropUnusedSpaces can remove them.
    if (enabledBodies.empty() && spaces.empty())
        return;
    for (const auto& space : spaces)
        space->used = false;
    for (Rigidbody2D* rigidbody : std::vector(enabledBodies))
        SyncBody(*rigidbody);
    DropUnusedSpaces();
    // After the bodies, because local points depend on where each body now stands.
    for (Collider2D* collider : std::vector(Collider2D::All())) {
        if (!collider->IsTrigger())
            SyncCollider(*collider);
    }
    for (const auto& body : bodies) {
        if (!body->shapesChanged || body->body->GetType() != b2_dynamicBody)
            continue;
        body->shapesChanged = false;
        // Density 1 gives the mass as area: a box of 2 by 1 metres weighs 2. For a component mass
        // of 5 the ratio is 2.5, and the inertia takes the same factor so that the shape turns in
        // proportion.
        body->body->ResetMassData();
        b2MassData mass;
        body->body->GetMassData(&mass);
        if (mass.mass > 0 && body->rigidbody->mass > 0) {
            const float ratio = body->rigidbody->mass / mass.mass;
            mass.mass *= ratio;
            mass.I *= ratio;
            body->body->SetMassData(&mass);
        }
    }
    const Physics2DSettings& settings = Physics2DSettings::Current();
    for (const auto& space : spaces) {
        // Set at every step, so changed gravity also reaches worlds that already exist.
        space->world->SetGravity(b2Vec2(settings.gravity.x, settings.gravity.y));
        space->world->Step(Time::FixedDelta, settings.velocityIterations, settings.positionIterations);
    }
    for (const auto& body : bodies)
        WriteBack(*body);
    // Last, so that handlers see all transforms moved and may disable bodies without disturbing a
    // loop or a stepping world.
    Tell();
}

EVERY_FRAME(Phase::Physics, [] { PhysicsWorlds::Get().Step(); });

// Only enlists the body; its Box2D counterpart is made in the next Step.
void Rigidbody2D::OnEnable() {
    enabledBodies.push_back(this);
}

void Rigidbody2D::OnDisable() {
    if (body) {
        const auto* b2 = static_cast<const b2Body*>(body);
        // Read before Forget clears the handle, so a body that is enabled again goes on with the
        // speed it had.
        startVelocity = Velocity();
        startAngularVelocity = b2->GetAngularVelocity() * RadiansToDegrees;
    }
    std::erase(enabledBodies, this);
    PhysicsWorlds::Get().Forget(*this);
}

Vector2 Rigidbody2D::Velocity() const {
    if (!body)
        return startVelocity;
    const b2Vec2 velocity = static_cast<const b2Body*>(body)->GetLinearVelocity();
    return Vector2(velocity.x, velocity.y) * unitsPerMeter;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
    // Kept even while a Box2D body exists; without one, this is what the next body starts with.
    startVelocity = velocity;
    if (body) {
        const Vector2 meters = velocity / unitsPerMeter;
        static_cast<b2Body*>(body)->SetLinearVelocity(b2Vec2(meters.x, meters.y));
    }
}

float Rigidbody2D::AngularVelocity() const {
    return body ? static_cast<const b2Body*>(body)->GetAngularVelocity() * RadiansToDegrees : startAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    startAngularVelocity = degreesPerSecond;
    if (body)
        static_cast<b2Body*>(body)->SetAngularVelocity(degreesPerSecond * DegreesToRadians);
}

bool Rigidbody2D::IsSleeping() const {
    return body && !static_cast<const b2Body*>(body)->IsAwake();
}

const std::vector<Rigidbody2D*>& Rigidbody2D::All() {
    return enabledBodies;
}

} // namespace Engine
