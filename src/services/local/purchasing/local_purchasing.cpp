/*
 * Plays the part of an app store: it sells the catalogue's products through a sheet on screen and
 * has the back end keep the transactions. Start fetches the unfinished transactions, builds the
 * products and then delivers what was left over. Purchase checks, asks the player, records the
 * transaction and delivers it. A delivered purchase stays unfinished until ConfirmPendingPurchase
 * succeeds, and until then it comes again at the next Start. The Staging functions steer the next
 * purchase or receipt through two variables shared within this code.
 */
#include "services/local/purchasing/local_purchasing.h"

#include "engine/async/wait.h"
#include "engine/base/guard.h"
#include "engine/base/log.h"
#include "engine/base/text_utility.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"
#include "services/backend/api.h"
#include "services/backend/crypto.h"
#include "services/device/device.h"
#include "services/errors.h"
#include "services/local/faults.h"

#include <mutex>

namespace Services {
namespace {

using namespace Engine;
using Entry = PurchaseLedger::Entry;

constexpr const char* CatalogFile = "purchasing/catalog.json";
constexpr const char* SheetTemplate = "PurchaseSheet";

enum class Outcome { Paid, Declined, Unavailable, Pending };

// Paid is the resting state; a staged value stays until a purchase takes it.
Outcome stagedOutcome = Outcome::Paid;
bool tamperNextReceipt = false;

/// Spent by the purchase it steers.
Outcome TakeStagedOutcome() {
    // Reading and resetting in one step keeps a staged outcome from touching two purchases.
    return std::exchange(stagedOutcome, Outcome::Paid);
}

std::string ReasonText(PurchaseFailureReason reason) {
    switch (reason) {
    case PurchaseFailureReason::UserCancelled: return "The player cancelled the purchase";
    case PurchaseFailureReason::PaymentDeclined: return "The payment was declined";
    case PurchaseFailureReason::ProductUnavailable: return "The product is not available";
    case PurchaseFailureReason::ExistingPurchasePending: return "A purchase of this product is pending";
    case PurchaseFailureReason::PurchasingUnavailable: return "The store cannot be reached";
    default: return "The purchase failed";
    }
}

} // namespace

const std::string& LocalPurchasing::StoreAccount() {
    // Follows from the device's id, not from the signed-in player, so the account stays the same
    // when another player signs in on this device. Worked out once and then kept.
    if (storeAccount.empty())
        storeAccount = "store-" + Crypto::Digest(Device().UniqueId()).substr(0, 16);
    return storeAccount;
}

std::shared_ptr<ProductCatalog> LocalPurchasing::LoadDefaultCatalog() {
    // Only a catalogue that was read is kept. After a failure the next call tries again.
    if (!catalog) {
        try {
            catalog = std::make_shared<ProductCatalog>(FromJsonText<ProductCatalog>(Content::Read(CatalogFile)));
        } catch (const std::exception& error) {
            Log::Error("The store's catalogue could not be read: {0}", error);
            return nullptr;
        }
    }
    return catalog;
}

void LocalPurchasing::Initialize(std::vector<ProductDefinition> definitions) {
    // The task is not awaited: the caller learns the result from the initialized or
    // initializeFailed event.
    Start(std::move(definitions));
}

Task<> LocalPurchasing::Start(std::vector<ProductDefinition> definitions) {
    // Declared outside the try because it is fetched first but delivered last.
    std::vector<Entry> unfinished;
    try {
        // A staged fault of the store throws here and is reported like a failed call, as
        // PurchasingUnavailable.
        co_await Reach(Service::Purchasing);
        unfinished = Api::Decode<std::vector<Entry>>(
            co_await link.Call(Service::Purchasing, "store.unfinished", Json::Object{{"account", StoreAccount()}}));
    } catch (const std::exception& error) {
        isInitialized = false;
        initializeFailed.Invoke(InitializationFailureReason::PurchasingUnavailable, error.what());
        co_return;
    }

    // Without a catalogue the loop below stops at once, products stays empty, and the start fails
    // with NoProductsAvailable.
    const std::shared_ptr<ProductCatalog> sold = LoadDefaultCatalog();
    products.clear();
    for (const ProductDefinition& definition : definitions) {
        if (!sold)
            break;
        for (const CatalogProduct& entry : sold->products) {
            if (entry.id != definition.id)
                continue;
            auto product = std::make_shared<Product>();
            product->id = entry.id;
            // The type comes from the caller's definition; title, price and currency come from the
            // catalogue. A definition that the catalogue lacks is passed over.
            product->type = definition.type;
            if (entry.defaultDescription) {
                product->localizedTitle = entry.defaultDescription->title;
                product->localizedDescription = entry.defaultDescription->description;
            }
            product->localizedPriceString = entry.price;
            product->localizedPrice = entry.priceAmount;
            product->isoCurrencyCode = entry.currencyCode;
            products[entry.id] = product;
        }
    }
    if (products.empty()) {
        isInitialized = false;
        initializeFailed.Invoke(InitializationFailureReason::NoProductsAvailable,
                                "None of the products asked for is sold by the store");
        co_return;
    }
    // Set before the event, so that a listener can buy at once. The leftover purchases follow the
    // event, so listeners know the store is ready before the first one arrives.
    isInitialized = true;
    initialized.Invoke();
    for (const Entry& entry : unfinished)
        Deliver(entry);
}

std::shared_ptr<Product> LocalPurchasing::FindProduct(const std::string& productId) const {
    const auto found = products.find(productId);
    return found == products.end() ? nullptr : found->second;
}

void LocalPurchasing::InitiatePurchase(const std::string& productId) {
    Purchase(productId);
}

void LocalPurchasing::Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& message) {
    auto product = FindProduct(productId);
    // Listeners get a copy, so they cannot change the product on sale. For an unknown product the
    // copy holds nothing but the id asked for.
    auto copy = product ? std::make_shared<Product>(*product) : std::make_shared<Product>(Product{.id = productId});
    purchaseFailed.Invoke(copy, {productId, reason, message.empty() ? ReasonText(reason) : message});
}

