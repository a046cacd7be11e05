#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace Engine {

/// The side of the squares in which the list notes the last batch that draws there, in pixels. A face may join an
/// earlier batch when nothing in its squares has been drawn since; smaller squares tell neighbours apart better.
constexpr float CellSide = 8;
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

/// With premultiplied alpha, adding is normal blending with an alpha of 0, which the shader sees to.
BlendMode BatchBlendOf(const DrawState& state) {
    return state.blend == BlendMode::Additive ? BlendMode::Normal : state.blend;
}

const PropertyBlock* OverridesOf(const DrawState& state) {
    return state.material && state.overrides && !state.overrides->IsEmpty() ? state.overrides : nullptr;
}

/// The values of the shader's properties that are set per renderer, which the faces carry to it.
std::array<Vector4, 2> RendererValuesOf(const DrawState& state) {
    std::array<Vector4, 2> values{};
    if (!state.material) {
        return values;
    }
    const std::vector<std::string>& names = state.material->shader->perRenderer;
    for (size_t slot = 0; slot < names.size(); ++slot) {
        const bool isOverridden = state.overrides && state.overrides->HasValue(names[slot]);
        values.at(slot / 4)[static_cast<int>(slot % 4)] =
            (isOverridden ? *state.overrides : *state.material).GetFloat(names[slot]);
    }
    return values;
}

bool SameOverrides(const PropertyBlock* some, const PropertyBlock* others, const Shader& shader) {
    static const PropertyBlock none;
    return some == others || (some ? *some : none).HoldsLike(others ? *others : none, shader.perRenderer);
}

/// Materials and overrides are compared by value, so that renderers with their own equal copies share a batch.
bool LooksAlike(const Batch& batch, const DrawState& state, bool plainJoinsEffects) {
    if (batch.blend != BatchBlendOf(state)) {
        return false;
    }
    if (!state.material) {
        return !batch.material || plainJoinsEffects;
    }
    return batch.material && (batch.material == state.material || batch.material->ShadesLike(*state.material)) &&
           SameOverrides(batch.overrides, OverridesOf(state), *state.material->shader);
}

size_t TextureCountWith(const Batch& batch, Ref<Texture> texture) {
    return batch.textures.size() + (texture && !std::ranges::count(batch.textures, texture));
}

/// What `batch.wastedArea` would be with one more face.
float WasteWith(const Batch& batch, Ref<Texture> texture, Ref<Texture> maskTexture, float area) {
    const size_t samplers = TextureCountWith(batch, texture) + (maskTexture || batch.maskTexture);
    const size_t newToBatch = samplers - batch.textures.size() - bool(batch.maskTexture);
    const size_t uselessToFace = samplers - bool(texture) - bool(maskTexture);
    return batch.wastedArea + batch.area * newToBatch + area * uselessToFace;
}

bool HasRoom(const Batch& batch, Ref<Texture> texture, Ref<Texture> maskTexture, float area) {
    return (!maskTexture || !batch.maskTexture || maskTexture == batch.maskTexture) &&
           TextureCountWith(batch, texture) <= Batch::MaxTextures &&
           WasteWith(batch, texture, maskTexture, area) <= MaxWastedArea;
}

/// -1 for no texture.
int8_t SlotIn(Batch& batch, Ref<Texture> texture) {
    if (!texture) {
        return -1;
    }
    const size_t slot = std::ranges::find(batch.textures, texture) - batch.textures.begin();
    if (slot == batch.textures.size()) {
        batch.textures.push_back(texture);
    }
    return static_cast<int8_t>(slot);
}

} // namespace

