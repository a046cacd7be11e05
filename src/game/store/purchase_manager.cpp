/*
 * Runs real-money purchases from the store's first answer to the finished transaction, and starts
 * install attribution beside them. A purchase that the store delivers has its receipt validated,
 * is checked against the transactions granted before, is granted, saved to the cloud, confirmed to
 * the store and then logged, in that order. An interruption before the confirmation leaves the
 * transaction open, and the ids remembered in the account keep a second delivery from paying
 * twice. The long steps are coroutines, which test after their waits whether the manager still
 * exists.
 */
#include "game/store/purchase_manager.h"

#include "engine/data/serialise.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/account/save_monitor.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/menus/system_popups.h"
#include "game/online/metrics_collector.h"
#include "game/startup/lifetime_scopes.h"
#include "game/startup/settings.h"
#include "game/store/product_catalog.h"
#include "game/store/purchase_granter.h"
#include "game/store/purchase_store_links.h"
#include "services/cloud/analytics.h"
#include "services/cloud/back_end.h"
#include "services/cloud/cloud_save.h"
#include "services/device/device.h"
#include "services/errors.h"

namespace Tarv {

REGISTER_COMPONENT(PurchaseManagerIAP);

namespace {

constexpr const char* Purchasing = "Purchasing";
constexpr const char* Startup = "Startup";
// This is the pause between two looks at the account, not a limit on the wait. If loading takes 12
// seconds, the looks come at 0, 5, 10 and 15 seconds and the purchase goes on at 15.
constexpr float AccountWaitSeconds = 5;
/// How long an unsaved grant first waits for a save before it asks for one itself; each failed one doubles it.
constexpr double FirstSaveRetrySeconds = 2;
// The waits run 2, 4, 8, 16 and 32 seconds; the next doubling would give 64 and is held at 60, as
// are those after it.
constexpr double LongestSaveRetrySeconds = 60;

// Reads the ids that RememberGranted wrote, a JSON array of strings kept as text in the account.
// An account that has never had a purchase gives an empty set. The answer is that of the account
// as it stands, so callers must wait until it has loaded.
std::set<std::string> ReadGrantedTransactions() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const std::string text = account.TryGetString(PurchaseManagerIAP::GrantedTransactionsKey, "");
    std::set<std::string> granted;
    if (text.empty())
        return granted;
    try {
        const Json ids = Json::Parse(text);
        for (const Json& id : ids.AsArray())
            granted.insert(id.AsString());
    } catch (const std::exception& error) {
        // Set aside, so that the save keeps it for whoever can read it.
        Log::Error("The granted purchases of the account could not be read, and are set aside: {0}", error);
        // The text is copied under the second key before the original is reset; the other way
        // round, a stop between the two would lose it.
        account.SetString(std::string(PurchaseManagerIAP::GrantedTransactionsKey) + "_unreadable", text);
        account.ResetProperty(PurchaseManagerIAP::GrantedTransactionsKey);
        // An error can come part way through the array, after some ids have gone in, so those are
        // dropped and the result is not half a list.
        granted.clear();
    }
    return granted;
}

// An empty key means that no store item is linked to the SKU; callers treat that as a case of its
// own and not as an error.
std::string StoreItemKeyOf(const std::string& sku) {
    const auto item = PurchaseStoreLinks::StoreLookupBySku(sku);
    return item ? item->Key() : "";
}

} // namespace

// The log line comes first because the moves below empty the parameters.
std::shared_ptr<PurchaseManagerIAP::StoreKeyPayload>
PurchaseManagerIAP::StoreKeyPayload::Create(std::string storeKey, std::string productId) {
    DebugLogs::Add(Purchasing, "Caching store key: " + storeKey + " for product: " + productId);
    auto payload = std::make_shared<StoreKeyPayload>();
    payload->storeKey = std::move(storeKey);
    payload->productId = std::move(productId);
    return payload;
}

// Looks the key up again from the product and prefers what it finds. With "a" cached, a lookup of
// "a" or of nothing returns "a", and a lookup of "b" returns "b". The cached key thus survives
// only when it agrees or when there is nothing to replace it.
std::string PurchaseManagerIAP::StoreKeyPayload::ValidateStoreKey() const {
    const std::string key = StoreItemKeyOf(productId);
    if (key == storeKey) {
        DebugLogs::Add(Purchasing, "Store key verified - cached matches lookup: " + key);
        return storeKey;
    }
    Log::Warning("[Purchase] Store key mismatch! Cached: {0}, Looked up: {1}. Using looked up value for safety.",
                 storeKey, key);
    return key.empty() ? storeKey : key;
}

