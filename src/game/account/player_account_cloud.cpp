// Loading the account's cloud record, and working out what a save must send.

#include "engine/data/serialise.h"
#include "game/account/currency_configs.h"
#include "game/account/device_saving.h"
#include "game/account/persisted_account_data.h"
#include "game/account/player_account_data.h"
#include "game/account/record_merge.h"
#include "game/casino/casino_database.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/service_retry_handler.h"
#include "game/store/local_interstitial_ads.h"
#include "game/tutorials/unlockables_database.h"
#include "services/cloud/authentication.h"
#include "services/cloud/cloud_save.h"
#include "services/device/storage.h"
#include "services/errors.h"

namespace Tarv {
namespace {

constexpr const char* WalletKey = "CloudWallet";
constexpr size_t WriteTokensKept = 16;

/// The texts of a record as the account reads them.
CloudRecord TextsOf(const Json& items) {
    CloudRecord record;
    for (const auto& [key, value] : items.AsObject())
        record[key] = value.IsString() ? value.AsString() : value.IsNull() ? "" : value.Dump();
    return record;
}

std::vector<std::string> EarlierWriteTokens(const CloudRecord& record) {
    std::vector<std::string> tokens;
    const std::string* text = record.TryGet(PlayerAccountData::EarlierWriteTokensKey);
    if (!text)
        return tokens;
    try {
        const Json list = Json::Parse(*text);
        if (list.IsArray()) {
            for (const Json& token : list.AsArray()) {
                if (token.IsString())
                    tokens.push_back(token.AsString());
            }
        }
    } catch (const std::exception& error) {
        Log::Warning("The record's earlier write tokens do not read ({0})", error.what());
    }
    return tokens;
}

std::optional<std::string> Held(const CloudRecord& record, const std::string& key) {
    const std::string* text = record.TryGet(key);
    return text ? std::optional(*text) : std::nullopt;
}

CloudRecord RecordOf(const Json& object) {
    CloudRecord record;
    if (object.IsObject()) {
        for (const auto& [key, value] : object.AsObject()) {
            if (value.IsString())
                record[key] = value.AsString();
        }
    }
    return record;
}

Json JsonOf(const CloudRecord& record) {
    Json::Object object;
    for (const auto& [key, text] : record)
        object.emplace_back(key, text);
    return object;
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
        co_return TextsOf(items);
    } catch (const std::exception& error) {
        for (const char* category : {"Startup", "Vantel"})
            DebugLogs::Add(category, "Vantels: Unable to fetch cloud save. Exception: {0}", error.what());
        Log::Error("Vantel: Unable to fetch cloud save. Exception: {0}", error.what());
        GlobalEvents::Instance().onInitializationError.Invoke("RemoteLoadCloudSave_Failed", error.what());
        co_return std::nullopt;
    }
}

/// A wallet as the record keeps it; none where the text does not read or holds no balance. A balance below 0 is read
/// as 0.
std::optional<Wallet> ReadableWallet(const Json& json) {
    try {
        Wallet wallet = FromJson<Wallet>(json.IsString() ? Json::Parse(json.AsString()) : json, JsonForm::Fields);
        for (Wallet::Deposit& deposit : wallet.Deposits)
            deposit.Amount = std::max<int64_t>(deposit.Amount, 0);
        if (!wallet.Empty())
            return wallet;
    } catch (const std::exception&) { // Not a wallet: the next copy is tried.
    }
    return std::nullopt;
}

/// The player's wallet where the cloud's own cannot be read: the one that other players see, else this device's copy of
/// it, else the new account's. Never an empty one, which would take every coin and Move.
Task<Wallet> WalletInPlaceOfUnreadable(std::string player) {
    const auto startFrom = [](std::string_view copy, const Wallet& wallet) {
        Log::Warning("The saved wallet cannot be read; the player goes on from {0}: {1}", copy, wallet.ToString());
        return wallet;
    };
    // The public copy goes out with every save; the account's file on this device is written when the account is
    // made, so it comes after.
    try {
        const Json published = co_await Services::CloudSave().LoadPublic(player);
        if (const Json* wallet = published.IsObject() ? published.Find(WalletKey) : nullptr) {
            if (const std::optional<Wallet> read = ReadableWallet(*wallet))
                co_return startFrom("the copy that other players see", *read);
        }
    } catch (const std::exception& error) {
        DebugLogs::Add("Session", "The player's public record could not be read: {0}", error.what());
    }
    if (const std::optional<std::string> local = DeviceSaving::Read(PlayerAccountData::LocalCopyFilename)) {
        try {
            const Json copy = Json::Parse(*local);
            const Json* owner = copy.Find("playerId");
            const Json* wallet = copy.Find("wallet");
            if (owner && wallet && owner->IsString() && owner->AsString() == player) {
                if (const std::optional<Wallet> read = ReadableWallet(*wallet))
                    co_return startFrom("this device's copy", *read);
            }
        } catch (const std::exception& error) {
            DebugLogs::Add("Session", "The account's copy on this device does not read: {0}", error.what());
        }
    }
    const CurrencyConfigs* currencies =
        CoreGameConfig::Exists() ? CoreGameConfig::Instance()->Currencies.Current().Get() : nullptr;
    co_return startFrom("a new account's", currencies ? currencies->StartingWallet() : Wallet());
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
    std::optional<CloudRecord> record = co_await FetchRecord();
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
    cloudWalletRead = Held(*record, WalletKey);
    writeTokenRead = Held(*record, WriteTokenKey);
    earlierWriteTokensRead = EarlierWriteTokens(*record);
    writeTokensSent.clear();
    newAccountWallet.reset();
    unsavedFromDevice = false;
    if (record->empty()) {
        DebugLogs::Add("Startup", "Cloud Save returned no data.");
        loadedPlayerId = playerId;
        co_return CloudLoadResult::NewPlayer;
    }

    loadedPlayerId.reset();
    UpdateSaveData();
    const CloudRecord cloud = *record;
    MergeKeptChanges(*record);
    if (!SaveData->DeserializeFromCloudSave(*record))
        co_return CloudLoadResult::WrongPlayer;
    if (SaveData->Unreadable.contains(WalletKey)) {
        const std::shared_ptr<PersistedAccountData> read = SaveData;
        read->CloudWalletDeserialized = co_await WalletInPlaceOfUnreadable(playerId);
        if (playerId != fetchedFor || SaveData != read)
            co_return CloudLoadResult::FetchFailed;
    }

    // A key that the cloud lacks stays out of the backup, so that the next save sends it; so does one that this
    // device's kept changes made other than the cloud's.
    for (const auto& [key, value] : SaveData->ToCloudSaveDictionary()) {
        if (const std::string* held = cloud.TryGet(key))
            CloudDataBackup[key] = *held == record->at(key) ? value : *held;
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
    writeTokenRead.reset();
    earlierWriteTokensRead.clear();
    writeTokensSent.clear();
    newAccountWallet.reset();
    unsavedFromDevice = false;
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
    if (const std::string* wallet = saved.TryGet(WalletKey))
        cloudWalletRead = *wallet;
    if (const std::string* token = saved.TryGet(WriteTokenKey)) {
        writeTokenRead = *token;
        writeTokensSent.clear();
        unsavedFromDevice = false;
        DeviceSaving::Delete(UnsavedFilename);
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

std::vector<Services::Unchanged> PlayerAccountData::SaveConditions() const {
    const auto asRead = [](const char* key, const std::optional<std::string>& text) {
        return Services::Unchanged{key, text ? std::optional(Json(*text)) : std::nullopt};
    };
    // The token tells any save of the account's since; the wallet also a write of it by other means.
    return {asRead(WriteTokenKey, writeTokenRead), asRead(WalletKey, cloudWalletRead)};
}

void PlayerAccountData::NoteSaveSent(CloudRecord& changes) {
    const std::string token = Services::NewWriteToken();
    changes[WriteTokenKey] = token;
    Json::Array earlier;
    if (writeTokenRead)
        earlier.emplace_back(*writeTokenRead);
    for (const std::string& each : earlierWriteTokensRead) {
        if (earlier.size() == WriteTokensKept)
            break;
        earlier.emplace_back(each);
    }
    changes[EarlierWriteTokensKey] = Json(std::move(earlier)).Dump();
    // A device that cannot save for long sends many; at most one of them since the last read can have landed, and
    // the oldest are the least likely.
    if (writeTokensSent.size() == WriteTokensKept)
        writeTokensSent.erase(writeTokensSent.begin());
    writeTokensSent.push_back(token);

    // Until the cloud confirms them, the changes stay on the device with what they were made from, so that a launch
    // after a kill, or after saves that kept failing, merges them over the cloud's record.
    CloudRecord base;
    for (const auto& [key, text] : changes) {
        if (const std::string* read = key == WalletKey && !cloudWalletRead && newAccountWallet
                                          ? &*newAccountWallet
                                          : CloudDataBackup.TryGet(key))
            base[key] = *read;
    }
    Json kept = Json::Object{{"player", playerId}, {"changes", JsonOf(changes)}, {"base", JsonOf(base)}};
    if (writeTokenRead)
        kept["token"] = *writeTokenRead;
    Json::Array sent;
    for (const std::string& each : writeTokensSent)
        sent.emplace_back(each);
    kept["sent"] = std::move(sent);
    DeviceSaving::Write(UnsavedFilename, kept.Dump());
}

void PlayerAccountData::NoteRead(const CloudRecord& record) {
    for (const auto& [key, text] : record) {
        CloudDataBackup[key] = text;
        if (const std::string* waiting = keysSavedWithAccount.TryGet(key); waiting && *waiting == text)
            keysSavedWithAccount.erase(key);
        if (const std::string* aside = unreadableTexts.TryGet(key); aside && *aside == text)
            unreadableTexts.erase(key);
    }
    cloudWalletRead = Held(record, WalletKey);
    writeTokenRead = Held(record, WriteTokenKey);
    earlierWriteTokensRead = EarlierWriteTokens(record);
    writeTokensSent.clear();
}

Task<> PlayerAccountData::MergeWithCloud() {
    const std::string player = playerId;
    const CloudRecord theirs = TextsOf(co_await Services::CloudSave().LoadAll());
    if (playerId != player || !MayWriteToCloud())
        throw std::runtime_error("The player changed while the record was merged with the cloud's.");

    // The record is this device's own write, whose answer was lost: it holds what that save sent, and nothing else.
    const std::optional<std::string> token = Held(theirs, WriteTokenKey);
    if (token && std::ranges::find(writeTokensSent, *token) != writeTokensSent.end()) {
        Log::Info("The cloud holds this device's own save, whose answer was lost");
        NoteRead(theirs);
        co_return;
    }

    // All in this frame: what this device holds now is one moment, and the merge is taken into it before the next.
    UpdateSaveData();
    CloudRecord mine = SaveData->ToCloudSaveDictionary();
    for (const auto& [key, text] : keysSavedWithAccount)
        mine[key] = text;
    CloudRecord base = CloudDataBackup;
    if (!cloudWalletRead && newAccountWallet)
        base[WalletKey] = *newAccountWallet;
    const RecordMergeResult result = MergeRecords({base, mine, theirs});
    Log::Info("Another place saved this player's record since this device read it; the two are merged{0}",
              result.paidTwice.empty() ? ""
                                       : Format(", paying once what both paid: {0}", Join(", ", result.paidTwice)));
    for (const auto& [key, text] : result.unreadable)
        unreadableTexts[Format("{0}_Unreadable_{1}", key, Clock::UtcNow().ToUnixSeconds())] = text;
    for (auto& [key, text] : keysSavedWithAccount) {
        if (const std::string* merged = result.merged.TryGet(key))
            text = *merged;
    }
    AdoptMergedRecord(result.merged);
    NoteRead(theirs);
}

void PlayerAccountData::AdoptMergedRecord(const CloudRecord& merged) {
    PersistedAccountData read;
    read.PlayerId = playerId;
    if (!read.DeserializeFromCloudSave(merged))
        throw std::runtime_error("The merged record is another player's.");
    if (read.GamePropertiesDeserialized)
        GameProperties = *read.GamePropertiesDeserialized;
    _cachedPlayerInputMatchesCountVersion.reset();
    if (read.PurchasesDeserialized)
        Purchases = *read.PurchasesDeserialized;
    if (read.ChargersDeserialized) {
        Chargers.chargers = read.ChargersDeserialized->chargers;
        Chargers.Init();
    }
    if (read.CloudWalletDeserialized) {
        // As at a load: what the other place earned is no new XP here.
        wallet.OnWalletChanged.RemoveAll(this);
        for (const Wallet::Deposit& deposit : read.CloudWalletDeserialized->Deposits) {
            if (CurrencyManager::Instance().GetCurrency(deposit.Type))
                wallet.Replace(deposit.Type, deposit.Amount);
        }
        if (Initialized)
            wallet.OnWalletChanged.Add(this, &PlayerAccountData::OnWalletChanged);
        UpdateChargerTier();
    }
    IncrementVersion();
    UnlockablesDatabase::RecheckAllUnlockables();
    GlobalEvents::Instance().onPlayerRecordMerged.Invoke();
}

void PlayerAccountData::MergeKeptChanges(CloudRecord& record) {
    const std::optional<std::string> text = DeviceSaving::Read(UnsavedFilename);
    if (!text)
        return;
    Json kept;
    try {
        kept = Json::Parse(*text);
    } catch (const std::exception& error) {
        Log::Warning("The changes kept on this device do not read ({0}); they are dropped", error.what());
        DeviceSaving::Delete(UnsavedFilename);
        return;
    }
    const Json* owner = kept.IsObject() ? kept.Find("player") : nullptr;
    if (!owner || !owner->IsString() || owner->AsString() != playerId)
        return; // Another player's, kept for when that one signs in again.
    // The cloud took this device's last save, whose answer was lost, when its token is the record's or, where other
    // places have saved over it since, one of the record's earlier ones: what it sent is in the record already.
    std::vector<std::string> written = EarlierWriteTokens(record);
    if (const std::optional<std::string> token = Held(record, WriteTokenKey))
        written.push_back(*token);
    const Json* sent = kept.Find("sent");
    if (sent && sent->IsArray() && std::ranges::any_of(written, [&](const std::string& token) {
            return std::ranges::find(sent->AsArray(), Json(token)) != sent->AsArray().end();
        })) {
        DebugLogs::Add("Session", "The cloud took this device's last save, whose answer was lost");
        DeviceSaving::Delete(UnsavedFilename);
        return;
    }
    const CloudRecord base = RecordOf(kept["base"]);
    CloudRecord mine = RecordOf(kept["changes"]);
    mine.erase(WriteTokenKey);
    mine.erase(EarlierWriteTokensKey);
    const RecordMergeResult result = MergeRecords({base, mine, record});
    Log::Info(
        "This device kept {0} changed keys that the cloud never took; they are merged over its record{1}", mine.size(),
        result.paidTwice.empty() ? "" : Format(", paying once what both paid: {0}", Join(", ", result.paidTwice)));
    for (const auto& [key, value] : result.unreadable)
        unreadableTexts[Format("{0}_Unreadable_{1}", key, Clock::UtcNow().ToUnixSeconds())] = value;
    const CloudRecord accountKeys = PersistedAccountData().ToCloudSaveDictionary();
    for (const auto& [key, value] : result.merged) {
        // Other features' keys and set-aside texts go with the next save as they were handed to it.
        if (mine.contains(key) && !accountKeys.contains(key) && key != WriteTokenKey)
            keysSavedWithAccount[key] = value;
        record[key] = value;
    }
    unsavedFromDevice = true;
}

void PlayerAccountData::UpdateSaveData() {
    SaveData = std::make_shared<PersistedAccountData>(PersistedAccountData::FromPlayerAccountData(*this));
}

std::string PlayerAccountData::GetLastSaveTimestamp() const {
    return SaveData ? SaveData->LastSaveTimestamp : "";
}

} // namespace Tarv
