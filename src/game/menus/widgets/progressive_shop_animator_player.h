#pragma once

#include "game/core/prelude.h"

namespace _Tarv {
class ProgressiveShopAnimator;
}

namespace Tarv {

class StoreButtonScript;

/// Starts a progressive store row's purchase animation once the confirmation has left and no card pack is opening.
class ProgressiveShopAnimatorPlayer : public Component {
    FIELDS(storeButton)

public:
    void OnPurchaseSuccess() { _hasPendingAnimation = true; }
    void OnPurchaseConfirmationPopupDeparture();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Ref<StoreButtonScript> storeButton;

private:
    Routine AnimateAfterCardPacks();

    Ref<_Tarv::ProgressiveShopAnimator> _shopAnimator;
    bool _hasPendingAnimation = false;
};

} // namespace Tarv
