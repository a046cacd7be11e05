#pragma once

#include "engine/scene/component.h"

#include <typeindex>

namespace Engine {

class Container;

/// A component that is handed its services: `sceneLoader = &container.Resolve<SceneLoader>();`
class Injectable {
public:
    virtual ~Injectable() = default;
    virtual void Inject(Container& container) = 0;
};

enum class Lifetime {
    Singleton, ///< One, shared with the containers below.
    Scoped,    ///< One for each container that asks.
};

/// Holds the services of a scope by type, and asks its parent for those it lacks.
class Container : public Object {
public:
    explicit Container(Ref<Container> parent = nullptr) : parent(parent) {}
    Container(const Container&) = delete;
    ~Container() override;

    /// `instance` must outlive the container.
    template <class T>
    void RegisterInstance(T& instance) {
        registrations[typeid(T)] = {.instance = &instance};
        ++registrationsVersion;
    }
    /// An `Injectable` one is injected by `Build`.
    template <class T>
    void RegisterComponent(Ref<T> component) {
        RegisterInstance(*component);
        components.push_back(component);
    }
    /// Made when first asked for, as `T(Container&)` if it has that constructor.
    template <class T>
    void Register(Lifetime lifetime = Lifetime::Singleton) {
        registrations[typeid(T)] = {.lifetime = lifetime, .create = &Create<T>};
        ++registrationsVersion;
    }
    /// A singleton that the container drives through whichever of these it has: `Start()`,
    /// `StartAsync(CancelToken)`, `PostFixedTick()`, `Dispose()`.
    template <class T>
    void RegisterEntryPoint() {
        Register<T>();
        entryPoints.push_back({.drive = [](Container& container, size_t index, Moment moment) {
            Drive(*static_cast<T*>(container.ResolveEntryPoint(index, typeid(T))), moment, container);
        }});
    }

    /// Throws std::logic_error for a type that is not registered, or that needs itself.
    template <class T>
    T& Resolve() {
        return *static_cast<T*>(Resolve(typeid(T)));
    }
    /// Injects the `Injectable` components of `object` and of its children.
    void Inject(Ref<SceneObject> object);

    /// Injects the registered components and makes the entry points.
    void Build();
    /// Runs every plain start, then every asynchronous one, and ticks from then on.
    void Start();
    void Dispose();

private:
    enum class Moment { Build, Start, StartAsync, PostFixedTick, Dispose };

    struct Registration {
        void* instance = nullptr;
        Lifetime lifetime = Lifetime::Singleton;
        std::shared_ptr<void> (*create)(Container&) = nullptr;
        bool beingCreated = false;
    };

    struct EntryPoint {
        void (*drive)(Container& container, size_t index, Moment moment) = nullptr;
        /// What `Resolve` gave, and the registrations it was given for.
        void* instance = nullptr;
        uint64_t version = 0;
    };

    template <class T>
    static std::shared_ptr<void> Create(Container& container) {
        if constexpr (std::is_constructible_v<T, Container&>)
            return std::make_shared<T>(container);
        else
            return std::make_shared<T>();
    }

    template <class T>
    static void Drive(T& target, Moment moment, Container& container) {
        if constexpr (requires { target.Start(); }) {
            if (moment == Moment::Start)
                target.Start();
        }
        if constexpr (requires { target.StartAsync(CancelToken()); }) {
            if (moment == Moment::StartAsync)
                target.StartAsync(container.disposal.Token());
        }
        if constexpr (requires { target.PostFixedTick(); }) {
            if (moment == Moment::PostFixedTick)
                target.PostFixedTick();
        }
        if constexpr (requires { target.Dispose(); }) {
            if (moment == Moment::Dispose)
                target.Dispose();
        }
    }

    void* Resolve(std::type_index type);
    void* InstanceOf(Registration& registration, std::type_index type);
    void* ResolveEntryPoint(size_t index, std::type_index type);
    void DriveAll(Moment moment);

    Ref<Container> parent;
    std::unordered_map<std::type_index, Registration> registrations;
    std::vector<Ref<Component>> components;
    std::vector<EntryPoint> entryPoints;
    uint64_t registrationsVersion = 0;
    std::vector<std::shared_ptr<void>> created;
    CancelSource disposal;
};

/// Gives a scene a container. It is built before the scene's other components wake, and started before they start.
class LifetimeScope : public Component {
public:
    static constexpr int ExecutionOrder = -5000;

    /// While one of these exists, scopes that wake get `parent` as their container's parent.
    class [[nodiscard]] ParentOverride {
    public:
        explicit ParentOverride(Ref<Container> parent);
        ParentOverride(const ParentOverride&) = delete;
        ~ParentOverride();

    private:
        Ref<Container> parent;
    };

    Container& GetContainer() { return container.value(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    virtual void Configure(Container& builder) = 0;

private:
    std::optional<Container> container;
};

} // namespace Engine
