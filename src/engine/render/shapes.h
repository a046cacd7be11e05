#pragma once

#include "engine/render/mesh.h"
#include "engine/render/polygon.h"

namespace Engine {

class Sprite;
struct Gradient;

// The meshes that sprite renderers, images and masks have in common.

struct SliceOptions {
    float unitsPerPixel = 1;
    bool fillCenter = true;
};

struct RoundedBox {
    float cornerRadius = 0;
    float outlineWidth = 0;
    Color outlineColor;
    float strokeWidth = 0;
};

void AddStretched(Mesh& mesh, const Sprite& sprite, const Rect& area);
/// The borders keep their size, or shrink alike where the area is too small for them.
void AddSliced(Mesh& mesh, const Sprite& sprite, const Rect& area, SliceOptions options);
/// Like AddSliced, but what lies between the borders repeats.
void AddTiled(Mesh& mesh, const Sprite& sprite, const Rect& area, SliceOptions options);
void AddRounded(Mesh& mesh, const RoundedBox& box, const Rect& area);

/// Adds the parts of `source` that lie inside all of `planes`.
void AddClipped(Mesh& mesh, const Mesh& source, std::initializer_list<HalfPlane> planes);
/// Multiplies the colours by a gradient that spans `area`, cutting faces at its keys.
void ApplyGradient(Mesh& mesh, const Gradient& gradient, float degrees, const Rect& area);

} // namespace Engine
