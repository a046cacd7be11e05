#pragma once

#include <array>
#include <deque>
#include <unordered_map>

#include "engine/render/blend_mode.h"
#include "engine/render/mask_shape.h"

namespace Engine {

class Material;
class PropertyBlock;
class Shader;

/// A vertex as content/shaders/engine/vertex.glsl reads it. What is the same at every corner of a mesh drawn with a
/// custom shader is written once, in the list's `MeshValues`, which each corner names.
struct ScreenVertex {
    enum MaskKind : int8_t { NoMask, TextureMask, RoundedMask };
    /// A `Plain` face has no custom shader, so the effect of its batch's shader passes it by.
    enum Flag : int8_t { Additive = 1, InverseMask = 2, Plain = 4 };

    Vector2 position; ///< In pixels from the bottom left.
    Vector2 uv;
    Vector2 local; ///< From 0 to 1 across the whole mesh.
    Vector2 maskUv;
    Vector4 color;
    Vector4 secondColor;
    Vector4 parameters;
    int8_t textureSlot = 0;
    Shading shading = Shading::Picture;
    MaskKind mask = NoMask;
    int8_t flags = 0;
    int32_t mesh = 0; ///< Into `DrawList::Meshes()`; 0, whose values are all 0, without a custom shader.
};

/// What every corner of a mesh drawn with a custom shader carries to it.
struct MeshValues {
    Vector4 uvBounds;                        ///< The least and the greatest uv of the mesh.
    std::array<Vector4, 2> rendererValues{}; ///< Of the custom shader's properties that are set per renderer.
};

/// How a mesh is to be drawn. What it points at must last until the list is drawn.
struct DrawState {
    Matrix toScreen;
    Color tint;
    BlendMode blend = BlendMode::Normal;
    const Material* material = nullptr; ///< One that has a shader, or none.
    const PropertyBlock* overrides = nullptr;
    const MaskUse* masks = nullptr;
};

/// Hands out memory without filling it, for a list whose new elements are written at once.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <class U>
    UnfilledAllocator(const UnfilledAllocator<U>&) {}

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

/// One draw call.
struct Batch {
    static constexpr size_t MaxTextures = 4;
    /// Those that grow the list are left unset by `resize`, to be written over.
    using Indices = std::vector<uint32_t, UnfilledAllocator<uint32_t>>;

    const Material* material = nullptr; ///< None is the default shader.
    const PropertyBlock* overrides = nullptr;
    BlendMode blend = BlendMode::Normal;
    std::vector<Ref<Texture>> textures;
    Ref<Texture> maskTexture;
    Indices indices;
    std::vector<Extent> covered;
    Extent bounds;        ///< Around all of `covered`.
    float area = 0;       ///< Of the boxes in `covered`, in screens.
    float wastedArea = 0; ///< The same, once for each texture that is bound there but not used.
};

/// A frame as triangles on the screen, in as few batches as keep its look. It knows nothing of GL.
class DrawList {
public:
    /// Starts again, keeping the memory. What lies outside `size` is dropped.
    void Reset(Vector2 size);
    /// Draws `mesh` over everything added so far.
    void Add(const Mesh& mesh, const DrawState& state);

    Vector2 Size() const { return screen.max; }
    std::span<const ScreenVertex> Vertices() const { return {vertices.data(), vertexCount}; }
    /// One for each mesh added with a custom shader, after the first, which is all 0.
    std::span<const MeshValues> Meshes() const { return meshes; }
    std::span<const Batch> Batches() const { return {batches.data(), batchCount}; }

    /// Whether a face without a custom shader may join a batch that has one, whose effect passes it by. On a graphics
    /// card that costs next to nothing, as the choice is the same all over a face; without one, every pixel of such a
    /// face pays for the whole effect.
    bool plainFacesJoinEffects = true;

private:
    using Polygon = std::vector<ScreenVertex>;

    /// The face on its way through the masks.
    struct Stroke {
        const DrawState& state;
        Ref<Texture> texture;
        const MaskShape::Piece* fade = nullptr; ///< Only the innermost shaped mask fades; outer ones just cut.
        MaskSide fadeSide = MaskSide::Inside;

        Ref<Texture> MaskTexture() const { return fade ? fade->texture : nullptr; }
    };

