/*
 * Finds which colliders overlap a trigger on each run of the physics phase and tells handlers on
 * both sides when an overlap begins or ends. Two lists hold the pairs of this run and of the one
 * before. What stands in only one of them is news, and ends are told before beginnings.
 */
#include "engine/base/guard.h"
#include "engine/physics/collider.h"
#include "engine/scene/frame_loop.h"

namespace Engine {
namespace {

struct Overlap {
    Ref<Collider2D> first;
    Ref<Collider2D> second;

    bool operator==(const Overlap&) const = default;
};

using Notice = void (ITriggerHandler::*)(Ref<Collider2D>);

std::vector<Overlap> current;
std::vector<Overlap> previous;

void FindOverlaps() {
    const std::vector<Collider2D*>& colliders = Collider2D::All();
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i]->IsTrigger())
            continue;
        for (size_t j = 0; j < colliders.size(); ++j) {
            // A pair of triggers would turn up from both sides, so only the later index counts.
            // This also keeps a trigger from meeting itself.
            const bool seenAlready = j <= i && colliders[j]->IsTrigger();
            if (!seenAlready && colliders[i]->Overlaps(*colliders[j]))
                current.push_back({colliders[i], colliders[j]});
        }
    }
}

void Tell(Ref<Collider2D> collider, Notice notice, Ref<Collider2D> other) {
    // One side may have gone or been switched off; the other is still told.
    if (!collider || !collider->sceneObject->IsActive())
        return;
    for (const Ref<ITriggerHandler>& handler : collider->GetComponents<ITriggerHandler>()) {
        if (handler)
            Guarded("A trigger handler", [&] { ((*handler).*notice)(other); });
    }
}

// Tells of the pairs in the first list that the second lacks. Swapping the two lists turns
// beginnings into ends.
void TellAbout(const std::vector<Overlap>& overlaps, const std::vector<Overlap>& except, Notice notice) {
    for (const Overlap& overlap : overlaps) {
        if (std::ranges::find(except, overlap) != except.end())
            continue;
        Tell(overlap.first, notice, overlap.second);
        Tell(overlap.second, notice, overlap.first);
    }
}

void ReportTriggers() {
    // Without a trigger nothing overlaps; only the overlaps of the frame before are left to end.
    if (Collider2D::EnabledTriggerCount() == 0 && current.empty())
        return;
    std::swap(current, previous);
    current.clear();
    FindOverlaps();
    TellAbout(previous, current, &ITriggerHandler::OnTriggerExit);
    TellAbout(current, previous, &ITriggerHandler::OnTriggerEnter);
}

} // namespace

EVERY_FRAME(Phase::Physics, ReportTriggers);

} // namespace Engine
