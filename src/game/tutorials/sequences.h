#pragma once

#include "game/core/database.h"
#include "game/core/dynamic_data.h"
#include "game/core/singleton.h"
#include "game/menus/prefab_state_key.h"
#include "game/online/experiment_config.h"

#include <functional>
#include <optional>

namespace Tarv {

class TutorialSequence;
class ExperimentationManager;

/// What a started step of a scripted sequence holds out for. A record with nothing set is over at once.
struct TutorialStepWaitingFor {
    NESTED_ENUM(NarrationWait, None = 0, WaitForCompletion = 1, ContinueOnLastStep = 2);

    /// The step's button was not there yet: the runner starts the step again every frame until it is.
    bool ButtonToExist = false;
    NarrationWait Narration = NarrationWait::None;
    /// Until the masked button is pressed.
    bool ButtonPress = false;

    bool Ready() const { return !ButtonToExist && Narration == NarrationWait::None && !ButtonPress; }
};

/// A step of a tutorial: it does something, and says what must happen before the next one.
class ITutorialAction {
public:
    virtual ~ITutorialAction() = default;
    /// Does the action's work at once, with nothing to wait for.
    virtual void ExecuteImmediate() = 0;
    /// As a step of a scripted sequence; empty means that the step is over at once. Called again every frame while
    /// the record says that the step's button does not exist yet, so it must be safe to repeat.
    virtual std::optional<TutorialStepWaitingFor> Execute() = 0;
    virtual void DrawInspector() {}
};

/// The name under which sequences list a condition, and what it tests.
struct ConditionInfoAttribute {
    std::string Name;
    std::string Description;
};

/// Whether a sequence (or a deep link) may start.
class ITutorialCondition {
public:
    virtual ~ITutorialCondition() = default;
    /// `chainedSequence` is the name of the chain being started, empty otherwise; `sequence` may be null.
    virtual bool TestCondition(const std::string& chainedSequence, const TutorialSequence* sequence,
                               std::string& reason) = 0;
    /// Null for a class that has none, which the registry then ignores.
    virtual const ConditionInfoAttribute* Info() const { return nullptr; }
};

/// The latest things that happened, against which the next step is tested.
struct CurrentSequenceTriggers {
    std::string LatestPrefabState;
    std::string LatestTutorialTriggerEnum;
    std::string LastPersistentKey;
    std::string LastPersistentData;
};

/// One step of a sequence: when it may start, and what it does.
struct TutorialNode {
    FIELDS(Trigger, TriggerOnPrefabStateMachineEvent, TriggerEnum, Action)

    NESTED_ENUM(TriggerType, Immediate = 0, PrefabStateMachineEvent = 1, TriggerEnum = 2);

    bool IsReady(const CurrentSequenceTriggers& triggers) const;
    /// Runs the action; a node without one is ready at once.
    std::optional<TutorialStepWaitingFor> Start() const;
    /// The action's class without "Action", split into words.
    std::string Label() const;

    TriggerType Trigger = TriggerType::Immediate;
    PrefabStateKey TriggerOnPrefabStateMachineEvent;
    std::string TriggerEnum;
    std::shared_ptr<ITutorialAction> Action;
};

/// A scripted series of steps with its entry requirements: a tutorial, or a deep link.
class ScriptableSequence : public StaticChildElement {
    DERIVED_FIELDS(StaticChildElement, Conditions, UnlocksRequired, Sequence)

public:
    /// Whether every unlock is open and every condition holds.
    bool CanDeeplink() const;

    std::vector<std::string> Conditions;
    /// Only deep links consult these.
    std::vector<std::string> UnlocksRequired;
    std::vector<TutorialNode> Sequence;
};

/// A tutorial the manager chooses by itself when its first step is ready and its tests pass.
class TutorialSequence : public ScriptableSequence {
    DERIVED_FIELDS(ScriptableSequence, Priority, ToggleTest, SaveKeyOnDone, SendMetricsOnDone, Disabled, UnlocksOnStart,
                   Unlocks, ChainStartTutorial, ChainStartWithPrefabStateMachineEvent, AtSagaLevel, BeforeSagaLevel)

public:
    using Hook = std::function<bool(std::string& log)>;

    TutorialSequence();

