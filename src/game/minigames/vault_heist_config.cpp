#include "game/minigames/vault_heist_config.h"

#include "game/account/player_account_data.h"

namespace Tarv {

void VaultHeistConfig::ResetCoinOverrideValue() {
    constexpr int LastTutorialStep = 2;
    if (PlayerAccountData::Instance().TryGetInt("CheckTutorialForceShieldSelection", 0) > LastTutorialStep) {
        OverrideCoinValue = 0;
        ForceShieldSelection = false;
    }
}

} // namespace Tarv
