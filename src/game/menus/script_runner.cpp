/*
 * Runs the steps of a button script one after another, spread over frames. A ScriptRunner hands
 * its steps to ScriptExecutionManager, which keeps one handle per script and advances the listed
 * handles on each update. The handle passes one step at a time to CommandParser and holds the wait
 * it gets back until that wait is over. When the steps run out or the script is stopped, the
 * completion callback leads back to the ScriptRunner, which then loops, quits, destroys its object
 * or does nothing.
 */
#include "game/menus/script_runner.h"

#include "engine/scene/register.h"
#include "game/menus/prefab_state_machine.h"
#include "game/menus/unified_popup_behaviour.h"

namespace Tarv {

REGISTER_COMPONENT(ScriptRunner);
AT_STARTUP(Callable::Register(
    Callable::Describe<ScriptRunner>("RunScript", static_cast<void (ScriptRunner::*)()>(&ScriptRunner::RunScript))));

namespace {

// Each failure is logged and the function returns normally, so the script goes on with its next
// step.
void DoComponentAction(const ButtonScriptEvent& step) {
    if (!step.TargetObject)
        return Log::Error("Orvane Component Action failed: No target object specified");
    const ComponentType* type = ComponentType::Named(step.ComponentType);
    if (!type)
        return Log::Error("Orvane Component Action failed: Invalid component type {0}", step.ComponentType);

    const std::vector<Component*>& components = step.TargetObject->Components();
    // Takes the first component whose type equals the named one; with two of that type on the
    // object, the later one is not called.
    const auto target = std::ranges::find(components, type, [](Component* each) { return ComponentType::Of(*each); });
    if (target == components.end())
        return Log::Error("Orvane Component Action failed: Required component {0} not found on {1}", step.ComponentType,
                          step.TargetObject->name);
    const Callable* method = Callable::Find(**target, step.MethodName);
    if (!method)
        return Log::Error("Orvane Component Action failed: Could not find method {0} on component {1}", step.MethodName,
                          step.ComponentType);

    // Binding and calling share one try block, so an exception from either is logged here and does
    // not reach the script.
    try {
        JsonReader reader(JsonForm::Content);
        method->bind(**target, nullptr, reader)({});
    } catch (const std::exception& error) {
        Log::Error("Orvane Component Action failed: Error executing {0} - {1}", step.MethodName, error);
    }
}

/// A popup's own button that closes it takes a tap made while the popup grows in: the close waits for the opening
/// to end, since the popup drops a close asked for before.
class ScriptWaitPopupOpened : public ScriptWaitBase {
public:
    explicit ScriptWaitPopupOpened(Ref<UnifiedPopupBehaviour> popup) : popup(std::move(popup)) {}

