#pragma once

#include "game/core/prelude.h"

/// Shows how far the bombarda is charged.
class BoostProgressBar : public Component {
public:
    void PublicUpdateProgressBar();
};
