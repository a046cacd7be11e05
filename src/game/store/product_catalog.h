#pragma once

#include "game/account/awards.h"
#include "game/core/singleton.h"
#include "services/cloud/purchasing.h"

namespace Tarv {

/// The real-money products as the purchase service's catalogue describes them, looked up by SKU.
class ProductCatalogService : public Singleton<ProductCatalogService> {
public:
    using CatalogProduct = Services::CatalogProduct;

    ProductCatalogService() = default;

    /// Loads the catalogue again, and indexes its products by SKU; a later product with the same SKU wins.
    void RefreshCatalog();
    std::shared_ptr<Services::ProductCatalog> GetCatalog();
    /// None, after a log line, for a SKU that is not in the catalogue.
    const CatalogProduct* GetProduct(const std::string& sku);
    const std::map<std::string, const CatalogProduct*>& GetAllProducts();
    /// The title and the description; two empty texts for an unknown SKU.
    std::pair<std::string, std::string> GetProductInfo(const std::string& sku);

    // Reports to the log, for developers.
    void ValidateCatalogConfiguration();
    void ValidateProductPayouts(const std::string& sku);
    void TestCodelessConfiguration();

private:
    void Initialize();

    std::shared_ptr<Services::ProductCatalog> _cachedCatalog;
    std::optional<std::map<std::string, const CatalogProduct*>> _productCache;
    bool _isInitialized = false;
};

/// Turns catalogue payouts into the game's awards.
class PayoutConverter {
public:
    /// Currencies and subscriptions, in order; every other payout is left out.
    static AwardSet ConvertToAwardSet(const std::vector<std::shared_ptr<Services::CatalogPayout>>* payouts);
    static AwardSet ConvertToAwardSet(const std::vector<std::shared_ptr<Services::CatalogPayout>>& payouts) {
        return ConvertToAwardSet(&payouts);
    }
};

} // namespace Tarv
