#pragma once

#include "game/core/singleton.h"

namespace Tarv {

/// Starts the cloud back end, once, and raises `onOrvaneServicesReady` whether or not that worked.
class InitializeOrvaneServices : public SingletonComponent<InitializeOrvaneServices> {
public:
    FIELDS(_loadAsynchronously, _initPrefab)

    static constexpr std::string_view DEV_ENV = "dev";
    static constexpr std::string_view PROD_ENV = "production";

    void Awake() override;
    /// Called on waking (false) and by the bootstrap (true). `_loadAsynchronously` picks the call that does the work.
    Task<> StartAsync(bool synchronousInvoke);
    static Task<> InitializeEnvironment();

    static inline std::string environmentSet = "unset";
    static inline bool IsInitialised = false;

    bool _loadAsynchronously = true;
    Ref<Template> _initPrefab; ///< Spawned a second after waking, if set.

private:
    Routine SpawnInitPrefab();
};

/// Brings up the crash reporter, and with it the app analytics back end.
class CrashReporterLoader : public Component {
public:
    static Task<> InitCrashReporter();

    static inline bool IsCrashReporterInitialized = false;

private:
    void Start() override;
};

} // namespace Tarv
