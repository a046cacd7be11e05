/*
 * Finds services by type, from a container up through its parents, and makes each on first
 * request. Entry points are services that the container also drives through build, start, fixed
 * ticks and disposal. `LifetimeScope` ties those moments to the Awake, Start and OnDestroy of a
 * component.
 */
#include "engine/scene/container.h"

#include "engine/base/guard.h"
#include "engine/base/ordered.h"
#include "engine/scene/frame_loop.h"

namespace Engine {

namespace {

// Used as a stack: a scope that wakes takes the last, so an inner override wins over an outer one.
std::vector<Ref<Container>> parentOverrides;

} // namespace

Container::~Container() {
    // A service may use those made before it until its end.
    while (!created.empty())
        created.pop_back();
}

void* Container::Resolve(std::type_index type) {
    for (Container* holder = this; holder; holder = holder->parent.Get()) {
        const auto found = holder->registrations.find(type);
        if (found == holder->registrations.end())
            continue;
        Registration& registration = found->second;
        if (holder == this || registration.lifetime == Lifetime::Singleton)
            return holder->InstanceOf(registration, type);
        // Copies only the way to make it, so a scoped service found in a parent gets an instance
        // of its own here. The next request finds this entry at once.
        return InstanceOf(registrations[type] = {.lifetime = Lifetime::Scoped, .create = registration.create}, type);
    }
    throw std::logic_error(Format("{0} is not registered with the container.", type.name()));
}

void* Container::InstanceOf(Registration& registration, std::type_index type) {
    if (registration.instance)
        return registration.instance;
    // If A asks for B while being made and B asks for A, the second request for A finds the flag
    // set and throws.
    if (std::exchange(registration.beingCreated, true))
        throw std::logic_error(Format("{0} depends on itself.", type.name()));
    // Comes after the check, so a nested request that throws leaves the flag to the outer one,
    // which clears it even when creation fails.
    const Finally done([&] { registration.beingCreated = false; });
    std::shared_ptr<void> service = registration.create(*this);
    registration.instance = service.get();
    // Appended once its constructor has returned, so whatever it resolved there stands before it
    // and outlives it.
    created.push_back(std::move(service));
    return registration.instance;
}

void* Container::ResolveEntryPoint(size_t index, std::type_index type) {
    // Driven after every fixed step: the service is looked up again, its type's name hashed, only once the
    // registrations have changed.
    if (EntryPoint& entry = entryPoints[index]; entry.instance && entry.version == registrationsVersion)
        return entry.instance;
    void* const instance = Resolve(type);
    // Indexed afresh, since a constructor that registers another entry point may move the vector.
    entryPoints[index].instance = instance;
    entryPoints[index].version = registrationsVersion;
    return instance;
}

void Container::Inject(Ref<SceneObject> object) {
    for (const Ref<Injectable>& target : object->GetComponentsInChildren<Injectable>(Include::Inactive))
        target->Inject(*this);
}

void Container::Build() {
    for (const Ref<Component>& component : components) {
        if (const Ref<Injectable> target = component.As<Injectable>())
            target->Inject(*this);
    }
    // `Drive` has no branch for this moment; resolving the target is what makes each entry point.
    DriveAll(Moment::Build);
}

void Container::Start() {
    DriveAll(Moment::Start);
    DriveAll(Moment::StartAsync);
    FrameLoop::On(Phase::AfterFixedStep).Add(this, [this] { DriveAll(Moment::PostFixedTick); });
}

void Container::Dispose() {
    FrameLoop::On(Phase::AfterFixedStep).RemoveAll(this);
    disposal.Cancel();
    DriveAll(Moment::Dispose);
}

void Container::DriveAll(Moment moment) {
    // The count is taken first, so an entry point added meanwhile is not driven in this pass.
    for (size_t index = 0, count = entryPoints.size(); index < count; ++index)
        Guarded("entry point", [&] { entryPoints[index].drive(*this, index, moment); });
}

LifetimeScope::ParentOverride::ParentOverride(Ref<Container> parent) : parent(parent) {
    parentOverrides.push_back(parent);
}

LifetimeScope::ParentOverride::~ParentOverride() {
    RemoveFirst(parentOverrides, parent);
}

void LifetimeScope::Awake() {
    container.emplace(parentOverrides.empty() ? nullptr : parentOverrides.back());
    Configure(*container);
    container->Build();
}

void LifetimeScope::Start() {
    GetContainer().Start();
}

void LifetimeScope::OnDestroy() {
    GetContainer().Dispose();
}

} // namespace Engine
