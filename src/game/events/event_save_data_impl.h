#pragma once

// For source files only: the JSON side of EventSaveDefinition<T>.

#include "engine/data/serialise.h"
#include "game/events/event_save_data.h"

namespace Tarv {

template <class T>
bool EventSaveDefinition<T>::LoadData() {
    const std::string stored = EventSaveStorage::Read(PropertyKey());
    if (stored.empty())
        return false;
    try {
        data = FromJsonText<T>(stored);
        return true;
    } catch (const std::exception& error) {
        // An unreadable record counts as none: the schedule starts it afresh.
        EventSaveStorage::ReportUnreadable(PropertyKey(), SimpleTypeName(typeid(T)), error.what());
        data = T();
        return false;
    }
}

template <class T>
void EventSaveDefinition<T>::SaveData() {
    data.LastSaveTime = EventSaveStorage::Now();
    EventSaveStorage::Write(PropertyKey(), ToJsonText(data));
}

} // namespace Tarv
