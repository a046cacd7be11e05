#pragma once

#include "game/menus/button_script.h"

namespace Tarv {

/// The button that buys a store item.
// TODO: It buys nothing until there is a store, so its event is never raised.
class StoreButtonScript : public DynamicButtonScript {
public:
    Event<> OnPurchaseSuccess;
};

} // namespace Tarv
