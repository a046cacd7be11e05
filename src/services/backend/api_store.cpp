// The purchase ledger: the stand-in platform store's side, which acts for a device's store account, and the back
// end's check of a receipt.

#include "services/backend/api_parts.h"

namespace Services::Api {
namespace {

using Engine::Json;

std::string AccountOf(const Reader& body) {
    std::string account = body.Text("account");
    if (account.empty())
        body.Refuse("account", "must not be empty");
    return account;
}

const Operation Table[] = {
    // The back end's own check: a ValidationError unless the store issued the receipt for that product, and its
    // transaction was paid and not refunded.
    {"purchases.validate", Access::Anyone,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         const Reader body(json);
         PurchaseLedger(stores.cloud).Validate(body.Text("productId"), body.Text("receipt"));
         return nullptr;
     }},

    {"store.unfinished", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).Unfinished(AccountOf(Reader(json))));
     }},
    {"store.hasOpenTransaction", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         const Reader body(json);
         return PurchaseLedger(stores.cloud).HasOpenTransaction(AccountOf(body), body.Text("productId"));
     }},
    // A new transaction, made only when the player pressed "Buy" on the store's own sheet.
    {"store.record", Access::StandIn,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const ProductDefinition product{
             body.Text("productId"), ProductType(body.Choice("type", {"consumable", "nonConsumable", "subscription"}))};
         return Encode(PurchaseLedger(stores.cloud).Record(AccountOf(body), product, body.Flag("paid"), caller.now));
     }},
    {"store.finish", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         const Reader body(json);
         PurchaseLedger(stores.cloud).Finish(AccountOf(body), body.Text("transactionId"));
         return nullptr;
     }},
    // What a restore hands back: the unfinished transactions, then the owned ones.
    {"store.restore", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         const std::string account = AccountOf(Reader(json));
         PurchaseLedger ledger(stores.cloud);
         Json unfinished = Encode(ledger.Unfinished(account));
         return Json::Object{{"unfinished", std::move(unfinished)}, {"owned", Encode(ledger.Owned(account))}};
     }},
    // Marks the account's awaiting payments paid, and gives them.
    {"store.settlePayments", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).SettlePayments(AccountOf(Reader(json))));
     }},
    {"store.transactions", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).All(AccountOf(Reader(json))));
     }},
    {"store.refund", Access::StandIn,
     [](BackEndStores& stores, const Caller&, const Json& json) -> Json {
         PurchaseLedger(stores.cloud).Refund(Reader(json).Text("transactionId"));
         return nullptr;
     }},
};

} // namespace

void AddStoreOperations(std::vector<Operation>& operations) {
    operations.insert(operations.end(), std::begin(Table), std::end(Table));
}

} // namespace Services::Api
