// The purchase ledger: the stand-in platform store's side, which acts for a store account, and the back end's check of
// a receipt.

#include "services/backend/api_parts.h"

namespace Services::Api {
namespace {

using Engine::Json;

/// The caller's own store account where the stores do not act for the account a body names (a server's): it is the
/// signed-in player's, so one player never reaches another's transactions.
std::optional<std::string> OwnAccount(BackEndStores& stores, const Caller& caller) {
    if (stores.offersStandIns)
        return std::nullopt;
    return "player:" + stores.cloud.AsPlayer(caller, Services::Database::Access::Read,
                                             [](Services::Database&, const std::string& player) { return player; });
}

std::string AccountOf(BackEndStores& stores, const Caller& caller, const Reader& body) {
    if (auto own = OwnAccount(stores, caller))
        return *own;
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

    {"store.unfinished", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).Unfinished(AccountOf(stores, caller, Reader(json))));
     }},
    {"store.hasOpenTransaction", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         return PurchaseLedger(stores.cloud)
             .HasOpenTransaction(AccountOf(stores, caller, body), body.Text("productId"));
     }},
    // A new transaction, made only when the player pressed "Buy" on the store's own sheet: its pay step, the only one
    // that records a payment (settling marks paid only what that step left awaiting payment).
    {"store.record", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         const ProductDefinition product{
             body.Text("productId"), ProductType(body.Choice("type", {"consumable", "nonConsumable", "subscription"}))};
         return Encode(PurchaseLedger(stores.cloud)
                           .Record(AccountOf(stores, caller, body), product, body.Flag("paid"), caller.now));
     }},
    {"store.finish", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const Reader body(json);
         PurchaseLedger(stores.cloud).Finish(AccountOf(stores, caller, body), body.Text("transactionId"));
         return nullptr;
     }},
    // What a restore hands back: the unfinished transactions, then the owned ones.
    {"store.restore", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         const std::string account = AccountOf(stores, caller, Reader(json));
         PurchaseLedger ledger(stores.cloud);
         Json unfinished = Encode(ledger.Unfinished(account));
         return Json::Object{{"unfinished", std::move(unfinished)}, {"owned", Encode(ledger.Owned(account))}};
     }},
    // Marks the account's awaiting payments paid, and gives them.
    {"store.settlePayments", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).SettlePayments(AccountOf(stores, caller, Reader(json))));
     }},
    {"store.transactions", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         return Encode(PurchaseLedger(stores.cloud).All(AccountOf(stores, caller, Reader(json))));
     }},
    {"store.refund", Access::StandInStore,
     [](BackEndStores& stores, const Caller& caller, const Json& json) -> Json {
         PurchaseLedger(stores.cloud).Refund(Reader(json).Text("transactionId"), OwnAccount(stores, caller));
         return nullptr;
     }},
};

} // namespace

void AddStoreOperations(std::vector<Operation>& operations) {
    operations.insert(operations.end(), std::begin(Table), std::end(Table));
}

} // namespace Services::Api
