#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// The level mode's goals display.
class AdaptorGameboardLevelsGoals : public Component {
public:
    // TODO: the goals display, which tracks each goal's progress, is not built yet; until then no goal is ever done.
    bool AreAllGoalsCompleted() const { return false; }
};

} // namespace Tarv::BQY
