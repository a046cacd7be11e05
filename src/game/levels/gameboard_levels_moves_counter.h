#pragma once

#include "game/core/prelude.h"

// TODO: the level mode's moves counter. No scene has one yet.
class GameboardLevelsMovesCounter : public Component {
public:
    int movesUsed = 0;
    int currentMovesLimit = 30;
};
