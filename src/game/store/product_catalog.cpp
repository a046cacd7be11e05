/*
 * Loads the purchase service's product catalogue on first need, indexes it by product id, reports
 * on its configuration in the debug logs, and converts payouts into awards. The lookups call
 * Initialize when their data is absent, and Initialize hands over to RefreshCatalog, which fills
 * both the catalogue and the index. The index holds bare pointers into the catalogue, so its
 * entries must not outlive it. A load that throws is logged rather than passed on, which leaves
 * callers to handle a null catalogue or an empty index.
 */
#include "game/store/product_catalog.h"

#include "game/core/debug_logs.h"

namespace Tarv {
namespace {

constexpr const char* Purchasing = "Purchasing";
constexpr const char* Startup = "Startup";

// Shared by the catalogue report and the converter, so both reject the same payouts. The type is
// not looked at: a payout of a type the converter does not handle still passes.
bool IsInvalidPayout(const Services::CatalogPayout& payout) {
    return payout.subtype.empty() || payout.quantity <= 0;
}

} // namespace

void ProductCatalogService::Initialize() {
    if (_isInitialized) {
        DebugLogs::Add(Purchasing, "ProductCatalogService already initialized");
        return;
    }
    // Set before loading and not reset afterwards, so later lookups do not repeat a failed load;
    // RefreshCatalog is the way to try again.
    _isInitialized = true;
    _productCache.emplace();
    RefreshCatalog();
}

void ProductCatalogService::RefreshCatalog() {
    DebugLogs::Add(Startup, "Loading Orvane IAP Product Catalog...");
    // The old index goes before the assignment below can release the catalogue it points into.
    // Creating an empty one also lets the lookups dereference it when the load fails or throws.
    _productCache.emplace();
    try {
        _cachedCatalog = Services::Purchasing().LoadDefaultCatalog();
        if (!_cachedCatalog) {
            DebugLogs::Add(Startup, "⚠️ Product Catalog is null - this may indicate a configuration issue");
            Log::Warning("The default product catalogue load returned nothing");
            return;
        }
        DebugLogs::Add(Startup, "✅ Product Catalog loaded successfully with {0} products",
                       _cachedCatalog->products.size());
        for (const CatalogProduct& product : _cachedCatalog->products)
            (*_productCache)[product.id] = &product;
    } catch (const std::exception& error) {
        const std::string message = error.what();
        DebugLogs::Add(Startup, "❌ Error loading Product Catalog: {0}", message);
        Log::Error("Error loading Product Catalog: {0}", message);
        // Matched by text, so a different wording of the error only loses this extra hint.
        if (message.find("attached subset") != std::string::npos)
            DebugLogs::Add(Startup, "This appears to be the 'attached subset' error - check IAP configuration");
    }
}

std::shared_ptr<Services::ProductCatalog> ProductCatalogService::GetCatalog() {
    // After a load that returned nothing, Initialize only logs and returns, so the result can
    // still be null.
    if (!_cachedCatalog)
        Initialize();
    return _cachedCatalog;
}

// The pointer leads into the cached catalogue. To use it past a RefreshCatalog, a caller must also
// hold the shared pointer from GetCatalog; otherwise it has to look the product up again.
const Services::CatalogProduct* ProductCatalogService::GetProduct(const std::string& sku) {
    if (!_productCache)
        Initialize();
    const auto found = _productCache->find(sku);
    if (found == _productCache->end()) {
        DebugLogs::Add(Purchasing, "Product not found in catalog: " + sku);
        return nullptr;
    }
    return found->second;
}

// Callers get the live index rather than a copy, so a refresh invalidates iterators into it.
const std::map<std::string, const Services::CatalogProduct*>& ProductCatalogService::GetAllProducts() {
    if (!_productCache)
        Initialize();
    return *_productCache;
}

std::pair<std::string, std::string> ProductCatalogService::GetProductInfo(const std::string& sku) {
    const CatalogProduct* product = GetProduct(sku);
    // A product without a default description gives the same two empty texts as an unknown SKU, so
    // a caller cannot tell the cases apart.
    if (!product || !product->defaultDescription)
        return {};
    return {product->defaultDescription->title, product->defaultDescription->description};
}

// Sorts the products into counts and ends with one verdict. For three products, one without an id,
// one without payouts, and one with a good and a null payout, it reports 2 valid, 1 invalid, 1
// missing payouts and 1 with valid payouts.
void ProductCatalogService::ValidateCatalogConfiguration() {
    try {
        DebugLogs::Add(Startup, "=== IAP CATALOG VALIDATION ===");
        if (!_cachedCatalog)
            Initialize();
        if (!_cachedCatalog) {
            DebugLogs::Add(Startup, "❌ Catalog is null - configuration issue detected");
            return;
        }
        DebugLogs::Add(Startup, "✅ Catalog loaded with {0} products", _cachedCatalog->products.size());
        int valid = 0, invalid = 0, emptyTitles = 0, missingPayouts = 0, withValidPayouts = 0, withInvalidPayouts = 0;
        for (const CatalogProduct& product : _cachedCatalog->products) {
            if (product.id.empty()) {
                // A product without an id skips the remaining checks, so the title and payout
                // counts describe only products that have one.
                ++invalid;
                continue;
            }
            ++valid;
            if (!product.defaultDescription || product.defaultDescription->title.empty())
                ++emptyTitles;
            if (product.payouts.empty()) {
                ++missingPayouts;
                DebugLogs::Add(Startup, "  ⚠️ Product '" + product.id + "' has no payouts configured");
                continue;
            }
            bool anyValid = false;
            for (const auto& payout : product.payouts) {
                if (!payout)
                    DebugLogs::Add(Startup, "  ❌ Product '" + product.id + "' has null payout entry");
                else if (IsInvalidPayout(*payout))
                    DebugLogs::Add(Startup, "  ⚠️ Product '{0}' has invalid payout: quantity={1}, subtype='{2}'",
                                   product.id, payout->quantity, payout->subtype);
                else {
                    anyValid = true;
                    DebugLogs::Add(Startup, "  ✅ Product '{0}' has valid payout: {1}x {2}", product.id,
                                   payout->quantity, payout->subtype);
                }
            }
            // One good payout puts the product in the valid count, even beside null or rejected
            // ones; those show only in their own log lines.
            ++(anyValid ? withValidPayouts : withInvalidPayouts);
        }
        DebugLogs::Add(Startup, "  - Valid products: {0}", valid);
        DebugLogs::Add(Startup, "  - Invalid products: {0}", invalid);
        DebugLogs::Add(Startup, "  - Products with empty titles: {0}", emptyTitles);
        DebugLogs::Add(Startup, "  - Products missing payouts: {0}", missingPayouts);
        DebugLogs::Add(Startup, "  - Products with valid payouts: {0}", withValidPayouts);
        DebugLogs::Add(Startup, "  - Products with invalid payouts: {0}", withInvalidPayouts);
        // A single product with a valid payout is enough for the success line. The last branch is
        // reached when products have ids but none has a valid payout.
        if (valid > 0 && withValidPayouts > 0)
            DebugLogs::Add(Startup,
                           "✅ Catalog validation completed successfully - payouts data is properly configured");
        else if (valid == 0)
            DebugLogs::Add(Startup, "❌ No valid products found in catalog");
        else
            DebugLogs::Add(Startup, "⚠️ Catalog loaded but payouts configuration needs attention");
    } catch (const std::exception& error) {
        DebugLogs::Add(Startup, "❌ Catalog validation failed: {0}", error);
        Log::Error("Catalog validation failed: {0}", error);
    }
}

void ProductCatalogService::ValidateProductPayouts(const std::string& sku) {
    const CatalogProduct* product = GetProduct(sku);
    if (!product) {
        DebugLogs::Add(Purchasing, "❌ Product '" + sku + "' not found in catalog");
        return;
    }
    DebugLogs::Add(Purchasing, "=== PAYOUTS VALIDATION FOR '" + sku + "' ===");
    if (product->payouts.empty()) {
        DebugLogs::Add(Purchasing, "❌ Payouts collection is empty");
        return;
    }
    DebugLogs::Add(Purchasing, "Found {0} payout entries:", product->payouts.size());
    int valid = 0, invalid = 0;
    for (size_t index = 0; index < product->payouts.size(); ++index) {
        const auto& payout = product->payouts[index];
        if (!payout) {
            ++invalid;
            DebugLogs::Add(Purchasing, "  ❌ Payout[{0}]: null entry", index);
            continue;
        }
        // Both checks run, so one line can name two problems: an empty subtype with quantity 0
        // gives "empty subtype, invalid quantity (0)". The conditions mirror IsInvalidPayout and
        // need to change with it.
        std::vector<std::string> problems;
        if (payout->subtype.empty())
            problems.push_back("empty subtype");
        if (payout->quantity <= 0)
            problems.push_back(Format("invalid quantity ({0})", payout->quantity));
        if (problems.empty()) {
            ++valid;
            DebugLogs::Add(Purchasing, "  ✅ Payout[{0}]: {1}x {2}", index, payout->quantity, payout->subtype);
        } else {
            ++invalid;
            DebugLogs::Add(Purchasing, "  ❌ Payout[{0}]: {1}", index, Join(", ", problems));
        }
    }
    DebugLogs::Add(Purchasing, "Summary: {0} valid, {1} invalid payouts", valid, invalid);
    DebugLogs::Add(Purchasing, valid == 0 ? "❌ Product has no valid payouts - this will cause issues"
                                          : "✅ Product has valid payouts configuration");
}

void ProductCatalogService::TestCodelessConfiguration() {
    try {
        DebugLogs::Add(Startup, "=== CODELESS INITIALIZATION TEST ===");
        if (!_cachedCatalog)
            Initialize();
        if (!_cachedCatalog) {
            DebugLogs::Add(Startup, "❌ Catalog is null - cannot test codeless configuration");
            return;
        }
        // The two flags are only read and reported; nothing here changes them or starts either
        // initialization.
        const auto state = [](bool enabled) { return enabled ? "✅ ENABLED" : "❌ DISABLED"; };
        const bool codeless = _cachedCatalog->enableCodelessAutoInitialization;
        DebugLogs::Add(Startup, std::string("Codeless Auto-Initialization: ") + state(codeless));
        if (codeless)
            DebugLogs::Add(Startup, "✅ Codeless initialization is ENABLED");
        else {
            DebugLogs::Add(Startup, "⚠️ Codeless initialization is DISABLED");
            DebugLogs::Add(Startup, "RECOMMENDATION: Enable codeless initialization OR use custom catalog for payouts");
        }
        DebugLogs::Add(Startup, std::string("Cloud Services Auto-Initialization: ") +
                                    state(_cachedCatalog->enableCloudServicesAutoInitialization));
        DebugLogs::Add(Startup, "=== CODELESS TEST COMPLETE ===");
    } catch (const std::exception& error) {
        DebugLogs::Add(Startup, "❌ Codeless configuration test failed: {0}", error);
    }
}

AwardSet PayoutConverter::ConvertToAwardSet(const std::vector<std::shared_ptr<Services::CatalogPayout>>* payouts) {
    AwardSet awards;
    // A null list gives the same empty set as an empty one, so callers need no check of their own.
    if (!payouts)
        return awards;
    for (const auto& payout : *payouts) {
        if (!payout)
            continue;
        // A rejected payout leaves a warning, while null entries and unhandled types are passed
        // over silently.
        if (IsInvalidPayout(*payout)) {
            DebugLogs::AddWarning(Purchasing, "A payout with subtype '{0}' and quantity {1} gives no award",
                                  payout->subtype, payout->quantity);
            continue;
        }
        if (payout->type == Services::PayoutType::Currency) {
            // The subtype names the currency, and the cast drops any fraction in the quantity.
            awards.AddAward(Award::OfCurrency(payout->subtype, static_cast<int64_t>(payout->quantity)));
        } else if (payout->type == Services::PayoutType::Other && payout->subtype == AwardTypes::Subscription) {
            // The quantity only had to be positive to get here: the award is built from the
            // payout's data with a fixed 1, whatever quantity was configured.
            auto award = std::make_shared<Award>(AwardTypes::Subscription, payout->data, 1);
            award->SkipVisual = true;
            awards.AddAward(std::move(award));
        }
    }
    return awards;
}

} // namespace Tarv
