#pragma once

#include "game/config/token_activator.h"

namespace Tarv {

ENUM(ScheduleStatus, Disabled, Valid, Valid_WaitForStart, Expired, Expired_WaitForVantel, Completed,
     Completed_NeedFinalCollect, Invalid, CanStart);

constexpr bool TakesProgress(ScheduleStatus status) {
    using enum ScheduleStatus;
    return status == Valid || status == Completed || status == Completed_NeedFinalCollect;
}

/// When one kind of recurring event runs, and which of its definitions.
template <class Definition, class SaveDefinition, class Metadata, class Logic>
class EventSchedule {
public:
    // TODO: there is no calendar yet, so no event ever runs.
    std::vector<TokenInfo> GetActiveTokens() const { return {}; }
    ScheduleStatus GetCurrentScheduleStatus() const { return ScheduleStatus::Disabled; }
    std::shared_ptr<Definition> GetCurrentDefinition() const { return nullptr; }
    std::shared_ptr<SaveDefinition> GetSaveData() { return nullptr; }
    std::string GetLogName() const { return "Events"; }

    std::shared_ptr<Logic> CustomLogic;
};

} // namespace Tarv
