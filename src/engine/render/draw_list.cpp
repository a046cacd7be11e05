#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace Engine {

/// How many batches back a face may move to join its like.
constexpr size_t MaxLookBack = 4;
/// Without a graphics card, every pixel of a batch pays for every texture of that batch. Beyond this many screens of
/// needless sampling, another draw call is cheaper.
constexpr float MaxWastedArea = 0.4f;

static ScreenVertex Mix(const ScreenVertex& from, const ScreenVertex& to, float t) {
    ScreenVertex mixed = from;
    mixed.position = LerpUnclamped(from.position, to.position, t);
    mixed.uv = LerpUnclamped(from.uv, to.uv, t);
    mixed.local = LerpUnclamped(from.local, to.local, t);
    mixed.color = LerpUnclamped(from.color, to.color, t);
    mixed.secondColor = LerpUnclamped(from.secondColor, to.secondColor, t);
    mixed.parameters = LerpUnclamped(from.parameters, to.parameters, t);
    return mixed;
}

namespace {

Extent ExtentOf(std::span<const ScreenVertex> polygon) {
    Extent extent;
    for (const ScreenVertex& corner : polygon) {
        extent.Add(corner.position);
    }
    return extent;
}

/// Whether clipping `polygon` by `edge` would leave it as it is.
bool LiesWithin(std::span<const ScreenVertex> polygon, const HalfPlane& edge) {
    bool anyInside = false;
    for (const ScreenVertex& corner : polygon) {
        const float depth = edge.Depth(corner.position);
        if (depth < 0) {
            return false;
        }
        anyInside |= depth > 0;
    }
    return anyInside;
}

/// With premultiplied alpha, adding is normal blending with an alpha of 0, which the shader sees to.
BlendMode BatchBlendOf(const DrawState& state) {
    return state.blend == BlendMode::Additive ? BlendMode::Normal : state.blend;
}

const PropertyBlock* OverridesOf(const DrawState& state) {
    return state.material && state.overrides && !state.overrides->IsEmpty() ? state.overrides : nullptr;
}

/// The values of the shader's properties that are set per renderer, which the faces carry to it. The names' ids are
/// looked up once for each shader, and again if its names change.
std::array<Vector4, 2> RendererValuesOf(const DrawState& state) {
    std::array<Vector4, 2> values{};
    if (!state.material) {
        return values;
    }
    const Shader& shader = *state.material->shader;
    const std::vector<std::string>& names = shader.perRenderer;
    if (names.empty()) {
        return values;
    }
    struct Known {
        Handle shader;
        std::vector<std::string> names;
        std::vector<std::optional<PropertyId>> ids; ///< None for a name that no block has held yet.
        bool isComplete = false;
    };
    static std::vector<Known> known; // One for each shader with such properties: a handful.
    auto found = std::ranges::find(known, shader.GetHandle(), &Known::shader);
    if (found == known.end()) {
        found = known.insert(found, {shader.GetHandle()});
    }
    if (!found->isComplete || found->names != names) {
        found->names = names;
        found->ids.clear();
        for (const std::string& name : names) {
            found->ids.push_back(PropertyId::Find(name));
        }
        found->isComplete = std::ranges::all_of(found->ids, [](const auto& id) { return id.has_value(); });
    }
    for (size_t slot = 0; slot < found->ids.size(); ++slot) {
        if (const std::optional<PropertyId> id = found->ids[slot]) {
            const Vector4* overridden = state.overrides ? state.overrides->FindVector(*id) : nullptr;
            values.at(slot / 4)[static_cast<int>(slot % 4)] =
                overridden ? overridden->x : state.material->GetFloat(*id);
        }
    }
    return values;
}

/// Where `texture` is bound in the batch, or where it would go; past the last slot for no texture.
size_t SlotOf(const Batch& batch, const Ref<Texture>& texture, bool hasTexture) {
    return hasTexture ? std::ranges::find(batch.textures, texture) - batch.textures.begin() : batch.textures.size();
}

/// What `batch.wastedArea` would be with one more face, which takes it to `textureCount` textures.
float WasteWith(const Batch& batch, size_t textureCount, bool hasTexture, bool hasMask, bool batchHasMask, float area) {
    const size_t samplers = textureCount + (hasMask || batchHasMask);
    const size_t newToBatch = samplers - batch.textures.size() - batchHasMask;
    const size_t uselessToFace = samplers - hasTexture - hasMask;
    return batch.wastedArea + batch.area * newToBatch + area * uselessToFace;
}

} // namespace

