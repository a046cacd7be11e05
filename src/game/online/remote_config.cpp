/*
 * Fetches settings through the retry handler and applies them when the settings service raises
 * fetchCompleted, not from the result of the awaited fetch. The fetch methods therefore only
 * choose what to ask for, and ApplyRemoteConfig deals with the responses: the server time first,
 * then, for values of remote origin, the surveys and each key. EnsureInitialized connects that
 * handler, which is why the fetch methods begin with it. GameRemoteConfig plugs in the player's
 * attributes once the player is about to load.
 */
#include "game/online/remote_config.h"

#include "engine/scene/register.h"
#include "game/account/core_local_save_data.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/reported_values.h"
#include "game/online/server_time.h"
#include "game/online/service_retry_handler.h"
#include "game/store/surveys.h"
#include "services/cloud/remote_settings.h"

namespace Tarv {
namespace {

using Services::RemoteSettings;

// The retry handler is given these names both when a policy is registered and when a call is made,
// so the two places must use the same constant.
constexpr const char* GlobalFetch = "RemoteConfig.FetchRemoteConfigs";
constexpr const char* PlayerFetch = "RemoteConfig.FetchConfigsAsync";
constexpr const char* InterstitialsFetch = "RemoteConfig.FetchInterstitials";
constexpr const char* ServerTimeFetch = "RemoteConfig.FetchServerTime";

Task<> Fetch(const char* serviceName, Services::ConfigRequest request, RetryOptions options = {}) {
    // The request is captured by copy: this is a plain function whose parameter is gone once it
    // returns the task, and each attempt needs the same request again.
    return ServiceRetryHandler::Instance().ExecuteWithRetry(
        serviceName, [request] { return RemoteSettings().Fetch(request); }, std::move(options));
}

/// Headers can carry credentials, so only the date is spelt out.
std::string Describe(const Services::HttpHeaders& headers) {
    return Join(", ", Mapped(headers, [](const auto& header) {
                    return header.first + ": " + (EqualsIgnoreCase(header.first, "Date") ? header.second : Hidden);
                }));
}

// Success is derived from the presence of a time, so a listener cannot be told of a success that
// has none.
void ReportTimeSync(std::optional<DateTime> time, std::string error = "") {
    GlobalEvents::Instance().onServerTimeSyncCompleted.Invoke(
        {time.has_value(), "RemoteConfig", time, std::move(error)});
}

// Errors stop here so that a bad survey list does not keep the other keys from being applied.
// Surveys registered before the error stay registered.
void RegisterSurveys(const Json& surveys) {
    try {
        TieredConfig<SurveyConfigs>& section = CoreGameConfig::Instance()->SurveyList;
        section.SetRemoteConfigFromJson(surveys.Dump());
        section.Initialize();
        for (const SurveyConfig& survey : section.Current()->Surveys) {
            SurveyScheduler::Instance().RegisterSurvey(survey);
            DebugLogs::Add("RemoteConfig", "Survey {0} registered.", survey.surveyId);
        }
    } catch (const std::exception& error) {
        DebugLogs::AddError("RemoteConfig", "The surveys could not be registered: {0}", error);
    }
}

} // namespace

void RemoteConfig::EnsureInitialized() {
    // The flag is set before the work starts, so the handlers below are added once however many
    // fetches are made; a second subscription would apply each response twice.
    if (std::exchange(initialized, true))
        return;
    InitializeRetryPolicies();
    RemoteSettings().fetchCompleted.Add(this, &RemoteConfig::ApplyRemoteConfig);
    DebugLogs::Add("Startup", "Remote Config system initialized");
    GlobalEvents::Instance().onRefreshLocalInterstitials.Add(this, &RemoteConfig::OnRefreshLocalInterstitials);
}

void RemoteConfig::InitializeRetryPolicies() {
    for (const char* name : {GlobalFetch, PlayerFetch, InterstitialsFetch})
        ServiceRetryHandler::Instance().RegisterStandardPolicy(
            name, ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
}

void RemoteConfig::OnRefreshLocalInterstitials() {
    FetchRemoteConfigInterstitials();
}

Task<> RemoteConfig::FetchRemoteConfigs() {
    EnsureInitialized();
    DebugLogs::Add("Startup", "Fetching global configs");
    try {
        // The request carries no user attributes, so this fetch does not depend on
        // GamePopulateUserAttributes being set.
        co_await Fetch(GlobalFetch, {}, {.isInitializationService = true});
        DebugLogs::Add("Startup", "Global configs fetched successfully");
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Error in fetching global config after all retries: {0}", error);
    }
}

Task<> RemoteConfig::FetchRemoteConfigAuthenticated() {
    EnsureInitialized();
    DebugLogs::Add("Startup", "Fetching Remote Config");
    try {
        co_await Fetch(PlayerFetch, {.userAttributes = CurrentUserAttributes()}, {.isInitializationService = true});
        DebugLogs::Add("Startup", "Remote Config fetch completed successfully");
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Error in fetching authenticated config after retries: {0}", error);
    }
    DebugLogs::Add("Startup", "Fetching User Remote Config Done");
    // Raised after a failed fetch too, so listeners are not left waiting, but they cannot take it
    // as proof that new values arrived.
    GlobalEvents::Instance().onGameConfigsUpdated.Invoke();
}

Task<> RemoteConfig::FetchRemoteConfigInterstitials() {
    EnsureInitialized();
    // The attributes are read inside the callback, so a retry sends the balances of that moment,
    // unlike Fetch, which repeats the same request. If the call fails, the exception leaves before
    // the event below is raised.
    co_await ServiceRetryHandler::Instance().ExecuteWithRetry(InterstitialsFetch, [this] {
        return RemoteSettings().Fetch({.userAttributes = CurrentUserAttributes(), .keys = {"interstitialPopup"}});
    });
    GlobalEvents::Instance().onGameConfigsUpdated.Invoke();
}

Task<> RemoteConfig::FetchServerTime() {
    EnsureInitialized();
    DebugLogs::Add("Startup", "Fetching server time from RemoteConfig");
    try {
        // The fetch is made for its response headers: ApplyRemoteConfig takes the date from them.
        // Any remote settings that come along are applied as usual.
        co_await Fetch(ServerTimeFetch, {});
        DebugLogs::Add("Startup", "Server time fetch completed");
    } catch (const std::exception& error) {
        DebugLogs::Add("Startup", "Error fetching server time: {0}", error);
    }
}

RemoteConfig::UserAttributes RemoteConfig::CurrentUserAttributes() const {
    // Until the game has set its callback, requests go out with a default-constructed value.
    return GamePopulateUserAttributes ? GamePopulateUserAttributes() : UserAttributes();
}

void RemoteConfig::ApplyRemoteConfig(const Services::ConfigResponse& response) {
    DebugLogs::Add("RemoteConfig", "Status {0}\nOrigin {1}\n{2}\n{3}", response.status, response.origin,
                   Describe(response.headers), response.body.IsNull() ? "" : response.body.Dump(2));
    // Comes before the origin check, so a response with cached or default values is also searched
    // for a date and its outcome reported.
    TrySetServerTimeFromHeaders(response.headers);
    if (response.origin != Services::ConfigOrigin::Remote) {
        DebugLogs::Add("Startup", "Using default or cached values.");
        return;
    }

    DebugLogs::Add("Startup", "New settings loaded this session; updating values.");
    // Held in a local because the surveys pointer and the loop below both refer into it. The
    // values come from the settings service, not from the response body.
    const Json settings = RemoteSettings().Current();
    if (!settings.IsObject() || settings.AsObject().empty()) {
        DebugLogs::Add("Startup", "No Remote Config data");
        return;
    }
    if (const Json* surveys = settings.Find("surveys"))
        RegisterSurveys(*surveys);
    // The loop covers "surveys" as well, so that key is offered to ApplyKey in addition to the
    // registration above.
    for (const auto& [key, value] : settings.AsObject())
        ApplyKey(key, value.Dump());
}

// The value is JSON text, so a string still has its quotes. Errors are caught per key, and one bad
// value does not stop the rest.
void RemoteConfig::ApplyKey(const std::string& key, const std::string& json) const {
    DebugLogs::Add("RemoteConfig", "Remote Config key: {0}, value: {1}", key, json);
    try {
        // CoreGameConfig has the first claim. The game's callback is asked only if it is set and
        // CoreGameConfig returned false.
        const bool taken = CoreGameConfig::Instance()->ApplyRemoteConfig(key, json) ||
                           (GameApplyRemoteConfig && GameApplyRemoteConfig(key, json));
        DebugLogs::Add("RemoteConfig",
                       taken ? "Config key '{0}' applied successfully." : "Config key '{0}' not handled.", key);
    } catch (const std::exception& error) {
        DebugLogs::AddError("RemoteConfig", "Config key '{0}' could not be applied: {1}", key, error);
    }
}

// Each of the three outcomes, no header, an unreadable date and a valid one, is reported through
// ReportTimeSync; a new return path must do the same or listeners will not hear of it.
void RemoteConfig::TrySetServerTimeFromHeaders(const Services::HttpHeaders& headers) {
    const std::optional<std::string> header = Services::FindHeader(headers, "Date");
    if (!header) {
        DebugLogs::Add("Startup", "No date header found in RemoteConfig response");
        ReportTimeSync(std::nullopt, "No date header found");
        return;
    }

    DebugLogs::Add("Startup", "Received date header from RemoteConfig: {0}", *header);
    const std::optional<DateTime> date = DateTime::Parse(*header);
    if (!date) {
        const std::string error = Format("'{0}' is not a date", *header);
        DebugLogs::AddError("Startup", "Failed to parse RemoteConfig date header: {0}", error);
        ReportTimeSync(std::nullopt, error);
        return;
    }

    // The event goes out last, so its listeners can already read the new time. The clock is set in
    // local time; GetServerTimeUTC converts the reading back.
    ServerTime::Instance().SetServerTime(date->ToLocalTime());
    CoreLocalSaveData::Instance().SetServerTime();
    DebugLogs::Add("Startup", "Server time set successfully from RemoteConfig headers.");
    ReportTimeSync(date->ToLocalTime());
}

REGISTER_COMPONENT(GameRemoteConfig);

void GameRemoteConfig::Start() {
    GlobalEvents::Instance().onPlayerAboutToLoad.Add(this, &SetPlayerDataDelegate);
}

void GameRemoteConfig::SetPlayerDataDelegate() {
    // A plain assignment, so a repeated event only sets the same function again.
    RemoteConfig::Instance().GamePopulateUserAttributes = &PopulateUserAttributes;
}

RemoteConfig::UserAttributes GameRemoteConfig::PopulateUserAttributes() {
    const int coins = ReportedBalance("Coins");
    const int moves = ReportedBalance("Moves");
    const int level = ReportedBalance("SagaLevel");
    Log::Info("Fetching configs with Coins={0}, Matches={1}, LevelIndex={2}", coins, moves, level);
    // The attribute names differ from the wallet's: "Moves" is sent as matchesBalance and
    // "SagaLevel" as levelIndex. Targeting rules depend on the names sent.
    return Json::Object{{"coinsBalance", coins}, {"matchesBalance", moves}, {"levelIndex", level}};
}

} // namespace Tarv
