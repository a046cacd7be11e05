/*
 * Matches a variant by its experiment flag and, unless the required value is AnyValue, by the
 * flag's feature value too; a variant with an empty key never matches, whatever value it requires.
 */
#include "game/casino/experiment_variants.h"

#include "game/online/experimentation_manager.h"

namespace Tarv::BQY {

bool ExperimentVariant::MatchesExperiment() const {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    if (experimentKey.empty() || !experiments->IsOn(experimentKey))
        return false;
    return experimentRequiredValue == AnyValue ||
           experiments->GetFeatureValue(experimentKey, AnyValue) == experimentRequiredValue;
}

bool ExperimentVariant::ExperimentsAreRunning() {
    return static_cast<bool>(ExperimentationManager::Instance());
}

} // namespace Tarv::BQY