    /// The account bool that records completion: the manager's prefix and `SaveKeyOnDone`.
    std::string SaveKey() const;
    bool HasSaveKey() const;
    bool IsDone(std::string& reasonLog) const;
    virtual bool CanStart(std::string& decisionLog) const;
    bool Zevod_CanStart(std::string& decisionLog) const;
    bool DoesUnlock(const std::string& unlockKey) const;
    bool IsRunning() const;
    void CheatForceDone() const;

    int Priority = 0;
    std::optional<ExperimentTest> ToggleTest;
    std::string SaveKeyOnDone;
    bool SendMetricsOnDone = false;
    bool Disabled = false;
    std::vector<std::string> UnlocksOnStart;
    std::vector<std::string> Unlocks;
    std::string ChainStartTutorial;
    std::string ChainStartWithPrefabStateMachineEvent;
    int AtSagaLevel = -1;
    int BeforeSagaLevel = -1;
    Hook GameCanStart;
    Hook GameIsDone;
};

struct RetriggerActions {
    FIELDS(PropertiesToClear, TutorialsToIgnore)

    std::vector<std::string> PropertiesToClear;
    /// When the sequence that the same menu state started is one of these, the properties stay.
    std::vector<std::string> TutorialsToIgnore;
};

/// Makes a menu state also rebroadcast another machine's state, and clear account properties.
struct StateMachineRetrigger {
    FIELDS(OnStateMachineEvent, RetriggerStateMachineByName, Actions)

    std::string OnStateMachineEvent;
    std::string RetriggerStateMachineByName;
    RetriggerActions Actions;
};

class TutorialDatabase : public ScriptableDatabase<TutorialDatabase, TutorialSequence> {
    using Base = ScriptableDatabase<TutorialDatabase, TutorialSequence>;
    DERIVED_FIELDS(Base, Retriggers)

public:
    /// The first rule for exactly this state, or null.
    const StateMachineRetrigger* HasRetrigger(const std::string& incomingEvent) const;
    /// The sequence to start now, or null. The reasons go to the "TUTORIAL_DECISIONS" log.
    std::shared_ptr<TutorialSequence> PickBestTutorialToStart(ExperimentationManager* experimentationManager,
                                                              const CurrentSequenceTriggers& triggers,
                                                              const std::string& chainedStart) const;

    std::vector<StateMachineRetrigger> Retriggers;
};

/// The conditions that sequences can name, one instance of each class.
class TutorialConditionManager : public Singleton<TutorialConditionManager> {
public:
    TutorialConditionManager();

    /// Ignores a class without condition info; a name that is taken keeps its first instance.
    void RegisterCondition(std::shared_ptr<ITutorialCondition> condition);
    /// Warns and gives null for an unknown name.
    ITutorialCondition* GetCondition(const std::string& name) const;
    bool Test(const std::string& conditionName, const std::string& chainedSequence, const TutorialSequence* sequence,
              std::string& reason) const;
    static bool Test(ITutorialCondition& condition, const std::string& chainedSequence,
                     const TutorialSequence* sequence, std::string& reason);
    std::vector<std::string> GetAllConditionNames() const { return conditions.Keys(); }
    /// Of every condition class of the program.
    static std::vector<std::string> GetAllConditions();

    using Factory = std::function<std::shared_ptr<ITutorialCondition>()>;
    /// What `REGISTER_TUTORIAL_CONDITION` adds to.
    static bool DeclareConditionClass(const std::string& ns, Factory factory);

private:
    OrderedMap<std::string, std::shared_ptr<ITutorialCondition>> conditions;
};

/// Makes the registry hold one `Class`. `Namespace` is the one the class lies in ("" for the global one).
#define REGISTER_TUTORIAL_CONDITION(Namespace, Class)                                                                  \
    AT_STARTUP(                                                                                                        \
        ::Tarv::TutorialConditionManager::DeclareConditionClass(Namespace, [] { return std::make_shared<Class>(); }))

// The narration manager's, for the runner.
bool NarrationIsPlaying();
void ClearShownNarration();

/// Plays one sequence at a time, node by node.
template <class T>
class SequenceRunner : public SingletonComponent<T> {
public:
    void Awake() override {
        SingletonComponent<T>::Awake();
        CurrentSequence = nullptr;
        CurrentSequenceWaitingFor.reset();
    }

