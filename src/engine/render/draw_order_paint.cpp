#include "engine/render/draw_order.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"

namespace Engine {

namespace {

/// Never shrinks, so that the shapes keep their memory.
void GrowTo(std::vector<MaskShape>& shapes, size_t count) {
    shapes.resize(std::max(shapes.size(), count));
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

    std::ranges::sort(spriteMasks, {}, &PlacedSpriteMask::sortingGroup);
    GrowTo(spriteMaskShapes, spriteMasks.size());
    spriteMaskUses.resize(spriteMasks.size());
    for (size_t i = 0; i < spriteMasks.size(); ++i) {
        const PlacedSpriteMask& placed = spriteMasks[i];
        scratchMesh.Clear();
        placed.mask->BuildMesh(scratchMesh);
        spriteMaskShapes[i].Set(scratchMesh, views[placed.view] * placed.mask->transform->LocalToWorld());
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
