#pragma once

#include "game/account/chargers.h"
#include "game/account/device_accounts.h"
#include "game/account/properties_storage.h"
#include "game/account/unlock_checker.h"
#include "game/account/wallet.h"
#include "game/core/dynamic_data.h"
#include "game/core/metrics_fields.h"
#include "services/cloud/cloud_save.h"

namespace Services {
struct BalancesPage;
}

namespace Tarv {

class PersistedAccountData;
class PlayerObjectivesData;
class StoreSubscriptionElement;
struct TokenInfo;

/// Texts by key, as the cloud save holds them.
using CloudRecord = OrderedMap<std::string, std::string>;

enum class CloudLoadResult {
    Loaded,
    NewPlayer,            ///< The cloud confirmed that it holds nothing, and this device has never played.
    EmptyButPlayedBefore, ///< It holds nothing, although an account was once made on this device.
    FetchFailed,          ///< Nothing is known. The account must not be reset, and is not saved until a load succeeds.
    WrongPlayer,          ///< The record belongs to another player id. The same holds.
};

/// All that is kept of the player. Features read and write it here, and SaveMonitor takes the changes to the cloud.
class PlayerAccountData : public SingletonVersionedData<PlayerAccountData>, public IUnlockChecker {
public:
    static constexpr const char* BoolKey_HasUsedCheats = "USER_DEVELOPER";
    static constexpr const char* VIPSubscriptionKey = "VIP_Pack_Starter";
    static constexpr const char* BombardaBarProgressKey = "BombardaBarProgress";
    static constexpr const char* VaultHeistMaxValueKey = "VaultHeistMaxValue";
    static constexpr const char* ShieldsUsedInSocialAttacksKey = "shieldsUsedInSocialAttacks";
    static constexpr const char* FtueFirstCasinoCompletedKey = "ftue-first-casino-completed";
    static constexpr const char* AccountCreatedAtKey = "account_created_at";
    static constexpr const char* LocalCopyFilename = "player_account_data.json";
    static constexpr int InitialVaultHeistMaxValue = 1'000'000;

    PlayerAccountData();
    ~PlayerAccountData() override;

    std::string Key() const override { return "PlayerAccount"; }
    /// Refreshes the interface and makes a save due.
    void IncrementVersion() override;
    /// Moves with every change that must be saved.
    uint32_t CloudDataVersion() const { return cloudDataVersion; }

    const std::string& PlayerId() const { return playerId; }
    void SetPlayerId(const std::string& id);
    bool IsDeveloper() const { return GetBool(BoolKey_HasUsedCheats); }
    void SetIsDeveloper(bool isDeveloper) { SetBool(BoolKey_HasUsedCheats, isDeveloper); }

    // Game properties. A bool or an int that changes also has the unlockables checked again.
    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetLong(std::string_view name, int64_t value);
    void SetFloat(std::string_view name, float value);
    void SetString(std::string_view name, std::string value);
    void SetDateTime(std::string_view name, DateTime value) { SetLong(name, value.ToBinary()); }
    void ResetProperty(std::string_view name);
    void CheatRemoveProperty(std::string_view name);

    bool GetBool(std::string_view name) const { return GameProperties.GetBool(name); }
    int GetInt(std::string_view name) const { return GameProperties.GetInt(name); }
    int64_t GetLong(std::string_view name) const { return GameProperties.GetLong(name); }
    float GetFloat(std::string_view name) const { return GameProperties.GetFloat(name); }
    std::string GetString(std::string_view name) const { return GameProperties.GetString(name); }
    bool TryGetBool(std::string_view name, bool defaultValue) const;
    int TryGetInt(std::string_view name, int defaultValue) const;
    int64_t TryGetLong(std::string_view name, int64_t defaultValue) const;
    std::string TryGetString(std::string_view name, std::string defaultValue) const;
    DateTime TryGetDateTime(std::string_view name, DateTime defaultValue) const;
    bool PropertyExists(std::string_view name) const { return GameProperties.Exists(name); }
    bool PropertyExists(std::string_view name, PropertyType type) const;
    bool HasLong(std::string_view name) const { return PropertyExists(name, PropertyType::Long); }
    std::vector<std::string> GetPropertyKeysStartingWith(std::string_view prefix) const;

