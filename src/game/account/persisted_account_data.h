#pragma once

#include "game/account/player_account_data.h"

namespace Tarv {

struct PlayerInterstitialHistory;

/// The account as the cloud save holds it: one text for each key, most of them JSON.
class PersistedAccountData {
    FIELDS(Version, PlayerId, GamePropertyStorage, Chargers, PurchasesStorage, CloudWallet, AccountIds,
           LocalInterstitialHistory, FbRewardsGrantDate, Objectives, FacebookUserId, LastSaveTimestamp)

public:
    static constexpr const char* DataVersion = "1";

    static PersistedAccountData FromPlayerAccountData(PlayerAccountData& data);
    CloudRecord ToCloudSaveDictionary() const;
    /// Reads a loaded record over this one. False, with nothing read, if it is another player's.
    bool DeserializeFromCloudSave(const CloudRecord& remoteData);

    static int GetDataVersion() { return 1; }
    int GetLastRemoteVersion() const { return ParseInt(RemoteDataVersionOnLoad).value(); }
    std::string AsJsonText() const;
    static std::string GetPlayerGamePropertiesSaveField(const PlayerAccountData& data);

    /// The value, or a mask if the key holds ids of devices or of other services.
    static std::string Loggable(std::string_view key, std::string_view value);

    std::string Version = DataVersion;
    std::string PlayerId;
    std::string GamePropertyStorage;
    std::string Chargers;
    std::string PurchasesStorage;
    std::string CloudWallet;
    std::string AccountIds;
    std::string LocalInterstitialHistory;
    std::string FbRewardsGrantDate;
    std::string Objectives;
    std::string FacebookUserId;
    std::string LastSaveTimestamp;

    // What a loaded record held; each is empty if its key was missing or unreadable.
    std::optional<SimplePropertiesStorage> GamePropertiesDeserialized;
    std::optional<ChargerData> ChargersDeserialized;
    std::optional<TimestampedPropertiesStorage> PurchasesDeserialized;
    std::optional<Wallet> CloudWalletDeserialized;
    std::shared_ptr<const PlayerInterstitialHistory> LocalInterstitialHistoryDeserialized;
    std::shared_ptr<const PlayerObjectivesData> ObjectivesDeserialized;
    /// The texts that could not be decoded.
    CloudRecord Unreadable;
    std::string RemoteDataVersionOnLoad = DataVersion;

private:
    bool ValidatePlayerIdZevod(const CloudRecord& remoteData) const;
    void PreCacheAvatar(const CloudRecord& remoteData) const;
};

} // namespace Tarv
