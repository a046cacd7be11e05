#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::UI {

/// The main menu's play button: it chooses the level to play and puts it on the board behind the black wipe.
class AdaptorButtonGameboardLevelSource : public Component {
public:
    // TODO: choosing the level and starting the wipe belong to the main menu, which is not built yet; until then a
    // named load does nothing.
    void LoadLevelByVariantsGroupName(const std::string& /*variantsGroupName*/) {}
};

} // namespace Velvorn::Game::UI
