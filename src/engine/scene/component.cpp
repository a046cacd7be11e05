/*
 * Routes enabling through the scene graph, and runs a component's routines in its own host.
 */
#include "engine/scene/component.h"

#include "engine/data/serialise.h"
#include "engine/scene/scene_graph.h"

namespace Engine {

void Component::SetEnabled(bool value) {
    enabled = value;
    SceneGraph::SyncRunning(*this);
}

Ref<RectTransform> Component::GetRect() const {
    return transform->AsRect();
}

std::string Component::TypeName() const {
    return ReadableName(typeid(*this));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (beingDestroyed || !sceneObject->IsActive())
        return {};
    return routines.Start(std::move(routine));
}

void Component::RestartRoutine(RoutineHandle& handle, Routine routine) {
    // Stopped first, so the old routine ends even if the object is inactive and `StartRoutine`
    // gives back an empty handle.
    handle.Stop();
    handle = StartRoutine(std::move(routine));
}

} // namespace Engine
