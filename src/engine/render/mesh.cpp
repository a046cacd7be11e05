#include "engine/render/mesh.h"

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    faces.clear();
}

std::span<Vertex> Mesh::AddFace(std::span<const Vertex> corners, Ref<Texture> texture, Shading shading) {
    faces.push_back({static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(corners.size()), texture, shading});
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    return std::span(vertices).last(corners.size());
}

std::span<Vertex> Mesh::AddQuad(Vector2 bottomLeft, Vector2 topRight, Vector2 uvBottomLeft, Vector2 uvTopRight,
                                Ref<Texture> texture, Shading shading) {
    const Vertex corners[] = {
        {{bottomLeft, 0}, uvBottomLeft},
        {{bottomLeft.x, topRight.y, 0}, {uvBottomLeft.x, uvTopRight.y}},
        {{topRight, 0}, uvTopRight},
        {{topRight.x, bottomLeft.y, 0}, {uvTopRight.x, uvBottomLeft.y}},
    };
    return AddFace(corners, texture, shading);
}

} // namespace Engine
