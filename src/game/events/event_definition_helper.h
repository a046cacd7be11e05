#pragma once

#include "game/core/prelude.h"

namespace Tarv {

// TODO: only what the countdowns read of a schedule is declared; the registry and its schedules are not built yet.
class IEventSchedule {
public:
    virtual ~IEventSchedule() = default;
    virtual TimeSpan GetTimeLeftToEnd() const = 0;
};

namespace EventDefinitionHelper {
// TODO: no event kind is registered yet, so no schedule is found.
inline std::shared_ptr<IEventSchedule> GetEventScheduleByName(const std::string&) {
    return nullptr;
}
} // namespace EventDefinitionHelper

} // namespace Tarv
