#pragma once

#include "engine/render/canvas.h"
#include "engine/scene/container.h"
#include "game/core/prelude.h"

namespace Tarv {

struct GameIntegrationSettings;

/// The first phase of start-up: it brings up the cloud services and the ads SDK, then hands over to the loading screen.
class BootstrapInitiator : public Object {
public:
    static constexpr const char* FirstInstallPrefKey = "BQY_FirstInstall";
    static constexpr int TotalProgressSteps = 5;

    explicit BootstrapInitiator(Container& container);

    /// True only on a device's first launch, and only if that is set to go without the cloud.
    static bool IsFirstInstall() { return _isFirstInstall; }

    Task<> StartAsync(CancelToken);

private:
    void SetupDebugMenu();
    bool CheckFirstInstallOfflineLaunchFlow();
    void InitialiseOnlineServices();
    Task<> OnOrvaneServicesReady();
    void OnSdksPermissionsReady();

    static inline bool _isFirstInstall = false;

    const GameIntegrationSettings& _gameIntegrationSettings;
    Container& _container;
};

/// Covers the screen from launch until the loading screen takes over.
class LaunchView : public Component {
    FIELDS(_loadingScreenContainer, _coveredCanvas)

public:
    void Awake() override;

    Ref<SceneObject> _loadingScreenContainer;
    /// What stands under the view, which draws nothing while the view covers it: the first frame so waits for none of
    /// its pictures and programs.
    Ref<Canvas> _coveredCanvas;

private:
    void OnLoadingScreenLoaded();
};

} // namespace Tarv
