#pragma once

#include "engine/base/enums.h"

#include <string>

namespace Services {

// TODO: The purchasing service, and a product's price and receipt, come with the store.
struct Product {
    std::string id;
};

ENUM(PurchaseFailureReason, PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
     UserCancelled, PaymentDeclined, DuplicateTransaction, ValidationFailure, StoreNotConnected, PurchaseMissing,
     Unknown);

} // namespace Services
