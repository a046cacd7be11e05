/*
 * Opens a heist bag when it is tapped: OnBagClicked locks the panel, then Reveal swaps the
 * pictures and passes the value to the panel, which answers through a callback. The button takes
 * taps only while the panel is unlocked and the bag unopened.
 */
#include "game/slots/bonus/gold_bag.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/effects/effect_helpers.h"
#include "game/minigames/adaptor_vault_heist_minigame.h"
#include "game/sound/game_haptics.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(GoldBag);
REGISTER_CALLABLE(GoldBag, OnBagClicked);
REGISTER_CALLABLE(GoldBag, Reveal);
REGISTER_CALLABLE(GoldBag, HandleInputLockChanged);

void GoldBag::SetValue(int worth) {
    value = worth;
    defaultBag->SetActive(true);
    Effects::SetActive({pfxCoins, emptyBag}, false);
}

void GoldBag::SetReveal(bool reveal) {
    isRevealed = reveal;
    UpdateInteractable();
}

void GoldBag::UpdateInteractable() {
    HandleInputLockChanged(IsPanelLocked());
}

void GoldBag::HandleInputLockChanged(bool isLocked) {
    if (Effects::FindIfUnset(bagButton, *this))
        bagButton->interactable = !isLocked && !isRevealed;
}

bool GoldBag::IsPanelLocked() const {
    return adaptorVaultHeistMinigame && adaptorVaultHeistMinigame->IsInputLocked();
}

void GoldBag::OnBagClicked() {
    if (IsPanelLocked())
        return;
    // Locked before the bag opens, so that a tap on another bag of the same panel returns above.
    if (adaptorVaultHeistMinigame)
        adaptorVaultHeistMinigame->LockInput();
    Reveal();
}

void GoldBag::Reveal() {
    defaultBag->SetActive(false);
    emptyBag->SetActive(true);
    if (adaptorVaultHeistMinigame) {
        adaptorVaultHeistMinigame->BagRevealed(value, false, [bag = Ref<GoldBag>(this)](bool wasShieldBroken) {
            // The answer may come after the bag is gone, hence the check of the reference before
            // its fields are read.
            if (bag && !wasShieldBroken && bag->value > 0)
                Effects::SetActive(bag->pfxCoins, true);
        });
    }
    Tarv::GameHaptics::HeistGoldBag();
    SetReveal(true);
}

} // namespace Velvorn::Game::Common