void DrawList::Reset(Vector2 size) {
    screen = {Vector2(0), size};
    vertices.clear();
    batchCount = 0;
    const glm::ivec2 cells = glm::ceil(glm::max(size, Vector2(0)) / CellSide);
    columns = cells.x;
    drawnTo.assign(static_cast<size_t>(cells.x) * cells.y, 0);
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
    const std::array<Vector4, 2> rendererValues = RendererValuesOf(state);

    Polygon& polygon = Scratch(0);
    for (const Face& face : mesh.faces) {
        polygon.clear();
        for (const Vertex& corner : mesh.Corners(face)) {
            polygon.push_back({.position = Project(state.toScreen, corner.position),
                               .uv = corner.uv,
                               .local = (Vector2(corner.position) - bounds.Min()) * toLocal,
                               .color = (corner.color * state.tint).ToVector(),
                               .secondColor = corner.secondColor.ToVector(),
                               .parameters = corner.parameters,
                               .uvBounds = {uvBounds.Min(), uvBounds.Max()},
                               .rendererValues = rendererValues,
                               .shading = face.shading});
        }
        const Extent extent = ExtentOf(polygon);
        if (extent.Overlaps(screen) && extent.Overlaps(extent)) { // Only an extent with an area overlaps itself.
            AddMasked(polygon, {state, face.texture}, state.masks, 1);
        }
    }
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
    Polygon& part = Scratch(depth) = polygon;
    for (const HalfPlane& edge : mask.shape->Edges(piece)) {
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
    const Extent extent = ExtentOf(polygon);
    Batch& batch = BatchFor(stroke, extent);
    batch.wastedArea = WasteWith(batch, stroke.texture, stroke.MaskTexture(), AreaOf(extent));
    batch.area += AreaOf(extent);
    if (stroke.MaskTexture()) {
        batch.maskTexture = stroke.MaskTexture();
    }

    const int8_t textureSlot = SlotIn(batch, stroke.texture);
    const auto first = static_cast<uint32_t>(vertices.size());
    for (ScreenVertex corner : polygon) {
        corner.textureSlot = textureSlot;
        corner.flags = stroke.state.blend == BlendMode::Additive ? ScreenVertex::Additive : 0;
        corner.flags |= stroke.state.material ? 0 : ScreenVertex::Plain;
        if (const MaskShape::Piece* fade = stroke.fade) {
            corner.maskUv = fade->screenToUv * Vector3(corner.position, 1);
            corner.mask = fade->shading == Shading::Rounded ? ScreenVertex::RoundedMask : ScreenVertex::TextureMask;
            corner.flags |= stroke.fadeSide == MaskSide::Outside ? ScreenVertex::InverseMask : 0;
        }
        vertices.push_back(corner);
    }
    for (uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        batch.indices.insert(batch.indices.end(), {first, first + i, first + i + 1});
    }
}

/// The earliest batch of the face's look that has room, counting from the last batch that already draws where the face
/// goes: those after that one draw nothing there, so the face may be drawn before them.
Batch& DrawList::BatchFor(const Stroke& stroke, const Extent& extent) {
    const auto [left, bottom, right, top] = CellsOf(extent);
    size_t first = 0;
    for (int row = bottom; row < top; ++row) {
        for (int column = left; column < right; ++column) {
            first = std::max<size_t>(first, drawnTo[row * columns + column]);
        }
    }
    first = first > 0 ? first - 1 : 0;

    size_t chosen = first;
    while (chosen < batchCount && !(LooksAlike(batches[chosen], stroke.state, plainFacesJoinEffects) &&
                                    HasRoom(batches[chosen], stroke.texture, stroke.MaskTexture(), AreaOf(extent)))) {
        ++chosen;
    }
    Batch& batch = chosen < batchCount ? batches[chosen] : StartBatch(stroke);
    const auto mark = static_cast<uint32_t>(chosen + 1);
    for (int row = bottom; row < top; ++row) {
        std::fill_n(drawnTo.begin() + row * columns + left, right - left, mark);
    }
    return batch;
}

Batch& DrawList::StartBatch(const Stroke& stroke) {
    if (batchCount == batches.size()) {
        batches.emplace_back();
    }
    Batch& batch = batches[batchCount++];
    batch.material = stroke.state.material;
    batch.overrides = OverridesOf(stroke.state);
    batch.blend = BatchBlendOf(stroke.state);
    batch.textures.clear();
    batch.indices.clear();
    batch.maskTexture = nullptr;
    batch.area = batch.wastedArea = 0;
    return batch;
}

DrawList::Cells DrawList::CellsOf(const Extent& extent) const {
    const Vector2 count(columns, columns > 0 ? drawnTo.size() / columns : 0);
    // Clamped before they become whole numbers, as a box may reach far beyond the screen.
    const glm::ivec2 low = glm::clamp(glm::floor(extent.min / CellSide), Vector2(0), count);
    const glm::ivec2 high = glm::clamp(glm::ceil(extent.max / CellSide), Vector2(low), count);
    return {low.x, low.y, high.x, high.y};
}

float DrawList::AreaOf(const Extent& extent) const {
    const Vector2 share = extent.ToRect().Intersection(screen.ToRect()).Size() / Size();
    return share.x * share.y;
}

DrawList::Polygon& DrawList::Scratch(size_t depth) {
    if (depth >= scratch.size()) {
        scratch.resize(depth + 1);
    }
    return scratch[depth];
}

} // namespace Engine
