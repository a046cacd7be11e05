#pragma once

#include "engine/base/event.h"
#include "engine/data/json.h"
#include "services/registry.h"

#include <functional>
#include <memory>
#include <string>

namespace Services {

struct Experiment {
    std::string Key;
    std::string Name;
};

struct ExperimentResult {
    int VariationId = 0;
};

enum class FlagLogLevel { Information, Warning, Error };

struct FeatureFlagContext {
    bool enabled = true;     ///< When off, nobody is placed in an experiment.
    Engine::Json features;   ///< Feature key to definition; docs/services.md gives the format.
    Engine::Json attributes; ///< What rules know of the player; experiments bucket by "id".
    /// Called once for each experiment and variation that an evaluation places the player in.
    std::function<void(const Experiment&, const ExperimentResult&)> onExposure;
    std::function<void(FlagLogLevel, const std::string&)> log;
};

/// Evaluates the features it was built with, for one player. It fetches nothing.
class FeatureFlagClient {
public:
    virtual ~FeatureFlagClient() = default;

    /// Null for an unknown feature.
    virtual Engine::Json Value(const std::string& feature) = 0;
    /// Whether the value is other than null, empty, 0 or false.
    virtual bool IsOn(const std::string& feature) = 0;
};

class FeatureFlagProvider {
public:
    virtual ~FeatureFlagProvider() = default;

    virtual std::unique_ptr<FeatureFlagClient> CreateClient(FeatureFlagContext context) = 0;

    /// Existing clients may now answer differently, so what was cached from them is stale.
    Engine::Event<> valuesChanged;
};

inline FeatureFlagProvider& FeatureFlags() {
    return Get<FeatureFlagProvider>();
}

} // namespace Services
