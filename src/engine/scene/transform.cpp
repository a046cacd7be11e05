#include "engine/scene/transform.h"

#include "engine/scene/scene_graph.h"

#include <bit>

namespace Engine {
namespace {

constexpr float SmallestScale = 1e-8f;

/// Keeps `fallback` along the axes where `divisor` is 0.
Vector3 Divide(Vector3 value, Vector3 divisor, Vector3 fallback) {
    for (int axis = 0; axis < 3; ++axis)
        value[axis] = std::abs(divisor[axis]) > SmallestScale ? value[axis] / divisor[axis] : fallback[axis];
    return value;
}

/// How many levels the walks up the tree below take at once; a deeper tree takes the rest in another walk.
constexpr size_t ChainLength = 16;

/// Whether turning `offset` by a rotation whose axis part is zero and dividing it by 1 gives it back to the bit: the
/// terms that such a rotation adds are all zeros, which change nothing but a -0, and turn an infinity into NaN.
[[gnu::always_inline]] inline bool KeptByPlainLevel(Vector3 offset) {
    constexpr uint32_t NegativeZero = 0x80000000;
    constexpr uint32_t Exponent = 0x7F800000;
    // Without a branch for each axis: one test of all three.
    bool kept = true;
    for (int axis = 0; axis < 3; ++axis) {
        const auto bits = std::bit_cast<uint32_t>(offset[axis]);
        kept &= (bits != NegativeZero) & ((bits & Exponent) != Exponent);
    }
    return kept;
}

/// A point in the parent's space, in the space of `level`: one level of `InverseTransformPoint`. In line, as the walks
/// take it for each level of every move below a parent.
[[gnu::always_inline]] inline Vector3 IntoLevel(const Transform& level, Vector3 point) {
    // Most levels of the interface and of the board neither turn nor scale: for them the rotation and the division are
    // left out where that gives the same figures.
    const Vector3 offset = point - level.LocalPosition();
    if (level.IsPlain() && KeptByPlainLevel(offset))
        return offset;
    return Divide(glm::conjugate(level.LocalRotation()) * offset, level.LocalScale(), Vector3(0));
}

/// As comparing the values would tell, without a branch for each: the setters of tweens and animations ask it in
/// every frame. A 1 has one pattern of bits; a 0 has two, +0 and -0.
bool NeitherTurnsNorScales(Quaternion rotation, Vector3 scale) {
    constexpr uint32_t One = 0x3F800000;
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    // Each term is 0 where its figure is 1, or 0 of either sign.
    const uint32_t differs = (bits(rotation.w) ^ One) | bits(rotation.x) << 1 | bits(rotation.y) << 1 |
                             bits(rotation.z) << 1 | (bits(scale.x) ^ One) | (bits(scale.y) ^ One) |
                             (bits(scale.z) ^ One);
    return differs == 0;
}

/// To the bit: (1, +0, +0, +0).
bool IsIdentity(Quaternion rotation) {
    constexpr uint32_t One = 0x3F800000;
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    return ((bits(rotation.w) ^ One) | bits(rotation.x) | bits(rotation.y) | bits(rotation.z)) == 0;
}

void NotifyParentChanged(const Transform& transform) {
    if (!transform.IsAlive() || !transform.sceneObject->IsActive())
        return;
    SceneGraph::Notify(*transform.sceneObject, &Component::OnParentChanged);
    for (size_t index = 0; index < transform.ChildList().size(); ++index)
        NotifyParentChanged(*transform.ChildList()[index]);
}

} // namespace

uint64_t Transform::HierarchyVersion() {
    return SceneGraph::hierarchyVersion;
}

void Transform::SetParent(Ref<Transform> newParent, Keep keep) {
    if (newParent.Get() == parent)
        return;
    if (newParent && newParent->IsChildOf(this))
        throw std::logic_error("Cannot put " + sceneObject->Path() + " below itself.");

    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = WorldScale();
    SceneGraph::Link(*this, newParent.Get(), SceneGraph::SceneOf(*this));
    if (RectTransform* rect = AsRect())
        keep == Keep::World ? rect->SetSize(rect->Size()) : rect->Place();
    if (keep == Keep::World) {
        SetPosition(position);
        SetRotation(rotation);
        SetLocalScale(parent ? Divide(scale, parent->WorldScale(), localScale) : scale);
    }
    SceneGraph::RefreshActivation(*sceneObject);
    NotifyParentChanged(*this);
}

Ref<Transform> Transform::Root() const {
    return parent ? parent->Root() : transform;
}

bool Transform::IsChildOf(Ref<Transform> ancestor) const {
    return ancestor == this || (parent && parent->IsChildOf(ancestor));
}

Ref<Transform> Transform::Find(std::string_view path) const {
    const Ref<SceneObject> found = sceneObject->Find(path);
    return found ? found->transform : nullptr;
}

std::vector<Transform*>& Transform::Siblings() const {
    return parent ? parent->children : scene->roots;
}

int Transform::SiblingIndex() const {
    return static_cast<int>(std::ranges::find(Siblings(), this) - Siblings().begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>& siblings = Siblings();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (siblings[index] == this)
        return;
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + index, this);
    SceneGraph::NoteChildrenChanged(parent);
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation = rotation;
    plain = NeitherTurnsNorScales(localRotation, localScale);
    Invalidate();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale = scale;
    plain = NeitherTurnsNorScales(localRotation, localScale);
    Invalidate();
}

void Transform::SetPositionBelowParent(Vector3 position) {
    // The parent's world scale and the position in its space, as `WorldScale` and `InverseTransformPoint` give them,
    // in one walk up the tree.
    std::array<const Transform*, ChainLength> chain;
    size_t depth = 0;
    const Transform* above = parent;
    for (; above && depth < chain.size(); above = above->parent)
        chain[depth++] = above;
    Vector3 local = above ? above->InverseTransformPoint(position) : position;
    bool allPlain = !above;
    for (size_t level = depth; level > 0; --level) {
        local = IntoLevel(*chain[level - 1], local);
        allPlain = allPlain && chain[level - 1]->plain;
    }
    // Where every level neither turns nor scales, the product of the scales is exactly 1 and keeps every axis.
    if (!allPlain) {
        Vector3 scale = above ? above->WorldScale() : Vector3(0);
        for (bool atRoot = !above; depth > 0; atRoot = false) {
            const Transform& level = *chain[--depth];
            scale = atRoot ? level.localScale : scale * level.localScale;
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(scale[axis]) <= SmallestScale)
                local[axis] = localPosition[axis];
        }
    }
    SetLocalPosition(local);
}

