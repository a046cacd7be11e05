#include "game/store/store_catalog_link.h"

namespace Tarv {

// TODO: these answer as for a catalogue without products until the purchasing side is joined: titles from
// ProductCatalogService::GetProductInfo, awards from PurchaseManagerIAP::GetProductItem through
// PayoutConverter::ConvertToAwardSet, and the price from the platform store's product.

std::pair<std::string, std::string> StoreCatalogLink::GetProductInfo(const std::string& sku) {
    (void)sku;
    return {};
}

std::optional<AwardSet> StoreCatalogLink::GetProductAwards(const std::string& sku) {
    (void)sku;
    return std::nullopt;
}

std::string StoreCatalogLink::GetLocalizedPrice(const std::string& sku) {
    (void)sku;
    return "$0.00";
}

} // namespace Tarv