// A purchase without an id can't be told from another one, so an empty id is never reported as
// processed, and MarkAsProcessed does not store it either.
bool PurchaseManagerIAP::GooglePlayDeduplicator::IsAlreadyProcessed(const std::string& transactionId) const {
    if (transactionId.empty())
        return false;
    const std::scoped_lock lock(lockObject);
    return processedTransactions.contains(transactionId);
}

void PurchaseManagerIAP::GooglePlayDeduplicator::MarkAsProcessed(const std::string& transactionId) {
    if (transactionId.empty())
        return;
    const std::scoped_lock lock(lockObject);
    processedTransactions.insert(transactionId);
}

// Takes back a mark set before a grant that then failed. With the mark left in place, the next
// delivery would be taken for a purchase already paid and finished without awards.
void PurchaseManagerIAP::GooglePlayDeduplicator::Forget(const std::string& transactionId) {
    const std::scoped_lock lock(lockObject);
    processedTransactions.erase(transactionId);
}

void PurchaseManagerIAP::GooglePlayDeduplicator::ClearCache() {
    const std::scoped_lock lock(lockObject);
    processedTransactions.clear();
}

int PurchaseManagerIAP::GooglePlayDeduplicator::CacheSize() const {
    const std::scoped_lock lock(lockObject);
    return Count(processedTransactions);
}

// The integration settings are kept as a pointer to the container's object, while the purchase
// settings are assigned into a member of this class.
void PurchaseManagerIAP::Inject(Container& container) {
    SDKSettings = &container.Resolve<GameIntegrationSettings>();
    Settings = container.Resolve<PurchaseManagerSettings>();
}

// Old handlers are removed before new ones are added, so enabling twice still leaves one of each.
// Two purchase handlers would send one request to the store twice.
void PurchaseManagerIAP::OnEnable() {
    GlobalEvents::OnRequestProductById.RemoveAll(this);
    GlobalEvents::OnInitiatePurchase.RemoveAll(this);
    GlobalEvents::OnRequestProductById.Add(this, [this](const std::string& sku) { return GetProductWithId(sku); });
    GlobalEvents::OnInitiatePurchase.Add(this, &PurchaseManagerIAP::InitiatePurchase);
}

void PurchaseManagerIAP::OnDisable() {
    GlobalEvents::OnRequestProductById.RemoveAll(this);
    GlobalEvents::OnInitiatePurchase.RemoveAll(this);
}

// Attribution starts whether or not purchasing is enabled. With purchasing disabled, the store is
// neither initialised nor listened to from here.
void PurchaseManagerIAP::StartPurchaseManager() {
    if (Settings.IsEnabled())
        InitialiseIAP();
    else
        DebugLogs::Add(Startup, "Skipping Purchase Manager. Disabled.");

    DebugLogs::Add(Startup, "=== PURCHASE MANAGER DIAGNOSTIC INFO ===");
    DebugLogs::Add(Startup, "Orvane Version: " + std::string(Lifecycle::Version));
    DebugLogs::Add(Startup, "Platform: {0}", Services::Device().Facts().platform);
    DebugLogs::Add(Startup, "Build GUID: " + std::string(Lifecycle::Version));
    DebugLogs::Add(Startup, "Debug Build: {0}", Lifecycle::IsDebugBuild);
    StartAttribution();
}

void PurchaseManagerIAP::InitialiseIAP() {
    DebugLogs::Add(Startup, "Orvane Purchasing Init Start");
    ProductCatalogService::Instance().ValidateCatalogConfiguration();
    InitializePurchasing();
    DebugLogs::Add(Startup, "Orvane Purchasing Init Called");
}

void PurchaseManagerIAP::InitializePurchasing() {
    Services::PurchaseStore& store = Services::Purchasing();
    // The flag lets this method run again without adding the handlers a second time, which would
    // process each delivery twice. They are added before Initialize, so that an answer given
    // during that call is not missed.
    if (!listening) {
        listening = true;
        store.initialized.Add(this, &PurchaseManagerIAP::OnInitialized);
        store.initializeFailed.Add(this, [this](Services::InitializationFailureReason reason,
                                                const std::string& message) { OnInitializeFailed(reason, message); });
        store.purchaseProcessed.Add(this, &PurchaseManagerIAP::ProcessPurchase);
        store.purchaseFailed.Add(this, &PurchaseManagerIAP::OnPurchaseFailed);
    }
    try {
        std::vector<Services::ProductDefinition> products;
        const auto catalog = ProductCatalogService::Instance().GetCatalog();
        if (catalog && !catalog->products.empty()) {
            DebugLogs::Add(Startup, "Adding {0} products to IAP builder", catalog->products.size());
            int skipped = 0;
            for (const Services::CatalogProduct& product : catalog->products) {
                // Products without an id are counted and left out. Of three products with one
                // empty id, the log reports two added and one skipped.
                if (product.id.empty())
                    ++skipped;
                else
                    products.push_back({product.id, product.type});
            }
            DebugLogs::Add(Startup, "  - Added products: {0}", products.size());
            if (skipped > 0)
                DebugLogs::Add(Startup, "  - Skipped products: {0}", skipped);
        } else {
            DebugLogs::Add(Startup, "⚠️ Catalog is null or has no products - IAP may not work properly");
        }
        // Initialize is also called with an empty list when there is no catalogue, so the store
        // still answers through its events.
        store.Initialize(std::move(products));
        DebugLogs::Add(Startup, "OrvanePurchasing.Initialize called successfully");
    } catch (const std::exception& error) {
        DebugLogs::Add(Startup, "❌ Error during IAP initialization: {0}", error);
        Log::Error("Error during IAP initialization: {0}", error);
        // An error while the list is built or handed over leads to one more try without products.
        // If that fails too, it is logged and goes no further, so no exception reaches the startup
        // code.
        try {
            store.Initialize({});
            DebugLogs::Add(Startup, "Fallback IAP initialization attempted");
        } catch (const std::exception& fallbackError) {
            DebugLogs::Add(Startup, "❌ Fallback IAP initialization also failed: {0}", fallbackError);
        }
    }
}

