/*
 * Collects the vertices and faces that a component draws, in two flat arrays. Each face records
 * where its run of vertices starts and how long it is, so vertices may only be appended while
 * faces refer to them.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    faces.clear();
}

namespace {

template <class T>
void RoomFor(std::vector<T>& items, size_t more) {
    // With 10 items in a capacity of 10 and 3 more to come, this reserves 20, not 13. Reserving
    // the bare sum could move all the items again at each small addition.
    if (const size_t wanted = items.size() + more; wanted > items.capacity()) {
        items.reserve(std::max(wanted, 2 * items.capacity()));
    }
}

} // namespace

void Mesh::MakeRoom(size_t moreFaces, size_t moreVertices) {
    RoomFor(faces, moreFaces);
    RoomFor(vertices, moreVertices);
}

// `corners` must not point into this mesh's own vertices, as making room may move them before they
// are copied.
std::span<Vertex> Mesh::AddFace(std::span<const Vertex> corners, Ref<Texture> texture, Shading shading) {
    const size_t first = vertices.size();
    faces.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(corners.size()), std::move(texture), shading});
    RoomFor(vertices, corners.size());
    for (const Vertex& corner : corners) {
        vertices.push_back(corner);
    }
    return std::span(vertices).subspan(first);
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
