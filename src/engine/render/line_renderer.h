#pragma once

#include "engine/base/curves.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace Engine {

/// A band along a row of points. Curves and the sprite run from its first point (0) to its last (1).
class RibbonRenderer : public Renderer {
    DERIVED_FIELDS(Renderer, sprite, startWidth, endWidth, widthCurve, colorGradient)

public:
    Ref<Sprite> sprite;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    KeyCurve widthCurve; ///< Multiplies the width, if it has keys.
    Gradient colorGradient;

protected:
    const Mesh& BuildRibbon(std::span<const Vector3> points, float widthScale = 1);

private:
    Mesh mesh;
};

/// A line through given points.
class LineRenderer : public RibbonRenderer {
    DERIVED_FIELDS(RibbonRenderer, positions, useWorldSpace)

public:
    const Mesh& CurrentMesh() override { return BuildRibbon(positions); }
    Matrix MeshToWorld() const override;

    std::vector<Vector3> positions;
    bool useWorldSpace = true;
};

/// A line through where its object has lately been. Its first point is the object; widths scale with the object.
class TrailRenderer : public RibbonRenderer {
    DERIVED_FIELDS(RibbonRenderer, time, minVertexDistance, emitting)

public:
    void Clear() { samples.clear(); }
    const Mesh& CurrentMesh() override;
    Matrix MeshToWorld() const override { return {}; }

    float time = 0.3f; ///< How long a point lasts, in scaled seconds.
    float minVertexDistance = 0.1f;
    bool emitting = true;

private:
    struct Sample {
        Vector3 position;
        float age = 0;
    };

    void OnDisable() override { Clear(); }
    void LateUpdate() override;
    float Scale() const;

    std::vector<Sample> samples; ///< Newest first.
    std::vector<Vector3> points;
};

} // namespace Engine