// This flag opens the store to the rest of the class: until it is set, GetProductWithId returns
// null and InitiatePurchase does nothing.
void PurchaseManagerIAP::OnInitialized() {
    DebugLogs::Add(Startup, "Orvane Purchasing Initialized IAP.");
    controller = true;
}

// An unavailable store in a debug build is logged as a warning; another reason, or a release
// build, makes it an error. The three branches differ in their logging alone: the flag is cleared
// and the initialisation error is announced in all of them.
void PurchaseManagerIAP::OnInitializeFailed(Services::InitializationFailureReason reason, const std::string& message) {
    controller = false;
    const bool development =
        reason == Services::InitializationFailureReason::PurchasingUnavailable && Lifecycle::IsDebugBuild;
    if (development && message.empty()) {
        DebugLogs::Add(Startup, "⚠️ PurchasingUnavailable in development environment - this is expected");
        Log::Warning("IAP initialization failed in development environment - store metadata unavailable");
        DebugLogs::Add(Startup, "This is normal for development builds without proper store configuration");
    } else if (development) {
        DebugLogs::Add(Startup, "⚠️ PurchasingUnavailable in development environment: {0}", message);
        Log::Warning("IAP initialization failed in development environment: {0}", message);
        DebugLogs::Add(Startup, "This is normal for development builds - store metadata unavailable");
        DebugLogs::Add(Startup, "IAP functionality will be limited but app will continue to work");
    } else {
        // The message is added only when there is one: reason X with the message "offline" gives
        // "X m: offline", and without a message just "X".
        const std::string detail = EnumName(reason) + (message.empty() ? "" : " m: " + message);
        DebugLogs::Add(Startup, "Unable to initialize IAP. {0}", detail);
        Log::Error("Unable to initialize IAP.{0}", detail);
    }
    GlobalEvents::Instance().onInitializationError.Invoke("IAPInit_Failed", EnumName(reason));
}

std::shared_ptr<Services::Product> PurchaseManagerIAP::GetProductWithId(const std::string& sku) const {
    return controller ? Services::Purchasing().FindProduct(sku) : nullptr;
}

const Services::CatalogProduct* PurchaseManagerIAP::GetProductItem(const std::string& sku) {
    return ProductCatalogService::Instance().GetProduct(sku);
}

// A request made before the store is ready, or for a SKU it does not know, ends without a popup or
// an event. Testing first matters, because the processing popup is closed by the later steps of a
// purchase, and here none would follow.
void PurchaseManagerIAP::InitiatePurchase(const std::string& sku, const std::string& storeKey) {
    if (!controller || !Services::Purchasing().FindProduct(sku))
        return;
    if (SystemPopups::Exists())
        SystemPopups::Instance()->ShowProcessing();
    // The payload must be in place before the store is called, since ProcessPurchase compares
    // against it. There is a single slot, so a second request replaces the first.
    pendingPurchase = StoreKeyPayload::Create(storeKey, sku);
    Services::Purchasing().InitiatePurchase(sku);
}

