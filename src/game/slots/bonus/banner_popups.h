#pragma once

#include "game/menus/kit/popup.h"

namespace Engine {
class Label;
}

namespace Velvorn::Game::Popups {

/// Announces a bonus round on the board, and closes itself.
class FreeBoardPopup : public GamePopup {
public:
    DERIVED_FIELDS(GamePopup, killTime)

    float killTime = 1.5f;

private:
    void Start() override;
};

/// Says how many free spins are still to come, and closes itself.
class FreeSpinsPopupHelper : public GamePopup {
public:
    DERIVED_FIELDS(GamePopup, roundsLeft, secondsAlive, texts)

    int roundsLeft = 1;
    float secondsAlive = 1;
    std::vector<Ref<Label>> texts;

private:
    void Start() override;
};

} // namespace Velvorn::Game::Popups
