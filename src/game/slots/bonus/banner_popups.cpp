/*
 * Opens a banner as soon as its component starts and closes it after a set time; the free spins
 * one also fills in its count and sets off sparkles.
 */
#include "game/slots/bonus/banner_popups.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/board/board_scene.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(FreeBoardPopup);
REGISTER_COMPONENT(FreeSpinsPopupHelper);

void FreeBoardPopup::Start() {
    Open();
    CallAfter(killTime, [this] { Close(); });
}

void FreeSpinsPopupHelper::Start() {
    Open();
    // Empty entries are skipped. 1 gives "1 round left!", 2 gives "2 rounds left!".
    for (const Ref<Label>& label : texts) {
        if (label)
            label->SetText(Format("{0}{1}", roundsLeft, roundsLeft == 1 ? " round left!" : " rounds left!"));
    }
    Common::BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
    CallAfter(secondsAlive, [this] { Close(); });
}

} // namespace Velvorn::Game::Popups