/// Materials and overrides are compared by value, so that renderers with their own equal copies share a batch: two
/// materials can share a draw call when all but the shader's values `per renderer` are alike.
bool DrawList::LooksAlike(const Batch& batch, const DrawState& state) {
    if (batch.blend != BatchBlendOf(state)) {
        return false;
    }
    if (!state.material) {
        return !batch.material || plainFacesJoinEffects;
    }
    static const PropertyBlock none;
    const Material* material = batch.material;
    const Shader& shader = *state.material->shader;
    return material &&
           (material == state.material ||
            (material->shader == state.material->shader && material->keywords == state.material->keywords &&
             HoldAlike(*material, *state.material, shader))) &&
           (batch.overrides == OverridesOf(state) ||
            HoldAlike(batch.overrides ? *batch.overrides : none, OverridesOf(state) ? *OverridesOf(state) : none,
                      shader));
}

/// The same materials and overrides meet face after face, and frame after frame while their values hold: a glow's
/// clock, which it sets per renderer, does not ask for them to be compared again.
bool DrawList::HoldAlike(const PropertyBlock& some, const PropertyBlock& others, const Shader& shader) {
    constexpr size_t MostRemembered = 16384; // Blocks that are gone leave their pairs behind.
    const auto [first, second] = std::minmax(&some, &others);
    const std::pair revisions{first->RevisionLeavingOut(shader), second->RevisionLeavingOut(shader)};
    Comparison& known = alike[{first, second, &shader}];
    if (known.revisions != revisions) {
        known = {revisions, first->HoldsLike(*second, shader.perRenderer)};
    }
    const bool holdAlike = known.holdAlike;
    if (alike.size() > MostRemembered) {
        alike.clear();
    }
    return holdAlike;
}

void DrawList::Reset(Vector2 size) {
    screen = {Vector2(0), size};
    screenRect = screen.ToRect();
    vertexCount = 0;
    batchCount = 0;
    meshes.resize(1);
    alikeBatch = NoBatch;
    lastPlaced = {};
}

void DrawList::Add(const Mesh& mesh, const DrawState& state) {
    if (state.tint.a <= 0) {
        return;
    }
    Extent area, uvs;
    if (state.material) { // Only custom shaders ask where in its mesh a pixel is.
        for (const Vertex& vertex : mesh.vertices) {
            area.Add(Vector2(vertex.position));
            uvs.Add(vertex.uv);
        }
    }
    const Rect bounds = area.ToRect(), uvBounds = uvs.ToRect();
    const Vector2 toLocal = 1.f / glm::max(bounds.Size(), Vector2(1e-6f));
    int32_t meshIndex = 0;
    if (state.material) {
        meshIndex = static_cast<int32_t>(meshes.size());
        meshes.push_back({{uvBounds.Min(), uvBounds.Max()}, RendererValuesOf(state)});
    }

    // Copies that stay in registers through the loop below, which writes through other pointers.
    const Matrix toScreen = state.toScreen;
    const Color tint = state.tint;
    // A mesh drawn as the one before it looks like the batches that that one's faces did, and its first face may join
    // theirs as the next face of one mesh does; but a batch of another material or other overrides that held the same
    // values is weighed again, as they may have been edited since.
    const Look look{state.material, OverridesOf(state), BatchBlendOf(state)};
    if (look != lastLook ||
        (look.material && alikeBatch != NoBatch &&
         (batches[alikeBatch].material != look.material || batches[alikeBatch].overrides != look.overrides))) {
        alikeBatch = NoBatch;
        lastPlaced = {};
        lastLook = look;
    }
    // Faces are made where they are drawn from. A masked one that a mask may cut is cut in the scratch polygons.
    const bool isMasked = state.masks;
    Polygon* const cut = isMasked ? &Scratch(0) : nullptr; // The deque keeps it in place as it grows.
    for (const Face& face : mesh.faces) {
        const size_t first = vertexCount;
        const std::span<ScreenVertex> polygon = Extend(face.count);
        ScreenVertex* corner = polygon.data();
        Extent around; // Apart from `extent`, whose address is taken, so that it stays in registers.
        const Shading shading = face.shading;
        for (const Vertex& from : mesh.Corners(face)) {
            const Vector2 position = Project(toScreen, from.position);
            around.Add(position);
            *corner++ = {.position = position,
                         .uv = from.uv,
                         .local = (Vector2(from.position) - bounds.Min()) * toLocal,
                         .color = (from.color * tint).ToVector(),
                         .secondColor = from.secondColor.ToVector(),
                         .parameters = from.parameters,
                         .shading = shading,
                         .mesh = meshIndex};
        }
        const Extent extent = around;
        const bool isSeen =
            extent.Overlaps(screen) && extent.Overlaps(extent); // Only an extent with an area overlaps itself.
        Stroke stroke{state, face.texture};
        if (!(isSeen && face.count >= 3)) {
            vertexCount = first;
        } else if (!isMasked || LiesUnder(polygon, extent, state.masks, stroke)) {
            Place(first, extent, stroke);
        } else if (!AddUnderOnePiece(first, extent, stroke, *state.masks)) {
            cut->assign(polygon.begin(), polygon.end());
            vertexCount = first;
            AddMasked(*cut, stroke, state.masks, 1);
        }
    }
}

