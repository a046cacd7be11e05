/*
 * Shows what the player owns of each booster and of coins, and opens the matching shop popup from
 * the buttons. The booster bar is a snapshot that changes when SetData or UpdateAmount is called,
 * whereas the coin bar follows the wallet's change event.
 */
#include "game/menus/kit/booster_bar.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_enums.h"
#include "game/board/level/level.h"
#include "game/hub/game_scene.h"
#include "game/specials/boosters.h"

namespace Velvorn::Game::UI {

REGISTER_COMPONENT(BuyBoosterButton);
REGISTER_CALLABLE(BuyBoosterButton, OnButtonPressed);
REGISTER_COMPONENT(BoosterBar);
REGISTER_COMPONENT(BuyCoinsBar);
REGISTER_CALLABLE(BuyCoinsBar, OnBuyButtonPressed);

using Tarv::PlayerAccountData;
using Tarv::BQY::GameCurrencies;

void BuyBoosterButton::UpdateAmount(int64_t amount) {
    amountGroup->SetActive(amount != 0);
    moreGroup->SetActive(amount == 0);
    if (amount != 0)
        amountText->SetText(ToString(amount));
}

void BuyBoosterButton::OnButtonPressed() {
    // The balance is read afresh at the press, so the choice does not depend on the amount last
    // shown.
    if (PlayerAccountData::Instance().wallet.Get(Common::BoostersHelpers::ConvertBoosterToCurrency(boosterType)) > 0)
        gameScene->EnableBoosterMode(this);
    else
        gameScene->OpenPopup("Popups/BuyBoostersPopup");
}

void BoosterBar::SetData(const Common::Level& level) {
    const std::array buttons{button1, button2, button3, button4};
    for (const Common::BoosterType booster : EnumValues<Common::BoosterType>()) {
        // The enum's value is the index, so a booster type numbered 4 or higher would make at()
        // throw. Slots left empty are skipped.
        const Ref<BuyBoosterButton> button = buttons.at(static_cast<size_t>(booster));
        if (!button)
            continue;
        button->UpdateAmount(
            PlayerAccountData::Instance().wallet.Get(Common::BoostersHelpers::ConvertBoosterToCurrency(booster)));
        // A booster that the level does not list is hidden like one listed as false; contains()
        // has to come first because at() throws on a missing key.
        button->sceneObject->SetActive(level.availableBoosters.contains(booster) &&
                                       level.availableBoosters.at(booster));
    }
}

void BuyCoinsBar::Start() {
    // The first text is set by hand, since the event reports only later changes.
    UpdateText();
    PlayerAccountData::Instance().wallet.OnWalletChanged.Add(this, &BuyCoinsBar::UpdateText);
}

void BuyCoinsBar::UpdateText() {
    numCoinsText->SetText(ToString(PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins), "N0"));
}

void BuyCoinsBar::OnBuyButtonPressed() {
    levelScene->OpenPopup("Popups/BuyCoinsPopup");
}

} // namespace Velvorn::Game::UI
