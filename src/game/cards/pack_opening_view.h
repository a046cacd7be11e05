#pragma once

#include "game/core/prelude.h"

/// Opens the player's card packs, one after the other.
class PackOpeningView : public Component {
public:
    // TODO: the opening sequence. No scene has this view yet.
    void StartPackOpening() {}
};
