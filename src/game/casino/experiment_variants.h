#pragma once

#include "game/core/prelude.h"

namespace Tarv::BQY {

/// What ties one variant of some configuration to an experiment. The first variant of a list is the control.
struct ExperimentVariant {
    FIELDS(experimentKey, experimentRequiredValue)

    static constexpr int AnyValue = -1;

    /// The flag is on, and has the required value if there is one.
    bool MatchesExperiment() const;
    static bool ExperimentsAreRunning();

    std::string experimentKey;
    int experimentRequiredValue = AnyValue;
};

/// The first experiment variant that matches, or else the control. Null while no experiments can be asked.
template <class Variant>
std::shared_ptr<Variant> ActiveVariantOf(const std::vector<std::shared_ptr<Variant>>& variants) {
    if (variants.empty() || !ExperimentVariant::ExperimentsAreRunning())
        return nullptr;
    for (size_t index = 1; index < variants.size(); ++index) {
        if (variants[index] && variants[index]->MatchesExperiment())
            return variants[index];
    }
    return variants.front();
}

} // namespace Tarv::BQY