Task<> LocalPurchasing::Purchase(std::string productId) {
    // Puts every outcome on a later frame, so no event is raised while InitiatePurchase is still
    // running.
    co_await NextFrame();
    // The shared pointer keeps the product alive through the waits below, even if Start clears the
    // products meanwhile.
    const std::shared_ptr<Product> product = FindProduct(productId);
    if (!isInitialized || !product || !product->availableToPurchase) {
        Fail(productId, PurchaseFailureReason::ProductUnavailable, "");
        co_return;
    }
    // Checked before the flag is set and the clean-up is made, so a second purchase that is turned
    // away does not clear the flag of the first.
    if (isPurchasing) {
        Fail(productId, PurchaseFailureReason::Unknown, "Another purchase is in progress");
        co_return;
    }
    isPurchasing = true;
    // Clears the flag on each way out, the early returns and exceptions included.
    Finally done([this] { isPurchasing = false; });

    const ProductDefinition definition{product->id, product->type};
    bool open = false;
    try {
        const Json found = co_await link.Call(Service::Purchasing, "store.hasOpenTransaction",
                                              Json::Object{{"account", StoreAccount()}, {"productId", productId}});
        // An answer of the wrong type is thrown into the catch below, so it ends the purchase as
        // PurchasingUnavailable instead of counting as "none open".
        if (!found.IsBool())
            throw ValidationError("result", "must be true or false");
        open = found.AsBool();
    } catch (const std::exception& error) {
        Fail(productId, PurchaseFailureReason::PurchasingUnavailable, error.what());
        co_return;
    }
    if (open) {
        Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "");
        co_return;
    }
    // This outcome is looked at before the sheet appears, since an unavailable product is never
    // offered to the player.
    if (stagedOutcome == Outcome::Unavailable) {
        TakeStagedOutcome();
        Fail(productId, PurchaseFailureReason::ProductUnavailable, "");
        co_return;
    }

    if (co_await AskOnSheet(*product) != Answer::Buy) {
        Fail(productId, PurchaseFailureReason::UserCancelled, "");
        co_return;
    }
    // Taken only after the player chose to buy. If the sheet is cancelled, a staged "declined"
    // still waits for the next purchase.
    const Outcome outcome = TakeStagedOutcome();
    if (outcome == Outcome::Declined) {
        Fail(productId, PurchaseFailureReason::PaymentDeclined, "");
        co_return;
    }
    Entry entry;
    try {
        // The transaction is recorded before anything is delivered, so if the game stops in
        // between, the back end still has it. A pending payment is recorded with paid as false.
        entry = Api::Decode<Entry>(co_await link.Call(Service::Purchasing, "store.record",
                                                      Json::Object{{"account", StoreAccount()},
                                                                   {"productId", definition.id},
                                                                   {"type", Api::WordOf(definition.type)},
                                                                   {"paid", outcome != Outcome::Pending}}));
    } catch (const std::exception& error) {
        Fail(productId, PurchaseFailureReason::PurchasingUnavailable, error.what());
        co_return;
    }
    // Nothing is delivered yet, although the transaction is recorded. SettlePayments delivers it
    // once the back end lists it as settled.
    if (outcome == Outcome::Pending) {
        Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "The payment is pending");
        co_return;
    }
    Deliver(entry);
}