// The comparison of store keys affects the log and nothing else; what is granted follows from the
// product's SKU. That SKU is a reference into the product, so it must not be used after the
// product has been moved into the grant at the end.
void PurchaseManagerIAP::ProcessPurchase(std::shared_ptr<Services::Product> product) {
    const std::string& sku = product->id;
    DebugLogs::Add(Purchasing, "Processing purchase for " + sku);
    const std::string key = StoreItemKeyOf(sku);
    // A purchase started without a store item (a redelivery, a debug command) has no key to compare.
    if (!pendingPurchase || pendingPurchase->productId != sku || pendingPurchase->storeKey.empty())
        DebugLogs::Add(Purchasing, "No pending purchase found for " + sku + ", using looked up store key: " + key);
    else if (pendingPurchase->storeKey != key)
        Log::Warning("[Purchase] Store key mismatch! Cached: {0}, Looked up: {1}. Using looked up value for safety.",
                     pendingPurchase->storeKey, key);
    else
        DebugLogs::Add(Purchasing, "Store key verified - cached matches lookup: " + key);
    pendingPurchase = nullptr;
    // The store is told the purchase is complete only once it has been granted and saved, so that nothing paid for
    // is lost to a failure or a kill on the way: an unfinished transaction comes again.
    GrantTransaction(std::move(product));
}

// Carries one delivered transaction to its end. An early return before ConfirmPendingPurchase
// leaves it open in the store. The SKU and the id are copied at the start, because they are used
// long after the first wait.
Task<> PurchaseManagerIAP::GrantTransaction(std::shared_ptr<Services::Product> product) {
    const Ref<PurchaseManagerIAP> self = this;
    const std::string sku = product->id;
    const std::string id = product->transactionID;
    // Without an id the purchase could be neither recognised on a second delivery nor remembered,
    // so it is turned away before the receipt is looked at.
    if (id.empty()) {
        DebugLogs::AddError(Purchasing, "A purchase of " + sku + " came without a transaction id and is not granted");
        HideProcessing();
        co_return;
    }
    // A repeat delivery is dropped while the first is still at work, which can be long when the
    // save keeps failing. The first one goes on to finish the transaction for both.
    if (transactionsInGrant.contains(id))
        co_return;
    transactionsInGrant.insert(id);
    // The clean-up is set up after the test above. Placed before it, a dropped repeat would erase
    // the id of the delivery still running and let a third one in.
    Finally done([self, id] {
        if (self)
            self->transactionsInGrant.erase(id);
    });

    std::string refusal;
    // ValidateReceipt reports a refusal by throwing. The text is kept and handled after the
    // manager has been checked, since the wait may have outlasted it.
    try {
        co_await Services::Purchasing().ValidateReceipt(sku, product->receipt);
    } catch (const std::exception& error) {
        refusal = error.what();
    }
    if (!self)
        co_return;
    // A refused purchase is not confirmed, marked or remembered, so if it is delivered again its
    // receipt is validated afresh.
    if (!refusal.empty()) {
        DebugLogs::AddError(Purchasing, "The receipt of transaction {0} for {1} was refused: {2}", id, sku, refusal);
        HideProcessing();
        GlobalEvents::Instance().onPurchaseFailed.Invoke(product, Services::PurchaseFailureReason::ValidationFailure,
                                                         EnumName(Services::PurchaseFailureReason::ValidationFailure));
        co_return;
    }

    // The list of granted ids lives in the account. Read before loading ends, it could miss an
    // earlier grant, and the awards would be paid a second time.
    while (PlayerAccountData::Instance().IsLoading())
        co_await RealSeconds(AccountWaitSeconds);
    if (!self)
        co_return;

    // The first test knows what this session has taken on, the second what the account has
    // recorded, including grants from earlier sessions.
    if (googlePlayDeduplicator.IsAlreadyProcessed(id) || WasGranted(id)) {
        DebugLogs::Add(Purchasing, "Transaction " + id + " of " + sku + " was granted before; it is finished unpaid");
        HideProcessing();
        // The earlier grant may exist on this device alone, so the account is saved before the
        // store is told. If the save fails, the transaction stays open and comes back to this
        // branch later.
        if (co_await SaveAccountNow() && self) {
            Services::Purchasing().ConfirmPendingPurchase(*product);
            // A grant that a launch took from what the device kept unsaved is finished here: the log has it once.
            LogPurchase({.itemName = sku,
                         .itemPrice = static_cast<float>(product->localizedPrice),
                         .datePurchased = DateTime::FromUnixSeconds(product->purchasedAt).ToString("o"),
                         .status = "Granted " + id});
        }
        co_return;
    }
    // Marked before the grant starts and taken back below if it fails, so the mark stands
    // throughout the wait.
    googlePlayDeduplicator.MarkAsProcessed(id);

    bool granted = false;
    std::string failure;
    try {
        // The callback records the id after the awards succeed and before the save is requested,
        // so the awards and the proof of them travel in the same save. Recorded afterwards, a save
        // could hold the awards alone, and a second delivery would pay again.
        granted = co_await GrantProduct(sku, [this, sku, id] { RememberGranted(sku, id); });
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!self)
        co_return;
    if (!granted) {
        // Left unfinished, so that the store delivers it again.
        googlePlayDeduplicator.Forget(id);
        // The popup is closed here for a grant that threw, because the exception skipped the
        // closing in GrantProduct. A product missing from the catalogue returns false with no
        // text, and GrantProduct has then already logged it and closed the popup.
        if (!failure.empty()) {
            DebugLogs::AddError(Purchasing, "The purchase of {0} could not be granted: {1}", sku, failure);
            HideProcessing();
        }
        co_return;
    }
    // Only a grant that the cloud holds may end the transaction; until then it comes again after a restart.
    const bool saved = co_await SaveAccountNow();
    if (!self)
        co_return;
    if (!saved) {
        DebugLogs::AddWarning(Purchasing, "The grant of transaction {0} is not saved yet; it stays unfinished", id);
        // It is finished as soon as the cloud takes a save again; a relaunch before then has it delivered again.
        if (!co_await SaveAccountOnceTaken() || !self)
            co_return;
        DebugLogs::Add(Purchasing, "The grant of transaction {0} is saved now; it is finished", id);
    }
    // Reached by way of either save, the immediate one or the later one. The purchase log is
    // written last, since it is a record and the transaction does not depend on it.
    Services::Purchasing().ConfirmPendingPurchase(*product);
    LogPurchase({.itemName = sku,
                 .itemPrice = static_cast<float>(product->localizedPrice),
                 .datePurchased = DateTime::FromUnixSeconds(product->purchasedAt).ToString("o"),
                 .status = "Granted " + id});
}

