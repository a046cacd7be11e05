#pragma once

#include "engine/data/json.h"
#include "game/core/prelude.h"
#include "game/store/purchase_manager.h"

namespace Tarv {

class ExperimentToggleOverrides;

/// How the game starts, and its keys to outside services.
struct GameIntegrationSettings {
    FIELDS(GameStartSceneName, AdwellSdkKey, TrackwellDevKey, TrackwellAppIdiOS, TrackwellAppIdAndroid,
           TrackwellAppIdOther, PreLoginExperimentsConfig, ExperimentOverrides, AutoAnonLogin, DisableConsoleLogs,
           EnableFirstInstallOfflineLauch, GameScenes)

    const std::string& TrackwellAppId() const { return TrackwellAppIdAndroid; }

    std::string GameStartSceneName = "GameScene";
    std::string AdwellSdkKey;
    std::string TrackwellDevKey;
    std::string TrackwellAppIdiOS;
    std::string TrackwellAppIdAndroid;
    std::string TrackwellAppIdOther;
    Json PreLoginExperimentsConfig; ///< A flag payload, written out or as a text.
    std::shared_ptr<ExperimentToggleOverrides> ExperimentOverrides;
    bool AutoAnonLogin = false; ///< Signs in as a guest without showing the login buttons.
    bool DisableConsoleLogs = false;
    bool EnableFirstInstallOfflineLauch = false;
    std::vector<std::string> GameScenes; ///< What a session restart unloads.
};

struct AdsIntegrationSettings {
    FIELDS(DefaultRewardedAdIdIOS, DefaultRewardedAdIdAndroid, InterstitialAdId)

    std::string DefaultRewardedAdIdIOS;
    std::string DefaultRewardedAdIdAndroid;
    std::string InterstitialAdId;
};

/// The settings that are needed before any configuration has loaded.
class SettingsContainer : public Asset {
    FIELDS(gameIntegrationSettings, purchaseManagerSettings, adsIntegrationSettings)

public:
    GameIntegrationSettings gameIntegrationSettings;
    PurchaseManagerSettings purchaseManagerSettings;
    AdsIntegrationSettings adsIntegrationSettings;
};

} // namespace Tarv
