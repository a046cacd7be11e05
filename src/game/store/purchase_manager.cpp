#include "game/store/purchase_manager.h"

#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(PurchaseManagerIAP);

} // namespace Tarv
