#pragma once

#include <span>
#include <vector>

#include "engine/base/maths.h"
#include "engine/base/ref.h"

namespace Engine {

class Texture;

/// How the default shader reads a face. Faces of every kind share a batch.
enum class Shading : uint8_t {
    Picture, ///< The texture times the colour.
    Text,    ///< By `ShadeText` in content/shaders/engine/text.glsl.
    Rounded, ///< No texture: `uv` is the way from the shape's core in corner radii, so its edge is at length 1.
};

struct Vertex {
    Vector3 position; ///< In the space of the component's transform.
    Vector2 uv;       ///< (0, 0) is the texture's top left corner.
    Color color{1, 1, 1, 1};
    /// These two reach the shader untouched; what they mean is up to the face's shading.
    Color secondColor{0, 0, 0, 0};
    Vector4 parameters;
};

/// A convex polygon: a run of a mesh's vertices, going round either way.
struct Face {
    uint32_t first = 0;
    uint32_t count = 0;
    Ref<Texture> texture; ///< None is plain white.
    Shading shading = Shading::Picture;
};

/// What one component draws. Later faces cover earlier ones.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<Face> faces;

    /// Keeps the memory, so that refilling a mesh every frame allocates nothing.
    void Clear();
    /// Room for this many more faces and vertices, so that adding them moves nothing. Grows by doubling, as adding
    /// one at a time would.
    void MakeRoom(size_t moreFaces, size_t moreVertices);
    /// The result, for further edits, lasts until the next face is added.
    std::span<Vertex> AddFace(std::span<const Vertex> corners, Ref<Texture> texture = {},
                              Shading shading = Shading::Picture);
    /// Corners: bottom left, top left, top right, bottom right.
    std::span<Vertex> AddQuad(Vector2 bottomLeft, Vector2 topRight, Vector2 uvBottomLeft, Vector2 uvTopRight,
                              Ref<Texture> texture = {}, Shading shading = Shading::Picture);

    std::span<const Vertex> Corners(const Face& face) const { return {vertices.data() + face.first, face.count}; }
};

} // namespace Engine
