/*
 * Gathers the product lookups of the store behind free functions that keep no state: texts and
 * SKUs come from the catalogue service, products and payouts from the purchase manager, and prices
 * from whoever answers the GlobalEvents request.
 */
#include "game/store/store_catalog_link.h"

#include "game/core/global_events.h"
#include "game/store/product_catalog.h"
#include "game/store/purchase_manager.h"

namespace Tarv {

std::pair<std::string, std::string> StoreCatalogLink::GetProductInfo(const std::string& sku) {
    return ProductCatalogService::Instance().GetProductInfo(sku);
}

std::optional<AwardSet> StoreCatalogLink::GetProductAwards(const std::string& sku) {
    const Services::CatalogProduct* product = PurchaseManagerIAP::GetProductItem(sku);
    if (!product)
        return std::nullopt;
    return PayoutConverter::ConvertToAwardSet(product->payouts);
}

const Services::CatalogProduct* StoreCatalogLink::GetProduct(const std::string& sku) {
    return PurchaseManagerIAP::GetProductItem(sku);
}

std::vector<std::string> StoreCatalogLink::GetAllProductSkus() {
    std::vector<std::string> skus;
    for (const auto& [sku, product] : ProductCatalogService::Instance().GetAllProducts())
        skus.push_back(sku);
    return skus;
}

// A product that is not known and one whose price text is still empty both give the same fallback,
// so callers cannot tell the two apart from the result.
std::string StoreCatalogLink::GetLocalizedPrice(const std::string& sku) {
    const std::shared_ptr<Services::Product> product = GlobalEvents::RequestProductById(sku);
    return product && !product->localizedPriceString.empty() ? product->localizedPriceString : "$0.00";
}

} // namespace Tarv
