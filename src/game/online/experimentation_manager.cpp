/*
 * Decides which feature flags are on and what values they have, first for the time before login
 * and then for the signed-in player. Each phase gathers the flag definitions in `_featuresResult`
 * and builds a client from them with an id, and the lookups then ask that client through a cache.
 * Forced flags are held apart from the client, so they win over it and outlast a rebuild.
 * Experiments seen before login are queued and passed on once Initialize has run, which needs both
 * the game configs and a login the first time.
 */
#include "game/online/experimentation_manager.h"

#include "engine/scene/container.h"
#include "game/account/player_account_data.h"
#include "game/config/core_game_config.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/cached_feature_flags.h"
#include "game/online/cloud_startup.h"
#include "game/online/experiment_config.h"
#include "game/startup/settings.h"
#include "services/cloud/analytics.h"
#include "services/device/storage.h"

namespace Tarv {
namespace {

using Services::Experiment;
using Services::ExperimentResult;

// Parsed in Start, so the features hold a well-formed object before a real payload has been read.
constexpr std::string_view PlaceholderPayload =
    R"({"features": {"test": {"defaultValue": true, "rules": [{"condition": {"key": "value"}, "force": true}]}}})";

constexpr int SummaryColumns = 3;
// A cell is a key of 25 characters, ": " and the value, which leaves 8 of the 35 for the value
// before the columns shift.
constexpr int SummaryKeyWidth = 25;
constexpr int SummaryCellWidth = 35;

// Returns a reference, either into `object`, which must outlive it, or to a static null that
// stands for a missing member. A caller can thus test IsNull without a separate lookup.
const Json& MemberIgnoringCase(const Json& object, std::string_view name) {
    static const Json absent;
    const auto* member =
        FindFirst(object.AsObject(), [&](const auto& entry) { return EqualsIgnoreCase(entry.first, name); });
    return member ? member->second : absent;
}

std::string TextOf(const Json& value) {
    return value.IsBool() ? ToString(value.AsBool()) : PayloadText(value);
}

// The debug log gets messages of every level; warnings and errors go to the main log as well.
void LogForClient(Services::FlagLogLevel level, const std::string& message) {
    using enum Services::FlagLogLevel;
    if (level == Warning)
        Log::Warning(message);
    else if (level == Error)
        Log::Error(message);
    DebugLogs::Add("Experiment", "{0}{1}", level == Warning ? "Warning: " : level == Error ? "Error: " : "", message);
}

void ReportParseFailure(std::string_view what, const std::string& context, const std::exception& error) {
    DebugLogs::Add("Experiment", "Failed to parse {0}: {1}", what, error);
    Log::Error("Unable to parse {0}: {1}", what, error);
    GlobalEvents::Instance().onInitializationError.Invoke(context, error.what());
}

} // namespace

// Each member may be missing and then keeps its default, and the case of its name does not matter:
// "features" and "Features" both work. A malformed text throws, which the callers that read
// configs turn into a report.
FeaturesResult FeaturesResult::Parse(std::string_view text) {
    const Json payload = Json::Parse(text);
    FeaturesResult result;
    if (const Json& status = MemberIgnoringCase(payload, "Status"); !status.IsNull())
        result.Status = int(status.AsInt());
    if (const Json& features = MemberIgnoringCase(payload, "Features"); !features.IsNull())
        result.Features = features.AsObject();
    if (const Json& date = MemberIgnoringCase(payload, "DateUpdated"); !date.IsNull())
        result.DateUpdated = DateTime::Parse(date.AsString());
    return result;
}

ExperimentationManager::ExperimentationManager(Container& container)
    : ExperimentationManager(container.Resolve<GameIntegrationSettings>()) {}

ExperimentationManager::ExperimentationManager(const GameIntegrationSettings& settings)
    : gameIntegrationSettings(settings) {}

// Defined here because destroying the client's unique_ptr needs the complete CachedFeatureFlags
// type.
ExperimentationManager::~ExperimentationManager() = default;

void ExperimentationManager::Start() {
    GlobalEvents& hub = GlobalEvents::Instance();
    hub.onGameConfigsReady.Add(this, &ExperimentationManager::InitializeConfig);
    hub.onLoginComplete.Add(this, &ExperimentationManager::InitializeLogin);
    // A reset or a config update goes straight to Initialize, past the `_initialized` check that
    // the two handlers above make.
    hub.onPlayerReset.Add(this, &ExperimentationManager::Initialize);
    hub.onGameConfigsUpdated.Add(this, &ExperimentationManager::Initialize);
    Services::FeatureFlags().valuesChanged.Add(this, &ExperimentationManager::ForgetCachedValues);
    instance = this;
    _featuresResult = FeaturesResult::Parse(PlaceholderPayload);
}

// Configs and login can arrive in either order, and the later one starts the work. If the configs
// come first, this only notes them, and InitializeLogin then finds both flags set. Once
// `_initialized` is true, neither handler starts it again.
void ExperimentationManager::InitializeConfig() {
    _areConfigsReady = true;
    if (!_initialized && _isLoggedIn)
        Initialize();
}

void ExperimentationManager::InitializeLogin() {
    _isLoggedIn = true;
    if (!_initialized && _areConfigsReady)
        Initialize();
}

// Serves the screens before login, when no player is signed in yet: the client gets a stored id or
// else the analytics id. The parsed features replace the placeholder, and a blank config leaves
// none. If parsing fails, the earlier features stay and a client is still built.
void ExperimentationManager::InitializePreLoginExperiments() {
    if (gameIntegrationSettings.ExperimentOverrides)
        gameIntegrationSettings.ExperimentOverrides->ApplyOverrides(*this);
    try {
        const std::string text = PayloadText(gameIntegrationSettings.PreLoginExperimentsConfig);
        _featuresResult = IsBlank(text) ? Tarv::FeaturesResult() : FeaturesResult::Parse(text);
    } catch (const std::exception& error) {
        ReportParseFailure("pre-login config", "ExperimentConfigPreLoginParse_Failed", error);
    }
    DebugLogs::Add("Experiment", "Pre-login features parsed:: {0}", _featuresResult.Features.Dump());

    const std::string id = Services::Prefs().GetString("externalUserId", Services::CloudAnalytics().UserId());
    // Exposures go to the queue for now, and Initialize sends them on.
    BuildClient(id, &ExperimentationManager::QueueTrackingCallback);
}

void ExperimentationManager::Initialize() {
    InitializeSync();
    ForgetCachedValues();
    // The exchange empties the queue before the loop starts, so each queued exposure is passed on
    // once, and a later Initialize after a reset does not repeat it.
    for (const auto& [experiment, result] : std::exchange(_experimentViewedList, {}))
        TrackingCallback(experiment, result);
    // Set before the event, and also when InitializeSync returned early for lack of a
    // CoreGameConfig.
    _initialized = true;
    DebugLogs::Add("Experiment", "Experiments initialized");
    GlobalEvents::Instance().onExperimentsInitialized.Invoke();
}

void ExperimentationManager::InitializeSync() {
    if (!CoreGameConfig::Exists()) {
        DebugLogs::Add("Experiment", "Unable to start ExperimentationManager because no CoreGameConfig object exists.");
        return;
    }
    CoreGameConfig::Instance()->ExperimentOverrides->ApplyOverrides(*this);

    const std::string& environment = InitializeOrvaneServices::environmentSet;
    const ConfigValue<ExperimentConfigs> configs = CoreGameConfig::Instance()->Experiments.Current();
    // Only the production environment gets the production payload. Any other name, including the
    // initial "unset", gets the dev one.
    const std::string config =
        environment == InitializeOrvaneServices::PROD_ENV ? configs->GetProdConfig() : configs->GetDevConfig();
    DebugLogs::Add("Experiment", "{0} CONFIG:: {1}", environment, config);
    MergeEnvironmentFeatures(config);
    DebugLogs::Add("Experiment", "Features parsed:: {0}", _featuresResult.Features.Dump());

    BuildClient(PlayerAccountData::Instance().PlayerId(), &ExperimentationManager::TrackingCallback);
}

// Lays the environment's features over those already there. With a and b from before login and b
// and c in the config, a stays, b is replaced and c is added. The whole text is parsed before the
// first write, so a config that does not parse changes nothing.
void ExperimentationManager::MergeEnvironmentFeatures(const std::string& config) {
    try {
        const Tarv::FeaturesResult parsed = FeaturesResult::Parse(config);
        for (const auto& [key, definition] : parsed.Features.AsObject())
            _featuresResult.Features[key] = definition;
    } catch (const std::exception& error) {
        ReportParseFailure("config", "ExperimentConfigParse_Failed", error);
    }
}

// Replaces the client together with its cache, so values cached for the former id go too. The
// exposure callback is bound to `this`, so the client must not outlive the manager.
void ExperimentationManager::BuildClient(const std::string& id, TrackingMethod track) {
    const Json attributes = Json::Object{{"id", id}};
    DebugLogs::Add("Experiment", "PlayerId: {0} Attributes: {1}", PlayerAccountData::Instance().PlayerId(),
                   attributes.Dump());
    _cachedFeatureFlags = std::make_unique<CachedFeatureFlags>(
        Services::FeatureFlags().CreateClient({.features = _featuresResult.Features,
                                               .attributes = attributes,
                                               .onExposure = std::bind_front(track, this),
                                               .log = &LogForClient}));
}

void ExperimentationManager::ForgetCachedValues() {
    // `valuesChanged` is connected in Start, before a client exists, hence the check.
    if (_cachedFeatureFlags)
        _cachedFeatureFlags->Clear();
}

// A forced state wins and works even before the first client is built. Without either, the feature
// counts as off.
bool ExperimentationManager::IsOn(const std::string& featureName) {
    if (const auto forced = _featureOverrides.find(featureName); forced != _featureOverrides.end())
        return forced->second;
    return _cachedFeatureFlags && _cachedFeatureFlags->IsOn(featureName);
}

// The default also sets the type that the caller expects. A forced 3 is returned for a default of
// 0, but for a text default it is passed over and the client is asked.
Json ExperimentationManager::ValueLike(const std::string& featureName, const Json& defaultValue) {
    const auto forced = _featureValueOverrides.find(featureName);
    if (forced != _featureValueOverrides.end() && IsOfSameType(forced->second, defaultValue))
        return forced->second;
    return _cachedFeatureFlags ? _cachedFeatureFlags->GetFeatureValue(featureName, defaultValue) : defaultValue;
}

// Fills both maps, since IsOn and the value lookup read separate ones. OverrideFeatureValue fills
// the second alone and so leaves the on state to the client.
void ExperimentationManager::OverrideFeatureToggle(const std::string& featureName, bool isOn, int value) {
    _featureOverrides[featureName] = isOn;
    _featureValueOverrides[featureName] = value;
    DebugLogs::Add("Experiment", "Feature {0} overridden with isOn: {1} and value: {2}", featureName, isOn, value);
}

void ExperimentationManager::OverrideFeatureValue(const std::string& featureName, Json value) {
    // Logged before the move below, which may leave `value` empty.
    DebugLogs::Add("Experiment", "Feature {0} overridden with value: {1}", featureName, TextOf(value));
    _featureValueOverrides[featureName] = std::move(value);
}

// The UI event goes out at once, while the experiment event waits for Initialize to replay the
// queue.
void ExperimentationManager::QueueTrackingCallback(const Experiment& experiment, const ExperimentResult& result) {
    DebugLogs::Add("Experiment", "Queued Experiment: {0}, Variation: {1}", experiment.Key, result.VariationId);
    _experimentViewedList.emplace_back(experiment, result);
    GlobalEvents::Instance().onUIEvent.Invoke({"LoginScreen", experiment.Key, ToString(result.VariationId)});
}

void ExperimentationManager::TrackingCallback(const Experiment& experiment, const ExperimentResult& result) {
    DebugLogs::Add("Experiment", "Experiment: {0}, Variation: {1}", experiment.Key, result.VariationId);
    GlobalEvents::Instance().onExperimentViewedEvent.Invoke(experiment, result);
}

void ExperimentationManager::CheatSummaryFeatureValues() {
    DebugLogs::Add("Experiment", "--- Cheat Feature Pull ---");
    if (_featuresResult.Features.AsObject().empty())
        DebugLogs::Add("Experiment", "No features available to log.");
    for (const auto& [key, definition] : _featuresResult.Features.AsObject())
        DebugLogs::Add("Experiment", "Feature: {0}, Value: {1}", key, TextOf(ValueLike(key, nullptr)));
}

std::string ExperimentationManager::GetExperimentSummary() {
    const Json::Object& features = _featuresResult.Features.AsObject();
    if (features.empty())
        return "No experiments available or ExperimentationManager not initialized.\n";

    // Rounds up, so that a last row that is not full still counts: 7 features give (7 + 2) / 3 = 3
    // rows, and 6 give 2.
    std::vector<std::string> rows((features.size() + SummaryColumns - 1) / SummaryColumns);
    // Runs over whole rows, past the last feature: with 7 features there are 9 cells, and the last
    // two are blank padding. Without the size check below, those two would read beyond the end.
    for (size_t index = 0; index < rows.size() * SummaryColumns; ++index) {
        std::string cell;
        if (index < features.size()) {
            const std::string& key = features[index].first;
            // Padding and then cutting gives each key the same width, so that the values line up;
            // a key of 30 characters loses its last 5.
            cell = Format("{0}: {1}", Utf8Prefix(PadRight(key, SummaryKeyWidth), SummaryKeyWidth),
                          TextOf(ValueLike(key, nullptr)));
        }
        rows[index / SummaryColumns] += PadRight(cell, SummaryCellWidth);
    }
    return Join("\n", rows);
}

} // namespace Tarv
