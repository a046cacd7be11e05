#pragma once

#include "engine/tween/tweens.h"
#include "game/account/awards.h"
#include "game/core/global_events.h"

namespace Engine {
class Button;
}

namespace Tarv {
class AdaptorStoreItem;
class StoreBaseItemElement;
} // namespace Tarv

namespace Tarv::BQY {

/// The popup that sells Plinko tokens: the store's offers for its placement, the last one marked as the popular
/// pick. A finished token purchase flies token icons to the minigame's token counter.
class AdaptorPlinkoTokensShop : public Component {
public:
    static constexpr const char* PLINKO_TOKENS_IDENTIFIER = "plinko.tokens";
    static constexpr const char* EVENT_POPUP_PREFAB_KEY = "EventPopupPrefab";
    static constexpr const char* EVENT_MINIGAME_BUTTON_KEY = "EventMinigameButton";
    static constexpr int EXPECTED_STORE_ITEMS_COUNT = 3;
    static constexpr int DEFAULT_TOKEN_AMOUNT = 3;

    std::string placement = "PlinkoTokens";
    Ref<Transform> popupContainer;
    float animationDuration = 0.3f;
    Ease openEase = Ease::OutBack;
    Ease closeEase = Ease::InBack;
    std::vector<Ref<AdaptorStoreItem>> storeItemAdaptors;
    Ref<Button> closeButton;
    FIELDS(placement, popupContainer, animationDuration, openEase, closeEase, storeItemAdaptors, closeButton)

    int LastPurchasedTokenAmount() const { return lastPurchasedTokenAmount; }
    void RefreshOffers();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    Task<> Open();
    Task<> PlayOpenAnimation();
    Task<> CloseShop();
    void CleanUp();
    void OnPurchaseGranted(const AwardSet& awards, const std::string& sku, const std::string& batchId);
    void OnPurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& event);
    void OnLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> storeItem);
    void Celebrate();

    bool isAnimating = false;
    Tween currentAnimation;
    CancelSource showing; ///< Cancelled when the shop is switched off.
    int lastPurchasedTokenAmount = DEFAULT_TOKEN_AMOUNT;
};

} // namespace Tarv::BQY
