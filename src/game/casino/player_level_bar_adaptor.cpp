#include "game/casino/player_level_bar_adaptor.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(PlayerLevelBarAdaptor);

void PlayerLevelBarAdaptor::OnEnable() {
    PlayerAccountData::Instance().wallet.OnWalletChanged.Add(this, &PlayerLevelBarAdaptor::updateBar);
    updateBar();
}

void PlayerLevelBarAdaptor::OnDisable() {
    PlayerAccountData::Instance().wallet.OnWalletChanged.RemoveAll(this);
}

void PlayerLevelBarAdaptor::updateBar() {
    levelText->SetText(ToString(PlayerAccountData::Instance().GetPlayerLevel()));
}

} // namespace Tarv::BQY
