#pragma once

#include "services/backend/cloud_store.h"
#include "services/cloud/purchasing.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

/// The store's side of the back end: every transaction of every device store account, in the back end's file. Each
/// call is one transaction of the database, on the store's thread.
class PurchaseLedger {
public:
    enum class State { AwaitingPayment, Unfinished, Finished };

    struct Entry {
        std::string id;
        std::string account;
        std::string productId;
        ProductType type = ProductType::Consumable;
        State state = State::Unfinished;
        std::string receipt;
        int64_t createdAt = 0;
        bool refunded = false;
    };

    explicit PurchaseLedger(CloudStore& store) : store(store) {}

    /// A new transaction, made only when the player pressed "Buy" on the store's own sheet.
    Entry Record(const std::string& account, const ProductDefinition& product, bool paid, int64_t now);
    /// Whether the account has a transaction of the product that is unpaid or unfinished.
    bool HasOpenTransaction(const std::string& account, const std::string& productId);
    std::vector<Entry> Unfinished(const std::string& account);
    /// Finished non-consumables and subscriptions that were not refunded.
    std::vector<Entry> Owned(const std::string& account);
    /// Marks the account's awaiting payments paid, and gives them.
    std::vector<Entry> SettlePayments(const std::string& account);
    void Finish(const std::string& account, const std::string& transactionId);
    /// Only a transaction of `account`, when one is given.
    void Refund(const std::string& transactionId, const std::optional<std::string>& account = std::nullopt);
    std::vector<Entry> All(const std::string& account);

    /// Throws a ValidationError unless the receipt is one that the store issued for that product, and its transaction
    /// was paid and not refunded.
    void Validate(const std::string& productId, const std::string& receipt);

private:
    void EnsureTables();
    std::vector<Entry> Select(const std::string& account, const char* states);
    std::string Sign(const std::string& payload);

    CloudStore& store;
};

} // namespace Services
