// Loading the account's cloud record, and working out what a save must send.

#include "engine/data/serialise.h"
#include "game/account/persisted_account_data.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/core/debug_logs.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/service_retry_handler.h"
#include "game/store/local_interstitial_ads.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/errors.h"

namespace Tarv {
namespace {

constexpr const char* WalletKey = "CloudWallet";
constexpr size_t WalletsSentKept = 16;

/// A record's text as the account reads it when it loads.
std::optional<std::string> TextOf(const Json& record, const char* key) {
    const Json* value = record.Find(key);
    if (!value)
        return std::nullopt;
    return value->IsString() ? value->AsString() : value->IsNull() ? "" : value->Dump();
}

/// A wallet as saved; none read as an empty one. Empty, after a warning, for a text that does not read as one.
std::optional<Wallet> WalletOf(const std::optional<std::string>& text) {
    if (!text)
        return Wallet();
    try {
        return FromJsonText<Wallet>(*text);
    } catch (const std::exception& error) {
        Log::Warning("The wallet saved in the cloud cannot be read ({0})", error.what());
        return std::nullopt;
    }
}

std::string LoggableLocalCopy() {
    try {
        Json copy = Json::Parse(Services::Files().Read(PlayerAccountData::LocalCopyFilename).value_or(""));
        for (auto& [key, value] : copy.AsObject()) {
            if (const std::string shown = PersistedAccountData::Loggable(key, value.Dump()); shown != value.Dump())
                value = shown;
        }
        return copy.Dump();
    } catch (const std::exception&) {
        return "(unreadable)";
    }
}

/// Empty, after reporting why, if the record could not be fetched.
Task<std::optional<CloudRecord>> FetchRecord() {
    try {
        const Json items = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            "CloudSave.LoadAllAsync", [] { return Services::CloudSave().LoadAll(); });
        CloudRecord record;
        for (const auto& [key, value] : items.AsObject())
            record[key] = value.IsString() ? value.AsString() : value.IsNull() ? "" : value.Dump();
        co_return record;
    } catch (const std::exception& error) {
        for (const char* category : {"Startup", "Vantel"})
            DebugLogs::Add(category, "Vantels: Unable to fetch cloud save. Exception: {0}", error.what());
        Log::Error("Vantel: Unable to fetch cloud save. Exception: {0}", error.what());
        GlobalEvents::Instance().onInitializationError.Invoke("RemoteLoadCloudSave_Failed", error.what());
        co_return std::nullopt;
    }
}

} // namespace

Task<CloudLoadResult> PlayerAccountData::LoadCloudSave() {
    const bool hasPlayedBefore = Services::Files().Exists(LocalCopyFilename);
    const std::string localCopy = hasPlayedBefore ? LoggableLocalCopy() : "";
    if (hasPlayedBefore)
        DebugLogs::Add("Session", "Player account data file loaded: {0}", localCopy);
    else
        DebugLogs::Add("Session", "Player account data file does not exist. Possibly initial load.");

    isLoading = true;
    const CloudLoadResult result = co_await AwaitableRemoteLoadCloudSave();
    DebugLogs::Add("Session", "Cloud Save Loaded: {0}", result == CloudLoadResult::Loaded);
    if (result != CloudLoadResult::NewPlayer || !hasPlayedBefore)
        co_return result;

    DebugLogs::Add("Session", "Cloud Save returned no data. Vantel might be down.");
    DebugLogs::Add("Session", "Vantel Cloud Save Empty and SaveFile: {0}", localCopy);
    co_return CloudLoadResult::EmptyButPlayedBefore;
}

Task<CloudLoadResult> PlayerAccountData::AwaitableRemoteLoadCloudSave() {
    const std::string fetchedFor = playerId;
    const std::optional<CloudRecord> record = co_await FetchRecord();
    if (!record || playerId != fetchedFor)
        co_return CloudLoadResult::FetchFailed;
    for (const char* category : {"Startup", "Vantel"})
        DebugLogs::Add(category, "Loading Cloud Save.");

    // An account that the back end lost leaves the progress on this device: the new account, empty, takes it on.
    keptThroughLostAccount = loadedPlayerId && loadedPlayerId == lostPlayerId && record->empty();
    if (keptThroughLostAccount)
        Log::Info("The account {0} was lost: its progress on this device goes on in {1}", *loadedPlayerId, playerId);
    else if (loadedPlayerId && loadedPlayerId != playerId)
        ForgetPlayer();
    lostPlayerId.reset();
    CloudDataBackup.clear();
    cloudWalletRead = record->contains(WalletKey) ? std::optional(record->at(WalletKey)) : std::nullopt;
    cloudWalletSent.clear();
    newAccountWallet.reset();
    if (record->empty()) {
        DebugLogs::Add("Startup", "Cloud Save returned no data.");
        loadedPlayerId = playerId;
        co_return CloudLoadResult::NewPlayer;
    }

    loadedPlayerId.reset();
    UpdateSaveData();
    if (!SaveData->DeserializeFromCloudSave(*record))
        co_return CloudLoadResult::WrongPlayer;

    // A key that the cloud lacks stays out of the backup, so that the next save sends it.
    for (const auto& [key, value] : SaveData->ToCloudSaveDictionary()) {
        if (record->contains(key))
            CloudDataBackup[key] = value;
    }
    for (const auto& [key, text] : SaveData->Unreadable)
        unreadableTexts[Format("{0}_Unreadable_{1}", key, Clock::UtcNow().ToUnixSeconds())] = text;
    ParseCloudSaveData();
    loadedPlayerId = playerId;
    co_return CloudLoadResult::Loaded;
}

