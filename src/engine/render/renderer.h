#pragma once

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sorting.h"

namespace Engine {

/// How a renderer meets the sprite masks of its sorting group.
ENUM(MaskInteraction, None, VisibleInsideMask, VisibleOutsideMask);

/// A component that draws a mesh. In the world it is sorted by its layer and order. Below a canvas it is drawn in the
/// order of the hierarchy, unless it is given a layer or an order of its own.
class Renderer : public Sorted {
    DERIVED_FIELDS(Sorted, color, material, blend, maskable, maskInteraction)

public:
    Renderer() : Sorted(Role::Renderer) {}
    void OnDestroy() override;

    /// Swaps `material` for a copy that only this renderer uses, unless it is one already.
    Ref<Material> OwnMaterial();
    /// The box around what it draws, in world space.
    Rect Bounds();

    /// Asked for only in frames that are drawn, so this is where mesh work belongs.
    virtual const Mesh& CurrentMesh() = 0;
    /// The transform's matrix, unless the mesh is in some other space.
    virtual Matrix MeshToWorld() const;
    /// Multiplies the mesh's colours as it is drawn, so changing it rebuilds nothing.
    virtual Color Tint() const { return color; }

    Color color;
    Ref<Material> material;              ///< Shared with whoever else refers to it. None is the default shader.
    PropertyBlock overrides;             ///< Values that replace the material's for this renderer.
    BlendMode blend = BlendMode::Normal; ///< Normal leaves it to the material.
    bool maskable = true;                ///< Whether a Mask or RectMask above it applies.
    MaskInteraction maskInteraction = MaskInteraction::None;

private:
    Ref<Material> ownMaterial;
};

} // namespace Engine