/// Whether the face lies wholly inside every mask of the chain, under one piece of each, so that they leave it as it
/// is; only then does it give `stroke` the fade that they would give it.
bool DrawList::LiesUnder(std::span<const ScreenVertex> polygon, const Extent& extent, const MaskUse* mask,
                         Stroke& stroke) const {
    const MaskShape::Piece* fade = nullptr;
    MaskSide fadeSide = MaskSide::Inside;
    for (; mask; mask = mask->outer) {
        if (mask->side != MaskSide::Inside) {
            return false;
        }
        const MaskShape::Piece* under = nullptr;
        for (const MaskShape::Piece& piece : mask->shape->pieces) {
            if (piece.extent.Overlaps(extent)) {
                if (under) {
                    return false;
                }
                under = &piece;
            }
        }
        if (!under || !std::ranges::all_of(mask->shape->Edges(*under),
                                           [&](const HalfPlane& edge) { return LiesWithin(polygon, edge); })) {
            return false;
        }
        if (!fade && !under->IsSolid()) {
            fade = under;
            fadeSide = mask->side;
        }
    }
    stroke.fade = fade;
    stroke.fadeSide = fadeSide;
    return true;
}

bool DrawList::AddUnderOnePiece(size_t first, const Extent& extent, const Stroke& stroke, const MaskUse& mask) {
    // The cuts go between two polygons on the stack, from the face where it was made, and the last is written in its
    // place: the same cuts of the same corners in the same order as through the scratch polygons.
    constexpr size_t MostCorners = 16;
    if (mask.outer || mask.side != MaskSide::Inside) {
        return false;
    }
    const MaskShape::Piece* under = nullptr;
    for (const MaskShape::Piece& piece : mask.shape->pieces) {
        if (piece.extent.Overlaps(extent)) {
            if (under) {
                return false;
            }
            under = &piece;
        }
    }
    if (!under) {
        vertexCount = first;
        return true;
    }
    // Left unfilled: each cut makes the corners it writes.
    union Part {
        Part() {}
        ScreenVertex corners[MostCorners];
    } parts[2];
    std::span<const ScreenVertex> polygon{vertices.data() + first, vertexCount - first};
    size_t next = 0;
    for (const HalfPlane& edge : mask.shape->Edges(*under)) {
        if (2 * polygon.size() > MostCorners) {
            return false;
        }
        const Depths<ScreenVertex> depths(polygon, edge);
        if (!depths.anyInside) {
            vertexCount = first;
            return true;
        }
        if (depths.anyOutside) {
            ScreenVertex* const part = parts[next].corners;
            polygon = {part, CutInto(polygon, depths, part)};
            next ^= 1;
        }
    }
    Stroke faded = stroke;
    if (!under->IsSolid()) {
        faded.fade = under;
        faded.fadeSide = MaskSide::Inside;
    }
    if (polygon.data() == vertices.data() + first) {
        Place(first, extent, faded);
        return true;
    }
    vertexCount = first;
    if (polygon.size() >= 3) {
        std::memcpy(static_cast<void*>(Extend(polygon.size()).data()), polygon.data(), polygon.size_bytes());
        Place(first, ExtentOf(polygon), faded);
    }
    return true;
}

