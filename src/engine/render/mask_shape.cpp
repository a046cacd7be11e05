#include "engine/render/mask_shape.h"

namespace Engine {

namespace {

/// In square pixels. Anything smaller hides nothing and has no well-defined texture mapping.
constexpr float SmallestArea = 1e-3f;

} // namespace

void MaskShape::Set(const Mesh& mesh, const Matrix& toScreen) {
    // Room for the most it can take, first: memory running out then leaves the shape as it was, and not half set.
    size_t corners = 0;
    for (const Face& face : mesh.faces) {
        corners += face.count;
    }
    pieces.reserve(mesh.faces.size());
    edges.reserve(corners);
    pieces.clear();
    edges.clear();
    extent = {};
    for (const Face& face : mesh.faces) {
        const std::span<const Vertex> corners = mesh.Corners(face);
        const auto onScreen = [&](size_t i) { return Project(toScreen, corners[i % corners.size()].position); };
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
