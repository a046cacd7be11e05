#pragma once

#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Tarv {

class LoadingScreen;
class LoginController;
class PurchaseManagerIAP;
class SettingsContainer;

/// The root scope, in the bootstrap scene: the settings and the services that last as long as the process.
class GLifetimeScope : public LifetimeScope {
    FIELDS(settingsContainer, purchaseManager, loadingScreen)

public:
    static inline Ref<GLifetimeScope> Instance;

    /// For code that no container injects: `GLifetimeScope::Resolve<SaveMonitor>()`.
    template <class T>
    static T& Resolve() {
        return Instance->GetContainer().Resolve<T>();
    }

    Ref<SettingsContainer> settingsContainer;
    Ref<PurchaseManagerIAP> purchaseManager;
    Ref<LoadingScreen> loadingScreen;

private:
    void Configure(Container& builder) override;
};

/// For a scene that brings a loading screen of its own.
class LoadingScreenScope : public LifetimeScope {
    FIELDS(loadingScreen)

public:
    Ref<LoadingScreen> loadingScreen;

private:
    void Configure(Container& builder) override;
};

class LoginScreenScope : public LifetimeScope {
    FIELDS(loginController)

public:
    Ref<LoginController> loginController;

private:
    void Configure(Container& builder) override;
};

} // namespace Tarv