    // Purchase counts, each with the times at which it changed.
    bool PurchaseExists(std::string_view name) const { return Purchases.Exists(name); }
    int GetIntPurchases(std::string_view name) const { return Purchases.GetInt(name); }
    int TryGetIntPurchases(std::string_view name, int defaultValue) const;
    std::optional<int64_t> GetPurchaseEpochTimestamp(std::string_view name) const;
    bool IsPurchaseOlderThanEpoch(std::string_view name, int64_t cutoffEpochTime) const;
    int GetTotalPurchases() const;
    void SetIntPurchases(std::string_view name, int value);
    /// Dates the change to the start of the offer that the token stands for, if that is running.
    void SetIntPurchasesWithToken(std::string_view name, int value, std::string_view activationToken);
    void SetIntPurchasesWithTokenInfo(std::string_view name, int value, const TokenInfo* tokenInfo);
    void CheatResetPurchaseHistory();

    // Currencies. Context and action tell analytics where the change came from. A credit is in the wallet on return,
    // unless its currency lives with the economy service.
    Task<> AddToWallet(CurrencyName currency, int64_t amount, std::string metricsContext, std::string metricsAction,
                       std::string batchId = "", bool allowNegative = false, MetricsFieldsPassthrough fields = {});
    Task<> AddToWallet(Wallet credit, std::string metricsContext, std::string metricsAction, std::string batchId = "",
                       bool allowNegative = false, MetricsFieldsPassthrough fields = {});
    void Spend(const CurrencyName& currency, int64_t amount, const std::string& metricsContext,
               const std::string& metricsAction, const std::string& batchId = "",
               const MetricsFieldsPassthrough& fields = {});
    void Spend(const Wallet::Deposit& cost, const std::string& metricsContext, const std::string& metricsAction,
               const std::string& batchId = "", const MetricsFieldsPassthrough& fields = {});
    void Spend(const Wallet& cost, const std::string& metricsContext, const std::string& metricsAction,
               const std::string& batchId = "", const MetricsFieldsPassthrough& fields = {});
    /// Announces a balance that was written outright, without a credit or a spend, as the difference from `before`.
    void AnnounceWrittenBalance(const CurrencyName& currency, int64_t before, const std::string& metricsContext,
                                const std::string& metricsAction) const;
    bool CanAfford(const Wallet& cost) const { return wallet.CanAfford(cost); }
    bool CanAfford(const Wallet::Deposit& amount) const { return wallet.CanAfford(amount); }
    bool CanAfford(const CurrencyName& currency, int64_t amount) const { return wallet.CanAfford(currency, amount); }

    // Once-only payments: a reward that lives only in this record (a waiting level-up, a daily claim, a milestone, a
    // claimed message) is paid under a key of its own, e.g. "levelup:12", kept in the record with what it paid. A key
    // is paid once: here, and across two places that play one account, whose merge takes back the second payment of a
    // key that both paid.
    static constexpr std::string_view PaidOncePrefix = "paid-once:";
    /// The once-only key of a real-money purchase's grant: what it paid and the purchase count of its SKU are taken
    /// back once where two places granted one transaction (the store delivers an unfinished one to either).
    static std::string PurchaseOnceKey(std::string_view sku, std::string_view transactionId) {
        return Format("{0}{1}:{2}", PurchaseOncePrefix, sku, transactionId);
    }
    static constexpr std::string_view PurchaseOncePrefix = "purchase:";
    /// Whether this account has paid the key.
    bool WasPaidOnce(std::string_view onceKey) const;
    /// Notes, in the frame that pays it by the feature's own means, that `onceKey` paid `paid`. False, noting nothing,
    /// where it was paid already: then the caller must pay nothing.
    bool NotePaidOnce(std::string_view onceKey, const Wallet& paid);
    /// Pays `award` into the wallet under `onceKey`; false, paying nothing, where the key was paid already.
    Task<bool> PayOnce(std::string onceKey, Wallet award, std::string metricsContext, std::string metricsAction);
    /// What a key paid; none where it was not paid.
    std::optional<Wallet> PaidOnce(std::string_view onceKey) const;

    // The player's level.
    int64_t GetPlayerLevel() const;
    int64_t GetPlayerXP() const;
    int64_t GetPlayerCommulativeXP() const;
    int GetNextLevelRequirement() const;
    void ResetPlayerLevelAndExperience();

    // Level mode. Only a better result is stored.
    int GetLevelStars(int levelIndex) const;
    void SetLevelStars(int levelIndex, int stars);
    int GetLevelScore(int levelIndex) const;
    void SetLevelScore(int levelIndex, int score);