    // Asked once per script update. The wait is over as soon as the close has been asked for, not
    // when the closing animation ends; a reference that no longer holds a popup ends it too, so
    // the script cannot hang on a popup that is gone.
    bool Update() override {
        if (popup && popup->IsOpening())
            return false;
        if (popup)
            popup->ClosePopup();
        return true;
    }

private:
    Ref<UnifiedPopupBehaviour> popup;
};

/// A popup's own button closes that popup, also when another was opened over it meanwhile, and so does a button of a
/// screen of the popup stack that has no popup behaviour; any other closes what is on top.
CommandParser::ScriptWait ClosePopup(const Ref<SceneObject>& button) {
    const Ref<UnifiedPopupBehaviour> own = button ? button->GetComponentInParent<UnifiedPopupBehaviour>() : nullptr;
    if (own && own->IsOpening())
        return std::make_unique<ScriptWaitPopupOpened>(own);
    if (own) {
        own->ClosePopup();
        return nullptr;
    }
    UnifiedPopupRegistry& registry = UnifiedPopupRegistry::Instance();
    // This has to come before the two steps that act on the newest popup: once the button's own
    // older screen has been removed, going on would close what lies over it as well.
    if (button && registry.CloseScreenUnderNewerEntry(*button->transform))
        return nullptr;
    // The newest popup gets the same treatment as the button's own: while it is opening, the close
    // is put off rather than lost.
    if (const Ref<UnifiedPopupBehaviour> opening = registry.OpeningPopup())
        return std::make_unique<ScriptWaitPopupOpened>(opening);
    registry.TriggerCloseForActivePopup();
    return nullptr;
}

} // namespace

// A null result means there is nothing to wait for, and the script takes its next step on the
// following update.
CommandParser::ScriptWait CommandParser::DoEvent(const ButtonScriptEvent& eventNode, const std::string& menuContext,
                                                 const std::string& sourceContext, bool isCheat,
                                                 Ref<SceneObject> button) {
    switch (eventNode.Action) {
    case ButtonScriptEventType::MenuChange:
        PrefabStateMachineManager::Instance().SendMenuEvent(eventNode.State.stateKey, menuContext, sourceContext, true);
        break;
    case ButtonScriptEventType::CustomCommand: return DoCommand(eventNode.Command, "", isCheat);
    case ButtonScriptEventType::DelaySeconds: return CreateWaitTime(eventNode.Command);
    case ButtonScriptEventType::SetPersistentToCommandText:
        PersistentData::Instance().Set(eventNode.PersistentKey, eventNode.Command);
        break;
    case ButtonScriptEventType::OrvaneComponentAction: DoComponentAction(eventNode); break;
    case ButtonScriptEventType::UnifiedPopupClose: return ClosePopup(button);
    }
    return nullptr;
}

CommandParser::ScriptWait CommandParser::DoCommand(std::string_view, std::string_view, bool) {
    return nullptr;
}

// The text "1.5" gives a wait that ends 1.5 seconds from now on the unscaled clock, so a paused
// time scale does not hold it up. Zero or a negative number is over at its first check, and text
// that is not a number gives no wait at all.
CommandParser::ScriptWait CommandParser::CreateWaitTime(std::string_view seconds) {
    const std::optional<float> parsed = ParseFloat(seconds);
    if (!parsed)
        return nullptr;
    auto wait = std::make_unique<ScriptWaitTime>();
    wait->Init(*parsed);
    return wait;
}

// The handle keeps its own constant list of steps, so later edits to the runner's list do not
// reach a running script. It counts as not running until Start is called.
ScriptExecutionHandle::ScriptExecutionHandle(ButtonScriptSteps script, std::string menuContext, std::string metricsId,
                                             bool isCheatScript, std::function<void()> onComplete,
                                             Ref<SceneObject> button)
    : Script(std::move(script)), _menuContext(std::move(menuContext)), _metricsId(std::move(metricsId)),
      _isCheatScript(isCheatScript), _onComplete(std::move(onComplete)), _button(std::move(button)) {}

// Two steps without waits take three updates: the first two carry out steps 0 and 1, and the third
// finds the index at 2, the size of the list, and completes. A normal end leaves the index there,
// so IsRunning stays true afterwards; the return value is what tells the manager to drop the
// handle.
bool ScriptExecutionHandle::Update() {
    if (!IsRunning())
        return true;
    if (_currentWait) {
        if (!_currentWait->Update())
            return false;
        // There is no return here: the update in which a wait ends also carries out the next step.
        _currentWait.reset();
    }
    if (_currentIndex >= std::ssize(Script)) {
        Complete();
        return true;
    }
    // Moves on first: a step that throws is not repeated, and one that stops this script leaves it stopped.
    const ButtonScriptEvent& step = Script.at(_currentIndex++);
    _currentWait = CommandParser::Instance().DoEvent(step, _menuContext, _metricsId, _isCheatScript, _button);
    return false;
}

// The wait and the index are cleared before the callback runs, so code called from it already sees
// this script as stopped. The handle stays in the manager's list until its next update returns
// true.
void ScriptExecutionHandle::ForceStop() {
    _currentWait.reset();
    _currentIndex = NotRunning;
    Complete();
}

// The callback is taken out of the field before it is called, so it runs at most once, even if it
// stops this script again.
void ScriptExecutionHandle::Complete() {
    if (const std::function<void()> callback = std::exchange(_onComplete, nullptr))
        callback();
}

std::shared_ptr<ScriptExecutionHandle>
ScriptExecutionManager::RunScript(ButtonScriptSteps script, std::string menuContext, std::string metricsId,
                                  bool isCheatScript, std::function<void()> onComplete, bool executeImmediately,
                                  Ref<SceneObject> button) {
    const auto execution =
        std::make_shared<ScriptExecutionHandle>(std::move(script), std::move(menuContext), std::move(metricsId),
                                                isCheatScript, std::move(onComplete), std::move(button));
    // Listed and started before the first advance: Advance erases an ended script from this list,
    // and a handle that has not been started would count as ended.
    _activeExecutions.push_back(execution);
    execution->Start();
    if (executeImmediately)
        Advance(execution);
    return execution;
}

void ScriptExecutionManager::Update() {
    if (_activeExecutions.empty())
        return;
    // Works on a copy, since a step or a callback may start another script and so change the list
    // during the loop. A script added that way is first reached by the next update.
    const auto running = _activeExecutions;
    for (const auto& execution : running | std::views::reverse)
        Advance(execution);
}

// The pointer is taken by value so that the handle outlives its removal from the list. A step that
// throws skips the removal, which leaves the script listed.
void ScriptExecutionManager::Advance(std::shared_ptr<ScriptExecutionHandle> execution) {
    Guarded("A button script", [&] {
        if (execution->Update())
            std::erase(_activeExecutions, execution);
    });
}

void ScriptRunner::RunScript(const ButtonScriptSteps& script, bool executeImmediately) {
    // The local copy keeps the old handle alive, because ForceStop calls OnScriptDone, which
    // clears the field.
    if (const auto previous = _currentExecution; previous && previous->IsRunning()) {
        Log::Warning("Force stopping previous script before starting new one");
        previous->ForceStop();
    }
    const Ref<ScriptExecutionManager> manager = ScriptExecutionManager::Instance();
    if (!manager)
        return;
    // The script can outlast this runner, so the callback holds a Ref and tests it before use.
    const auto onComplete = [runner = Ref(this)] {
        if (runner)
            runner->OnScriptDone();
    };
    const auto execution = manager->RunScript(script, GetMenuContext(), GetMetricsID(), IsCheatScript, onComplete,
                                              executeImmediately, sceneObject);
    // An empty script run at once has already completed inside the manager, and OnScriptDone has
    // cleared the field. Storing its handle now would bring back one that still reports itself as
    // running, and the next RunScript would force it to stop.
    const bool hasEnded = executeImmediately && script.empty();
    _currentExecution = hasEnded ? nullptr : execution;
}

// The source must not be null. With neither a state machine above it nor a scene, the result is
// empty.
std::string ScriptRunner::GetMenuContext(Ref<SceneObject> source) {
    const Ref<PrefabStateMachine> machine = source->GetComponentInParent<PrefabStateMachine>(Include::Inactive);
    const Ref<Scene> scene = source->GetScene();
    return machine ? machine->CurrentKey : scene ? scene->name : "";
}

// The flag is cleared before the script starts, so one noted restart gives one run.
void ScriptRunner::OnEnable() {
    if (std::exchange(_restart, false))
        RunScript();
}

void ScriptRunner::Restart() {
    if (IsActiveAndEnabled())
        RunScript();
    else
        _restart = true;
}

// The field is cleared first, or a restart would take the finished handle for a running one.
// Quitting and looping take precedence over DestroyWhenDone, which then has no effect.
void ScriptRunner::OnScriptDone() {
    _currentExecution = nullptr;
    if (ActionWhenDone == ActionWhenScriptDone::QuitApp)
        Lifecycle::RequestQuit();
    else if (ActionWhenDone == ActionWhenScriptDone::LoopForever)
        CallAfter(0, [this] { Restart(); }, {.name = "Restart"});
    else if (DestroyWhenDone)
        Destroy(sceneObject);
}

} // namespace Tarv
