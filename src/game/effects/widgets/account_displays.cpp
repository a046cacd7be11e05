/*
 * Keeps two displays in step with the player's account by polling it. The shield markers are
 * redrawn only when the count differs from the last one shown, and the charger text is rebuilt at
 * most once a second.
 */
#include "game/effects/widgets/account_displays.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_base.h"
#include "game/effects/effect_helpers.h"

using Tarv::PlayerAccountData;

namespace Sorbel3Kit::Scripts::Game::Common {
namespace {

int64_t ShieldCount() {
    // Asked every frame: the currencies are declared before the game starts, so the member's name is found once.
    static const Tarv::CurrencyName Shields = Tarv::BQY::GameCurrencies::Shields;
    return PlayerAccountData::Instance().wallet.Get(Shields);
}

} // namespace

REGISTER_COMPONENT(ShieldUpdater);
REGISTER_CALLABLE(ShieldUpdater, UpdateShields);

void ShieldUpdater::Update() {
    if (ShieldCount() != _lastShieldCount)
        UpdateShields();
}

void ShieldUpdater::UpdateShields() {
    _lastShieldCount = ShieldCount();
    // With 2 shields and 3 markers, slots 0 and 1 are hidden and slot 2 is shown. A count above
    // the number of markers hides them all.
    for (int64_t slot = 0; slot < std::ssize(emptyShieldImages); ++slot)
        Effects::SetActive(emptyShieldImages[slot], slot >= _lastShieldCount);
}

} // namespace Sorbel3Kit::Scripts::Game::Common

namespace _Tarv {

REGISTER_COMPONENT(ChargerDisplay);

void ChargerDisplay::Update() {
    if (selectedCharger.empty() || !displayText || Time::Now() < nextUpdateTime)
        return;
    // Set before the early returns below, so an unknown charger logs its warning once a second and
    // not every frame.
    nextUpdateTime = Time::Now() + UPDATE_INTERVAL;

    const PlayerAccountData& account = PlayerAccountData::Instance();
    const auto config = account.Chargers.GetChargerDefinition(selectedCharger);
    if (!config) {
        Log::Warning("Unable to find charger config for charger: {0}", selectedCharger);
        return;
    }
    if (account.Chargers.IsFull(account, selectedCharger) && !showTimeWhenFull) {
        displayText->SetText("");
        return;
    }

    // The last charge may be a partial one: with a maximum of 30, 28 owned and 5 per charge, the
    // text promises 2.
    const int64_t amount =
        std::min<int64_t>(config->MaxToCharge - account.wallet.Get(selectedCharger), config->AmountPerCharge);
    const std::string time = Tarv::AdaptorBase::HelperFormatTimer(
        account.Chargers.GetSecondsToNextCycle(selectedCharger), useSimpleFormat, false, false);
    // Trim removes the space that an empty `preAmountText` leaves in front.
    displayText->SetText(Trim(Format("{0} {1} {2} {3}", preAmountText, amount,
                                     amount > 1 ? postAmountTextMultiple : postAmountTextSingular, time)));
}

} // namespace _Tarv
