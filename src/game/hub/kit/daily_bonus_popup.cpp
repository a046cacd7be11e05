/*
 * Fills the daily bonus popup and pays the current day's bonus. The popup's SetInfo spreads the
 * configured bonuses over the widgets and keeps the current day's type and amount, which
 * OnCollectButtonPressed turns into a wallet entry. SetInfo has to run before a press, since the
 * amount starts at 0 and a press then only closes the popup.
 */
#include "game/hub/kit/daily_bonus_popup.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/level/game_configuration.h"
#include "game/menus/kit/booster_bar.h"
#include "game/specials/boosters.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(DailyBonusWidget);
REGISTER_COMPONENT(DailyBonusPopup);
REGISTER_CALLABLE(DailyBonusPopup, OnCollectButtonPressed);

using namespace Common;
using Tarv::BQY::GameCurrencies;

namespace {

GameCurrencies CurrencyOfBonus(DailyBonusType type) {
    // These tests lean on the order of the enum's values, so a new type must be placed inside its
    // own group.
    if (type <= DailyBonusType::Coins6)
        return GameCurrencies::Coins;
    if (type <= DailyBonusType::Matches3)
        return GameCurrencies::Moves;
    if (type == DailyBonusType::Lives)
        return GameCurrencies::Lives;
    // Boosters must follow Lollipop in the order of BoosterType: Lollipop itself gives 0, the type
    // after it 1.
    return Common::BoostersHelpers::ConvertBoosterToCurrency(
        static_cast<BoosterType>(static_cast<int>(type) - static_cast<int>(DailyBonusType::Lollipop)));
}

} // namespace

void DailyBonusWidget::SetInfo(DailyBonusType type, int amount, bool active, bool collected) {
    image->sprite = sprites.at(static_cast<int>(type));
    amountText->SetText(Format("{0:N0}", amount));
    activeMark->SetActive(active);
    collectedMark->SetActive(collected);
}

void DailyBonusPopup::SetInfo(int day) {
    const std::vector<DailyBonusItem>& bonuses = PuzzleZevodManager::instance->gameConfig->dailyBonus;
    // With day 2, widgets 0 and 1 are collected and 2 is active. at() throws when there are fewer
    // bonuses than widgets.
    for (int index = 0; index < Count(items); ++index)
        items[index]->SetInfo(bonuses.at(index).type, bonuses.at(index).amount, index == day, index < day);
    currentType = bonuses.at(day).type;
    currentAmount = bonuses.at(day).amount;
}

void DailyBonusPopup::OnCollectButtonPressed() {
    // The button can be pressed again while the popup closes.
    const int amount = std::exchange(currentAmount, 0);
    if (amount > 0)
        Tarv::PlayerAccountData::Instance().AddToWallet(CurrencyOfBonus(currentType), amount, "Award", "DailyBonus");
    Close();
}

} // namespace Velvorn::Game::Popups