void DrawList::AddMasked(const Polygon& polygon, const Stroke& stroke, const MaskUse* mask, size_t depth) {
    if (polygon.size() < 3) {
        return;
    }
    if (!mask) {
        Emit(polygon, stroke);
    } else if (mask->side == MaskSide::Outside) {
        AddAround(polygon, stroke, *mask, 0, depth);
    } else {
        const Extent extent = ExtentOf(polygon);
        for (const MaskShape::Piece& piece : mask->shape->pieces) {
            if (piece.extent.Overlaps(extent)) {
                AddUnder(polygon, stroke, *mask, piece, depth);
            }
        }
    }
}

/// Adds the part of `polygon` that lies under `piece`, faded by the piece's shape.
void DrawList::AddUnder(const Polygon& polygon, Stroke stroke, const MaskUse& mask, const MaskShape::Piece& piece,
                        size_t depth) {
    if (!stroke.fade && !piece.IsSolid()) {
        stroke.fade = &piece;
        stroke.fadeSide = mask.side;
    } else if (mask.side == MaskSide::Outside) {
        return;
    }
    // The edges that leave the face as it is are passed by: the cut starts at the first that would change it, from the
    // face itself, with no copy of it first.
    const std::span<const HalfPlane> edges = mask.shape->Edges(piece);
    const auto cutting =
        std::ranges::find_if_not(edges, [&](const HalfPlane& edge) { return LiesWithin(polygon, edge); });
    if (cutting == edges.end()) {
        AddMasked(polygon, stroke, mask.outer, depth + 1);
        return;
    }
    Polygon& part = Scratch(depth);
    ClipInto<ScreenVertex>(polygon, part, *cutting);
    for (const HalfPlane& edge : std::span(cutting + 1, edges.end())) {
        Clip(part, edge);
    }
    AddMasked(part, stroke, mask.outer, depth + 1);
}

/// Adds `polygon` outside the mask: slices are cut off it round one piece, and each goes on to the remaining pieces.
void DrawList::AddAround(const Polygon& polygon, const Stroke& stroke, const MaskUse& mask, size_t firstPiece,
                         size_t depth) {
    const Extent extent = ExtentOf(polygon);
    const std::vector<MaskShape::Piece>& pieces = mask.shape->pieces;
    size_t index = firstPiece;
    while (index < pieces.size() && !pieces[index].extent.Overlaps(extent)) {
        ++index;
    }
    if (index == pieces.size()) {
        AddMasked(polygon, stroke, mask.outer, depth);
        return;
    }
    Polygon& rest = Scratch(depth) = polygon;
    for (const HalfPlane& edge : mask.shape->Edges(pieces[index])) {
        Polygon& slice = Scratch(depth + 1) = rest;
        Clip(slice, edge.Opposite());
        Clip(rest, edge);
        AddAround(slice, stroke, mask, index + 1, depth + 2);
    }
    AddUnder(rest, stroke, mask, pieces[index], depth + 1);
}

void DrawList::Emit(const Polygon& polygon, const Stroke& stroke) {
    const size_t first = vertexCount;
    std::ranges::copy(polygon, Extend(polygon.size()).begin());
    Place(first, ExtentOf(polygon), stroke);
}

