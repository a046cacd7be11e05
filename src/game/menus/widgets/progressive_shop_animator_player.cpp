/*
 * Plays the shop's purchase sequence once the confirmation popup has left and no card pack is
 * opening or waiting. The store button and the game manager supply the events, listened to only
 * while the component is enabled, and a pending flag links a purchase to the popup's departure.
 */
#include "game/menus/widgets/progressive_shop_animator_player.h"

#include "engine/scene/register.h"
#include "game/effects/sequences/progressive_shop_animator.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/store/store_button_script.h"

namespace Tarv {

REGISTER_COMPONENT(ProgressiveShopAnimatorPlayer);

void ProgressiveShopAnimatorPlayer::Awake() {
    _shopAnimator = GetComponentInParent<_Tarv::ProgressiveShopAnimator>();
    if (storeButton && _shopAnimator)
        return;
    Log::Error("[ProgressiveShopAnimatorPlayer] No {0} assigned on {1}",
               storeButton ? "ProgressiveShopAnimator" : "StoreButtonScript", Name());
    // OnEnable uses storeButton without a test, so the component must not stay on without it.
    SetEnabled(false);
}

void ProgressiveShopAnimatorPlayer::OnEnable() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.Add(
            this, &ProgressiveShopAnimatorPlayer::OnPurchaseConfirmationPopupDeparture);
    storeButton->OnPurchaseSuccess.Add(this, &ProgressiveShopAnimatorPlayer::OnPurchaseSuccess);
}

void ProgressiveShopAnimatorPlayer::OnDisable() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPurchaseConfirmationPopupDepartureStoreChain.RemoveAll(this);
    if (storeButton)
        storeButton->OnPurchaseSuccess.RemoveAll(this);
    // A purchase left pending must not play after a later enable.
    _hasPendingAnimation = false;
}

void ProgressiveShopAnimatorPlayer::OnPurchaseConfirmationPopupDeparture() {
    // Clearing the flag while reading it makes a second departure do nothing.
    if (std::exchange(_hasPendingAnimation, false))
        StartRoutine(AnimateAfterCardPacks());
}

Routine ProgressiveShopAnimatorPlayer::AnimateAfterCardPacks() {
    constexpr double PollSeconds = 0.1;
    // The manager is fetched anew for each poll because it may vanish during the wait; without
    // one, the sequence plays straight away.
    while (PopupSystemsManager::Instance() && PopupSystemsManager::Instance()->IsCardPackOpeningActiveOrPending())
        co_await Seconds(PollSeconds);
    if (_shopAnimator)
        _shopAnimator->AnimatePurchaseSequence();
    else
        Log::Error("[ProgressiveShopAnimatorPlayer] shopAnimator is null on {0}", Name());
}

} // namespace Tarv
