#pragma once

#include "engine/render/mesh.h"
#include "engine/render/polygon.h"

namespace Engine {

/// A mask as it lies on the screen in one frame.
///
/// Masking uses no stencil buffer, which would cost draw calls for each of a board's many reels. What is masked is cut
/// to the mask's faces instead, and takes the mask's texture coordinates along for the shader to fade it by.
struct MaskShape {
    /// One face of the mask.
    struct Piece {
        uint32_t firstEdge = 0;
        uint32_t edgeCount = 0;
        Extent extent;
        Ref<Texture> texture;
        Shading shading = Shading::Picture;
        glm::mat3x2 screenToUv;

        bool IsSolid() const { return !texture && shading != Shading::Rounded; }
    };

    void Set(const Mesh& mesh, const Matrix& toScreen);
    std::span<const HalfPlane> Edges(const Piece& piece) const {
        return {edges.data() + piece.firstEdge, piece.edgeCount};
    }

    std::vector<Piece> pieces;
    std::vector<HalfPlane> edges;
    Extent extent;
};

enum class MaskSide { Inside, Outside };

/// A link in the chain of masks over something, innermost first.
struct MaskUse {
    const MaskShape* shape = nullptr;
    MaskSide side = MaskSide::Inside;
    const MaskUse* outer = nullptr;
};

} // namespace Engine