    /// Replaces the one that is running, whatever its tests say.
    void StartSequence(std::shared_ptr<ScriptableSequence> sequence) {
        Log::Info("StartSequence");
        ++sequenceRun;
        CurrentSequence = std::move(sequence);
        CurrentSequenceStep = -1;
        CurrentSequenceWaitingFor.reset();
        OnSequenceStarted();
        UpdateSequence(true);
    }

    /// Forgets the running sequence: nothing is saved or chained.
    void CheatClear() {
        ++sequenceRun;
        CurrentSequence = nullptr;
        CurrentSequenceWaitingFor.reset();
    }

    void Update() override {
        UpdateSequenceWaitingFlags();
        UpdateSequence(true);
    }

    /// With `allowSequenceContinue` false it can finish a sequence whose last wait is over, but starts no node.
    void UpdateSequence(bool allowSequenceContinue) {
        if (!CurrentSequence)
            return;
        const std::shared_ptr<ScriptableSequence> running = CurrentSequence;
        const int run = sequenceRun;
        const int count = Count(running->Sequence);
        while (!CurrentSequenceWaitingFor || CurrentSequenceWaitingFor->Ready()) {
            const int next = CurrentSequenceStep + 1;
            if (next >= count)
                return SequenceDone();
            if (!allowSequenceContinue || !running->Sequence[next].IsReady(NowTriggering))
                return;
            LogLine(". Run Step #" + std::to_string(next));
            CurrentSequenceStep = next;
            std::optional<TutorialStepWaitingFor> waitingFor = running->Sequence[next].Start();
            // The step may have ended this sequence and started another, or this one again: that run's state stands.
            if (sequenceRun != run)
                return;
            CurrentSequenceWaitingFor = waitingFor;
        }
    }

    void SequenceDone() {
        if (!CurrentSequence)
            return LogLine("<ERROR> Called Done With No Sequence Running");
        ++sequenceRun;
        const std::shared_ptr<ScriptableSequence> last = std::move(CurrentSequence);
        CurrentSequence = nullptr;
        CurrentSequenceWaitingFor.reset();
        ClearNarration();
        OnSequenceEnding(last);
    }

    std::shared_ptr<ScriptableSequence> CurrentSequence;
    int CurrentSequenceStep = -1;
    std::optional<TutorialStepWaitingFor> CurrentSequenceWaitingFor;
    CurrentSequenceTriggers NowTriggering;

protected:
    virtual void OnSequenceStarted() {}
    virtual void OnSequenceEnding(std::shared_ptr<ScriptableSequence> /*lastSequence*/) {}
    virtual void LogLine(const std::string& line) { Log::Info("{0}", line); }

    void UpdateSequenceWaitingFlags() {
        if (!CurrentSequence || !CurrentSequenceWaitingFor)
            return;
        const std::shared_ptr<ScriptableSequence> running = CurrentSequence;
        const int run = sequenceRun;
        if (CurrentSequenceWaitingFor->ButtonToExist && IsValidIndex(running->Sequence, CurrentSequenceStep)) {
            std::optional<TutorialStepWaitingFor> waitingFor = running->Sequence[CurrentSequenceStep].Start();
            if (sequenceRun != run)
                return;
            CurrentSequenceWaitingFor = waitingFor;
            if (!CurrentSequenceWaitingFor)
                return;
        }
        using NarrationWait = TutorialStepWaitingFor::NarrationWait;
        if (CurrentSequenceWaitingFor->Narration != NarrationWait::None && !IsNarrationPlaying()) {
            LogLine("Waiting Narration Done");
            if (CurrentSequenceWaitingFor->Narration == NarrationWait::WaitForCompletion)
                ClearNarration();
            CurrentSequenceWaitingFor->Narration = NarrationWait::None;
        }
    }

private:
    static bool IsNarrationPlaying() { return NarrationIsPlaying(); }

    /// Counts the starts and ends of sequences, so that the loop sees when a step has replaced the run it belongs to.
    int sequenceRun = 0;
    static void ClearNarration() { ClearShownNarration(); }
};

} // namespace Tarv
