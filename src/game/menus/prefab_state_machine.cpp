/*
 * Moves menus between named states. An event goes from the manager to the machines that contain
 * its key; `Change` turns it into `NextKey`, and `RunStep` enters that state through
 * `DoSpawnNext`. The plain machine clears the previous state as it enters the next, while the
 * stack machine keeps it and pushes an entry. `Step` is `Stop` while a state is being entered, and
 * requests made in that time are queued and replayed afterwards. In the stack machine,
 * `CurrentKey` and `SpawnedInstance` describe the newest entry.
 */
#include "game/menus/prefab_state_machine.h"

#include <array>

#include "engine/scene/register.h"
#include "game/core/debug_logs.h"
#include "game/core/global_events.h"

namespace Tarv {

REGISTER_COMPONENT(PrefabStateMachine);
REGISTER_COMPONENT(PrefabStackMachine);
REGISTER_CALLABLE(PrefabStateMachine, Change);
REGISTER_CALLABLE(PrefabStackMachine, PopMenu);

void PrefabStateMachine::Awake() {
    if (std::exchange(_registered, true))
        return;
    DebugLogs::Add("PSM", "Registering State Machine {0}", sceneObject->name);
    PrefabStateMachineManager::Instance().AddStateMachine(this);
    if (!PersistentDataStateSource.empty())
        PersistentData::Instance().Subscribe<std::string>(this);
}

void PrefabStateMachine::Start() {
    // A state entered before this point is kept instead of being replaced by the default.
    if (!CurrentKey.empty())
        return;
    const bool hasSource = !PersistentDataStateSource.empty();
    Change(hasSource ? PersistentData::Instance().Get(PersistentDataStateSource) : Default.stateKey);
}

void PrefabStateMachine::OnDestroy() {
    // Checked first so that a machine torn down after the manager doesn't ask for it.
    if (PrefabStateMachineManager::Exists())
        PrefabStateMachineManager::Instance().RemoveStateMachine(this);
    if (!PersistentDataStateSource.empty())
        PersistentData::Instance().Unsubscribe<std::string>(this);
}

void PrefabStateMachine::OnPersistentDataChange(const PersistentDataNode<std::string>& node) {
    if (node.Key == PersistentDataStateSource)
        Change(node.Data);
}

void PrefabStateMachine::Change(const PrefabStateKey& key) {
    if (Defer(key))
        return;
    const bool goesBack = key == PrevState && !PrevState.stateKey.empty();
    // With `PrevKey` at "Map" and "Shop" showing, the back event targets "Map". Entering it makes
    // "Shop" the previous key, so a second back event returns there.
    const std::string target = !goesBack ? key.stateKey : PrevKey.empty() ? Default.stateKey : PrevKey;
    // A state already showing or already on its way is not entered again.
    if (target == CurrentKey || target == NextKey)
        return;
    NextKey = target;
    RunStep();
}

bool PrefabStateMachine::Contains(const PrefabStateKey& key) const {
    return key == PrevState ||
           std::ranges::any_of(States, [&](const PrefabState& state) { return state.Key.stateKey == key.stateKey; });
}

std::string PrefabStateMachine::ToString() const {
    return Format("{0}: Current {1} ({2})\n Next {3}", sceneObject->name, CurrentKey, Step, NextKey);
}

void PrefabStateMachine::RebroadcastCurrentState() const {
    GlobalEvents::Instance().onPrefabStateReady.Invoke(std::string(CurrentKey), nullptr);
}

bool PrefabStateMachine::Defer(const PrefabStateKey& key) {
    if (Step == PrefabStateMachineStep::Stop)
        deferredKeys.push_back(key);
    return Step == PrefabStateMachineStep::Stop;
}

void PrefabStateMachine::RunStep() {
    // The first call finds `Step` at `Start`, so it only moves on to `Run`; the requested state is
    // entered by the next call, from `Update` or another `Change`.
    if (Step == PrefabStateMachineStep::Run && NextKey != CurrentKey) {
        Step = PrefabStateMachineStep::Stop;
        Guarded(NextKey, [this] { DoSpawnNext(); });
        NextKey = CurrentKey; // A state whose template is faulty is not tried again in every frame.
    }
    Step = PrefabStateMachineStep::Run;
    // The queue is emptied before the replay, so keys deferred meanwhile go into a fresh list.
    // `Change` is virtual, which lets a queued pop key reach `PopMenu`.
    for (const PrefabStateKey& key : std::exchange(deferredKeys, {}))
        Change(key);
}

// Brings up the new state before the old one is cleared. When a state has both a template and a
// scene object, the scene object is the one returned and announced. A key that isn't in `States`
// still becomes current, with a null object.
Ref<SceneObject> PrefabStateMachine::EnterNext(Previous previous) {
    Ref<SceneObject> copy;
    Ref<SceneObject> stateObject;
    const auto state = std::ranges::find(States, NextKey, [](const PrefabState& each) { return each.Key.stateKey; });
    if (state != States.end()) {
        const Ref<SceneObject> parent = state->PrefabParentForSpawn ? state->PrefabParentForSpawn : sceneObject;
        if (state->Prefab)
            stateObject = copy = Instantiate(state->Prefab, parent->transform);
        if (state->ObjectToEnable) {
            stateObject = state->ObjectToEnable;
            stateObject->SetActive(true);
        }
        state->OnStateEnter.Invoke();
    }
    // Has to come before the keys and `SpawnedInstance` move on, since clearing uses them to find
    // the old copy and the state to exit.
    if (previous == Previous::Clear)
        ClearPrevious(stateObject);
    if (IsGlobalUIContext)
        PrefabStateMachineManager::Instance().DefaultMenuMetricsContext = NextKey;

    PrevKey = std::exchange(CurrentKey, NextKey);
    SpawnedInstance = copy;
    GlobalEvents::Instance().onPrefabStateReady.Invoke(CurrentKey, stateObject);
    return stateObject;
}

void PrefabStateMachine::ClearPrevious(Ref<SceneObject> stateObject) {
    Destroy(SpawnedInstance);
    for (const PrefabState& state : States) {
        if (state.Key.stateKey == NextKey)
            continue;
        // An object that both states share stays on.
        if (state.ObjectToEnable && state.ObjectToEnable != stateObject)
            state.ObjectToEnable->SetActive(false);
        if (state.Key.stateKey == CurrentKey)
            state.OnStateExit.Invoke();
    }
}

void PrefabStackMachine::Change(const PrefabStateKey& key) {
    if (key != PopStackState)
        return PrefabStateMachine::Change(key);
    Log::Info("[Menu] PopMenu");
    PopMenu();
}

bool PrefabStackMachine::Contains(const PrefabStateKey& key) const {
    return key == PopStackState || PrefabStateMachine::Contains(key);
}

void PrefabStackMachine::DoSpawnNext() {
    const Ref<SceneObject> stateObject = EnterNext(Previous::Keep);
    // The entry is pushed after `EnterNext`, when `CurrentKey` and `SpawnedInstance` already
    // belong to the new state.
    if (!CurrentKey.empty())
        menuStack.push_back({CurrentKey, SpawnedInstance, stateObject});
}

void PrefabStackMachine::PopMenu() {
    // A pop asked for while a state is being entered waits, so it can't remove an entry that isn't
    // pushed yet.
    if (Defer(PopStackState) || menuStack.empty())
        return;
    // The default state at the bottom stays: a popup closed twice over, by its own button and by what opened it,
    // would otherwise leave the stack without it, and the next popups without the state below them.
    if (menuStack.size() == 1 && menuStack.back().key == Default.stateKey)
        return;
    menuStack.pop_back();
    // `SpawnedInstance` is still the popped entry's copy here.
    Destroy(SpawnedInstance);
    if (menuStack.empty()) {
        // The qualified call skips this class's own check for the pop key.
        PrefabStateMachine::Change(Default);
    } else {
        // Setting both keys leaves `RunStep` nothing to enter; otherwise the uncovered state would
        // be spawned a second time.
        CurrentKey = NextKey = menuStack.back().key;
        SpawnedInstance = menuStack.back().copy;
        RebroadcastCurrentState();
    }
    SwitchOffStatesOffTheStack();
}

bool PrefabStackMachine::Entry::Holds(const Transform& object) const {
    return std::ranges::any_of(std::array{copy, stateObject},
                               [&](const Ref<SceneObject>& held) { return held && object.IsChildOf(held->transform); });
}

bool PrefabStackMachine::IsUnderNewerEntry(const Transform& object) const {
    return OlderEntryHolding(object).has_value();
}

bool PrefabStackMachine::RemoveOlderEntry(const Transform& object) {
    const std::optional<size_t> older = OlderEntryHolding(object);
    if (!older)
        return false;
    // True without removing anything: the caller then sends no pop event, which would close the
    // newer entry instead.
    if (*older == 0 && menuStack.front().key == Default.stateKey)
        return true;
    // Taken out before the erase, which ends the entry's life. From "Map, Shop, Offer", closing
    // "Shop" leaves "Map, Offer", and the current key stays "Offer".
    const Ref<SceneObject> copy = menuStack[*older].copy;
    menuStack.erase(menuStack.begin() + static_cast<std::ptrdiff_t>(*older));
    Destroy(copy);
    SwitchOffStatesOffTheStack();
    return true;
}

std::optional<size_t> PrefabStackMachine::OlderEntryHolding(const Transform& object) const {
    // The newest entry is asked first, so an object that it shares with an older one counts as the
    // newest's.
    if (menuStack.size() < 2 || menuStack.back().Holds(object))
        return std::nullopt;
    for (size_t at = 0; at + 1 < menuStack.size(); ++at) {
        if (menuStack[at].Holds(object))
            return at;
    }
    return std::nullopt;
}

void PrefabStackMachine::SwitchOffStatesOffTheStack() {
    for (const PrefabState& state : States) {
        // Matches by key, so a state opened twice keeps its object on until its last entry is
        // gone.
        if (state.ObjectToEnable && std::ranges::find(menuStack, state.Key.stateKey, &Entry::key) == menuStack.end())
            state.ObjectToEnable->SetActive(false);
    }
}

void PrefabStateMachineManager::AddStateMachine(Ref<PrefabStateMachine> machine) {
    if (std::ranges::find(Listeners, machine) != Listeners.end())
        Log::Warning("PrefabStateMachineManager: Listener already in database {0}", machine->sceneObject->name);
    else
        Listeners.push_back(machine);
}

void PrefabStateMachineManager::RemoveStateMachine(Ref<PrefabStateMachine> machine) {
    std::erase(Listeners, machine);
}

Ref<PrefabStateMachine> PrefabStateMachineManager::GetStateMachine(std::string_view name) const {
    // Listeners whose object is gone are passed over, and the first match wins.
    const auto found = std::ranges::find_if(Listeners, [&](const auto& each) { return each && each->Name == name; });
    return found != Listeners.end() ? *found : nullptr;
}

void PrefabStateMachineManager::ClosePopupStackEntry(const Transform& object, std::string menuContext,
                                                     std::string sourceContext) {
    const Ref<PrefabStateMachine> machine = GetStateMachine("PopupMain");
    const Ref<PrefabStackMachine> stack = machine ? machine.As<PrefabStackMachine>() : nullptr;
    // The pop event is also the fallback when no stack machine goes by that name.
    if (!stack || !stack->RemoveOlderEntry(object))
        SendMenuEvent("PopupMainPopState", std::move(menuContext), std::move(sourceContext), true);
}

void PrefabStateMachineManager::SendMenuEvent(std::string menuEvent, std::string menuContext, std::string sourceContext,
                                              bool metricsEvent) {
    DebugLogs::Add("PSM", "<Event> [{0}] context {1} {2}", menuEvent, menuContext, sourceContext);
    // Runs over a copy, because entering a state can add or remove machines and so change
    // `Listeners` during the loop. A machine added that way doesn't get this event.
    for (const Ref<PrefabStateMachine>& machine : std::vector(Listeners)) {
        if (!machine || !machine->Contains(menuEvent))
            continue;
        DebugLogs::Add("PSM", "Menu Change [{0}] on {1}", menuEvent, machine->sceneObject->name);
        machine->Change(menuEvent);
    }
    if (metricsEvent) {
        // Without a context, the event is filed under the key last entered by a machine with
        // `IsGlobalUIContext`.
        const std::string& menu = menuContext.empty() ? DefaultMenuMetricsContext : menuContext;
        GlobalEvents::Instance().onUIEvent.Invoke({menu, sourceContext, "MenuChange", menuEvent});
    }
}

} // namespace Tarv