    bool LiesUnder(std::span<const ScreenVertex> polygon, const Extent& extent, const MaskUse* mask,
                   Stroke& stroke) const;
    /// Cuts the face that the vertices end with, from `first` on, which covers `extent`, to `mask` and places what is
    /// left, as `AddMasked` would, where that is the only mask over it, it shows inside, and at most one of its pieces
    /// meets the face; false, with nothing done, where `AddMasked` is to do it.
    bool AddUnderOnePiece(size_t first, const Extent& extent, const Stroke& stroke, const MaskUse& mask);
    void AddMasked(const Polygon& polygon, const Stroke& stroke, const MaskUse* mask, size_t depth);
    void AddUnder(const Polygon& polygon, Stroke stroke, const MaskUse& mask, const MaskShape::Piece& piece,
                  size_t depth);
    void AddAround(const Polygon& polygon, const Stroke& stroke, const MaskUse& mask, size_t firstPiece, size_t depth);
    /// Copies a finished face to the end of the vertices and places it.
    void Emit(const Polygon& polygon, const Stroke& stroke);
    /// Puts the face that the vertices end with, from `first` on, which covers `extent`, into a batch.
    void Place(size_t first, const Extent& extent, const Stroke& stroke);
    /// What a face brings to a batch, each texture's liveness asked once.
    struct Candidate {
        const Ref<Texture>& texture;
        const Ref<Texture>& maskTexture;
        bool hasTexture;
        bool hasMask;
        float area;
    };
    /// The batch for a face, where its texture is bound there or is to go, and what the batch's `wastedArea` becomes
    /// with it.
    struct Choice {
        size_t batch;
        size_t slot;
        float waste;
    };
    Choice BatchFor(const DrawState& state, const Candidate& face, const Extent& extent);
    Choice JoinLast(const Candidate& face) const;
    bool LooksAlike(const Batch& batch, const DrawState& state);
    bool HoldAlike(const PropertyBlock& some, const PropertyBlock& others, const Shader& shader);
    float AreaOf(const Extent& extent) const;
    /// Room for `count` more vertices at the end. What it holds is left from before, to be written over.
    std::span<ScreenVertex> Extend(size_t count) {
        const size_t first = vertexCount;
        vertexCount += count;
        if (vertexCount > vertices.size()) [[unlikely]] {
            vertices.resize(std::max(vertexCount, 2 * vertices.size()));
        }
        return {vertices.data() + first, count};
    }
    Polygon& Scratch(size_t depth) {
        if (depth >= scratch.size()) [[unlikely]] {
            scratch.resize(depth + 1);
        }
        return scratch[depth];
    }

    Extent screen;
    Rect screenRect;
    std::vector<ScreenVertex> vertices; ///< Never shrinks: those from `vertexCount` on are left from before.
    size_t vertexCount = 0;
    std::vector<MeshValues> meshes{MeshValues{}};
    std::vector<Batch> batches;
    size_t batchCount = 0;
    static constexpr size_t NoBatch = SIZE_MAX;
    /// What `LooksAlike` compares of a mesh's state.
    struct Look {
        const Material* material = nullptr;
        const PropertyBlock* overrides = nullptr;
        BlendMode blend = BlendMode::Normal;

        bool operator==(const Look&) const = default;
    } lastLook;
    /// A batch that the meshes added since the look last changed are known to look like.
    size_t alikeBatch = NoBatch;
    /// Where the face placed last of those meshes went, and with which texture.
    struct Placed {
        size_t batch = NoBatch;
        Ref<Texture> texture;
        size_t slot = 0;
        bool hasTexture = false;
    } lastPlaced;
    std::deque<Polygon> scratch; ///< One for each level of the recursion through the masks.

    /// Two property blocks, the lower address first, compared leaving out the shader's values per renderer.
    struct AlikeKey {
        const PropertyBlock* first;
        const PropertyBlock* second;
        const Shader* shader;

        bool operator==(const AlikeKey&) const = default;
    };
    struct AlikeHash {
        size_t operator()(const AlikeKey& key) const {
            const auto word = [](const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); };
            return std::hash<uintptr_t>()((word(key.first) * 0x9E3779B97F4A7C15u) ^ word(key.second) ^
                                          (word(key.shader) << 1));
        }
    };
    /// What comparing them found, good while both revisions hold: no other block ever takes them.
    struct Comparison {
        std::pair<uint64_t, uint64_t> revisions{};
        bool holdAlike = false;
    };
    std::unordered_map<AlikeKey, Comparison, AlikeHash> alike;
};

} // namespace Engine
