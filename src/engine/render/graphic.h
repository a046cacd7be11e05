#pragma once

#include "engine/render/canvas.h"
#include "engine/render/renderer.h"

namespace Engine {

/// A renderer that fills its object's rectangle and can be touched. Its mesh is kept until something changes it.
class Graphic : public Renderer {
    DERIVED_FIELDS(Renderer, raycastTarget, raycastPadding)

public:
    Ref<Canvas> GetCanvas() const;
    /// In its own space. Empty on an object without a RectTransform.
    Rect LocalRect() const;
    /// The size it would like in a layout.
    virtual Vector2 PreferredSize() { return {}; }

    void SetMeshDirty() { meshDirty = true; }
    const Mesh& CurrentMesh() override;
    Color Tint() const override { return color * stateTint; }

    bool raycastTarget = true;
    Vector4 raycastPadding; ///< Left, top, right, bottom; negative values enlarge the area that takes touches.
    Color stateTint;        ///< For the states of a button; it leaves `color` to the game.

protected:
    /// Fills the empty `mesh`, leaving `color` out of it. Runs after `SetMeshDirty` or a change of the rectangle.
    virtual void BuildMesh(Mesh& mesh, const Rect& rect) = 0;
    /// Runs before each drawing: where a class with public fields notices that they changed, and sets the mesh dirty.
    virtual void CheckForChanges() {}

private:
    Mesh cachedMesh;
    Rect builtRect;
    bool meshDirty = true;
};

/// Limits the sight and touch of the graphics below its object.
class MaskBase : public DrawComponent {
public:
    MaskBase() : DrawComponent(Role::Mask) {}

    /// In its own space. Touch goes by this rectangle, whatever the shape.
    virtual Rect Area() const;
    virtual const Mesh& Shape();
    virtual bool IsInverse() const { return false; }
    virtual bool HidesOwnGraphic() const { return false; }

private:
    Mesh mesh;
};

/// Shows the graphics below it only inside its rectangle.
class RectMask : public MaskBase {
    FIELDS(padding)

public:
    Rect Area() const override;

    Vector4 padding; ///< Left, top, right, bottom.
};

/// Shows the graphics below it only where the graphic on its own object is, or only where it is not.
class Mask : public MaskBase {
    FIELDS(showMaskGraphic, inverse)

public:
    const Mesh& Shape() override;
    bool IsInverse() const override { return inverse; }
    bool HidesOwnGraphic() const override { return !showMaskGraphic; }

    bool showMaskGraphic = true;
    bool inverse = false;
};

/// `insets` are left, top, right, bottom.
Rect Inset(const Rect& rect, Vector4 insets);

} // namespace Engine