// Grants by SKU alone, with no receipt, no transaction id and nothing to remember, so calling it
// twice pays twice. The task is not awaited, and the caller learns nothing of the outcome.
void PurchaseManagerIAP::GrantPurchase(const std::string& sku) {
    GrantProduct(sku, {});
}

// Waits for the account as a store purchase does, but records no transaction id. A missing
// product, which GrantProduct answers with false, becomes an exception here, so a caller that
// awaits this sees both kinds of failure in the same way.
Task<> PurchaseManagerIAP::GrantPurchase(std::shared_ptr<Services::Product> product) {
    while (PlayerAccountData::Instance().IsLoading())
        co_await RealSeconds(AccountWaitSeconds);
    DebugLogs::Add(Purchasing, "Granting Purchase for: " + product->id);
    if (!co_await GrantProduct(product->id, {}))
        throw std::runtime_error("Product not found in catalog: " + product->id);
}

// Returns false for one reason, a SKU that the catalogue lacks; awards that could not be granted
// arrive as an exception instead. Callers have to deal with both.
Task<bool> PurchaseManagerIAP::GrantProduct(std::string sku, std::function<void()> onGranted) {
    const Ref<PurchaseManagerIAP> self = this;
    const Services::CatalogProduct* product = GetProductItem(sku);
    if (!product) {
        HideProcessing();
        DebugLogs::Add(Purchasing, "Product not found in catalog: " + sku);
        Log::Error("Product not found in catalog: {0}", sku);
        co_return false;
    }
    // The purchase is recorded inside the callback, and so after the awards but before the save
    // request and the granted events, whose listeners then find it already counted.
    co_await PurchaseGranter::GrantPurchasePayouts(product->payouts, sku, [sku, onGranted] {
        PurchaseStoreLinks::RecordPurchase(sku);
        if (onGranted)
            onGranted();
    });
    if (self) {
        HideProcessing();
        OnPurchaseFinalized(sku);
    }
    // The answer is true even when the manager has gone in the meantime, because the awards were
    // given; what was skipped is the popup and the final event.
    co_return true;
}

// Listeners get the key of the store item, or the SKU itself when no item is linked to it, so the
// first value still names the purchase.
void PurchaseManagerIAP::OnPurchaseFinalized(const std::string& sku) {
    const std::string itemKey = StoreItemKeyOf(sku);
    const std::string storeKey = pendingPurchase ? pendingPurchase->ValidateStoreKey() : "";
    pendingPurchase = nullptr;
    GlobalEvents::Instance().onPurchaseFinalized.Invoke({itemKey.empty() ? sku : itemKey, storeKey});
}

// The product may be null, in which case the SKU comes from the failure description. The event
// passes the product on as it came, so its listeners must be ready for null.
void PurchaseManagerIAP::OnPurchaseFailed(std::shared_ptr<Services::Product> product,
                                          const Services::PurchaseFailureDescription& failure) {
    const std::string sku = product ? product->id : failure.productId;
    if (failure.message.empty())
        DebugLogs::Add(Purchasing, "Unable to purchase: {0} reason: {1}", sku, failure.reason);
    else
        DebugLogs::Add(Purchasing, "Unable to purchase: {0} reason: {1} m: {2}", sku, failure.reason, failure.message);
    HideProcessing();
    GlobalEvents::Instance().onPurchaseFailed.Invoke(product, failure.reason, EnumName(failure.reason));
}

