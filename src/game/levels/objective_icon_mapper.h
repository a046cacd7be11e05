#pragma once

#include "game/core/prelude.h"

/// The icon of one of a level's goals.
class ObjectiveIconMapper : public Component {
public:
    // TODO: the goals display. Without an image of its own to point at, this is the world's origin.
    Vector3 GetWorldPositionFromUI() { return {}; }
};
