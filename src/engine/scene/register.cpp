/*
 * Keeps the tables through which content reaches code: component types, found by name or by class,
 * and callable methods, found by name and then by whether they accept the target. The registration
 * macros fill them at startup, and CallListed uses them to run a named method on an object's
 * components.
 */
#include "engine/scene/register.h"

namespace Engine {
namespace {

struct Registry {
    std::unordered_map<std::string_view, ComponentType> typesByName;
    // Points into typesByName, whose elements stay where they are even if it grows.
    std::unordered_map<std::type_index, const ComponentType*> typesByClass;
    std::multimap<std::string_view, Callable> callables;

    // Sized for the game's components at once, so the registrations at startup never rehash.
    Registry() {
        typesByName.reserve(1024);
        typesByClass.reserve(1024);
    }
};

Registry& TheRegistry() {
    // Made on the first call, so registrations find it ready whatever order the source files are
    // initialised in.
    static Registry registry;
    return registry;
}

} // namespace

REGISTER_CALLABLE(SceneObject, SetActive);
REGISTER_CALLABLE(Component, SetEnabled);

void ComponentType::Register(ComponentType type) {
    const auto [entry, isNew] = TheRegistry().typesByName.try_emplace(type.name, type);
    if (!isNew)
        throw std::logic_error(Format("Two components are registered as {0}.", type.name));
    TheRegistry().typesByClass[type.type] = &entry->second;
}

const ComponentType* ComponentType::Named(std::string_view name) {
    const auto entry = TheRegistry().typesByName.find(name);
    return entry == TheRegistry().typesByName.end() ? nullptr : &entry->second;
}

const ComponentType* ComponentType::Of(const Component& component) {
    // Goes by the object's exact class: one that is derived from a registered class but not
    // registered itself gives null.
    const auto entry = TheRegistry().typesByClass.find(typeid(component));
    return entry == TheRegistry().typesByClass.end() ? nullptr : entry->second;
}

void Callable::Register(Callable callable) {
    TheRegistry().callables.emplace(callable.name, std::move(callable));
}

const Callable* Callable::Find(Object& target, std::string_view name) {
    // Several classes may list the same name; of the entries that accept the target, the first
    // registered is taken.
    for (auto [entry, end] = TheRegistry().callables.equal_range(name); entry != end; ++entry) {
        if (entry->second.accepts(target))
            return &entry->second;
    }
    return nullptr;
}

bool CallListed(Ref<SceneObject> object, std::string_view name, const Json& argument) {
    bool called = false;
    for (const Ref<Component>& component : object->GetComponents<Component>()) {
        if (const Callable* callable = component ? Callable::Find(*component, name) : nullptr) {
            JsonReader reader(JsonForm::Content);
            callable->bind(*component, &argument, reader)({});
            called = true;
        }
    }
    return called;
}

} // namespace Engine
