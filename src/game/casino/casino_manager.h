#pragma once

#include "game/core/singleton.h"

namespace Tarv::BQY {

/// Runs the building view of the casinos.
class CasinoManager : public SingletonComponent<CasinoManager> {
public:
    /// Tells the game scene which casino the player is in.
    static void StaticBroadcastCasinoInfo();
    /// Leaves the building view for the board.
    static void ForcePressGoZevodButton();

    // TODO: the building view and its level-up flow. No scene has this component yet.
    Task<> CheckPlayerLevelUp() { return {}; }
    void OnLevelUpPanelClosed() {}
};

} // namespace Tarv::BQY
