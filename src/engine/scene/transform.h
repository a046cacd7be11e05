#pragma once

#include "engine/base/maths.h"
#include "engine/scene/component.h"

namespace Engine {

/// What stays as it was when an object gets another parent.
enum class Keep { World, Local };

/// An object's place in the hierarchy and in space. Y is up; the camera looks along +Z.
class Transform : public Component {
public:
    Ref<Transform> Parent() const { return parent; }
    /// An empty parent makes the object a root of its scene.
    void SetParent(Ref<Transform> newParent, Keep keep = Keep::World);
    Ref<Transform> Root() const;
    /// Also true of itself.
    bool IsChildOf(Ref<Transform> ancestor) const;
    int ChildCount() const { return static_cast<int>(children.size()); }
    Ref<Transform> GetChild(int index) const { return children.at(index); }
    /// A copy, so the loop may move or destroy them.
    std::vector<Ref<Transform>> Children() const { return {children.begin(), children.end()}; }
    /// The live list, for walks that change nothing.
    const std::vector<Transform*>& ChildList() const { return children; }
    /// See `SceneObject::Find`.
    Ref<Transform> Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 position) {
        localPosition = position;
        if (isRect)
            AnchorAtLocalPosition();
        Invalidate();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion rotation);
    /// Degrees; read back from 0 to 360.
    Vector3 LocalEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(FromEuler(degrees)); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 scale);
    void SetLocalScale(float scale) { SetLocalScale(Vector3(scale)); }

    Vector3 Position() const { return parent ? Vector3(LocalToWorld()[3]) : localPosition; }
    /// Along an axis that a parent has scaled to 0, the local position stays as it is.
    void SetPosition(Vector3 position) { parent ? SetPositionBelowParent(position) : SetLocalPosition(position); }
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(FromEuler(degrees)); }
    /// The product of the local scales: exact unless a parent is both turned and unevenly scaled.
    Vector3 WorldScale() const;
    /// Turns about the object's own axes.
    void Rotate(Vector3 degrees);

    const Matrix& LocalToWorld() const {
        if (worldIsStale)
            UpdateWorld();
        return localToWorld;
    }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld() * Vector4(local, 1); }
    /// Gives 0 along an axis that is scaled to 0.
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Scaled to nothing in X or Y: neither seen nor hit.
    bool IsCollapsed() const;
    /// Its local rotation is the identity and its local scale 1, as compared by value.
    bool IsPlain() const { return plain; }

    /// Changes whenever `LocalToWorld` may have.
    uint32_t WorldVersion() const {
        LocalToWorld();
        return worldVersion;
    }
    /// Changes whenever any object is added, removed, re-parented, reordered, activated or deactivated.
    static uint64_t HierarchyVersion();
    /// The `HierarchyVersion` at which this object or one below it was last added, re-parented, reordered, activated
    /// or deactivated, or had a child or component added or removed. A walk that met this subtree at version V may
    /// take what it found there as still standing while this is at most V.
    uint64_t SubtreeVersion() const { return subtreeVersion; }
    /// Null for a plain transform.
    RectTransform* AsRect();
    /// Moves on whenever a watched transform whose place was up to date may have moved, turned or scaled, itself or
    /// by a parent: while it stands, every watched transform is where it was when its place was last read.
    static uint64_t WatchedMoves() { return watchedMoves; }
    /// Counts this transform's moves in `WatchedMoves` from now on.
    void Watch() { watched = true; }

protected:
    void Invalidate() {
        if (!worldIsStale)
            InvalidateTree();
    }

    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition{0, 0, 0};
    bool isRect = false;

private:
    friend class RectTransform;
    friend class SceneGraph;
    friend class SceneObject;

    void SetPositionBelowParent(Vector3 position);
    void InvalidateTree();
    void UpdateWorld() const;
    void AnchorAtLocalPosition();
    std::vector<Transform*>& Siblings() const;

    mutable bool worldIsStale = true;
    mutable uint32_t worldVersion = 0;
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    /// See `IsPlain`.
    bool plain = true;
    mutable Matrix localToWorld{1};
    Scene* scene = nullptr; ///< Set on roots only.
    uint64_t subtreeVersion = 0;
    bool watched = false;
    static inline uint64_t watchedMoves = 0;
};

/// The transform of an interface element: a rectangle anchored to fractions of its parent's rectangle.
class RectTransform final : public Transform {
public:
    RectTransform() { isRect = true; }

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    void SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, anchorMax); }
    void SetAnchorMax(Vector2 anchor) { SetAnchors(anchorMin, anchor); }
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return pivot; }
    void SetPivot(Vector2 value);
    /// Of the pivot, from its place between the anchors.
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 position);
    /// How much larger than the space between the anchors; the size itself where they meet.
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 delta);

    /// Of the lower left corner from the lower left anchor, and of the upper right from the upper right.
    Vector2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 OffsetMax() const { return OffsetMin() + sizeDelta; }
    void SetOffsetMin(Vector2 offset) { SetOffsets(offset, OffsetMax()); }
    void SetOffsetMax(Vector2 offset) { SetOffsets(OffsetMin(), offset); }
    void SetOffsets(Vector2 min, Vector2 max);
    void FillParent();

    Vector2 Size() const { return size; }
    /// Keeps the anchors.
    void SetSize(Vector2 value);
    /// With the pivot at the origin.
    Rect LocalRect() const { return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y}; }
    /// Lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> WorldCorners() const;
    /// Changes whenever the size or the pivot of this rectangle or of one of its children may have.
    uint32_t ShapesVersion() const { return shapesVersion; }

private:
    friend class SceneGraph;
    friend class Transform;

    void ShapeChanged();

    Rect ParentRect() const;
    Vector2 AnchorPoint() const;
    /// Works out position and size, here and below.
    void Place();

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 size{100, 100};
    Vector2 placedPivot{0.5f, 0.5f};
    uint32_t shapesVersion = 0;
};

inline RectTransform* Transform::AsRect() {
    return isRect ? static_cast<RectTransform*>(this) : nullptr;
}

} // namespace Engine