void PlayerAccountData::KeepThroughLostAccount() {
    if (loadedPlayerId == playerId)
        lostPlayerId = loadedPlayerId;
}

void PlayerAccountData::ForgetPlayer() {
    wallet.ForceClear();
    GameProperties.Clear();
    Purchases.Clear();
    Chargers.ForceClear();
    Objectives = std::make_shared<PlayerObjectivesData>();
    LocalInterstitialAds::Instance().history = {};
    Name = FbRewardsGrantDate = inviteLink = "";
    SaveData = nullptr;
    unreadableTexts.clear();
    keysSavedWithAccount.clear();
    cloudWalletRead.reset();
    cloudWalletSent.clear();
    newAccountWallet.reset();
    Initialized = false;
    IncrementVersion();
}

void PlayerAccountData::ParseCloudSaveData() {
    DebugLogs::Add("Session", "ParseCloudSaveData");
    // Loaded XP must not count as newly earned; `Init` listens again.
    wallet.OnWalletChanged.RemoveAll(this);
    Initialized = false;

    const std::shared_ptr<const PersistedAccountData> loaded = SaveData;
    FbRewardsGrantDate = loaded->FbRewardsGrantDate;
    GameProperties = loaded->GamePropertiesDeserialized.value_or(GameProperties);
    _cachedPlayerInputMatchesCountVersion.reset();
    Chargers = loaded->ChargersDeserialized.value_or(Chargers);
    Purchases = loaded->PurchasesDeserialized.value_or(Purchases);
    if (loaded->ObjectivesDeserialized)
        Objectives = std::make_shared<PlayerObjectivesData>(*loaded->ObjectivesDeserialized);
    if (loaded->LocalInterstitialHistoryDeserialized)
        LocalInterstitialAds::Instance().history = *loaded->LocalInterstitialHistoryDeserialized;

    const Wallet balances = loaded->CloudWalletDeserialized.value_or(Wallet());
    for (const Wallet::Deposit& deposit : balances.Deposits) {
        if (CurrencyManager::Instance().GetCurrency(deposit.Type))
            wallet.Replace(deposit.Type, deposit.Amount);
    }

    try {
        if (!loaded->AccountIds.empty()) {
            const auto ids = FromJsonText<DeviceAccountDataCache>(loaded->AccountIds, JsonForm::Mapped);
            for (const DeviceAccountData& pair : ids.Data)
                AllAccountIds.Add(pair);
        }
    } catch (const JsonError& error) {
        DebugLogs::Add("Startup", "Unable to add account ids to cache. Exception: {0}", error.what());
    }
}

void PlayerAccountData::PerformMigrationChecks() {
    if (!SaveData)
        UpdateSaveData();
    wallet.WipeLocalSessionCurrencies();
    if (BQY::CasinoDatabase::Exists())
        BQY::CasinoDatabase::Instance()->InitializeElements();
    isLoading = false;
}

bool PlayerAccountData::MayWriteToCloud() const {
    return loadedPlayerId == playerId && Services::SignIn().IsSignedIn() && Services::SignIn().PlayerId() == playerId;
}