void PurchaseManagerIAP::ClearGooglePlayDeduplicationCache() {
    googlePlayDeduplicator.ClearCache();
    DebugLogs::Add(Purchasing, "Google Play deduplication cache cleared");
}

void PurchaseManagerIAP::CleariOSAppStoreDeduplicationCache() {
    iosAppStoreDeduplicator.ClearCache();
    DebugLogs::Add(Purchasing, "iOS App Store deduplication cache cleared");
}

bool PurchaseManagerIAP::WasGranted(const std::string& transactionId) {
    return ReadGrantedTransactions().contains(transactionId);
}

// Runs between the awards and the save request, as the callback of the grant, and changes the
// account without saving it.
void PurchaseManagerIAP::RememberGranted(const std::string& sku, const std::string& transactionId) {
    // Under its once-only key too, with what it paid: another place that the store delivers the same transaction to
    // before this one's save reaches the cloud grants it as well, and the merge of the two takes one grant back out.
    if (const Services::CatalogProduct* product = GetProductItem(sku))
        PlayerAccountData::Instance().NotePaidOnce(
            PlayerAccountData::PurchaseOnceKey(sku, transactionId),
            PayoutConverter::ConvertToAwardSet(product->payouts).CollapseToWallet());
    // The list is read afresh and written back whole. The set drops duplicates and keeps the ids
    // in order: "t1" and "t3" with "t2" added are stored as "t1", "t2", "t3". Nothing here removes
    // old ids, so the list grows with the purchases.
    std::set<std::string> granted = ReadGrantedTransactions();
    granted.insert(transactionId);
    Json::Array ids;
    for (const std::string& id : granted)
        ids.emplace_back(id);
    PlayerAccountData::Instance().SetString(GrantedTransactionsKey, Json(std::move(ids)).Dump());
}

// False covers both a save that failed and a missing lifetime scope. Callers read it as not yet in
// the cloud and leave the transaction open.
Task<bool> PurchaseManagerIAP::SaveAccountNow() {
    if (!GLifetimeScope::Instance)
        co_return false;
    co_return co_await GLifetimeScope::Resolve<SaveMonitor>().AwaitableSave();
}

// Keeps trying until the cloud has taken a save that holds the grant. True means that it has;
// false means that the manager, the lifetime scope or the player changed first, and the
// transaction must then stay open.
Task<bool> PurchaseManagerIAP::SaveAccountOnceTaken() {
    const Ref<PurchaseManagerIAP> self = this;
    // Another player's saves hold nothing of this grant: it is then left to come again at the next launch.
    const std::string player = PlayerAccountData::Instance().PlayerId();
    // Checked again after each wait. The manager and the scope are tested before the player id is
    // compared.
    const auto left = [&] {
        return !self || !GLifetimeScope::Instance || PlayerAccountData::Instance().PlayerId() != player;
    };
    for (double backoff = FirstSaveRetrySeconds; !left(); backoff = std::min(backoff * 2, LongestSaveRetrySeconds)) {
        // A save of the game's own that the cloud takes in the meantime holds the grant as well.
        const int64_t taken = GLifetimeScope::Resolve<SaveMonitor>().SavesTaken();
        // The wait is cut into steps of one second, so a save by the game or a change of player is
        // noticed within about a second and not at the end of a wait of up to 60.
        for (double waited = 0; waited < backoff; waited += 1) {
            co_await RealSeconds(1);
            if (left())
                co_return false;
            if (GLifetimeScope::Resolve<SaveMonitor>().SavesTaken() > taken)
                co_return true;
        }
        // The save is awaited first and the player compared after it, so a save that ends after a
        // change of player is not taken as proof.
        if (co_await SaveAccountNow() && !left())
            co_return true;
    }
    co_return false;
}

void PurchaseManagerIAP::HideProcessing() {
    if (SystemPopups::Exists())
        SystemPopups::Instance()->HideProcessing();
}

// The record is queued first. If an append is running, its loop picks the record up; if not, one
// is started. Two appends at once could both read the old list, and the later write would drop the
// other's record.
void PurchaseManagerIAP::LogPurchase(PurchaseData record) {
    purchaseLogQueue.push_back(std::move(record));
    if (!appendingPurchaseLog)
        AppendPurchaseLog();
}

