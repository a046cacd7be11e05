#pragma once

#include "game/core/prelude.h"

namespace Game::Tutorials {

// TODO: the gameplay tutorials and their queue. No scene has this asset yet.
class GameplayTutorialsDatabase : public Asset {
public:
    bool IsProcessingQueue = false;
};

} // namespace Game::Tutorials