Task<LocalPurchasing::Answer> LocalPurchasing::AskOnSheet(const Product& product) {
    // Shared with the two button handlers, which hold it for as long as they exist. The first
    // click decides: after Buy, a click on Cancel changes nothing.
    auto answer = std::make_shared<Answer>(Answer::None);
    sheet = Instantiate(Assets::Load<Template>(SheetTemplate));
    // Keeps the sheet up while the game changes scenes, so a purchase under way is not cancelled
    // by that.
    Scenes::KeepAcrossScenes(sheet);
    sheet->Find("Sheet/ProductTitle")->GetComponent<Label>()->SetText(product.localizedTitle);
    sheet->Find("Sheet/ProductPrice")->GetComponent<Label>()->SetText(product.localizedPriceString);
    sheet->Find("Sheet/Buy")->GetComponent<Button>()->onClick.Add(Owner::Forever(), [answer] {
        if (*answer == Answer::None)
            *answer = Answer::Buy;
    });
    sheet->Find("Sheet/Cancel")->GetComponent<Button>()->onClick.Add(Owner::Forever(), [answer] {
        if (*answer == Answer::None)
            *answer = Answer::Cancel;
    });
    // A reference of its own, because the wait has to watch this very sheet, whatever the member
    // holds by then. It tests false once the object is destroyed.
    const Ref<SceneObject> shown = sheet;
    // A sheet that goes without an answer, as when its scene is torn down, cancels.
    co_await Until([answer, shown] { return *answer != Answer::None || !shown; });
    if (shown)
        Destroy(shown);
    sheet = nullptr;
    // None is left only when the sheet vanished unanswered, and callers get Cancel for it.
    co_return *answer == Answer::None ? Answer::Cancel : *answer;
}

void LocalPurchasing::Deliver(const Entry& entry) {
    auto product = std::make_shared<Product>();
    // The details on sale are copied when the product is still known. Otherwise the purchase goes
    // out with the transaction's own fields alone, so an old purchase is not lost when its product
    // is no longer sold.
    if (const auto sold = FindProduct(entry.productId))
        *product = *sold;
    product->id = entry.productId;
    product->type = entry.type;
    product->transactionID = entry.id;
    product->receipt = entry.receipt;
    product->purchasedAt = entry.createdAt;
    // The flag is spent by the first delivery, wherever it comes from. For a product "gems" the
    // receipt then names "gems.gold", while the product's own id stays "gems".
    if (std::exchange(tamperNextReceipt, false))
        product->receipt = Replace(product->receipt, entry.productId, entry.productId + ".gold");
    purchaseProcessed.Invoke(product);
}

