#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Common {

/// The button that makes matches by itself.
class autopilothandler : public Component {
public:
    NESTED_ENUM(AutoPilotState, Idle, Active, Cooldown);

    void StopAutoZevodCompletely();
    void StopAutoZevodOnButtonInterruption();

    AutoPilotState autoPilotState = AutoPilotState::Idle;
    bool autoPilotActive = false;
};

} // namespace Velvorn::Common
