#pragma once

#include "game/account/awards.h"

namespace Services {
struct CatalogProduct;
}

namespace Tarv {

/// What the store's real-money rows need from the product catalogue and the platform store, in one place.
namespace StoreCatalogLink {

/// The product's title and description; two empty texts for an unknown SKU.
std::pair<std::string, std::string> GetProductInfo(const std::string& sku);
/// The product's payouts as awards; none for an unknown SKU or a product without payouts.
std::optional<AwardSet> GetProductAwards(const std::string& sku);
/// The catalogue's product of the SKU; null for an unknown one.
const Services::CatalogProduct* GetProduct(const std::string& sku);
/// Every product identifier of the catalogue, in order.
std::vector<std::string> GetAllProductSkus();
/// The platform store's price text; "$0.00" when it does not know the product.
std::string GetLocalizedPrice(const std::string& sku);

} // namespace StoreCatalogLink

} // namespace Tarv
