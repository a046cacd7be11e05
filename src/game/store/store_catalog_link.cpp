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

std::string StoreCatalogLink::GetLocalizedPrice(const std::string& sku) {
    const std::shared_ptr<Services::Product> product = GlobalEvents::RequestProductById(sku);
    return product && !product->localizedPriceString.empty() ? product->localizedPriceString : "$0.00";
}

} // namespace Tarv