Task<> PurchaseManagerIAP::AppendPurchaseLog() {
    // One append at a time, each reading and rewriting the whole list.
    const Ref<PurchaseManagerIAP> self = this;
    // Set before the first wait, so that a LogPurchase call arriving during it sees an append at
    // work. The clean-up below resets it on every way out, as long as the manager still exists.
    appendingPurchaseLog = true;
    Finally done([self] {
        if (self)
            self->appendingPurchaseLog = false;
    });
    while (self && !purchaseLogQueue.empty()) {
        // The record leaves the queue before it is written, so one that fails is reported as lost
        // and the loop moves on to the next instead of trying it forever.
        const PurchaseData record = purchaseLogQueue.front();
        purchaseLogQueue.pop_front();
        std::string lost;
        try {
            const Json stored = co_await Services::CloudSave().LoadAll(Services::Visibility::Private);
            Json::Array entries;
            // Without a stored list the entries start empty, and the save below creates it with
            // the first record.
            if (const Json* log = stored.Find(PurchasesKey)) {
                // A list saved as its text reads the same.
                const Json list = log->IsString() ? Json::Parse(log->AsString()) : *log;
                entries = list.AsArray();
            }
            Json entry = Json::Parse(ToJsonText(record));
            // A record counts as logged when all its fields match. Its date is the time of
            // purchase and not of logging, so the same transaction finished twice can produce an
            // equal entry.
            if (std::ranges::any_of(entries, [&](const Json& held) { return held == entry; }))
                continue; // Logged already.
            entries.push_back(std::move(entry));
            co_await Services::CloudSave().Save(Json::Object{{PurchasesKey, Json(std::move(entries))}});
        } catch (const std::exception& error) {
            lost = error.what();
        }
        if (!lost.empty())
            DebugLogs::AddError(Purchasing, "The purchase log lost the record of {0}: {1}", record.itemName, lost);
    }
}

// Old handlers are removed first, so a second start does not deliver the conversion data twice and
// report one install as two. The handlers are added only if the settings ask for conversion data,
// and before Start, so that an early answer finds them.
void PurchaseManagerIAP::StartAttribution() {
    Services::InstallAttribution& attribution = Services::Attribution();
    DebugLogs::Add(Startup, "Starting install attribution");
    attribution.conversionDataReceived.RemoveAll(this);
    attribution.conversionDataFailed.RemoveAll(this);
    attribution.appOpenAttribution.RemoveAll(this);
    attribution.appOpenAttributionFailed.RemoveAll(this);
    if (Settings.GetConversionData()) {
        attribution.conversionDataReceived.Add(this, &PurchaseManagerIAP::onConversionDataSuccess);
        attribution.conversionDataFailed.Add(this, &PurchaseManagerIAP::onConversionDataFail);
        attribution.appOpenAttribution.Add(this, &PurchaseManagerIAP::onAppOpenAttribution);
        attribution.appOpenAttributionFailed.Add(this, &PurchaseManagerIAP::onAppOpenAttributionFailure);
    }
    attribution.StartObservingPurchases();
    DebugLogs::Add(Startup, "✓ Purchase Connector initialized with Store.GOOGLE for Android");
    DebugLogs::Add(Startup, "✓ Google Play deduplication system enabled");
    DebugLogs::Add(Startup, "Purchase Connector set to PRODUCTION mode for release build");
    DebugLogs::Add(Startup, "DEVELOPMENT_BUILD flag is FALSE - using PRODUCTION mode");
    DebugLogs::Add(Purchasing, "Environment set: {0}", Lifecycle::IsDebugBuild ? "dev" : "production");
    DebugLogs::Add(Purchasing, "Debug.isDebugBuild: {0}", Lifecycle::IsDebugBuild);
    DebugLogs::Add(Startup, "✓ Purchase Connector StoreKit version set to StoreKit 2 (1)");
    // The user id is handed over before Start, so it is known when attribution begins its work.
    attribution.SetCustomerUserId(Services::CloudAnalytics().UserId());
    attribution.Start(SDKSettings ? SDKSettings->TrackwellDevKey : "", SDKSettings ? SDKSettings->TrackwellAppId() : "",
                      Settings.GetConversionData());
    const std::string version = attribution.ProviderName() + " " + attribution.SdkVersion();
    DebugLogs::Add("SDK_INFO", "Attribution version: " + version);
    DebugLogs::Add(Startup, "Attribution version: " + version);
}

// The text is copied into the coroutine, which may still be waiting for the back end when the
// caller's string is gone.
void PurchaseManagerIAP::onConversionDataSuccess(const std::string& conversionData) {
    HandleConversionData(conversionData);
}

