#pragma once

#include "game/core/prelude.h"

/// An event's progress bar on the heads-up display.
class AdaptorBaseRewardsCounter : public Component {
public:
    // TODO: the bar, and the input lock that it holds while it animates. No scene has one yet.
    void UnblockInputForPopupSystem() {}
};
