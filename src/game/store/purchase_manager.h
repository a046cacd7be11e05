#pragma once

#include "engine/scene/container.h"
#include "game/core/localized_string.h"
#include "game/core/singleton.h"
#include "game/menus/script_runner.h"
#include "services/cloud/purchasing.h"

#include <mutex>
#include <set>

namespace Tarv {

struct GameIntegrationSettings;

struct PurchaseManagerSettings {
    FIELDS(isEnabled, getConversionData, isDebug, GetCashButtonTitle, GetCoinsButtonTitle, NotEnoughCashGoToStoreScript,
           NotEnoughCoinsGoToStoreScript)

    bool IsEnabled() const { return isEnabled; }
    bool GetConversionData() const { return getConversionData; }
    bool IsDebug() const { return isDebug; }

    bool isEnabled = true;
    bool getConversionData = true;
    bool isDebug = true;
    SerializableLocalizedString GetCashButtonTitle;
    SerializableLocalizedString GetCoinsButtonTitle;
    /// What leads from a shortfall to the store.
    ButtonScriptSteps NotEnoughCashGoToStoreScript;
    ButtonScriptSteps NotEnoughCoinsGoToStoreScript;
};

/// Sells for real money: starts the store, grants each paid transaction once, and reports the revenue and the
/// install's referral to install attribution.
class PurchaseManagerIAP : public SingletonComponent<PurchaseManagerIAP>, public Injectable {
public:
    static constexpr const char* PurchasesKey = "Purchases";
    /// The account's list of transactions that were granted, kept with the awards they paid for.
    static constexpr const char* GrantedTransactionsKey = "GrantedPurchaseTransactions";

    /// The store item that started the purchase last.
    class StoreKeyPayload {
    public:
        static std::shared_ptr<StoreKeyPayload> Create(std::string storeKey, std::string productId);
        /// The key of the store item that sells `productId`, or `storeKey` when no item does.
        std::string ValidateStoreKey() const;

        std::string storeKey;
        std::string productId;
    };

    /// The transaction ids granted in this run.
    class GooglePlayDeduplicator {
    public:
        bool IsAlreadyProcessed(const std::string& transactionId) const;
        void MarkAsProcessed(const std::string& transactionId);
        /// For an id whose grant failed, so that its redelivery is granted.
        void Forget(const std::string& transactionId);
        void ClearCache();
        int CacheSize() const;

    private:
        std::set<std::string> processedTransactions;
        mutable std::mutex lockObject;
    };
    class iOSAppStoreDeduplicator : public GooglePlayDeduplicator {};

    /// One entry of the purchase log.
    struct PurchaseData {
        FIELDS(itemName, itemPrice, datePurchased, status)

        std::string itemName;
        float itemPrice = 0;
        std::string datePurchased;
        std::string status;
    };

    void Inject(Container& container) override;

    /// Starts the store and install attribution. Each call repeats all of it.
    void StartPurchaseManager();
    /// Starts a real-money purchase; nothing happens before the store is ready or for a SKU it does not sell.
    void InitiatePurchase(const std::string& sku, const std::string& storeKey);
    /// With the store's price text; none before initialisation or for an unknown SKU.
    std::shared_ptr<Services::Product> GetProductWithId(const std::string& sku) const;
    static const Services::CatalogProduct* GetProductItem(const std::string& sku);
    /// Grants one purchase of the SKU, and records and announces it. Only a validated transaction leads here.
    void GrantPurchase(const std::string& sku);
    /// The same, once the account has loaded; fails for a SKU that is not in the catalogue.
    Task<> GrantPurchase(std::shared_ptr<Services::Product> product);
    void LogPurchase(PurchaseData record);

    void ClearGooglePlayDeduplicationCache();
    void CleariOSAppStoreDeduplicationCache();
    int GetGooglePlayDeduplicationCacheSize() const { return googlePlayDeduplicator.CacheSize(); }
    int GetiOSAppStoreDeduplicationCacheSize() const { return iosAppStoreDeduplicator.CacheSize(); }
    /// Whether the account holds the transaction as granted.
    static bool WasGranted(const std::string& transactionId);

    // The store's listener.
    void OnInitialized();
    void OnInitializeFailed(Services::InitializationFailureReason reason, const std::string& message = "");
    void ProcessPurchase(std::shared_ptr<Services::Product> product);
    void OnPurchaseFailed(std::shared_ptr<Services::Product> product,
                          const Services::PurchaseFailureDescription& failure);

    // Install attribution's listener.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

    const GameIntegrationSettings* SDKSettings = nullptr;
    PurchaseManagerSettings Settings;

private:
    void OnEnable() override;
    void OnDisable() override;

    void InitialiseIAP();
    void InitializePurchasing();
    void StartAttribution();
    /// The whole way of one delivered transaction: validated, granted once, saved, announced, then finished.
    Task<> GrantTransaction(std::shared_ptr<Services::Product> product);
    /// Grants, counts and announces; `onGranted` runs after the awards, before the announcements. False, after a
    /// log line, for a SKU that is not in the catalogue.
    Task<bool> GrantProduct(std::string sku, std::function<void()> onGranted);
    void OnPurchaseFinalized(const std::string& sku);
    Task<> HandleConversionData(std::string conversionData);
    Task<> AppendPurchaseLog();
    /// Notes the transaction granted, and its grant paid once, in the frame of its payouts.
    void RememberGranted(const std::string& sku, const std::string& transactionId);
    /// Whether the account, with all it was granted, is now in the cloud.
    static Task<bool> SaveAccountNow();
    /// Waits, with a retry that backs off, until the cloud has taken a save begun after now. False if the game left
    /// the account first.
    Task<bool> SaveAccountOnceTaken();
    void HideProcessing();

    bool controller = false;
    bool listening = false;
    GooglePlayDeduplicator googlePlayDeduplicator;
    iOSAppStoreDeduplicator iosAppStoreDeduplicator;
    std::shared_ptr<StoreKeyPayload> pendingPurchase;
    std::set<std::string> transactionsInGrant;
    std::deque<PurchaseData> purchaseLogQueue;
    bool appendingPurchaseLog = false;
};

} // namespace Tarv
