#pragma once

#include "game/config/token_activator.h"

namespace Tarv {

ENUM(ScheduleStatus, Disabled, Valid, Valid_WaitForStart, Expired, Expired_WaitForVantel, Completed,
     Completed_NeedFinalCollect, Invalid, CanStart);

/// When one kind of recurring event runs, and which of its definitions.
template <class Definition, class SaveDefinition, class Metadata, class CustomLogic>
class EventSchedule {
public:
    // TODO: there is no calendar yet, so no event ever runs.
    std::vector<TokenInfo> GetActiveTokens() const { return {}; }
    ScheduleStatus GetCurrentScheduleStatus() const { return ScheduleStatus::Disabled; }
};

} // namespace Tarv
