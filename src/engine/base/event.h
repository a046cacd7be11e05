#pragma once

#include "engine/base/ref.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

namespace Engine {

class Json;

/// Names one listener, for removing a lambda.
enum class ListenerId : uint64_t { None };

/// The part of `Event` that does not depend on its arguments.
class EventBase {
public:
    EventBase() = default;
    /// A copy shares the listeners until either side changes them.
    EventBase(const EventBase& other) : listeners(Hold(other.listeners)) {}
    EventBase(EventBase&& other) noexcept : listeners(std::exchange(other.listeners, nullptr)) {}
    EventBase& operator=(const EventBase& other) {
        Listeners* const previous = std::exchange(listeners, Hold(other.listeners));
        Release(previous);
        return *this;
    }
    EventBase& operator=(EventBase&& other) noexcept {
        if (this != &other)
            Release(std::exchange(listeners, std::exchange(other.listeners, nullptr)));
        return *this;
    }
    ~EventBase() { Release(listeners); }

    void Remove(ListenerId id);
    /// Removes every copy of this pair.
    template <class Method>
    void Remove(Owner owner, Method method) {
        RemoveMethod(owner, KeyOf(method));
    }
    /// Removes all that `owner` added in code.
    void RemoveAll(Owner owner);
    /// Removes all listeners added in code; those wired in content stay.
    void RemoveAll();
    /// Listeners whose owner lives.
    int ListenerCount() const;
    bool HasListeners() const { return ListenerCount() > 0; }

    /// The content that wired listeners to this event.
    std::vector<std::shared_ptr<const Json>> Wiring() const;

protected:
    using MethodKey = std::array<uintptr_t, 2>;
    struct Listener {
        Owner owner;
        std::function<void(void* const* arguments)> call;
        MethodKey method{};
        const char* source = "";
        std::shared_ptr<const Json> wiring; ///< Null for a listener added in code.
        ListenerId id{};
    };

    template <class Method>
    static MethodKey KeyOf(Method method) {
        static_assert(std::is_member_function_pointer_v<Method> || std::is_pointer_v<Method>,
                      "A lambda is removed by its ListenerId, or with RemoveAll(owner).");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof method);
        return key;
    }

    ListenerId AddListener(Listener listener);
    void Raise(void* const* arguments) const;

private:
    /// The list with a count of its holders: the events that share it and the raises that walk it. Events belong to
    /// the main thread, so the count needs no atomic steps, and a raise takes no more than two plain ones.
    struct Listeners;

    static Listeners* Hold(Listeners* list);
    static void Release(Listeners* list) {
        if (list)
            Drop(list);
    }
    static void Drop(Listeners* list);
    /// The list, alone and ready to be changed.
    Listeners& Unshared();

    void RemoveMethod(Owner owner, MethodKey method);
    template <class Predicate>
    void RemoveWhere(Predicate matches);

    Listeners* listeners = nullptr; ///< Copied when changed while it is shared.
};

/// Calls its listeners at once, in the order they were added, as they stood when it was raised. A listener takes all
/// of the arguments or none. One that throws is logged, and the others still run.
template <class... Arguments>
class Event : public EventBase {
    using Place = std::source_location;

public:
    /// `event.Add(this, &Hud::Refresh)`
    template <class Target, class Class, class Signature>
    ListenerId Add(const Target& target, Signature Class::* method, Place place = Place::current()) {
        Class* object = &*target;
        auto call = [object, method](void* const* arguments) {
            if constexpr (std::is_invocable_v<decltype(method), Class*, Arguments&...>)
                Unpack(std::bind_front(method, object), arguments, std::index_sequence_for<Arguments...>{});
            else
                (object->*method)();
        };
        return AddListener({Owner(target), call, KeyOf(method), place.function_name()});
    }

    /// `event.Add(this, [this](int amount) { ... })`, or `event.Add(Owner::Forever(), &StaticFunction)`
    template <class Callback, class = std::enable_if_t<!std::is_member_pointer_v<Callback>>>
    ListenerId Add(Owner owner, Callback callback, Place place = Place::current()) {
        MethodKey key{};
        if constexpr (std::is_pointer_v<Callback>)
            key = KeyOf(callback);
        return AddListener({owner, Erase(std::move(callback)), key, place.function_name()});
    }

    template <class Callback>
    void AddFromContent(Owner owner, Callback callback, std::shared_ptr<const Json> wiring) {
        AddListener({owner, Erase(std::move(callback)), {}, "content", std::move(wiring)});
    }

    void Invoke(Arguments... arguments) const {
        void* const addresses[] = {const_cast<void*>(static_cast<const void*>(std::addressof(arguments)))..., nullptr};
        Raise(addresses);
    }

private:
    template <class Callback>
    static auto Erase(Callback callback) {
        return [callback = std::move(callback)](void* const* arguments) mutable {
            if constexpr (std::is_invocable_v<Callback&, Arguments&...>)
                Unpack(callback, arguments, std::index_sequence_for<Arguments...>{});
            else
                callback();
        };
    }

    template <class Callback, size_t... Indices>
    static void Unpack(Callback&& callback, [[maybe_unused]] void* const* arguments, std::index_sequence<Indices...>) {
        callback(*static_cast<std::remove_reference_t<Arguments>*>(arguments[Indices])...);
    }
};

} // namespace Engine
