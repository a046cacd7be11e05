/*
 * Converts a player's account to and from the flat cloud record of keys and texts. Saving turns
 * each part of the account into its own JSON text and then makes the whole object a record.
 * Loading first checks that the record belongs to the current player, then decodes key by key, and
 * finally corrects the decoded values. Because each part is a separate text, one damaged part is
 * set aside in Unreadable while the others load.
 */
#include "game/account/persisted_account_data.h"

#include "engine/data/serialise.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/objectives/player_objectives_data.h"
#include "game/online/server_time.h"
#include "game/social/avatar_manager.h"
#include "game/store/local_interstitial_ads.h"
#include "services/cloud/authentication.h"

namespace Tarv {
namespace {

constexpr int LongestLoggedValue = 100;

/// Used only where the lines are kept.
[[maybe_unused]] std::string Shortened(const std::string& text) {
    // Length and cut are both taken with the UTF-8 helpers, not in bytes, so the cut does not
    // split a character. A text of 100 stays whole; one of 101 becomes its first 100 and "...".
    return Utf8Length(text) > LongestLoggedValue ? Utf8Prefix(text, LongestLoggedValue) + "..." : text;
}

bool IsWebAddress(std::string_view address) {
    return StartsWithIgnoreCase(address, "https://") || StartsWithIgnoreCase(address, "http://");
}

bool IsBareFileName(std::string_view name) {
    using namespace std::string_view_literals;
    // "avatar.png" passes; "../a.png", "a/b" and "c:a" do not, and the leading dot also rules out
    // "." and "..". The sv suffix is needed because the set contains a null character, which would
    // end a plain C string early.
    return !name.starts_with('.') && name.find_first_of("/\\:\0"sv) == std::string_view::npos;
}

/// Takes keys from a loaded record. One that cannot be decoded is set aside, and does not stop the others.
struct RecordReader {
    // Leaves the text as it was when the key is absent, so a default survives.
    bool Text(const char* key, std::string& text) const {
        const std::string* stored = record.TryGet(key);
        if (stored)
            text = *stored;
        return stored != nullptr;
    }

    template <class T>
    void Decode(const char* key, std::string_view label, std::string& text, std::optional<T>& decoded,
                JsonForm form = JsonForm::Fields) const {
        // The value is built before it is stored, so an exception in FromJson leaves the optional
        // as it was.
        Decode(key, label, text, [&](const Json& json) { decoded.emplace(FromJson<T>(json, form)); });
    }
    template <class T>
    void Decode(const char* key, std::string_view label, std::string& text, std::shared_ptr<const T>& decoded,
                JsonForm form = JsonForm::Fields) const {
        Decode(key, label, text, [&](const Json& json) { decoded = std::make_shared<T>(FromJson<T>(json, form)); });
    }
    // Does the work for both overloads above. The raw text is stored before parsing, so it is kept
    // even when decoding fails. An absent key is no error and leaves everything unchanged.
    void Decode(const char* key, std::string_view label, std::string& text,
                const std::function<void(const Json&)>& take) const {
        if (!Text(key, text))
            return;
        try {
            const Json json = Json::Parse(text);
            // A text such as "[]" or "5" is valid JSON but holds no fields, so it is treated like
            // a damaged one.
            if (!json.IsObject())
                throw JsonError("expected an object");
            take(json);
        } catch (const std::exception& error) { // Whatever is wrong with one key, the others still load.
            // The text is kept exactly as loaded, under its own key.
            unreadable[key] = text;
            DebugLogs::AddError("Session", "Could not load {0} data. Exception: {1}", label, error.what());
            GlobalEvents::Instance().onInitializationError.Invoke("RemoteLoadCloudSaveParse_Failed", error.what());
        }
    }

