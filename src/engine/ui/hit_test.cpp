#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/scene/register.h"
#include "engine/ui/pointer_events.h"

namespace Engine {
namespace {

struct RankedHit {
    PointerHit hit;
    SortKey key;
};

/// A collider is as far to the front as what it is drawn with.
SortKey KeyOf(const Collider2D& collider) {
    const auto groups = collider.GetComponentsInParent<SortingGroup>();
    const Ref<Sorted> sorted = groups.empty() ? collider.GetComponentInChildren<Sorted>() : Ref<Sorted>(groups.back());
    return sorted ? SortKey{.layer = sorted->SortingLayerId(), .order = sorted->sortingOrder} : SortKey{};
}

/// Front to back, and so in falling order of their keys. `frontOnly` keeps the first.
void AddGraphics(std::vector<RankedHit>& hits, Vector2 screenPoint, bool frontOnly) {
    for (const DrawOrder::Entry& entry : DrawOrder::GraphicsAt(screenPoint)) {
        const Ref<GraphicRaycaster> raycaster = entry.renderer->GetComponentInParent<GraphicRaycaster>();
        if (!raycaster || raycaster->IsEnabled()) {
            hits.push_back({{entry.renderer->sceneObject, true}, entry.key});
            if (frontOnly)
                return;
        }
    }
}

void AddColliders(std::vector<RankedHit>& hits, Vector2 screenPoint) {
    const Ref<Camera> camera = Camera::Main();
    if (!camera)
        return;
    for (const Ref<Collider2D>& collider : Physics2D::OverlapPointAll(camera->ScreenToWorldPoint(screenPoint))) {
        if (Pointers::FindHandler<IPointerHandler>(collider->sceneObject))
            hits.push_back({{collider->sceneObject, false}, KeyOf(*collider)});
    }
}

/// Front to back; with `frontOnly`, the frontmost first and perhaps others after it.
std::vector<RankedHit> Rank(Vector2 screenPoint, bool frontOnly) {
    std::vector<RankedHit> ranked;
    AddGraphics(ranked, screenPoint, frontOnly);
    // No collider is drawn over an overlay.
    if (!frontOnly || ranked.empty() || !ranked.front().key.isOverlay)
        AddColliders(ranked, screenPoint);
    std::ranges::stable_sort(ranked, std::greater(), [](const RankedHit& candidate) {
        return std::tuple(candidate.key.isOverlay, candidate.key.layer, candidate.key.order);
    });
    return ranked;
}

std::optional<PointerHit> FrontHit(Vector2 screenPoint) {
    const std::vector<RankedHit> ranked = Rank(screenPoint, true);
    return ranked.empty() ? std::nullopt : std::optional(ranked.front().hit);
}

} // namespace

REGISTER_COMPONENT(GraphicRaycaster);

std::vector<PointerHit> Pointers::HitTestAll(Vector2 screenPoint) {
    const std::vector<RankedHit> ranked = Rank(screenPoint, false);

    std::vector<PointerHit> hits;
    for (const RankedHit& candidate : ranked)
        hits.push_back(candidate.hit);
    return hits;
}

Ref<SceneObject> Pointers::HitTest(Vector2 screenPoint) {
    const std::optional<PointerHit> front = FrontHit(screenPoint);
    return front ? front->object : nullptr;
}

bool Pointers::IsOverInterface(Vector2 screenPoint) {
    const std::optional<PointerHit> front = FrontHit(screenPoint);
    return front && front->isInterface;
}

std::optional<Vector2> PointerEvent::LocalPoint(const RectTransform& rect) const {
    return ScreenToLocalPoint(rect, position, CameraOf(*rect.sceneObject));
}

} // namespace Engine
