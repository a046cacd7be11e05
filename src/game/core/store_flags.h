#pragma once

#include "engine/base/enums.h"

namespace Tarv {

/// The badges of a store entry's row.
FLAGS_ENUM(StoreVisualFlags, None = 0, NewBadge = 1, SaleBadge = 2, ShowTimer = 4);
/// Whether a store item may be sold now, by its place in an offer chain.
ENUM(StoreItemAvailabilityState, Available, Chain_AlreadyPurchased, Chain_NotYetAvailable);

} // namespace Tarv
