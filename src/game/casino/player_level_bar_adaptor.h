#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Label;
}

namespace Tarv::BQY {

// TODO: the bar of XP towards the next level, and the button that opens the list of levels.
/// Shows the player's level.
class PlayerLevelBarAdaptor : public Component {
    FIELDS(levelText)

public:
    void updateBar();

    void OnEnable() override;
    void OnDisable() override;

    Ref<Label> levelText;
};

} // namespace Tarv::BQY