// Rotation, WorldScale and InverseTransformPoint work from the root down, in the same steps and order as asking each
// parent in turn would, so they give the same figures to the last bit; they gather the levels first, as these are
// asked for every move of an object below a parent.

Quaternion Transform::Rotation() const {
    std::array<const Transform*, ChainLength> chain;
    size_t depth = 0;
    const Transform* above = this;
    for (; above && depth < chain.size(); above = above->parent)
        chain[depth++] = above;
    Quaternion rotation = above ? above->Rotation() * chain[--depth]->localRotation : chain[--depth]->localRotation;
    while (depth > 0)
        rotation = rotation * chain[--depth]->localRotation;
    return rotation;
}

void Transform::SetRotation(Quaternion rotation) {
    SetLocalRotation(parent ? glm::conjugate(parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::WorldScale() const {
    std::array<const Transform*, ChainLength> chain;
    size_t depth = 0;
    const Transform* above = this;
    for (; above && depth < chain.size(); above = above->parent)
        chain[depth++] = above;
    Vector3 scale = above ? above->WorldScale() * chain[--depth]->localScale : chain[--depth]->localScale;
    while (depth > 0)
        scale = scale * chain[--depth]->localScale;
    return scale;
}

void Transform::Rotate(Vector3 degrees) {
    SetLocalRotation(glm::normalize(localRotation * FromEuler(degrees)));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    std::array<const Transform*, ChainLength> chain;
    size_t depth = 0;
    const Transform* above = this;
    for (; above && depth < chain.size(); above = above->parent)
        chain[depth++] = above;
    Vector3 point = above ? above->InverseTransformPoint(world) : world;
    while (depth > 0)
        point = IntoLevel(*chain[--depth], point);
    return point;
}

bool Transform::IsCollapsed() const {
    const Matrix& matrix = LocalToWorld();
    return Length(Vector3(matrix[0])) <= SmallestScale || Length(Vector3(matrix[1])) <= SmallestScale;
}

void Transform::InvalidateTree() {
    worldIsStale = true;
    if (watched)
        ++watchedMoves;
    for (Transform* child : children)
        child->Invalidate();
}

void Transform::UpdateWorld() const {
    // Most levels do not turn, and the rotation matrix of the identity (1, +0, +0, +0), worked out, is the identity
    // matrix to the bit; another zero, -0, can give a -0 in it.
    Matrix local = IsIdentity(localRotation) ? Matrix(1) : glm::mat4_cast(localRotation);
    for (int axis = 0; axis < 3; ++axis)
        local[axis] *= localScale[axis];
    local[3] = Vector4(localPosition, 1);
    localToWorld = parent ? parent->LocalToWorld() * local : local;
    worldIsStale = false;
    ++worldVersion;
}

void Transform::AnchorAtLocalPosition() {
    RectTransform& rect = *AsRect();
    rect.anchoredPosition = Vector2(localPosition) - rect.AnchorPoint();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
    Place();
}

void RectTransform::SetPivot(Vector2 value) {
    // Also a pivot that compares equal to the last, such as -0 for 0.
    ShapeChanged();
    pivot = value;
    Place();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    anchoredPosition = position;
    Place();
}

void RectTransform::SetSizeDelta(Vector2 delta) {
    sizeDelta = delta;
    Place();
}

void RectTransform::SetSize(Vector2 value) {
    SetSizeDelta(value - ParentRect().Size() * (anchorMax - anchorMin));
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    sizeDelta = max - min;
    SetAnchoredPosition(min + sizeDelta * pivot);
}

void RectTransform::FillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets({0, 0}, {0, 0});
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    const Vector2 min = LocalRect().Min();
    const Vector2 max = LocalRect().Max();
    return {TransformPoint({min.x, min.y, 0}), TransformPoint({min.x, max.y, 0}), TransformPoint({max.x, max.y, 0}),
            TransformPoint({max.x, min.y, 0})};
}

void RectTransform::ShapeChanged() {
    ++shapesVersion;
    if (RectTransform* rect = parent ? parent->AsRect() : nullptr)
        ++rect->shapesVersion;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* rect = parent ? parent->AsRect() : nullptr;
    return rect ? rect->LocalRect() : Rect{0, 0, 0, 0};
}

Vector2 RectTransform::AnchorPoint() const {
    const Rect frame = ParentRect();
    return frame.Min() + frame.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void RectTransform::Place() {
    const Vector3 position(AnchorPoint() + anchoredPosition, localPosition.z);
    if (position != localPosition) {
        localPosition = position;
        Invalidate();
    }

    const Vector2 newSize = ParentRect().Size() * (anchorMax - anchorMin) + sizeDelta;
    if (newSize == size && pivot == placedPivot)
        return;
    size = newSize;
    placedPivot = pivot;
    ShapeChanged();
    for (size_t index = 0; index < children.size(); ++index) {
        if (RectTransform* child = children[index]->AsRect())
            child->Place();
    }
    if (sceneObject)
        SceneGraph::Notify(*sceneObject, &Component::OnRectChanged);
}

} // namespace Engine
