/*
 * Supplies feature flag clients, each working from the context it is given.
 */
#pragma once

#include "services/cloud/feature_flags.h"

namespace Services {

class LocalFeatureFlags : public FeatureFlagProvider {
public:
    std::unique_ptr<FeatureFlagClient> CreateClient(FeatureFlagContext context) override;
};

} // namespace Services