    const CloudRecord& record;
    // A reference to the caller's record, which is why the const methods can add to it.
    CloudRecord& unreadable;
};

/// Takes out of a loaded storage each value that does not read as its type, and sets it aside as an unreadable key
/// is, under the storage's key and its name: the rest loads.
template <class Storage>
void SetAsideMistyped(std::string_view key, std::optional<Storage>& storage, CloudRecord& unreadable) {
    if (!storage)
        return;
    // TakeMistyped removes the values from the storage as it hands them over, so what remains has
    // the right types.
    for (const auto& record : storage->TakeMistyped()) {
        Log::Warning("The saved {0} holds '{1}' where {2} is kept, which is not a {3}; it is set aside", key,
                     record.data, record.name, record.type);
        // The joined key, as in "PurchasesStorage:Name", keeps single values apart from a whole
        // storage set aside under "PurchasesStorage".
        unreadable[Format("{0}:{1}", key, record.name)] = ToJsonText(record);
    }
}

/// A count below 0, which no play makes, is read as 0.
template <class Storage>
void RaiseNegativeCounts(std::string_view key, std::optional<Storage>& storage,
                         const std::function<bool(const std::string&)>& isCount) {
    if (!storage)
        return;
    for (const std::string& name : storage->RaiseNegativeCounts(isCount))
        Log::Warning("The saved {0} holds a count below 0 for {1}; it is read as 0", key, name);
}

bool IsBuildingLevel(const std::string& name) {
    // All three parts are needed: "Casino_1_Building_2_Level" is one, "Casino_1_Level" is not.
    return name.starts_with("Casino_") && name.ends_with("_Level") && name.find("_Building_") != std::string::npos;
}

} // namespace

std::string PersistedAccountData::Loggable(std::string_view key, std::string_view value) {
    // The ids are matched ignoring case, and AccountIds also as the ending of a longer key. An
    // empty value is not masked, so the log still shows that nothing was stored.
    const bool isPrivate =
        EndsWithIgnoreCase(key, "AccountIds") || EqualsIgnoreCase(key, "FacebookUserId") || key == "profileImageUrl";
    return std::string(isPrivate && !value.empty() ? "***" : value);
}

PersistedAccountData PersistedAccountData::FromPlayerAccountData(PlayerAccountData& data) {
    DebugLogs::Add("Save", "FromPlayerAccountData - Source PlayerId: '{0}'", data.PlayerId());
    PersistedAccountData record;
    record.PlayerId = data.PlayerId();
    record.GamePropertyStorage = GetPlayerGamePropertiesSaveField(data);
    record.Chargers = ToJsonText(data.Chargers);
    record.PurchasesStorage = ToJsonText(data.Purchases);
    // The namespace is spelled out because the text member CloudWallet hides the type of that name
    // inside this class.
    record.CloudWallet = ToJsonText(Tarv::CloudWallet::From(data.wallet));
    record.AccountIds = ToJsonText(data.AllAccountIds, JsonForm::Mapped);
    // Written in the Mapped form, which DeserializeFromCloudSave must also ask for; the two have
    // to change together.
    record.LocalInterstitialHistory = ToJsonText(LocalInterstitialAds::Instance().history, JsonForm::Mapped);
    record.FbRewardsGrantDate = data.FbRewardsGrantDate;
    record.Objectives = ToJsonText(*data.Objectives);
    record.FacebookUserId = data.facebookUserId;
    // Taken from the server's clock and not the device's, as Unix seconds in text.
    record.LastSaveTimestamp = ToString(ServerTime::Instance().GetServerTimeUTC().ToUnixSeconds());
    DebugLogs::Add("Save", "FromPlayerAccountData - Created PersistedAccountData with PlayerId: '{0}'",
                   record.PlayerId);
    return record;
}

CloudRecord PersistedAccountData::ToCloudSaveDictionary() const {
    // The object is read back from its own JSON, so the record's keys are the names of the
    // serialised fields and no second list of them is kept here.
    const auto record = FromJson<CloudRecord>(ToJson(*this));
    DebugLogs::Add("Save", "ToCloudSaveDictionary - PlayerId being saved: '{0}'", PlayerId);
    DebugLogs::Add("Save", "ToCloudSaveDictionary created with {0} entries:", record.size());
    if constexpr (DebugLogs::KeepsLines) { // The values are not copied to be shown where no line is kept.
        for (const auto& [key, value] : record)
            DebugLogs::Add("Save", "  {0}: '{1}'", key, Shortened(Loggable(key, value)));
    }
    return record;
}

// PlayerId must be set before this is called, as it is what the record is compared with. A record
// without an id is accepted; one with an empty id is refused unless the current id is empty too.
bool PersistedAccountData::ValidatePlayerIdZevod(const CloudRecord& remoteData) const {
    const std::string* cloudId = remoteData.TryGet("PlayerId");
    if (!cloudId) {
        DebugLogs::Add("Session", "No PlayerId found in cloud save data - proceeding with deserialization");
        return true;
    }
    DebugLogs::Add("Session", "PlayerId validation - Current: '{0}', Cloud: '{1}'", PlayerId, *cloudId);
    if (*cloudId == PlayerId) {
        DebugLogs::Add("Session", "PlayerId validation passed - cloud save matches current player");
        return true;
    }

    DebugLogs::AddError("Session", "PlayerId mismatch detected! Current PlayerId: '{0}', Cloud Save PlayerId: '{1}'",
                        PlayerId, *cloudId);
    DebugLogs::AddError("Session", "Auth Service - IsSignedIn: {0}, AuthPlayerId: '{1}'",
                        Services::SignIn().IsSignedIn(), Services::SignIn().PlayerId());
    DebugLogs::AddError("Session", "Cloud save contains {0} total keys", remoteData.size());
    DebugLogs::AddError("Session", "This suggests either: 1) Wrong account data loaded, 2) PlayerId changed during "
                                   "session, 3) Authentication state mismatch");
    return false;
}

// True means that the record was accepted, not that every key could be decoded; failures are found
// in Unreadable. After a mismatch nothing in this object has changed.
bool PersistedAccountData::DeserializeFromCloudSave(const CloudRecord& remoteData) {
    if (!ValidatePlayerIdZevod(remoteData))
        return false;
    for (const auto& [key, value] : remoteData)
        DebugLogs::Add("Session", "You have {0} - {1}", key, Loggable(key, value));

    const RecordReader read{remoteData, Unreadable};
    if (read.Text("Version", RemoteDataVersionOnLoad) && RemoteDataVersionOnLoad != DataVersion)
        Log::Info("Version mismatch detected, attempting to patch data.");

    read.Decode("GamePropertyStorage", "GameProperties", GamePropertyStorage, GamePropertiesDeserialized);
    read.Decode("Chargers", "Chargers", Chargers, ChargersDeserialized);
    read.Decode("PurchasesStorage", "Purchase", PurchasesStorage, PurchasesDeserialized);
    read.Decode("CloudWallet", "Cloud Wallet", CloudWallet, CloudWalletDeserialized);
    read.Decode("LocalInterstitialHistory", "LocalInterstitialHistory", LocalInterstitialHistory,
                LocalInterstitialHistoryDeserialized, JsonForm::Mapped);
    read.Decode("Objectives", "Objectives", Objectives, ObjectivesDeserialized);
    // These corrections work on the decoded storages and so must follow the decoding. A storage
    // that was absent or damaged is empty by now and is passed over.
    SetAsideMistyped("GamePropertyStorage", GamePropertiesDeserialized, Unreadable);
    SetAsideMistyped("PurchasesStorage", PurchasesDeserialized, Unreadable);
    // Among the game properties only building levels are raised to 0, and other negative values
    // stay as saved. Among the purchases every name counts.
    RaiseNegativeCounts("GamePropertyStorage", GamePropertiesDeserialized, IsBuildingLevel);
    RaiseNegativeCounts("PurchasesStorage", PurchasesDeserialized, [](const std::string&) { return true; });
    if (CloudWalletDeserialized) {
        for (Wallet::Deposit& deposit : CloudWalletDeserialized->Deposits) {
            if (deposit.Amount < 0) {
                Log::Warning("The saved wallet holds {0} {1}; it is read as 0", deposit.Amount, deposit.Type);
                // The deposit stays in the list with 0: a saved -5 is read as 0. Only the decoded
                // wallet changes; the text in CloudWallet remains as loaded.
                deposit.Amount = 0;
            }
        }
    }
    // These are taken as plain text. AccountIds holds JSON too, but it is not decoded here.
    read.Text("AccountIds", AccountIds);
    read.Text("FbRewardsGrantDate", FbRewardsGrantDate);
    read.Text("FacebookUserId", FacebookUserId);
    read.Text("LastSaveTimestamp", LastSaveTimestamp);
    // Comes after the player check, so a refused record never reaches the avatar cache.
    PreCacheAvatar(remoteData);
    return true;
}

// Both values come from outside, and one names a file.
void PersistedAccountData::PreCacheAvatar(const CloudRecord& remoteData) const {
    const std::string* address = remoteData.TryGet("profileImageUrl");
    const std::string* file = remoteData.TryGet("avatarFilename");
    // Each value is judged on its own: one that is absent or does not pass is handed on as an
    // empty text, and the other is still used.
    AvatarManager::Instance().PreCacheAvatar(PlayerId, address && IsWebAddress(*address) ? *address : "",
                                             file && IsBareFileName(*file) ? *file : "");
}

std::string PersistedAccountData::AsJsonText() const {
    return ToJsonText(*this);
}

std::string PersistedAccountData::GetPlayerGamePropertiesSaveField(const PlayerAccountData& data) {
    return ToJsonText(data.GameProperties);
}

} // namespace Tarv