    // Spins and matches.
    int GetSpinCount() const;
    void SetSpinCount(int spinCount);
    void ResetSpinCount() { SetSpinCount(0); }
    int GetPlayerInputMatchesCount() const;
    void SetPlayerInputMatchesCount(int count);
    void IncrementPlayerInputMatchesCount() { SetPlayerInputMatchesCount(GetPlayerInputMatchesCount() + 1); }
    void ResetPlayerInputMatchesCount() { SetPlayerInputMatchesCount(0); }
    std::string GetForcedPayoutType() const;
    void SetForcedPayoutType(std::string payoutType);
    void ClearForcedPayoutType() { SetForcedPayoutType(""); }
    int GetBombardaBarProgress() const { return GetInt(BombardaBarProgressKey); }
    void SetBombardaBarProgress(int value);

    // Minigames and attacks.
    int GetRaidMinigameSuccessChance() const;
    void UpdateRaidMinigameSuccessChance();
    int GetVaultHeistMaxValue() const { return TryGetInt(VaultHeistMaxValueKey, InitialVaultHeistMaxValue); }
    void SetVaultHeistMaxValue(int value) { SetInt(VaultHeistMaxValueKey, value); }
    int GetShieldsUsedInSocialAttacks() const { return GetInt(ShieldsUsedInSocialAttacksKey); }
    void SetShieldsUsedInSocialAttacks(int count) { SetInt(ShieldsUsedInSocialAttacksKey, count); }
    void IncrementShieldsUsedInSocialAttacks() { SetShieldsUsedInSocialAttacks(GetShieldsUsedInSocialAttacks() + 1); }
    void ResetShieldsUsedInSocialAttacks() { SetShieldsUsedInSocialAttacks(0); }
    int GetAvailableShieldsForSocialAttacks() const;
    bool HasAvailableShieldsForSocialAttacks() const { return GetAvailableShieldsForSocialAttacks() > 0; }

    bool HasCompletedFtueFirstCasino() const { return GetBool(FtueFirstCasinoCompletedKey); }
    DateTime AccountCreatedAt() const;
    bool IsVIPSubscriptionActive() const;
    std::shared_ptr<StoreSubscriptionElement> GetVIPSubscription() const;
    void ClearVIPSubscription();

    bool CheckUnlock(const std::string& unlockKey, const std::string& normalizedKey, std::string* logBuilder) override;

    // Login, in this order.
    /// A load for a player other than the one loaded before starts from a blank account, unless that one's account
    /// was lost (below).
    Task<CloudLoadResult> LoadCloudSave();
    /// The back end no longer knows the loaded player's account: the next load, if it finds the cloud empty, goes on
    /// with the progress on this device in the account signed in then, instead of starting afresh.
    void KeepThroughLostAccount();
    /// The last load went on with this device's progress in an account whose cloud record was empty.
    bool KeptThroughLostAccount() const { return keptThroughLostAccount; }
    Task<> LoadCloudCurrencies();
    /// Grants a new account its starting currencies.
    Task<> ResetPlayer();
    /// Only from here on does a gain of XP count towards the lifetime total.
    void Init();
    void PerformMigrationChecks();
    void DoDeveloperDetection();
    /// For the start of the game scene.
    void GameInit();
    /// True until `PerformMigrationChecks`.
    bool IsLoading() const { return isLoading; }

    /// Runs the chargers; once every fixed step.
    void Update();
    void Dispose();

