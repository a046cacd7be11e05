#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// Keeps the store's offers and subscriptions in step with the rest of the game.
class StoreListeners : public Component {
public:
    // TODO: grant the automatic subscriptions and update all of them; the store has none yet.
    static void OnPlayerInit() {}
};

} // namespace Tarv
