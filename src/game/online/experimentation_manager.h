#pragma once

#include "engine/data/json.h"
#include "game/core/prelude.h"
#include "services/cloud/feature_flags.h"

namespace Engine {
class Container;
}

namespace Tarv {

class CachedFeatureFlags;
struct GameIntegrationSettings;

/// A payload of feature flags.
struct FeaturesResult {
    /// Throws if the text is no payload.
    static FeaturesResult Parse(std::string_view text);

    int Status = 0;
    Json Features = Json::Object();
    std::optional<DateTime> DateUpdated;
};

/// Answers whether a feature is on for this player, and with which value. Before sign-in it buckets by install and
/// holds its exposures back; afterwards it buckets by player. Until the first stage, only forced flags are on.
class ExperimentationManager : public Object {
public:
    explicit ExperimentationManager(Container& container);
    explicit ExperimentationManager(const GameIntegrationSettings& settings);
    ~ExperimentationManager() override;

    /// Empty until one has started.
    static Ref<ExperimentationManager> Instance() { return instance; }

    void Start();
    void InitializePreLoginExperiments();
    /// Runs again whenever the configuration or the player changes.
    void Initialize();

    bool IsOn(const std::string& featureName);
    /// For int, float, bool and std::string; for Json, the value whatever its type.
    template <class T>
    T GetFeatureValue(const std::string& featureName, T defaultValue) {
        const Json value = ValueLike(featureName, Json(defaultValue));
        if constexpr (std::is_same_v<T, Json>)
            return value;
        else if constexpr (std::is_same_v<T, bool>)
            return value.AsBool();
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(value.AsInt());
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(value.AsDouble());
        else
            return T(value.AsString());
    }

    /// Forced states and values last for the process. A value is passed over by reads of another type.
    void OverrideFeatureToggle(const std::string& featureName, bool isOn, int value);
    void OverrideFeatureValue(const std::string& featureName, Json value);

    const Tarv::FeaturesResult& FeaturesResult() const { return _featuresResult; }
    void CheatSummaryFeatureValues();
    /// Every feature with its value, three to a row.
    std::string GetExperimentSummary();

private:
    using Exposure = std::pair<Services::Experiment, Services::ExperimentResult>;
    using TrackingMethod = void (ExperimentationManager::*)(const Services::Experiment&,
                                                            const Services::ExperimentResult&);

    void InitializeConfig();
    void InitializeLogin();
    void InitializeSync();
    void MergeEnvironmentFeatures(const std::string& config);
    void BuildClient(const std::string& id, TrackingMethod track);
    void ForgetCachedValues();
    Json ValueLike(const std::string& featureName, const Json& defaultValue);
    void QueueTrackingCallback(const Services::Experiment& experiment, const Services::ExperimentResult& result);
    void TrackingCallback(const Services::Experiment& experiment, const Services::ExperimentResult& result);

    static inline Ref<ExperimentationManager> instance;

    const GameIntegrationSettings& gameIntegrationSettings;
    std::unique_ptr<CachedFeatureFlags> _cachedFeatureFlags;
    std::map<std::string, bool> _featureOverrides;
    std::map<std::string, Json> _featureValueOverrides;
    Tarv::FeaturesResult _featuresResult;
    bool _isLoggedIn = false;
    bool _areConfigsReady = false;
    bool _initialized = false;
    std::vector<Exposure> _experimentViewedList;
};

} // namespace Tarv
