/*
 * Runs the prize wheel from price to prize. SetInfo fills the eight slots, and Start decides
 * between a free and a paid spin. A press pays, draws the slot, starts the animation and stores
 * the count and day; when the animation ends, the popup closes, the prize is credited and a second
 * popup shows it. The drawn slot and the stored count link the press to the award, so the award
 * must follow a press.
 */
#include "game/menus/level_map/spin_wheel_popup.h"

#include "engine/animation/animator.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/level/game_configuration.h"
#include "game/menus/kit/base_scene.h"
#include "game/menus/kit/booster_bar.h"
#include "game/menus/kit/kit_preferences.h"
#include "game/slots/coin_bonus_calculator.h"
#include "game/specials/boosters.h"
#include "services/device/storage.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(SpinWheelWidget);
REGISTER_COMPONENT(SpinWheelPopup);
REGISTER_CALLABLE(SpinWheelPopup, OnSpinButtonPressed);
REGISTER_COMPONENT(SpinWheel);
REGISTER_CALLABLE(SpinWheel, OnSpinWheelAnimationFinished);

using Common::DailyBonusType;
using Services::Prefs;
using Tarv::PlayerAccountData;
using Tarv::BQY::GameCurrencies;

namespace {

constexpr const char* DateLastSpinKey = "date_last_spin";
constexpr const char* NumSpinsKey = "num_spins";
constexpr std::array SlotTriggers{"BlueDark", "Green", "Yellow", "Orange", "Pink", "Red", "Purple", "BlueLight"};
constexpr int WinnableSlots = 7; ///< The wheel never stops on its last slot.
constexpr int FullLives = 5;

bool IsFreeSpinDue() {
    const std::optional<DateTime> lastSpin = DateTime::Parse(Prefs().GetString(DateLastSpinKey));
    // The stored date has no time of day, so the 24 hours run from midnight: after a spin at 15:00
    // on Monday, the next free one is due as Tuesday begins. A date that is missing or cannot be
    // parsed counts as due.
    return !lastSpin || (Clock::LocalNow() - *lastSpin).TotalHours() >= 24;
}

} // namespace

void SpinWheelWidget::SetInfo(DailyBonusType type, int amount) {
    image->sprite = sprites.at(static_cast<size_t>(type));
    amountText->SetText(ToString(amount));
}

void SpinWheelPopup::SetInfo(std::vector<Common::SpinWheelItem> items, int cost) {
    spinWheelItems = std::move(items);
    const std::array slots{blueDarkItem, greenItem, yellowItem, orangeItem,
                           pinkItem,     redItem,   purpleItem, blueLightItem};
    // The items must come in the order of the slots, and there must be at least eight, or at
    // throws.
    for (size_t index = 0; index < slots.size(); ++index)
        slots[index]->SetInfo(spinWheelItems.at(index).type, spinWheelItems.at(index).amount);
    costText->SetText(ToString(cost));
}

void SpinWheelPopup::Start() {
    Popup::Start();
    IsFreeSpinDue() ? SetFreeSpin() : SetSpinCost();
}

void SpinWheelPopup::SetFreeSpin() {
    isFreeSpin = true;
    coinImage->SetEnabled(false);
    costText->SetEnabled(false);
    // Restarts the count for the day; the press then raises it to 1.
    Prefs().SetInt(NumSpinsKey, 0);
}

void SpinWheelPopup::SetSpinCost() {
    const Common::GameConfiguration& config = *Common::PuzzleZevodManager::instance->gameConfig;
    // The free spin is in the count but not in the price. With a cost of 20 and an increment of
    // 10, a count of 1 gives 20 and a count of 3 gives 40.
    const int64_t paidSpins = int64_t{Prefs().GetInt(NumSpinsKey)} - 1;
    spinCost = Saturate<int>(config.spinWheelCost + config.spinWheelCostIncrement * paidSpins);
    costText->SetText(ToString(spinCost));
}

void SpinWheelPopup::OnSpinButtonPressed() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // A second press during a spin would charge again and draw another slot.
    if (isSpinning)
        return;
    if (!isFreeSpin && !account.CanAfford(GameCurrencies::Coins, spinCost)) {
        Close();
        return parentScene->OpenPopup("Popups/BuyCoinsPopup");
    }
    if (!isFreeSpin)
        account.Spend(GameCurrencies::Coins, spinCost, "Purchase", "WheelSpin");

    isSpinning = true;
    sceneObject->GetOrAddComponent<CanvasGroup>()->interactable = false; // Closing now would forfeit the prize.
    // The result is fixed before the wheel turns, and the animation only acts it out. The draw
    // gives 0 to 6, where 0 triggers "BlueDark".
    selectedItem = Random::Range(0, WinnableSlots);
    wheelAnimator->SetTrigger(SlotTriggers.at(selectedItem));
    Prefs().SetInt(NumSpinsKey, SaturatingAdd(Prefs().GetInt(NumSpinsKey), 1));
    // Keeps only the day, from which IsFreeSpinDue counts; AwardPrize also uses this text to name
    // the spin.
    Prefs().SetString(DateLastSpinKey, Clock::LocalNow().Date().ToString("MM/dd/yyyy HH:mm:ss"));
}

void SpinWheelPopup::OnSpinWheelAnimationFinished() {
    Close();
    AwardPrize();
    const Common::SpinWheelItem prize = spinWheelItems.at(selectedItem);
    // The prize is captured by value, so the new popup does not depend on this one, which is
    // already closing.
    parentScene->OpenPopup("Popups/SpinWheelPrizePopup", [prize](Ref<Popup> popup) {
        popup->GetComponentInChildren<SpinWheelWidget>()->SetInfo(prize.type, prize.amount);
    });
}

void SpinWheelPopup::AwardPrize() {
    const Common::SpinWheelItem prize = spinWheelItems.at(selectedItem);
    // The spin's number on its day, which its press counted, names the prize.
    const std::string spin = Format("{0} of {1}", Prefs().GetInt(NumSpinsKey), Prefs().GetString(DateLastSpinKey));
    const auto award = [&spin](GameCurrencies currency, int64_t amount) {
        PlayerAccountData::Instance().AddToWallet(currency, amount, "Award", "SpinWheel", "", false, {{"Spin", spin}});
    };
    // Relies on the order of the enum: the types up to Coins6 are paid in coins, after the bonus
    // calculation.
    if (prize.type <= DailyBonusType::Coins6) {
        award(GameCurrencies::Coins, Tarv::BQY::CoinBonusCalculator::Calculate(prize.amount).FinalAmount);
    } else if (prize.type == DailyBonusType::Lives) {
        // Sets the lives to 5 whatever the prize's amount says.
        Prefs().SetInt(KitPreferences::Lives, FullLives);
    } else if (prize.type >= DailyBonusType::Lollipop) {
        // The types from Lollipop on must follow the order of BoosterType: Lollipop becomes
        // booster 0 and the type after it booster 1. A type inserted among them would shift the
        // later ones.
        const int booster = static_cast<int>(prize.type) - static_cast<int>(DailyBonusType::Lollipop);
        award(Common::BoostersHelpers::ConvertBoosterToCurrency(static_cast<Common::BoosterType>(booster)),
              prize.amount);
    }
}

} // namespace Velvorn::Game::Popups
