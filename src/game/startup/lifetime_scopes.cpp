/*
 * Registers what each scope can inject: objects assigned in the scene, existing singletons and
 * types for the container to build. The root scope also registers the entry points that set
 * start-up going, while the other two scopes add one component each.
 */
#include "game/startup/lifetime_scopes.h"

#include "engine/scene/register.h"
#include "game/account/save_monitor.h"
#include "game/online/cloud_login.h"
#include "game/online/experiment_config.h"
#include "game/online/experimentation_manager.h"
#include "game/online/facebook_manager.h"
#include "game/online/network_utils.h"
#include "game/startup/bootstrap.h"
#include "game/startup/loading_screen.h"
#include "game/startup/login_controller.h"
#include "game/startup/scene_loader.h"
#include "game/startup/session_restart_manager.h"
#include "game/startup/settings.h"
#include "game/store/surveys.h"

namespace Tarv {

REGISTER_ASSET(SettingsContainer);
REGISTER_COMPONENT(GLifetimeScope);
REGISTER_COMPONENT(LoadingScreenScope);
REGISTER_COMPONENT(LoginScreenScope);

void GLifetimeScope::Configure(Container& builder) {
    Log::Info("GLifetimeScope Start");
    // The static Resolve goes through this pointer, so it cannot be used before this has run.
    Instance = this;

    // BootstrapInitiator resolves these settings in its constructor, so it cannot be built without
    // them.
    builder.RegisterInstance(settingsContainer->gameIntegrationSettings);
    builder.RegisterInstance(settingsContainer->purchaseManagerSettings);
    builder.RegisterInstance(settingsContainer->adsIntegrationSettings);
    builder.RegisterComponent(loadingScreen);
    builder.RegisterComponent(purchaseManager);

    builder.Register<SceneLoader>();
    // The existing singleton is registered, so injected code and callers of Instance() share one
    // object.
    builder.RegisterInstance(CloudLogin::Instance());
    builder.RegisterInstance(FacebookManager::Instance());
    builder.Register<NetworkUtils>(Lifetime::Scoped);
    builder.Register<SessionRestartManager>();

    builder.RegisterEntryPoint<SaveMonitor>();
    // Registering it as an entry point is what gets its StartAsync run; no code here calls it.
    builder.RegisterEntryPoint<BootstrapInitiator>();
    builder.RegisterEntryPoint<ExperimentationManager>();
    builder.RegisterEntryPoint<SurveyManager>();
}

void LoadingScreenScope::Configure(Container& builder) {
    builder.RegisterComponent(loadingScreen);
}

void LoginScreenScope::Configure(Container& builder) {
    builder.RegisterComponent(loginController);
}

} // namespace Tarv
