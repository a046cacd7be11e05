#pragma once

#include "engine/async/task.h"
#include "engine/base/enums.h"
#include "engine/base/event.h"
#include "engine/data/fields.h"
#include "services/registry.h"

#include <memory>
#include <string>
#include <vector>

namespace Services {

ENUM(ProductType, Consumable, NonConsumable, Subscription);
ENUM(PayoutType, Other = 0, Currency = 1, Item = 2, Resource = 3);

/// What a buyer receives, as the catalogue describes it.
struct CatalogPayout {
    FIELDS(type, subtype, quantity, data)

    PayoutType type = PayoutType::Other;
    std::string subtype; ///< At most 64 characters.
    double quantity = 0;
    std::string data; ///< At most 1024 characters.
};

struct CatalogDescription {
    FIELDS(title, description)

    std::string title;
    std::string description;
};

/// One entry of the store's product catalogue.
struct CatalogProduct {
    FIELDS(id, type, defaultDescription, price, priceAmount, currencyCode, payouts)

    std::string id; ///< The SKU.
    ProductType type = ProductType::Consumable;
    std::shared_ptr<CatalogDescription> defaultDescription;
    std::string price;        ///< The store's price text, such as "$4.99".
    double priceAmount = 0;   ///< The same in the currency's units.
    std::string currencyCode; ///< ISO 4217.
    std::vector<std::shared_ptr<CatalogPayout>> payouts;
};

struct ProductCatalog {
    FIELDS(enableCodelessAutoInitialization, enableCloudServicesAutoInitialization, products)

    bool enableCodelessAutoInitialization = false;
    bool enableCloudServicesAutoInitialization = false;
    std::vector<CatalogProduct> products;
};

/// A product as the store sells it; once bought, also the transaction that bought it.
struct Product {
    std::string id; ///< The SKU.
    ProductType type = ProductType::Consumable;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString;
    double localizedPrice = 0;
    std::string isoCurrencyCode;
    bool availableToPurchase = true;

    // Empty until the product is bought.
    std::string transactionID;
    std::string receipt;
    int64_t purchasedAt = 0; ///< Unix seconds, by the store's clock.
};

ENUM(PurchaseFailureReason, PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
     UserCancelled, PaymentDeclined, DuplicateTransaction, ValidationFailure, StoreNotConnected, PurchaseMissing,
     Unknown);
ENUM(InitializationFailureReason, PurchasingUnavailable, NoProductsAvailable, AppNotKnown);

struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

/// The platform's in-app purchase store. Nothing is granted but what one of its transactions paid for, and the game
/// can neither make nor change a transaction: it can only finish one.
class PurchaseStore {
public:
    virtual ~PurchaseStore() = default;

    /// The catalogue that ships with the game; none if it cannot be read.
    virtual std::shared_ptr<ProductCatalog> LoadDefaultCatalog() = 0;
    /// Raises `initialized` or `initializeFailed` on a later frame, then delivers every transaction that is still
    /// unfinished. It may be called again.
    virtual void Initialize(std::vector<ProductDefinition> products) = 0;
    virtual bool IsInitialized() const = 0;
    /// None before initialisation and for a SKU the store does not sell.
    virtual std::shared_ptr<Product> FindProduct(const std::string& productId) const = 0;
    /// The store's own purchase sheet takes over. The answer is `purchaseProcessed` or `purchaseFailed`.
    virtual void InitiatePurchase(const std::string& productId) = 0;
    /// Finishes a delivered transaction: it is not delivered again, and a consumable can be bought again.
    virtual void ConfirmPendingPurchase(const Product& purchase) = 0;
    /// Delivers the unfinished transactions again, and the owned non-consumables and subscriptions. Gives whether the
    /// store could be reached.
    virtual Engine::Task<bool> RestoreTransactions() = 0;
    /// Asks the back end whether a delivered transaction was really paid. Throws a ServiceError when it was not.
    virtual Engine::Task<> ValidateReceipt(std::string productId, std::string receipt) = 0;

    Engine::Event<> initialized;
    Engine::Event<InitializationFailureReason, const std::string&> initializeFailed;
    /// A paid transaction, which stays unfinished until it is confirmed.
    Engine::Event<std::shared_ptr<Product>> purchaseProcessed;
    Engine::Event<std::shared_ptr<Product>, const PurchaseFailureDescription&> purchaseFailed;
    /// A transaction that was just confirmed, for observers such as install attribution.
    Engine::Event<const Product&> purchaseFinished;
};

inline PurchaseStore& Purchasing() {
    return Get<PurchaseStore>();
}

} // namespace Services
