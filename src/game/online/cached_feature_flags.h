#pragma once

#include "services/cloud/feature_flags.h"

#include <map>

namespace Tarv {

/// Whether two values are both texts, both flags, both integers or both real numbers. Null `wanted` takes any value.
bool IsOfSameType(const Engine::Json& value, const Engine::Json& wanted);

/// A flag client that is asked only once for each feature. A new payload gets a new one of these.
class CachedFeatureFlags {
public:
    explicit CachedFeatureFlags(std::unique_ptr<Services::FeatureFlagClient> client) : _client(std::move(client)) {}

    bool IsOn(const std::string& featureName);
    /// The value converted to the type of the default; the default if there is none or it does not convert.
    Engine::Json GetFeatureValue(const std::string& featureName, const Engine::Json& defaultValue);
    void Clear();

private:
    std::unique_ptr<Services::FeatureFlagClient> _client;
    std::map<std::string, Engine::Json> _featureValueCache;
    std::map<std::string, bool> _featureToggleCache;
};

} // namespace Tarv
