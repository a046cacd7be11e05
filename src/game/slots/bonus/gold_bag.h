#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
}

namespace Velvorn::Game::Common {

class AdaptorVaultHeistMinigame;

/// One bag of the vault heist. A tap opens it and hands its coins to the heist's panel.
class GoldBag : public Component {
public:
    /// Shows it full.
    void SetValue(int worth);
    void SetReveal(bool reveal);
    void UpdateInteractable();
    void HandleInputLockChanged(bool isLocked);
    void OnBagClicked();
    /// Opens it whether or not the panel takes input.
    void Reveal();

    FIELDS(bagButton, adaptorVaultHeistMinigame, value, isRevealed, defaultBag, emptyBag, pfxCoins)

    /// By default the one on its own object.
    Ref<Button> bagButton;
    Ref<AdaptorVaultHeistMinigame> adaptorVaultHeistMinigame;
    int value = 10;
    bool isRevealed = false;
    Ref<SceneObject> defaultBag, emptyBag, pfxCoins;

private:
    void Start() override { UpdateInteractable(); }
    bool IsPanelLocked() const;
};

} // namespace Velvorn::Game::Common