void DrawList::Place(size_t first, const Extent& extent, const Stroke& stroke) {
    const std::span<ScreenVertex> polygon{vertices.data() + first, vertexCount - first};
    const float area = AreaOf(extent);
    static const Ref<Texture> none;
    const Ref<Texture>& maskTexture = stroke.fade ? stroke.fade->texture : none;
    // A face with the texture of the one before it, which the last batch took, is weighed for that batch alone.
    const bool sameTexture = lastPlaced.batch != NoBatch && stroke.texture == lastPlaced.texture;
    const Candidate face{stroke.texture, maskTexture, sameTexture ? lastPlaced.hasTexture : bool(stroke.texture),
                         bool(maskTexture), area};
    Choice choice{NoBatch};
    if (sameTexture && !face.hasMask && lastPlaced.batch == alikeBatch && alikeBatch + 1 == batchCount) {
        choice = JoinLast(face);
    }
    if (choice.batch == NoBatch) {
        choice = BatchFor(stroke.state, face, extent);
    }
    const auto [index, slot, waste] = choice;
    lastPlaced = {index, stroke.texture, slot, face.hasTexture};
    Batch& batch = batches[index];
    batch.covered.push_back(extent);
    batch.bounds.Add(extent.min);
    batch.bounds.Add(extent.max);
    batch.wastedArea = waste;
    batch.area += area;
    if (face.hasMask) {
        batch.maskTexture = maskTexture;
    }

    int8_t textureSlot = -1;
    if (face.hasTexture) {
        if (slot == batch.textures.size()) {
            batch.textures.push_back(stroke.texture);
        }
        textureSlot = static_cast<int8_t>(slot);
    }
    int8_t flags = stroke.state.blend == BlendMode::Additive ? ScreenVertex::Additive : 0;
    flags |= stroke.state.material ? 0 : ScreenVertex::Plain;
    if (const MaskShape::Piece* fade = stroke.fade) {
        flags |= stroke.fadeSide == MaskSide::Outside ? ScreenVertex::InverseMask : 0;
        const auto mask = fade->shading == Shading::Rounded ? ScreenVertex::RoundedMask : ScreenVertex::TextureMask;
        for (ScreenVertex& corner : polygon) {
            corner.textureSlot = textureSlot;
            corner.flags = flags;
            corner.maskUv = fade->screenToUv * Vector3(corner.position, 1);
            corner.mask = mask;
        }
    } else {
        for (ScreenVertex& corner : polygon) {
            corner.textureSlot = textureSlot;
            corner.flags = flags;
        }
    }
    // A fan round the first corner, written into room that is made without being filled first.
    const auto start = static_cast<uint32_t>(first);
    const auto triangles = static_cast<uint32_t>(polygon.size() - 2);
    Batch::Indices& indices = batch.indices;
    const size_t end = indices.size();
    indices.resize(end + 3 * size_t{triangles});
    uint32_t* out = indices.data() + end;
    for (uint32_t i = 1; i <= triangles; ++i) {
        out[0] = start;
        out[1] = start + i;
        out[2] = start + i + 1;
        out += 3;
    }
}

/// What `BatchFor` finds for a face with the texture of the face placed before it, of a mesh drawn alike, in the batch
/// that took that one, which is the last, when the face brings no mask: its texture is bound there already, or it has
/// none, so only the waste is left to weigh. No batch where the waste is too much.
DrawList::Choice DrawList::JoinLast(const Candidate& face) const {
    const Batch& batch = batches[alikeBatch];
    const float waste =
        WasteWith(batch, batch.textures.size(), face.hasTexture, false, bool(batch.maskTexture), face.area);
    return waste <= MaxWastedArea ? Choice{alikeBatch, lastPlaced.slot, waste} : Choice{NoBatch};
}

DrawList::Choice DrawList::BatchFor(const DrawState& state, const Candidate& face, const Extent& extent) {
    for (size_t back = 1; back <= std::min(batchCount, MaxLookBack); ++back) {
        const size_t index = batchCount - back;
        const Batch& batch = batches[index];
        if (index == alikeBatch || LooksAlike(batch, state)) {
            const bool batchHasMask = bool(batch.maskTexture);
            const size_t slot = SlotOf(batch, face.texture, face.hasTexture);
            const size_t textureCount = batch.textures.size() + (face.hasTexture && slot == batch.textures.size());
            const float waste = WasteWith(batch, textureCount, face.hasTexture, face.hasMask, batchHasMask, face.area);
            if ((!face.hasMask || !batchHasMask || face.maskTexture == batch.maskTexture) &&
                textureCount <= Batch::MaxTextures && waste <= MaxWastedArea) {
                alikeBatch = index;
                return {index, slot, waste};
            }
        }
        // To be drawn before this batch, the face must not touch anything in it.
        if (batch.bounds.Overlaps(extent) &&
            std::ranges::any_of(batch.covered, [&](const Extent& other) { return other.Overlaps(extent); })) {
            break;
        }
    }
    if (batchCount == batches.size()) {
        batches.emplace_back();
    }
    Batch& batch = batches[batchCount++];
    batch.material = state.material;
    batch.overrides = OverridesOf(state);
    batch.blend = BatchBlendOf(state);
    batch.textures.clear();
    batch.indices.clear();
    batch.covered.clear();
    batch.bounds = {};
    batch.maskTexture = nullptr;
    batch.area = batch.wastedArea = 0;
    alikeBatch = batchCount - 1;
    return {alikeBatch, 0, WasteWith(batch, face.hasTexture, face.hasTexture, face.hasMask, false, face.area)};
}

float DrawList::AreaOf(const Extent& extent) const {
    const Vector2 share = extent.ToRect().Intersection(screenRect).Size() / Size();
    return share.x * share.y;
}

} // namespace Engine
