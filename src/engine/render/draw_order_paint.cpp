#include "engine/render/draw_order.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"

namespace Engine {

namespace {

/// Never shrinks, so that the shapes keep their memory.
void GrowTo(std::vector<MaskShape>& shapes, size_t count) {
    shapes.resize(std::max(shapes.size(), count));
}

/// Whether a mask's shape set from `mesh` and `toScreen` is the one set from `source`: it follows from the corners'
/// places and texture coordinates and the faces' runs, textures and shading alone, each compared to the bit.
template <class Source>
bool ShapesAlike(const Source& source, const Mesh& mesh, const Matrix& toScreen) {
    const auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    if (!sameBits(source.toScreen, toScreen) || source.mesh.vertices.size() != mesh.vertices.size() ||
        source.mesh.faces.size() != mesh.faces.size()) {
        return false;
    }
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& was = source.mesh.vertices[i];
        const Vertex& is = mesh.vertices[i];
        if (!sameBits(was.position, is.position) || !sameBits(was.uv, is.uv)) {
            return false;
        }
    }
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const Face& was = source.mesh.faces[i];
        const Face& is = mesh.faces[i];
        if (was.first != is.first || was.count != is.count || was.texture != is.texture || was.shading != is.shading) {
            return false;
        }
    }
    return true;
}

} // namespace

void DrawOrder::Paint(DrawList& list) {
    PlaceMasks();
    for (const Entry& entry : entries) {
        try {
            PaintEntry(list, entry);
        } catch (...) {
            Log::Exception("drawing");
        }
    }
}

void DrawOrder::PlaceMasks() {
    GrowTo(maskShapes, masks.size());
    maskUses.resize(masks.size());
    for (size_t i = 0; i < masks.size(); ++i) {
        const auto& [mask, view, outer] = masks[i];
        maskShapes[i].Set(mask->Shape(), views[view] * mask->transform->LocalToWorld());
        maskUses[i] = {&maskShapes[i], mask->IsInverse() ? MaskSide::Outside : MaskSide::Inside,
                       outer >= 0 ? &maskUses[outer] : nullptr};
    }

    // Those of one group stay in the order of the hierarchy. The walk mostly meets them by group already.
    if (!std::ranges::is_sorted(spriteMasks, {}, &PlacedSpriteMask::sortingGroup)) {
        std::ranges::stable_sort(spriteMasks, {}, &PlacedSpriteMask::sortingGroup);
    }
    GrowTo(spriteMaskShapes, spriteMasks.size());
    spriteMaskUses.resize(spriteMasks.size());
    for (size_t i = 0; i < spriteMasks.size(); ++i) {
        const PlacedSpriteMask& placed = spriteMasks[i];
        scratchMesh.Clear();
        placed.mask->BuildMesh(scratchMesh);
        const Matrix toScreen = views[placed.view] * placed.mask->transform->LocalToWorld();
        // The reels' masks mostly stand still: cutting their faces to the screen's edges again would give the same.
        if (i < spriteMaskSources.size() && ShapesAlike(spriteMaskSources[i], scratchMesh, toScreen)) {
            continue;
        }
        spriteMaskShapes[i].Set(scratchMesh, toScreen);
        if (i == spriteMaskSources.size()) {
            spriteMaskSources.emplace_back();
        }
        std::swap(spriteMaskSources[i].mesh, scratchMesh);
        spriteMaskSources[i].toScreen = toScreen;
    }
}

void DrawOrder::PaintEntry(DrawList& list, const Entry& entry) {
    Renderer& renderer = *entry.renderer;
    Color tint = renderer.Tint();
    tint.a *= entry.alpha;
    if (entry.isHidden || tint.a <= 0) {
        return;
    }
    const Ref<Material> material = renderer.material;
    const DrawState state{
        .toScreen = ToScreen(entry),
        .tint = tint,
        .blend = renderer.blend == BlendMode::Normal && material ? material->blend : renderer.blend,
        .material = material && material->shader ? material.Get() : nullptr,
        .overrides = &renderer.overrides,
        .masks = entry.mask >= 0 ? &maskUses[entry.mask] : nullptr,
    };
    if (renderer.maskInteraction == MaskInteraction::None) {
        list.Add(renderer.CurrentMesh(), state);
    } else {
        PaintThroughSpriteMasks(list, entry, renderer.CurrentMesh(), state);
    }
}

void DrawOrder::PaintThroughSpriteMasks(DrawList& list, const Entry& entry, const Mesh& mesh, DrawState state) {
    // The masks that count are those of the nearest group that has any.
    std::span<const PlacedSpriteMask> nearest;
    for (int group = entry.sortingGroup; group >= 0 && nearest.empty(); group = groups[group].parent) {
        nearest = std::ranges::equal_range(spriteMasks, group, {}, &PlacedSpriteMask::sortingGroup);
    }

    const bool showsInside = entry.renderer->maskInteraction == MaskInteraction::VisibleInsideMask;
    const MaskUse* canvasMasks = state.masks;
    for (const PlacedSpriteMask& placed : nearest) {
        const size_t i = &placed - spriteMasks.data();
        spriteMaskUses[i] = showsInside ? MaskUse{&spriteMaskShapes[i], MaskSide::Inside, canvasMasks}
                                        : MaskUse{&spriteMaskShapes[i], MaskSide::Outside, state.masks};
        state.masks = &spriteMaskUses[i];
        if (showsInside) {
            list.Add(mesh, state);
        }
    }
    if (!showsInside) {
        list.Add(mesh, state);
    }
}

} // namespace Engine
