#pragma once

#include "game/menus/button_script.h"
#include "game/store/store_databases.h"

namespace Tarv {

/// The buy button of a store offer: it buys an offer for game currency on the spot, and hands one for money to the
/// purchase manager, running its success script once that purchase is granted.
class StoreButtonScript : public DynamicButtonScript {
    DERIVED_FIELDS(DynamicButtonScript, SuccessScript)

public:
    StoreButtonScript() = default;

    void OnClickEvent() override;
    void SetStoreItem(std::shared_ptr<StoreBaseItemElement> item) { storeItemElement = std::move(item); }
    void AttemptPurchase();
    void HandleOnlinePurchase();
    /// Starts the purchase and returns at once.
    void HandleLocalPurchase();
    void OnPurchaseGranted(const AwardSet& awards, const std::string& sku, const std::string& batchId);
    void RunSuccessScript(const AwardSet& awards);
    /// Plays the purchase animation of the offer chain row around the button, if there is one.
    void TweenChain();
    /// Opens the purchase confirmation on the awards just stored; success scripts end with it.
    void OpenPurchaseConfirm();
    /// A game-currency purchase of this button is under way.
    bool IsPurchaseRunning() const { return localPurchaseRunning; }

    void OnEnable() override;
    void OnDisable() override;

    /// The offer this button buys.
    std::shared_ptr<StoreBaseItemElement> storeItemElement;
    ButtonScriptSteps SuccessScript;
    Event<> OnPurchaseSuccess;
    /// Set while its chain row leaves the screen; presses are ignored meanwhile.
    bool isBeingRemoved = false;

private:
    static Task<> RunLocalPurchase(Ref<StoreButtonScript> button, std::shared_ptr<StoreLocalItem> item);

    bool localPurchaseRunning = false;
};

} // namespace Tarv
