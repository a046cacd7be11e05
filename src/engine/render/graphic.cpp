/*
 * Gives graphics and masks their rectangles and meshes; a graphic keeps its mesh between draws,
 * and a Mask borrows that of the graphic beside it.
 */
#include "engine/render/graphic.h"

#include "engine/scene/register.h"
#include "engine/scene/transform.h"

namespace Engine {

REGISTER_COMPONENT(RectMask);
REGISTER_COMPONENT(Mask);

namespace {

Rect RectOf(const Component& component) {
    const RectTransform* rectangle = component.transform->AsRect();
    return rectangle ? rectangle->LocalRect() : Rect{};
}

} // namespace

Rect Inset(const Rect& rect, Vector4 insets) {
    const Vector2 min = rect.Min() + Vector2(insets.x, insets.w);
    // Insets that overlap give an empty rectangle, not a reversed one: 8 and 5 on a width of 10
    // leave a width of 0 at 8.
    return Rect::FromCorners(min, glm::max(min, rect.Max() - Vector2(insets.z, insets.y)));
}

Ref<Canvas> Graphic::GetCanvas() const {
    return Canvas::Of(*sceneObject);
}

Rect Graphic::LocalRect() const {
    return RectOf(*this);
}

const Mesh& Graphic::CurrentMesh() {
    // Must come before meshDirty is read, since this is where subclasses set it for changed
    // fields.
    CheckForChanges();
    if (const Rect rect = LocalRect(); meshDirty || rect != builtRect) {
        builtRect = rect;
        cachedMesh.Clear();
        BuildMesh(cachedMesh, rect);
        meshDirty = false;
    }
    return cachedMesh;
}

Rect MaskBase::Area() const {
    return RectOf(*this);
}

const Mesh& MaskBase::Shape() {
    mesh.Clear();
    mesh.AddQuad(Area().Min(), Area().Max(), {}, {});
    return mesh;
}

Rect RectMask::Area() const {
    return Inset(MaskBase::Area(), padding);
}

const Mesh& Mask::Shape() {
    const Ref<Graphic> graphic = GetComponent<Graphic>();
    return graphic ? graphic->CurrentMesh() : MaskBase::Shape();
}

} // namespace Engine
