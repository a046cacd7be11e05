/*
 * Two components that each work out one yes or no and hand it to their EnableIfActive, one from an
 * experiment, the other from a feature toggle.
 */
#include "game/binding/switch_adaptors.h"

#include "engine/scene/register.h"
#include "game/config/core_game_config.h"
#include "game/config/feature_toggles.h"
#include "game/online/experimentation_manager.h"

namespace Tarv {

REGISTER_COMPONENT(AdaptorExperimentTest);
REGISTER_COMPONENT(AdaptorFeatureToggle);

void AdaptorExperimentTest::Awake() {
    if (!ExperimentTestInstance || !EnableIfActive)
        return Log::Warning("Missing ExperimentTestInstance or EnableIfActive reference.");
    // A manager assigned beforehand wins over the shared instance.
    if (!experimentationManager)
        experimentationManager = ExperimentationManager::Instance();
    const bool active = ExperimentTestInstance->Evaluate(experimentationManager.Get());
    Log::Info("AdaptorExperimentTest {0}", active ? "True" : "False");
    EnableIfActive->Update(active);
}

void AdaptorFeatureToggle::Start() {
    if (!EnableIfActive)
        return;
    // With no config or no current toggles this stays false, and the enabler is still updated with
    // it.
    bool enabled = false;
    if (CoreGameConfig::Exists()) {
        if (const auto toggles = CoreGameConfig::Instance()->FeatureToggles.Current())
            enabled = toggles->IsEnabled(Toggle);
    }
    EnableIfActive->Update(enabled);
}

} // namespace Tarv