// Works in two stages: it reports where the install came from, then, for a referral link, tells
// the back end who referred the player. Text that is not a JSON object ends it before either
// stage.
Task<> PurchaseManagerIAP::HandleConversionData(std::string conversionData) {
    DebugLogs::Add(Purchasing, "didReceiveConversionData: {0}", conversionData);
    Json data;
    try {
        data = Json::Parse(conversionData);
    } catch (const std::exception& error) {
        DebugLogs::AddError(Purchasing, "The conversion data could not be read: {0}", error);
        co_return;
    }
    if (!data.IsObject()) {
        DebugLogs::AddError(Purchasing, "The conversion data is not an object: {0}", conversionData);
        co_return;
    }
    // Gives each value as text whatever its JSON type: a missing key or null gives the default, a
    // string comes as it is, and anything else is written out, so a boolean true and the string
    // "true" read alike.
    const auto text = [&data](const char* key, std::string otherwise) -> std::string {
        const Json* value = data.Find(key);
        if (!value || value->IsNull())
            return otherwise;
        return value->IsString() ? value->AsString() : value->Dump();
    };
    for (const auto& [key, value] : data.AsObject())
        DebugLogs::Add(Purchasing, "Conversion Data - {0}: {1}", key,
                       value.IsString() ? value.AsString() : value.Dump());

    auto acquisition = std::make_shared<Services::AnalyticsEvent>("acquisitionSource");
    acquisition->SetParameter("channel", text("attribution.network", "Organic"));
    acquisition->SetParameter("campaignId", text("campaign_id", ""));
    acquisition->SetParameter("creativeId", text("adgroup_id", ""));
    acquisition->SetParameter("campaignName", text("campaign", ""));
    acquisition->SetParameter("provider", Services::Attribution().ProviderName());
    acquisition->SetParameter("campaignType", text("campaign_type", ""));
    int32_t cost = 0;
    try {
        // The fraction is cut off, so "1.75" is reported as 1 and "0.9" as 0. Text that is no
        // number makes stod throw, and the cost stays 0.
        cost = static_cast<int32_t>(std::stod(text("af_cpi", "0")));
    } catch (const std::exception&) {
    }
    acquisition->SetParameter("cost", cost);
    acquisition->SetParameter("costCurrency", text("cost_currency", "USD"));
    acquisition->SetParameter("network", text("media_source", ""));
    MetricsCollector::SendOrvaneAnalytics(acquisition);

    // The acquisition event has been sent by this point, so the returns from here on concern the
    // referral alone.
    if (text("af_channel", "") != "referralLink") {
        DebugLogs::Add(Purchasing, "User did not download from a referral link.");
        co_return;
    }
    DebugLogs::Add(Purchasing, "User downloaded from a referral link!");
    // Lower case makes "True", "TRUE" and a boolean true the same. A value other than true or
    // false counts as a missing flag and stops the referral just below.
    const std::string firstLaunchText = ToLower(text("is_first_launch", ""));
    if (!data.Contains("referralPlayerId") || (firstLaunchText != "true" && firstLaunchText != "false")) {
        DebugLogs::Add(Purchasing, "Referral Player ID or first launch flag not found in conversion data.");
        co_return;
    }
    const bool firstLaunch = firstLaunchText == "true";
    const std::string referrer = text("referralPlayerId", "");
    const std::string playerId = PlayerAccountData::Instance().PlayerId();
    DebugLogs::Add(Purchasing, "Referral Player ID: {0}", referrer);
    DebugLogs::Add(Purchasing, "Player ID: " + playerId);
    // A debug build calls whatever the flags say, so that a referral can be tried from one device; the back end
    // refuses a self-referral and counts each invitee once.
    if (!Lifecycle::IsDebugBuild && (!firstLaunch || referrer == playerId)) {
        // Both reasons are tested separately, so the log names both when both apply.
        if (!firstLaunch)
            DebugLogs::Add(Purchasing, "Not the first launch. Skipping API call.");
        if (referrer == playerId)
            DebugLogs::Add(Purchasing, "Referral Player ID matches Player ID. Skipping API call.");
        co_return;
    }
    const Json arguments = Json::Object{{"referralPlayerId", referrer}};
    for (const auto& [key, value] : arguments.AsObject())
        DebugLogs::Add(Purchasing, "Argument: {0} = {1}", key, value.AsString());
    // A failed call is logged and not repeated here; the acquisition event above is unaffected by
    // it.
    std::string answer, failure;
    try {
        answer = co_await Services::Cloud().CallFunction("referralLink", arguments);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty())
        DebugLogs::Add(Purchasing, "Vantel Cloud Code responded: {0}", answer);
    else
        DebugLogs::Add(Purchasing, "Failed to execute Vantel Cloud Code: {0}", failure);
}

void PurchaseManagerIAP::onConversionDataFail(const std::string& error) {
    DebugLogs::Add(Purchasing, "didReceiveConversionDataWithError: {0}", error);
}

// The opening of the app through a link is noted in the log and triggers nothing else; referrals
// are handled from the conversion data.
void PurchaseManagerIAP::onAppOpenAttribution(const std::string& attributionData) {
    DebugLogs::Add(Purchasing, "onAppOpenAttribution: {0}", attributionData);
}

void PurchaseManagerIAP::onAppOpenAttributionFailure(const std::string& error) {
    DebugLogs::Add(Purchasing, "onAppOpenAttributionFailure: {0}", error);
}

} // namespace Tarv
