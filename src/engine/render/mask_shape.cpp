#include "engine/render/mask_shape.h"

#include <algorithm>

namespace Engine {

namespace {

/// In square pixels. Anything smaller hides nothing and has no well-defined texture mapping.
constexpr float SmallestArea = 1e-3f;

} // namespace

void MaskShape::Set(const Mesh& mesh, const Matrix& toScreen) {
    // Room for the most it can take, first: memory running out then leaves the shape as it was, and not half set.
    size_t cornerCount = 0, mostCorners = 0;
    for (const Face& face : mesh.faces) {
        cornerCount += face.count;
        mostCorners = std::max<size_t>(mostCorners, face.count);
    }
    static thread_local std::vector<Vector2> projected; // Kept for its memory.
    projected.reserve(mostCorners);
    pieces.reserve(mesh.faces.size());
    edges.reserve(cornerCount);
    pieces.clear();
    edges.clear();
    extent = {};
    for (const Face& face : mesh.faces) {
        const std::span<const Vertex> corners = mesh.Corners(face);
        // Each corner is projected once: the widest triangle, the mapping and the edges ask for them again and again.
        projected.clear();
        for (const Vertex& corner : corners) {
            projected.push_back(Project(toScreen, corner.position));
        }
        const auto onScreen = [&](size_t i) { return projected[i % projected.size()]; };
        const auto sidesTo = [&](size_t i) {
            return glm::mat2(onScreen(i) - onScreen(0), onScreen(i + 1) - onScreen(0));
        };

        // The widest triangle of the fan gives the winding and the texture mapping.
        size_t widest = 1;
        for (size_t i = 2; i + 1 < corners.size(); ++i) {
            if (std::abs(glm::determinant(sidesTo(i))) > std::abs(glm::determinant(sidesTo(widest)))) {
                widest = i;
            }
        }
        const float area = corners.size() < 3 ? 0 : glm::determinant(sidesTo(widest));
        if (!(std::abs(area) > SmallestArea)) {
            continue;
        }
        const glm::mat2 toUv = glm::mat2(corners[widest].uv - corners[0].uv, corners[widest + 1].uv - corners[0].uv) *
                               glm::inverse(sidesTo(widest));

        Piece piece{.firstEdge = static_cast<uint32_t>(edges.size()),
                    .texture = face.texture,
                    .shading = face.shading,
                    .screenToUv = {toUv[0], toUv[1], corners[0].uv - toUv * onScreen(0)}};
        for (size_t i = 0; i < corners.size(); ++i) {
            piece.extent.Add(onScreen(i));
            extent.Add(onScreen(i));
            if (const Vector2 along = onScreen(i + 1) - onScreen(i); SquaredLength(along) > SmallestArea) {
                edges.push_back(HalfPlane::Through(onScreen(i), Normalized(Vector2(-along.y, along.x)) * Sign(area)));
                ++piece.edgeCount;
            }
        }
        pieces.push_back(piece);
    }
}

} // namespace Engine
