#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Common {

/// The button that makes matches by itself.
class autopilothandler : public Component {
public:
    void StopAutoZevodCompletely();

    bool autoPilotActive = false;
};

} // namespace Velvorn::Common