void LocalPurchasing::ConfirmPendingPurchase(const Product& purchase) {
    // A product without a transaction was never bought, so there is nothing to finish.
    if (purchase.transactionID.empty())
        return;
    // The object and the purchase are passed as parameters, not captured: parameters are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the first wait.
    // The object itself must outlive the call.
    [](LocalPurchasing* self, Product finished) -> Task<> {
        try {
            co_await self->link.Call(
                Service::Purchasing, "store.finish",
                Json::Object{{"account", self->StoreAccount()}, {"transactionId", finished.transactionID}});
        } catch (const std::exception& error) {
            // It stays unfinished, so it comes again at the next initialisation.
            Log::Warning("The store could not finish transaction {0}: {1}", finished.transactionID, error);
            co_return;
        }
        // Raised only after the back end accepted the call, so listeners do not take a failed
        // confirmation for a finished purchase.
        self->purchaseFinished.Invoke(finished);
    }(this, purchase);
}

Task<bool> LocalPurchasing::RestoreTransactions() {
    std::pair<std::vector<Entry>, std::vector<Entry>> found;
    try {
        const Json restored =
            co_await link.Call(Service::Purchasing, "store.restore", Json::Object{{"account", StoreAccount()}});
        const Api::Reader result(restored, "result");
        // Both lists are decoded before anything is delivered, so a malformed answer delivers
        // nothing and gives false.
        found = {Api::Decode<std::vector<Entry>>(result.Value("unfinished")),
                 Api::Decode<std::vector<Entry>>(result.Value("owned"))};
    } catch (const std::exception& error) {
        Log::Warning("The store could not restore purchases: {0}", error);
        co_return false;
    }
    // Unfinished purchases go out before those already owned. With both lists empty the result is
    // still true: it tells that the store answered, not that something was restored.
    for (const Entry& entry : found.first)
        Deliver(entry);
    for (const Entry& entry : found.second)
        Deliver(entry);
    co_return true;
}

Task<> LocalPurchasing::ValidateReceipt(std::string productId, std::string receipt) {
    // The answer is not looked at: a refusal has to come as an exception, which passes on to the
    // caller.
    co_await link.Call(Service::Purchasing, "purchases.validate",
                       Json::Object{{"productId", productId}, {"receipt", receipt}});
}

// Delivers the payments that the back end reports as settled by this call. Errors are not caught
// here, unlike in RestoreTransactions.
Task<> LocalPurchasing::SettlePayments() {
    const auto settled = Api::Decode<std::vector<Entry>>(
        co_await link.Call(Service::Purchasing, "store.settlePayments", Json::Object{{"account", StoreAccount()}}));
    for (const Entry& entry : settled)
        Deliver(entry);
}

Task<std::vector<Entry>> LocalPurchasing::Transactions() {
    // Only lists the account's transactions; nothing is delivered and no event is raised.
    co_return Api::Decode<std::vector<Entry>>(
        co_await link.Call(Service::Purchasing, "store.transactions", Json::Object{{"account", StoreAccount()}}));
}

void Staging::StagePurchaseOutcome(std::string_view outcome) {
    // The word may be in any case. An unknown one throws and leaves the outcome staged before as
    // it was.
    if (EqualsIgnoreCase(outcome, "paid"))
        stagedOutcome = Outcome::Paid;
    else if (EqualsIgnoreCase(outcome, "declined"))
        stagedOutcome = Outcome::Declined;
    else if (EqualsIgnoreCase(outcome, "unavailable"))
        stagedOutcome = Outcome::Unavailable;
    else if (EqualsIgnoreCase(outcome, "pending"))
        stagedOutcome = Outcome::Pending;
    else
        throw std::invalid_argument(Format("'{0}' is none of: paid, declined, unavailable, pending", outcome));
}

Task<> Staging::SettlePendingPurchases() {
    return Get<LocalPurchasing>().SettlePayments();
}

void Staging::TamperNextReceipt() {
    // Holds until the next delivery, which may also be a restored or settled purchase.
    tamperNextReceipt = true;
}

Task<> Staging::RefundPurchase(std::string transactionId) {
    // Goes straight to the link and sends no account, so the transaction's id alone says what is
    // refunded.
    co_await Get<BackEndLink>().Call(Service::Purchasing, "store.refund",
                                     Json::Object{{"transactionId", transactionId}});
}

} // namespace Services
