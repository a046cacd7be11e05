#pragma once

#include "engine/scene/scene_object.h"
#include "services/backend/purchase_ledger.h"
#include "services/cloud/purchasing.h"
#include "services/local/cloud/back_end_link.h"

#include <map>

namespace Services {

/// A store that behaves as a platform's does, with its own purchase sheet over the game. Its ledger is on the back
/// end, under this device's store account; nothing is paid, and a price is only text.
class LocalPurchasing : public PurchaseStore {
public:
    explicit LocalPurchasing(BackEndLink& link) : link(link) {}

    std::shared_ptr<ProductCatalog> LoadDefaultCatalog() override;
    void Initialize(std::vector<ProductDefinition> products) override;
    bool IsInitialized() const override { return isInitialized; }
    std::shared_ptr<Product> FindProduct(const std::string& productId) const override;
    void InitiatePurchase(const std::string& productId) override;
    void ConfirmPendingPurchase(const Product& purchase) override;
    Engine::Task<bool> RestoreTransactions() override;
    Engine::Task<> ValidateReceipt(std::string productId, std::string receipt) override;

    /// The device's account with the store, which is not the player's account with the game.
    const std::string& StoreAccount();
    /// The sheet on show, if any.
    Engine::Ref<Engine::SceneObject> Sheet() const { return sheet; }
    /// Pays for the transactions that wait for payment, and delivers them.
    Engine::Task<> SettlePayments();
    Engine::Task<std::vector<PurchaseLedger::Entry>> Transactions();

private:
    enum class Answer { None, Buy, Cancel };

    Engine::Task<> Start(std::vector<ProductDefinition> products);
    Engine::Task<> Purchase(std::string productId);
    Engine::Task<Answer> AskOnSheet(const Product& product);
    void Deliver(const PurchaseLedger::Entry& entry);
    void Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& message);

    BackEndLink& link;
    std::string storeAccount;
    std::shared_ptr<ProductCatalog> catalog;
    std::map<std::string, std::shared_ptr<Product>> products;
    bool isInitialized = false;
    bool isPurchasing = false;
    Engine::Ref<Engine::SceneObject> sheet;
};

} // namespace Services

/// Steering the store from tests and the playtest driver.
namespace Services::Staging {

/// What the next press of "Buy" leads to: "paid" (the default), "declined", "unavailable" (refused before the sheet
/// shows) or "pending" (paid when `SettlePendingPurchases` runs). Throws std::invalid_argument for another word.
void StagePurchaseOutcome(std::string_view outcome);
/// Completes the payments that wait, and delivers their transactions.
Engine::Task<> SettlePendingPurchases();
/// The next delivery hands the game a receipt changed by hand.
void TamperNextReceipt();
/// Refunds a transaction on the back end.
Engine::Task<> RefundPurchase(std::string transactionId);

} // namespace Services::Staging
