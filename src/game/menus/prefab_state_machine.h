#pragma once

#include "game/account/persistent_data.h"
#include "game/menus/prefab_state_key.h"

namespace Tarv {

/// What a menu state shows: a copy of a template, an object of the scene, or both.
struct PrefabState {
    FIELDS(Key, Prefab, PrefabParentForSpawn, ObjectToEnable, OnStateEnter, OnStateExit)

    PrefabStateKeyEditable Key;
    Ref<Template> Prefab;
    Ref<SceneObject> PrefabParentForSpawn; ///< By default the machine's own object.
    Ref<SceneObject> ObjectToEnable;
    Event<> OnStateEnter;
    Event<> OnStateExit;
};

ENUM(PrefabStateMachineStep, Start, Run, Stop);

/// Shows one of its states at a time, as menu events ask.
class PrefabStateMachine : public Component, public IPersistentDataListener<std::string> {
    FIELDS(Name, Default, PrevState, PersistentDataStateSource, IsGlobalUIContext, States)

public:
    virtual void Change(const PrefabStateKey& key);
    virtual bool Contains(const PrefabStateKey& key) const;
    virtual std::string ToString() const;
    void RebroadcastCurrentState() const;
    const std::string& GetMenuMetricsContext() const { return CurrentKey; }

    void Awake() override;
    void Start() override;
    void Update() override { RunStep(); }
    void OnDestroy() override;
    void OnPersistentDataChange(const PersistentDataNode<std::string>& node) override;

    std::string Name;
    PrefabStateKey Default;
    PrefabStateKey PrevState; ///< The event that goes back to the state before.
    std::string PersistentDataStateSource;
    bool IsGlobalUIContext = false;
    std::vector<PrefabState> States;

    PrefabStateMachineStep Step = PrefabStateMachineStep::Start;
    std::string CurrentKey, NextKey, PrevKey;
    Ref<SceneObject> SpawnedInstance;

protected:
    enum class Previous { Clear, Keep };

    virtual void DoSpawnNext() { EnterNext(Previous::Clear); }
    /// Returns the state's object.
    Ref<SceneObject> EnterNext(Previous previous);
    /// What a state's own content asks for as it opens waits until that state is entered. True if `key` must wait.
    bool Defer(const PrefabStateKey& key);

private:
    void RunStep();
    void ClearPrevious(Ref<SceneObject> stateObject);

    std::vector<PrefabStateKey> deferredKeys;
    bool _registered = false;
};

/// Opens each state on top of the last; its pop key closes the newest.
class PrefabStackMachine : public PrefabStateMachine {
    DERIVED_FIELDS(PrefabStateMachine, PopStackState)

public:
    struct Entry {
        std::string key;
        Ref<SceneObject> copy;
        Ref<SceneObject> stateObject;

        /// Whether `object` belongs to what this entry put on the screen.
        bool Holds(const Transform& object) const;
    };

    void Change(const PrefabStateKey& key) override;
    bool Contains(const PrefabStateKey& key) const override;
    void PopMenu();
    /// Whether `object` belongs to an older entry than the newest, which was opened over it.
    bool IsUnderNewerEntry(const Transform& object) const;
    /// Takes out the older entry that `object` belongs to, leaving the newer ones as they are (the default state at the
    /// bottom stays, as it does under pops); false when `object` belongs to the newest entry or to none.
    bool RemoveOlderEntry(const Transform& object);

    PrefabStateKey PopStackState;
    std::vector<Entry> menuStack; ///< The newest is last.

protected:
    void DoSpawnNext() override;

private:
    std::optional<size_t> OlderEntryHolding(const Transform& object) const;
    void SwitchOffStatesOffTheStack();
};

/// Hands each menu event to every machine that knows it.
class PrefabStateMachineManager : public Singleton<PrefabStateMachineManager> {
public:
    void AddStateMachine(Ref<PrefabStateMachine> machine);
    void RemoveStateMachine(Ref<PrefabStateMachine> machine);
    Ref<PrefabStateMachine> GetStateMachine(std::string_view name) const;

    /// `menuContext` names the screen that asks, and `sourceContext` the element or feature.
    void SendMenuEvent(std::string menuEvent, std::string menuContext = "", std::string sourceContext = "",
                       bool metricsEvent = true);
    /// Closes the entry of the popup stack that `object` belongs to. The newest goes by the pop event; an older one,
    /// under something opened over it meanwhile, takes itself out, as the pop would close the newer one.
    void ClosePopupStackEntry(const Transform& object, std::string menuContext, std::string sourceContext);

    std::vector<Ref<PrefabStateMachine>> Listeners;
    std::string DefaultMenuMetricsContext;
};

} // namespace Tarv
