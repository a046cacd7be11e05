/*
 * Shows one of two linked objects whenever the store is enabled; either link may be unset.
 */
#include "game/store/moves_store.h"

#include "engine/scene/register.h"

namespace Tarv {

REGISTER_COMPONENT(MovesStore);

void MovesStore::OnEnable() {
    const bool hasOffers = HasOffers();
    if (offers)
        offers->SetActive(hasOffers);
    if (noOffers)
        noOffers->SetActive(!hasOffers);
}

} // namespace Tarv
