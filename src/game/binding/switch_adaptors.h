#pragma once

#include "game/binding/list_enabler.h"
#include "game/online/experiment_config.h"

namespace Tarv {

class ExperimentationManager;

/// Switches objects by an experiment's test, once, as it is made.
class AdaptorExperimentTest : public Component {
    FIELDS(ExperimentTestInstance, EnableIfActive)

public:
    void Awake() override;

    /// Set by whoever places it; otherwise the game's own.
    Ref<ExperimentationManager> experimentationManager;
    std::optional<ExperimentTest> ExperimentTestInstance;
    std::optional<AdaptorHelperListEnabler> EnableIfActive;
};

/// Switches objects by a feature toggle, once, as it starts.
class AdaptorFeatureToggle : public Component {
    FIELDS(Toggle, EnableIfActive)

public:
    void Start() override;

    std::string Toggle;
    std::optional<AdaptorHelperListEnabler> EnableIfActive;
};

} // namespace Tarv
