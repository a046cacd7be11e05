#pragma once

#include "game/core/singleton.h"
#include "game/debug/debug_command_catalog.h"

namespace Engine {
class CanvasGroup;
}

namespace Tarv {

class DebugCommandSpawner;
class ExperimentOverlay;

/// The console's command line.
class DebugConsole : public Singleton<DebugConsole> {
public:
    void DrawConsole(Rect region);

private:
    void DetectKeyboard();
    void DoCommand();

    /// A phone's keyboard has a key that closes it: closing it sends what was typed, as Return does.
    bool KeyboardWasOpen = false, KeyboardJustClosed = false;
    std::string ConsoleString;
};

/// Notes the "-usecheats" flag. Whether there is a console depends on the kind of build alone.
struct DebugBuildEnabler {
    static void ReadCommandLineArguments();

    static inline bool CheatsEnabledViaCommandLine = false;
};

/// The developer console of debug builds: a log, the list of commands and a command line. Backquote, both bracket keys,
/// four fingers or a finger held in a left corner opens and closes it.
class DebugMain : public SingletonComponent<DebugMain> {
    FIELDS(FindCommandSpawnersIn)

public:
    static constexpr std::string_view EngineLogCategory = "ORVANE_DEBUG_LOG";

    static constexpr bool AllowDebugMain() { return Lifecycle::IsDebugBuild; }
    static constexpr bool AllowDebugLogs() { return Lifecycle::IsDebugBuild; }
    /// On a phone.
    static bool IsRunningOnDevice();
    /// Builds the console on `owner`, in a debug build that has none yet.
    static void TryConstructDebugMain(Ref<SceneObject> owner);

    DebugMain();
    ~DebugMain() override;

    /// Also marks the stored favourites again.
    void AddCommands(DebugCommandSpawner& spawner);
    /// `cheats` are command ids.
    void SetFavoriteCheats(std::vector<std::string> cheats);

    bool IsVisible() const { return Visible; }
    void ToggleVisibility() { SetVisible(!Visible); }
    /// The "E" button's overlay; none in a release build.
    const ExperimentOverlay* GetExperimentOverlay() const { return experimentOverlay.get(); }
    void Close() { SetVisible(false); }

    /// The first line of each exception that was logged, by its whole text.
    const OrderedMap<std::string, std::string>& GetExceptionSummary() const { return exceptionTraces; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    std::vector<Ref<SceneObject>> FindCommandSpawnersIn;
    DebugCommandCatalog Commands{"Catalog"};

private:
    void SetVisible(bool visible);
    void OnVisibleChange();
    void ReadKeys();
    void DetectFourFingers();
    void DoCheatSpotTouchDetection();
    void DrawPanels();
    void DrawMenuButtons(float splitX);
    void HandleLog(LogLevel level, std::string_view logText);

    bool Visible = false;
    bool CommandsCollapsed = false;
    bool fourFingersTouched = false;
    bool TouchedInCheatSpot = false;
    double TouchedInCheatSpotStartTime = 0;
    /// The groups whose blocking the open console has switched off.
    std::vector<Ref<CanvasGroup>> OriginalTouchBlockingSetting;
    OrderedMap<std::string, std::string> exceptionTraces;
    std::unique_ptr<ExperimentOverlay> experimentOverlay;
    std::optional<int> logListener;
};

} // namespace Tarv
