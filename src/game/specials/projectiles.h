#pragma once

#include "game/core/prelude.h"

class Projectile : public Component {
public:
    Vector3 targetPosition;
};
