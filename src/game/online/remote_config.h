#pragma once

#include "engine/data/json.h"
#include "game/core/singleton.h"
#include "services/device/http.h"

namespace Services {
struct ConfigResponse;
}

namespace Tarv {

/// Fetches remote configuration and applies it to CoreGameConfig. Every response also sets the server time.
class RemoteConfig : public Singleton<RemoteConfig> {
public:
    /// An object of values that the server's rules can target.
    using UserAttributes = Json;

    void EnsureInitialized();

    // These three log a failure and complete normally.
    Task<> FetchRemoteConfigs();
    Task<> FetchRemoteConfigAuthenticated();
    Task<> FetchServerTime();
    /// Only the promo popups. Passes a failure on.
    Task<> FetchRemoteConfigInterstitials();

    void ApplyRemoteConfig(const Services::ConfigResponse& response);
    void TrySetServerTimeFromHeaders(const Services::HttpHeaders& headers);

    std::function<UserAttributes()> GamePopulateUserAttributes;
    /// Offered each key, with its JSON text, that CoreGameConfig does not take.
    std::function<bool(const std::string&, const std::string&)> GameApplyRemoteConfig;

private:
    void InitializeRetryPolicies();
    void OnRefreshLocalInterstitials();
    UserAttributes CurrentUserAttributes() const;
    void ApplyKey(const std::string& key, const std::string& json) const;

    bool initialized = false;
};

/// Gives remote configuration the player's balances and progress to target by.
class GameRemoteConfig : public Component {
public:
    static void SetPlayerDataDelegate();
    static RemoteConfig::UserAttributes PopulateUserAttributes();

private:
    void Start() override;
};

} // namespace Tarv
