#pragma once

#include "game/core/prelude.h"

/// Swells its object.
class ScaleGameObject : public Component {
public:
    void ScaleToTarget(float duration);
};
