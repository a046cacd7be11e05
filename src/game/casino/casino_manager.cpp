#include "game/casino/casino_manager.h"

#include "engine/ui/selectable.h"
#include "game/casino/casino_database.h"
#include "game/hub/game_manager.h"
#include "game/hub/gameboard_manager.h"

namespace Tarv::BQY {

void CasinoManager::StaticBroadcastCasinoInfo() {
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    if (!manager)
        return;
    const std::string name =
        GameboardManager::CleanCasinoName(CasinoDatabase::Instance()->GetCurrentCasino()->casinoName);
    // TODO: the cabinet and background of the casino's view, once there is one.
    manager->onCasinoInfoChanged.Invoke(name, nullptr, nullptr, false);
}

void CasinoManager::ForcePressGoZevodButton() {
    if (const auto button =
            GameManagerVavuzZevod3::Instance()->GetRegisteredComponent<Button>("BuildingCanvasBackButton"))
        button->Click();
}

} // namespace Tarv::BQY
