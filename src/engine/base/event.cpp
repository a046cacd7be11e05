#include "engine/base/event.h"

#include "engine/base/log.h"

#include <algorithm>

namespace Engine {

template <class Predicate>
void EventBase::RemoveWhere(Predicate matches) {
    if (!listeners)
        return;
    if (listeners.use_count() > 1)
        listeners = std::make_shared<Listeners>(*listeners);
    std::erase_if(*listeners, [&](const auto& listener) { return !listener->owner.IsAlive() || matches(*listener); });
}

ListenerId EventBase::AddListener(Listener listener) {
    static uint64_t lastId = 0;
    if (!listeners)
        listeners = std::make_shared<Listeners>();
    // Drops the listeners of dead owners, and leaves the list unshared.
    RemoveWhere([](const Listener&) { return false; });
    listener.id = ListenerId{++lastId};
    listeners->push_back(std::make_shared<const Listener>(std::move(listener)));
    return listeners->back()->id;
}

void EventBase::Remove(ListenerId id) {
    RemoveWhere([&](const Listener& listener) { return listener.id == id; });
}

void EventBase::RemoveMethod(Owner owner, MethodKey method) {
    RemoveWhere([&](const Listener& listener) { return listener.owner == owner && listener.method == method; });
}

void EventBase::RemoveAll(Owner owner) {
    RemoveWhere([&](const Listener& listener) { return listener.owner == owner && !listener.wiring; });
}

void EventBase::RemoveAll() {
    RemoveWhere([](const Listener& listener) { return !listener.wiring; });
}

int EventBase::ListenerCount() const {
    if (!listeners)
        return 0;
    return static_cast<int>(std::ranges::count_if(*listeners, [](const auto& each) { return each->owner.IsAlive(); }));
}

std::vector<std::shared_ptr<const Json>> EventBase::Wiring() const {
    std::vector<std::shared_ptr<const Json>> wiring;
    if (!listeners)
        return wiring;
    for (const auto& listener : *listeners) {
        if (listener->wiring)
            wiring.push_back(listener->wiring);
    }
    return wiring;
}

namespace {

/// Apart from the raise, which then needs less of the stack and fewer registers for its loop.
[[gnu::noinline, gnu::cold]] void ReportListenerError(const char* source) {
    Log::Exception(std::string("listener added by ") + source);
}

} // namespace

void EventBase::Raise(void* const* arguments) const {
    // A listener may change the list, or destroy the event itself.
    const std::shared_ptr<const Listeners> snapshot = listeners;
    if (!snapshot)
        return;
    for (const auto& listener : *snapshot) {
        if (!listener->owner.IsAlive())
            continue;
        try {
            listener->call(arguments);
        } catch (...) {
            ReportListenerError(listener->source);
        }
    }
}

} // namespace Engine