CloudRecord PlayerAccountData::GetSaveDictionary() {
    DebugLogs::Add("Save", "GetSaveDictionary - Current PlayerAccountData.PlayerId: '{0}'", playerId);
    UpdateSaveData();
    const CloudRecord full = SaveData->ToCloudSaveDictionary();
    DebugLogs::Add("Save", "GetSaveDictionary - Full dictionary has {0} entries", full.size());

    // Other features' keys and the wallet first: they go in the first batch of a save, which writes them together.
    CloudRecord changes = keysSavedWithAccount;
    if (const std::string* text = full.TryGet(WalletKey)) {
        if (const std::string* saved = CloudDataBackup.TryGet(WalletKey); !saved || *saved != *text)
            changes[WalletKey] = *text;
    }
    for (const auto& [key, value] : unreadableTexts) {
        if (!changes.contains(key))
            changes[key] = value;
    }
    for (const auto& [key, value] : full) {
        if (const std::string* saved = CloudDataBackup.TryGet(key); saved && *saved == value) {
            DebugLogs::Add("Save", "GetSaveDictionary - Skipping unchanged entry: {0}", key);
            continue;
        }
        changes[key] = value;
        if constexpr (DebugLogs::KeepsLines) // The value is copied to be shown only where lines are kept.
            DebugLogs::Add("Save", "GetSaveDictionary - Including changed entry: {0} = '{1}'", key,
                           PersistedAccountData::Loggable(key, value));
    }
    DebugLogs::Add("Save", "GetSaveDictionary - Final updates dictionary has {0} entries", changes.size());
    return changes;
}

void PlayerAccountData::BackupSaveState(const CloudRecord& saved) {
    if (const std::string* wallet = saved.TryGet(WalletKey)) {
        cloudWalletRead = *wallet;
        cloudWalletSent.clear();
    }
    for (const auto& [key, value] : saved) {
        if (const std::string* waiting = keysSavedWithAccount.TryGet(key)) {
            if (*waiting == value) // A newer text waits for the next save.
                keysSavedWithAccount.erase(key);
            continue;
        }
        if (unreadableTexts.erase(key) == 0)
            CloudDataBackup[key] = value;
    }
}

Services::Unchanged PlayerAccountData::WalletAsRead() const {
    return {WalletKey, cloudWalletRead ? std::optional(Json(*cloudWalletRead)) : std::nullopt};
}

void PlayerAccountData::NoteWalletSent(const std::string& text) {
    // A device that cannot save for long sends many; the oldest of them are the least likely to be what the cloud
    // holds.
    if (std::ranges::find(cloudWalletSent, text) != cloudWalletSent.end())
        return;
    if (cloudWalletSent.size() == WalletsSentKept)
        cloudWalletSent.erase(cloudWalletSent.begin());
    cloudWalletSent.push_back(text);
}

Task<> PlayerAccountData::CarryOverOtherPlacesWallet(CloudRecord& changes) {
    const std::string player = playerId;
    const Json record = co_await Services::CloudSave().LoadAll();
    if (playerId != player || !MayWriteToCloud())
        throw std::runtime_error("The player changed while the wallet was compared with the cloud's.");
    const std::optional<std::string> newer = TextOf(record, WalletKey);
    // A wallet that this device sent, whose answer was lost, is its own: there is nothing of another place's in it.
    const bool own = newer && std::ranges::find(cloudWalletSent, *newer) != cloudWalletSent.end();
    const std::optional<Wallet> base =
        own ? WalletOf(newer) : WalletOf(cloudWalletRead ? cloudWalletRead : newAccountWallet);
    const std::optional<Wallet> theirs = WalletOf(newer);
    if (base && theirs && newer && !own) {
        const Wallet mine = CloudWallet::From(wallet);
        const Wallet carried = CloudWallet::CarriedOver(*base, mine, *theirs);
        Log::Info("Another place saved this player's wallet since this device read it: {0} there, {1} here, "
                  "{2} together",
                  theirs->ToString(), mine.ToString(), carried.ToString());
        // As at a load: what the other place earned is no new XP here.
        wallet.OnWalletChanged.RemoveAll(this);
        for (const Wallet::Deposit& deposit : carried.Deposits) {
            if (CurrencyManager::Instance().GetCurrency(deposit.Type))
                wallet.Replace(deposit.Type, deposit.Amount);
        }
        if (Initialized)
            wallet.OnWalletChanged.Add(this, &PlayerAccountData::OnWalletChanged);
        UpdateChargerTier();
        IncrementVersion();
    }
    // An unreadable wallet there is written over with this one; its text is kept aside as any unreadable key is.
    if (newer && !theirs)
        changes[Format("{0}_Unreadable_{1}", WalletKey, Clock::UtcNow().ToUnixSeconds())] = *newer;
    cloudWalletRead = newer;
    changes[WalletKey] = ToJsonText(CloudWallet::From(wallet));
}

void PlayerAccountData::UpdateSaveData() {
    SaveData = std::make_shared<PersistedAccountData>(PersistedAccountData::FromPlayerAccountData(*this));
}

std::string PlayerAccountData::GetLastSaveTimestamp() const {
    return SaveData ? SaveData->LastSaveTimestamp : "";
}

} // namespace Tarv