    // Saving.
    /// Writes the local copy, which shows that this device has played; its wallet is read back only in place of a
    /// cloud wallet that cannot be read.
    void Save();
    /// True only while the account is known to continue the cloud record of the player who is signed in.
    bool MayWriteToCloud() const;
    /// The keys whose text is not what the cloud holds.
    CloudRecord GetSaveDictionary();
    /// Notes that the cloud now holds these texts.
    void BackupSaveState(const CloudRecord& saved);
    /// The record's key that every save writes anew: a token that only the save which made it holds.
    static constexpr const char* WriteTokenKey = "WriteToken";
    /// The record's tokens of the saves before the last, newest first: each save is written over the one before it,
    /// so a device whose save landed, though others have saved since, finds its token here.
    static constexpr const char* EarlierWriteTokensKey = "EarlierWriteTokens";
    /// The device's file of the changes that the cloud has not confirmed yet.
    static constexpr const char* UnsavedFilename = "account_unsaved.json";
    /// What a save stands on: that the cloud still holds the write token and the wallet that this device last read or
    /// wrote there. One account may play in two places at once (a copy of this device's data, another device), and
    /// the cloud refuses the whole save where another place has saved since.
    std::vector<Services::Unchanged> SaveConditions() const;
    /// Stamps the save with a new write token, and keeps its changes on the device until the cloud confirms them.
    void NoteSaveSent(CloudRecord& changes);
    /// After such a refusal: reads the cloud's record and merges it with this device's (see record_merge.h), as one
    /// moment; the next `GetSaveDictionary` sends this device's changes over it. A record that this device wrote
    /// itself, whose answer was lost, is taken as read. Fails as the cloud does.
    Task<> MergeWithCloud();
    /// The last load merged changes that this device kept and the cloud never took: a save must send them.
    bool HasUnsavedChanges() const { return unsavedFromDevice; }
    /// A key of the player's record that another feature owns, written in the account's next save together with the
    /// account's own keys, so that a change to it and a change to the wallet reach the cloud in one write or not at
    /// all.
    void SaveWithAccount(const std::string& key, std::string text) { keysSavedWithAccount[key] = std::move(text); }
    /// Gives up a key that has not been saved yet.
    void DropFromAccountSave(const std::string& key) { keysSavedWithAccount.erase(key); }
    /// Whether a text given to `SaveWithAccount` waits for a save that writes it.
    bool WaitsToSave(const std::string& key) const { return keysSavedWithAccount.TryGet(key) != nullptr; }
    /// The text that waits for a save that writes it; null if none does.
    const std::string* WaitingToSave(const std::string& key) const { return keysSavedWithAccount.TryGet(key); }
    void UpdateSaveData();
    /// Empty when no record has been loaded or built.
    std::string GetLastSaveTimestamp() const;
    void CheatMarkDirtyForSave() { IncrementVersion(); }
    void ClearAllTimePlayerIds() { PlayerAccountPersistenceHelper::ClearAllTimePlayerIds(); }

    static bool IsValidNamespace(std::string_view namespaceToCheck);
    static std::string GetStowablePackageName() { return "Velvorn"; }

    BroadcastingWallet wallet;
    std::string Name;
    bool facebookLinked = false;
    std::string facebookUserId;
    std::string FbRewardsGrantDate;
    std::string inviteLink;
    DeviceAccountDataCache AllAccountIds;
    SimplePropertiesStorage GameProperties;
    TimestampedPropertiesStorage Purchases;
    ChargerData Chargers;
    std::shared_ptr<PlayerObjectivesData> Objectives;
    bool IsFirstInstall = false;
    bool Initialized = false;
    std::shared_ptr<PersistedAccountData> SaveData; ///< The record last built or loaded.
    CloudRecord CloudDataBackup;                    ///< The record as the cloud has it.

private:
    void OnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta);
    void GameOnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& delta);
    void UpdateChargerTier();

    Task<CloudLoadResult> AwaitableRemoteLoadCloudSave();
    void ForgetPlayer();
    void ParseCloudSaveData();
    /// Takes the record that a merge made into the account as it plays.
    void AdoptMergedRecord(const CloudRecord& merged);
    /// Takes the cloud's record as what this device last read; the in-memory account stays.
    void NoteRead(const CloudRecord& record);
    /// Merges what this device kept unsaved over the cloud's record just fetched; the record then holds the result.
    void MergeKeptChanges(CloudRecord& record);
    Task<> RetryGetCloudCurrencies();
    Task<> LoadCloudCurrenciesFromResult(std::shared_ptr<Services::BalancesPage> page);

    std::string playerId;
    uint32_t cloudDataVersion = 0;
    // The match count is read for every match; it is looked up again only after the account changed.
    mutable int _cachedPlayerInputMatchesCount = 0;
    mutable std::optional<uint32_t> _cachedPlayerInputMatchesCountVersion;
    bool isLoading = true;
    bool isSaving = false;
    CloudRecord unreadableTexts;               ///< Set aside under keys of their own, before a save replaces them.
    CloudRecord keysSavedWithAccount;          ///< Other features' keys, until a save has written them.
    std::optional<std::string> loadedPlayerId; ///< Whose cloud record, full or empty, this account continues.
    std::optional<std::string> lostPlayerId;   ///< Whose account the back end lost, until the next load.
    bool keptThroughLostAccount = false;
    /// The wallet's text as the cloud held it when this device last read or wrote it; none while the cloud has none.
    std::optional<std::string> cloudWalletRead;
    /// The write token that the cloud held when this device last read or wrote the record.
    std::optional<std::string> writeTokenRead;
    /// The tokens of the saves before that one, as the record listed them.
    std::vector<std::string> earlierWriteTokensRead;
    /// The tokens of saves since, one of which the cloud may hold though its answer was lost.
    std::vector<std::string> writeTokensSent;
    bool unsavedFromDevice = false;
    /// Where the cloud had no wallet: the new account's, which this device's changes started from.
    std::optional<std::string> newAccountWallet;
};

} // namespace Tarv
