#pragma once

#include "game/core/global_events.h"
#include "game/core/prelude.h"

namespace Tarv {

class StoreBaseItemElement;

/// Keeps the store's offers and subscriptions in step with the rest of the game: trigger-timed offers start when
/// their trigger fires, chains move on after every finished purchase, and subscriptions are refreshed with the
/// account.
class StoreListeners : public Component {
public:
    static void OnPlayerInit();
    static void OnPlayerLevelUp() { OnPlayerInit(); }

    void HandleTriggerFired(const std::string& triggerKey);
    void HandlePurchaseFinalized(const GlobalEvents::PurchaseFinalizedEvent& event);
    void HandleLocalPurchaseFinalized(std::shared_ptr<StoreBaseItemElement> item);

private:
    void OnEnable() override;
    void OnDisable() override;
    void RemoveHandlers();
};

} // namespace Tarv
