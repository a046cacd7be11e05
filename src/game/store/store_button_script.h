#pragma once

#include "game/menus/button_script.h"
#include "game/store/store_databases.h"

namespace Tarv {

/// The button that buys a store item.
// TODO: It buys nothing until there is a store, so its event is never raised.
class StoreButtonScript : public DynamicButtonScript {
public:
    Event<> OnPurchaseSuccess;

    void SetStoreItem(std::shared_ptr<StoreBaseItemElement> item) { storeItemElement = std::move(item); }

    /// The offer this button buys.
    std::shared_ptr<StoreBaseItemElement> storeItemElement;
};

} // namespace Tarv
