/*
 * Keeps an event's listeners in a counted list that is copied only when it is changed while
 * shared. Copies of an event and running raises count as holders, and changes go through Unshared,
 * so a raise walks a list that nobody alters. A listener added during a raise therefore waits for
 * the next one, and one removed meanwhile is still called if its owner lives.
 */
#include "engine/base/event.h"

#include "engine/base/log.h"

#include <algorithm>

namespace Engine {

struct EventBase::Listeners {
    // Pointers, so copying the list shares the callables and whatever state they carry.
    std::vector<std::shared_ptr<const Listener>> items;
    int holders = 1;
};

EventBase::Listeners* EventBase::Hold(Listeners* list) {
    if (list)
        ++list->holders;
    return list;
}

void EventBase::Drop(Listeners* list) {
    if (--list->holders == 0)
        delete list;
}

EventBase::Listeners& EventBase::Unshared() {
    if (!listeners)
        listeners = new Listeners;
    else if (listeners->holders > 1) {
        // The copy starts with one holder, this event; the others keep the old list.
        Listeners* const copy = new Listeners{listeners->items};
        Drop(std::exchange(listeners, copy));
    }
    return *listeners;
}

// Also prunes listeners of dead owners, wired ones included, whatever the predicate says.
template <class Predicate>
void EventBase::RemoveWhere(Predicate matches) {
    if (!listeners)
        return;
    std::erase_if(Unshared().items,
                  [&](const auto& listener) { return !listener->owner.IsAlive() || matches(*listener); });
}

ListenerId EventBase::AddListener(Listener listener) {
    static uint64_t lastId = 0;
    // Drops the listeners of dead owners, and leaves the list unshared.
    Listeners& list = Unshared();
    std::erase_if(list.items, [](const auto& each) { return !each->owner.IsAlive(); });
    // The counter serves all events and starts at 1, so an id is never ListenerId::None.
    listener.id = ListenerId{++lastId};
    list.items.push_back(std::make_shared<const Listener>(std::move(listener)));
    return list.items.back()->id;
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
    return static_cast<int>(
        std::ranges::count_if(listeners->items, [](const auto& each) { return each->owner.IsAlive(); }));
}

// Does not check owners, so wiring of a dead owner is listed until a change prunes it.
std::vector<std::shared_ptr<const Json>> EventBase::Wiring() const {
    std::vector<std::shared_ptr<const Json>> wiring;
    if (!listeners)
        return wiring;
    for (const auto& listener : listeners->items) {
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
    // A listener may change the list, or destroy the event itself: the raise holds the list as it stood.
    Listeners* const snapshot = listeners;
    if (!snapshot)
        return;
    // Gives the hold back on every way out. If the event was destroyed meanwhile, this may free
    // the list.
    struct Holding {
        Listeners* list;
        ~Holding() { Drop(list); }
    } holding{Hold(snapshot)};
    for (const auto& listener : snapshot->items) {
        // Checked right before each call, since an earlier listener may have ended this owner.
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
