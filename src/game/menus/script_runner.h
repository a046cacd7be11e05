#pragma once

#include "game/core/singleton.h"
#include "game/menus/prefab_state_key.h"

namespace Tarv {

ENUM(ButtonScriptEventType, MenuChange, CustomCommand, DelaySeconds, SetPersistentToCommandText, OrvaneComponentAction,
     UnifiedPopupClose);

/// One step of a button script.
struct ButtonScriptEvent {
    FIELDS(Action, State, Command, PersistentKey, TargetObject, ComponentType, MethodName)

    ButtonScriptEventType Action = ButtonScriptEventType::MenuChange;
    PrefabStateKey State;
    std::string Command; ///< A command, a number of seconds, or the text to store.
    std::string PersistentKey;
    Ref<SceneObject> TargetObject;
    std::string ComponentType;
    std::string MethodName; ///< One that the component lists with REGISTER_CALLABLE.
};

using ButtonScriptSteps = std::vector<ButtonScriptEvent>;

class ScriptWaitBase {
public:
    virtual ~ScriptWaitBase() = default;
    /// True once the wait is over.
    virtual bool Update() = 0;
};

class ScriptWaitTime : public ScriptWaitBase {
public:
    void Init(float seconds) { _timeToEnd = Time::UnscaledNow() + seconds; }
    bool Update() override { return Time::UnscaledNow() >= _timeToEnd; }

private:
    double _timeToEnd = 0;
};

/// Carries out single steps. Each gives what the script must then wait for, if anything.
class CommandParser : public Singleton<CommandParser> {
public:
    using ScriptWait = std::unique_ptr<ScriptWaitBase>;

    /// `button` is the object whose script asks, if any.
    ScriptWait DoEvent(const ButtonScriptEvent& eventNode, const std::string& menuContext,
                       const std::string& sourceContext, bool isCheat, Ref<SceneObject> button = nullptr);
    /// No command word is defined, so every command is without effect.
    ScriptWait DoCommand(std::string_view command, std::string_view persistentKey, bool isCheat);
    void CheatDoCommand(std::string_view command) { DoCommand(Trim(command), "", true); }
    ScriptWait CreateWaitTime(std::string_view seconds);
};

/// One running script.
class ScriptExecutionHandle {
public:
    ScriptExecutionHandle(ButtonScriptSteps script, std::string menuContext, std::string metricsId, bool isCheatScript,
                          std::function<void()> onComplete, Ref<SceneObject> button = nullptr);

    void Start() { _currentIndex = 0; }
    /// Carries out at most one step. True when the script has ended.
    bool Update();
    /// Also calls the completion callback.
    void ForceStop();
    bool IsRunning() const { return _currentIndex != NotRunning; }

    const ButtonScriptSteps Script;

private:
    static constexpr int NotRunning = -1;

    void Complete();

    std::string _menuContext;
    std::string _metricsId;
    bool _isCheatScript;
    std::function<void()> _onComplete;
    Ref<SceneObject> _button;
    int _currentIndex = NotRunning;
    std::unique_ptr<ScriptWaitBase> _currentWait;
};

/// Advances all running scripts, once a frame; a script outlives the button that started it.
class ScriptExecutionManager : public SpawningSingletonComponent<ScriptExecutionManager> {
public:
    std::shared_ptr<ScriptExecutionHandle> RunScript(ButtonScriptSteps script, std::string menuContext,
                                                     std::string metricsId, bool isCheatScript,
                                                     std::function<void()> onComplete, bool executeImmediately,
                                                     Ref<SceneObject> button = nullptr);
    void Update() override;

private:
    void Advance(std::shared_ptr<ScriptExecutionHandle> execution);

    std::vector<std::shared_ptr<ScriptExecutionHandle>> _activeExecutions;
};

/// Owns a script, and decides what happens when it ends.
class ScriptRunner : public Component {
    FIELDS(Script, IsCheatScript, DestroyWhenDone, ActionWhenDone)

public:
    NESTED_ENUM(ActionWhenScriptDone, None, LoopForever, QuitApp);

    void RunScript() { RunScript(Script, false); }
    void RunScript(const ButtonScriptSteps& script, bool executeImmediately);
    /// The state of the nearest menu state machine above `source`, or else its scene's name.
    static std::string GetMenuContext(Ref<SceneObject> source);
    std::string GetMenuContext() const { return GetMenuContext(sceneObject); }
    virtual std::string GetMetricsID() const { return ""; }

    void OnEnable() override;

    ButtonScriptSteps Script;
    bool IsCheatScript = false;
    bool DestroyWhenDone = false;
    ActionWhenScriptDone ActionWhenDone = ActionWhenScriptDone::None;

private:
    void OnScriptDone();
    /// A looping script starts again in the frame after it ended, or once this runner is next switched on.
    void Restart();

    bool _restart = false;
    std::shared_ptr<ScriptExecutionHandle> _currentExecution;
};

} // namespace Tarv
