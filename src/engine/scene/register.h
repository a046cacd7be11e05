#pragma once

// Makes a component known to content. Include it from source files only.

#include "engine/data/serialise.h"
#include "engine/scene/transform.h"

namespace Engine {

struct ComponentType {
    std::string_view name;
    std::type_index type;
    Component* (*create)();
    void (*read)(Component& component, const Json& json, JsonReader& reader);
    Json (*write)(const Component& component, JsonWriter& writer);

    static void Register(ComponentType type);
    /// Null if there is none.
    static const ComponentType* Named(std::string_view name);
    static const ComponentType* Of(const Component& component);

    template <class T>
    static ComponentType Describe(std::string_view name) {
        return {
            name, typeid(T), []() -> Component* { return Component::Allocate<T>(); },
            [](Component& it, const Json& json, JsonReader& reader) { ReadValue(static_cast<T&>(it), json, reader); },
            [](const Component& it, JsonWriter& writer) { return WriteValue(static_cast<const T&>(it), writer); }};
    }
};

/// A public method that content may call. It takes no argument, or one that content can write.
struct Callable {
    using Call = std::function<void(const Json& eventArgument)>;

    std::string_view name;
    bool (*accepts)(Object& target);
    /// With a null `argument`, the call takes the event's.
    std::function<Call(Object& target, const Json* argument, JsonReader& reader)> bind;

    static void Register(Callable callable);
    /// The operation `name` of `target`'s class or of one of its bases; null if it is not listed.
    static const Callable* Find(Object& target, std::string_view name);

    template <class T, class Class, class Result, class... Parameter>
    static Callable Describe(std::string_view name, Result (Class::*method)(Parameter...)) {
        static_assert(sizeof...(Parameter) <= 1, "Content can pass one argument at most.");
        const auto bind = [method](Object& target, [[maybe_unused]] const Json* argument,
                                   [[maybe_unused]] JsonReader& reader) -> Call {
            T* object = dynamic_cast<T*>(&target);
            if constexpr (sizeof...(Parameter) == 0) {
                return [object, method](const Json&) { (object->*method)(); };
            } else {
                using Value = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<Parameter...>>>;
                using Stored = std::conditional_t<std::is_same_v<Value, std::string_view>, std::string, Value>;
                if (!argument)
                    return [object, method](const Json& given) { (object->*method)(FromJson<Stored>(given)); };
                Stored value{};
                ReadValue(value, *argument, reader);
                return [object, method, value](const Json&) { (object->*method)(value); };
            }
        };
        return {name, [](Object& target) { return dynamic_cast<T*>(&target) != nullptr; }, bind};
    }
};

/// Calls the listed operation `name` on each component of `object` that has it; false if none has. For animation
/// events, and for whatever else takes an operation's name from content.
bool CallListed(Ref<SceneObject> object, std::string_view name, const Json& argument = {});

} // namespace Engine

/// In the class's source file and namespace: `REGISTER_COMPONENT(BalanceLabel);`
#define REGISTER_COMPONENT(Type) REGISTER_COMPONENT_AS(Type, #Type)
/// Content knows components by their bare names; this is for the second of two that share one.
#define REGISTER_COMPONENT_AS(Type, name)                                                                              \
    AT_STARTUP(::Engine::ComponentType::Register(::Engine::ComponentType::Describe<Type>(name)))
/// `REGISTER_CALLABLE(Popup, Close);`
#define REGISTER_CALLABLE(Type, Method)                                                                                \
    AT_STARTUP(::Engine::Callable::Register(::Engine::Callable::Describe<Type>(#Method, &Type::Method)))
