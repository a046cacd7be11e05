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
    /// A collider's, whose key is looked up only when there is another hit to rank it against.
    const Collider2D* collider = nullptr;
};

/// Every raycaster that lives; kept past the end of the program's statics, as components may outlive them.
std::vector<const GraphicRaycaster*>& Raycasters() {
    static auto* const all = new std::vector<const GraphicRaycaster*>;
    return *all;
}

/// A collider is as far to the front as what it is drawn with.
SortKey KeyOf(const Collider2D& collider) {
    const auto groups = collider.GetComponentsInParent<SortingGroup>();
    const Ref<Sorted> sorted = groups.empty() ? collider.GetComponentInChildren<Sorted>() : Ref<Sorted>(groups.back());
    return sorted ? SortKey{.layer = sorted->SortingLayerId(), .order = sorted->sortingOrder} : SortKey{};
}

/// Front to back, and so in falling order of their keys. `frontOnly` keeps the first.
void AddGraphics(std::vector<RankedHit>& hits, Vector2 screenPoint, bool frontOnly) {
    // A graphic is kept from touches only by a disabled raycaster above it: while none is disabled, none is looked for.
    const bool anyRaycasterOff = GraphicRaycaster::AnyDisabled();
    for (const DrawOrder::Entry& entry : DrawOrder::GraphicsAt(screenPoint)) {
        const Ref<GraphicRaycaster> raycaster =
            anyRaycasterOff ? entry.renderer->GetComponentInParent<GraphicRaycaster>() : nullptr;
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
            hits.push_back({.hit = {collider->sceneObject, false}, .collider = collider.Get()});
    }
}

/// Front to back; with `frontOnly`, the frontmost first and perhaps others after it. Good until the next question.
const std::vector<RankedHit>& Rank(Vector2 screenPoint, bool frontOnly) {
    static std::vector<RankedHit> ranked;
    ranked.clear();
    AddGraphics(ranked, screenPoint, frontOnly);
    // No collider is drawn over an overlay.
    if (!frontOnly || ranked.empty() || !ranked.front().key.isOverlay)
        AddColliders(ranked, screenPoint);
    // Most touches hit one thing, which needs no key: a collider's takes walks up and down the tree.
    if (ranked.size() < 2)
        return ranked;
    for (RankedHit& candidate : ranked) {
        if (candidate.collider)
            candidate.key = KeyOf(*candidate.collider);
    }
    std::ranges::stable_sort(ranked, std::greater(), [](const RankedHit& candidate) {
        return std::tuple(candidate.key.isOverlay, candidate.key.layer, candidate.key.order);
    });
    return ranked;
}

std::optional<PointerHit> FrontHit(Vector2 screenPoint) {
    const std::vector<RankedHit>& ranked = Rank(screenPoint, true);
    return ranked.empty() ? std::nullopt : std::optional(ranked.front().hit);
}

} // namespace

REGISTER_COMPONENT(GraphicRaycaster);

GraphicRaycaster::GraphicRaycaster() {
    Raycasters().push_back(this);
}

GraphicRaycaster::~GraphicRaycaster() {
    std::erase(Raycasters(), this);
}

bool GraphicRaycaster::AnyDisabled() {
    return std::ranges::any_of(Raycasters(), [](const GraphicRaycaster* raycaster) { return !raycaster->IsEnabled(); });
}

std::vector<PointerHit> Pointers::HitTestAll(Vector2 screenPoint) {
    const std::vector<RankedHit>& ranked = Rank(screenPoint, false);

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
