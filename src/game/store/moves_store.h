#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// The store that opens when a swap is refused for want of Moves: its offers of Moves, or a note that there are none.
class MovesStore : public Component {
    FIELDS(offers, noOffers)

public:
    // TODO: the offers of the store's out-of-moves placement. The store sells nothing yet, so there are none, and the
    // note says that Moves refill by themselves.
    static bool HasOffers() { return false; }

    void OnEnable() override;

    Ref<SceneObject> offers; ///< Where the offers go.
    Ref<SceneObject> noOffers;
};

} // namespace Tarv
