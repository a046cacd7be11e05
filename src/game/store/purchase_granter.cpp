/*
 * Turns a product's payouts into one set of awards, grants them together and then tells the rest
 * of the game. The second overload copies plain definitions into shared payouts and hands them to
 * the first, which does the granting. The batch id made at the start goes to the log, the grant
 * and both granted events, which ties them together.
 */
#include "game/store/purchase_granter.h"

#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/metrics_collector.h"
#include "game/store/product_catalog.h"

namespace Tarv {
namespace {

constexpr const char* Purchasing = "Purchasing";

} // namespace

// The parameters are taken by value because the coroutine can outlive the caller's variables while
// it waits for the grant.
Task<> PurchaseGranter::GrantPurchasePayouts(Payouts payouts, std::string sku, std::function<void()> beforeAnnouncing) {
    const AwardSet awards = PayoutConverter::ConvertToAwardSet(payouts);
    const std::string batchId = MetricsCollector::CreateMetricsBatchID();
    DebugLogs::Add(Purchasing, "Granting purchase payouts for " + sku + " with batch " + batchId);
    for (const auto& payout : payouts) {
        if (payout)
            DebugLogs::Add(Purchasing, "Payout: {0} {1} x{2} {3}", payout->type, payout->subtype, payout->quantity,
                           payout->data);
    }
    // A product without payouts counts as granted: the callback still runs, so its purchase is
    // recorded, but no save is requested and no granted event is raised.
    if (payouts.empty()) {
        DebugLogs::Add(Purchasing, "GrantPurchasePayouts no payouts found for " + sku);
        if (beforeAnnouncing)
            beforeAnnouncing();
        co_return;
    }
    // Throwing here keeps the callback from running, so a failed grant is never recorded as a
    // purchase.
    if (!co_await awards.GrantCombined({}, "PurchaseGrant", sku, batchId))
        throw std::runtime_error("The awards of " + sku + " could not be granted");
    if (beforeAnnouncing)
        beforeAnnouncing();
    // The callback has run by now, so what it wrote to the account is in place when the save is
    // requested.
    GlobalEvents& events = GlobalEvents::Instance();
    events.onRequestImmediateSave.Invoke();
    events.onPrePurchaseGranted.Invoke(awards, sku, batchId);
    events.onPurchaseGranted.Invoke(awards, sku, batchId);
}

Task<> PurchaseGranter::GrantPurchasePayouts(std::vector<Services::CatalogPayout> definitions, std::string sku) {
    Payouts payouts;
    for (const Services::CatalogPayout& definition : definitions)
        payouts.push_back(std::make_shared<Services::CatalogPayout>(definition));
    DebugLogs::Add(Purchasing, "Converting and granting payouts for " + sku);
    co_await GrantPurchasePayouts(std::move(payouts), std::move(sku));
}

} // namespace Tarv
